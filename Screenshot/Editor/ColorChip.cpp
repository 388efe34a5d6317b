// The owner window is taken when the palette opens, not when the dialog is asked for: by then the palette
// itself is the active window.
#include "ColorChip.h"

#include "BPRoundedShape.h"
#include "BlueprintPalette.h"
#include "CellHighlight.h"
#include "ColorPalette.h"
#include "ColorPanelLink.h"
#include "ColorSampler.h"
#include "KeyedGlyph.h"
#include "ToolState.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr double keyedSwatch = 17;
constexpr int plainSwatch = 20;

}

ColorChip::ColorChip(ToolState &tools, ColorPanelLink &panelLink, ColorSampler *sampler, QWidget *parent)
    : ToolbarCell(parent)
    , tools(tools)
    , panelLink(panelLink)
    , sampler(sampler)
    , toggle(new PopoverToggle(this, [this] { return makePalette(); }))
{
    connect(this, &QAbstractButton::clicked, this, &ColorChip::clickedChip);
}

void ColorChip::setColor(ToolColor color)
{
    if (shown == color)
        return;
    shown = color;
    update();
}

void ColorChip::setKeyHint(const QString &newHint)
{
    if (hint == newHint)
        return;
    hint = newHint;
    refresh();
}

void ColorChip::setOnPick(std::function<void(ToolColor)> pick)
{
    onPick = std::move(pick);
}

QSize ColorChip::sizeHint() const
{
    return hint.isEmpty() ? QSize(plainSwatch, plainSwatch) : KeyedGlyph::size(hint);
}

void ColorChip::paintSwatch(QPainter &painter, const QRectF &rect, ToolColor color, const BlueprintPalette &bp)
{
    BPRoundedShape::paint(painter, rect, 3, QColor(color.r, color.g, color.b), bp.txt.withOpacity(0.45));
}

void ColorChip::paintCell(QPainter &painter)
{
    const BlueprintPalette &bp = blueprint();
    const QRectF cell(rect());
    if (hint.isEmpty()) {
        paintSwatch(painter, cell, shown, bp);
        return;
    }
    CellHighlight::paintBehind(painter, cell, bp, false, isHovering());
    const QRectF glyph = KeyedGlyph::glyphRect(cell, hint);
    paintSwatch(painter,
                QRectF(glyph.center().x() - keyedSwatch / 2, glyph.center().y() - keyedSwatch / 2, keyedSwatch,
                       keyedSwatch),
                shown, bp);
    KeyedGlyph::paintHint(painter, cell, hint, bp.txt2.withOpacity(0.9));
}

void ColorChip::hideEvent(QHideEvent *event)
{
    toggle->close();
    ToolbarCell::hideEvent(event);
}

void ColorChip::clickedChip()
{
    if (!toggle->isOpen()) {
        owner = QApplication::activeWindow();
        tools.reloadRecentColors();
    }
    toggle->toggle();
}

QWidget *ColorChip::makePalette()
{
    return new ColorPalette(shown, tools.recentColors(), tools.isTextEditing(),
                            {[this](ToolColor color) { picked(color); }, [this] { startEyedropper(); },
                             [this] { openPanel(); }});
}

void ColorChip::picked(ToolColor color)
{
    if (onPick)
        onPick(color);
    tools.recordRecentColor(color);
    toggle->close();
}

void ColorChip::startEyedropper()
{
    toggle->close();
    if (!sampler)
        return;
    sampler->sample([chip = QPointer<ColorChip>(this)](std::optional<QColor> sampled) {
        if (!chip || !sampled)
            return;
        if (const std::optional<ToolColor> color = ToolColor::fromColor(*sampled)) {
            if (chip->onPick)
                chip->onPick(*color);
            chip->tools.recordRecentColor(*color);
        }
    });
}

void ColorChip::openPanel()
{
    toggle->close();
    panelLink.open(shown, owner, tools, [chip = QPointer<ColorChip>(this)](ToolColor color) {
        if (chip && chip->onPick)
            chip->onPick(color);
    });
}
