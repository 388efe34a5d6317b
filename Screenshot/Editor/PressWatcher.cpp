// Looks at each mouse press of the application once, at the widget it was sent to.
#include "PressWatcher.h"

#include <QApplication>
#include <QMouseEvent>

PressWatcher::PressWatcher(QWidget *watched, std::function<void()> onPress)
    : QObject(watched)
    , watched(watched)
    , onPress(std::move(onPress))
{
    qApp->installEventFilter(this);
}

PressWatcher::~PressWatcher()
{
    qApp->removeEventFilter(this);
}

bool PressWatcher::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched || !watched->isVisible() || !object->isWidgetType())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *target = static_cast<QWidget *>(object);
    if (mouse->button() != Qt::LeftButton || target->window() != watched->window())
        return false;
    // A press that no widget takes travels up to the parents and passes here again.
    if (lastPress == mouse)
        return false;
    lastPress = mouse;
    const QPoint inWatched = watched->mapFromGlobal(mouse->globalPosition().toPoint());
    if (watched->rect().contains(inWatched) && onPress)
        onPress();
    return false;
}
