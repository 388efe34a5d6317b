// A Qt::Popup: Qt grabs the pointer and keyboard while it is open and closes it on a press outside. The panel
// colour fills it and a hairline border sets it off from what lies under it. Its corners are square: without a
// compositing window manager a translucent window's rounded corners would show black.
#include "Popover.h"

#include "BlueprintEnvironment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

Popover::Popover(QWidget *anchor, QWidget *content, Side side)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint)
    , owner(anchor)
    , body(content)
    , side(side)
{
    BlueprintEnvironment::setPalette(this, BlueprintEnvironment::palette(anchor));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

QPoint Popover::placement(const QSize &size, const QRect &anchorGlobal, const QRect &screenArea, Side side)
{
    int x = anchorGlobal.x() + (anchorGlobal.width() - size.width()) / 2;
    int y = side == Side::Below ? anchorGlobal.bottom() + 1 + gap : anchorGlobal.top() - gap - size.height();
    x = std::clamp(x, screenArea.left(), std::max(screenArea.left(), screenArea.right() + 1 - size.width()));
    y = std::clamp(y, screenArea.top(), std::max(screenArea.top(), screenArea.bottom() + 1 - size.height()));
    return {x, y};
}

void Popover::open()
{
    adjustSize();
    if (owner) {
        const QRect anchorGlobal(owner->mapToGlobal(QPoint()), owner->size());
        QScreen *screen = owner->screen();
        const QRect area = screen ? screen->availableGeometry() : anchorGlobal;
        move(placement(size(), anchorGlobal, area, side));
    }
    show();
}

void Popover::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()) && owner &&
        owner->rect().contains(owner->mapFromGlobal(event->globalPosition().toPoint()))) {
        // Without this the press that closes the popover reaches the anchor too, which opens it again.
        setAttribute(Qt::WA_NoMouseReplay);
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Popover::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.fillRect(rect(), bp.panel.toQColor());
    painter.setPen(bp.line.toQColor());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit closed();
}
