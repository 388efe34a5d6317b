// A small window that opens next to the control it belongs to (below it, or above it for controls at the
// window's bottom), in that control's palette, and closes on any click outside it. A click on the control
// itself closes it without reaching the control, so that click does not open it again.
#pragma once

#include <QPointer>
#include <QWidget>

class Popover : public QWidget {
    Q_OBJECT

public:
    enum class Side { Below, Above };
    static constexpr int gap = 4;

    // Takes the content; the popover is a child of the anchor, and goes with it.
    Popover(QWidget *anchor, QWidget *content, Side side = Side::Below);

    QWidget *content() const { return body; }
    QWidget *anchor() const { return owner; }
    // Sizes, places and shows the popover.
    void open();

    // The top-left corner for a popover of the size beside the anchor's rectangle, within the screen's free area.
    static QPoint placement(const QSize &size, const QRect &anchorGlobal, const QRect &screenArea, Side side);

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> owner;
    QWidget *body;
    Side side;
};
