// A colour well of the toolbar: a swatch of a colour that opens the colour palette. A colour picked there, with
// the eyedropper or in the colour dialog goes to the chip's owner; the chip never changes its own colour, which
// comes back from the owner once the canvas has applied it. With a key hint the chip is a bar cell (17-pixel
// swatch, hint under it, hover wash); without one it is a plain 20-pixel swatch.
#pragma once

#include "PopoverToggle.h"
#include "ToolColor.h"
#include "ToolbarCell.h"

#include <QPointer>
#include <functional>

class ColorPanelLink;
class ColorSampler;
class ToolState;

class ColorChip : public ToolbarCell {
    Q_OBJECT

public:
    // The sampler may be null: the eyedropper then only closes the palette.
    ColorChip(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent = nullptr);

    void setColor(ToolColor color);
    ToolColor color() const { return shown; }
    // Empty for a plain chip.
    void setKeyHint(const QString &hint);
    QString keyHint() const { return hint; }
    void setOnPick(std::function<void(ToolColor)> onPick);

    PopoverToggle &palette() { return *toggle; }
    bool isPaletteOpen() const { return toggle->isOpen(); }
    // The window that was active when the palette last opened; null when there was none or it is gone.
    QWidget *ownerWindow() const { return owner; }
    QSize sizeHint() const override;

    // The swatch: a rounded square of the colour made opaque, with a soft border inside its edge.
    static void paintSwatch(QPainter &painter, const QRectF &rect, ToolColor color, const BlueprintPalette &palette);

protected:
    void paintCell(QPainter &painter) override;
    void hideEvent(QHideEvent *event) override;

private:
    void clickedChip();
    QWidget *makePalette();
    void picked(ToolColor color);
    void startEyedropper();
    void openPanel();

    ToolState &tools;
    ColorPanelLink &panelLink;
    ColorSampler *sampler;
    ToolColor shown;
    QString hint;
    std::function<void(ToolColor)> onPick;
    PopoverToggle *toggle;
    QPointer<QWidget> owner;
};
