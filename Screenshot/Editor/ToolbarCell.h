// The base of every clickable cell of the toolbar and its popovers: a button that knows whether the pointer is
// over it and draws itself in the palette of its place.
#pragma once

#include <QAbstractButton>

struct BlueprintPalette;

class ToolbarCell : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToolbarCell(QWidget *parent = nullptr);

    // The pointer is over the cell; a disabled cell shows no hover.
    bool isPointerOver() const { return pointerOver; }
    bool isHovering() const { return pointerOver && isEnabled(); }
    const BlueprintPalette &blueprint() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void paintCell(QPainter &painter) = 0;
    // Keeps size and look in step with values that changed.
    void refresh();

private:
    bool pointerOver = false;
};
