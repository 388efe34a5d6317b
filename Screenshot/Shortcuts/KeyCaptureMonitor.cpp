// The filter sits on the application while active: a shortcut is offered to the focus widget as a
// ShortcutOverride before its key press, and accepting that keeps the shortcut from firing; the press itself is
// then eaten where it first arrives, at the window.
#include "KeyCaptureMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

KeyCaptureMonitor::KeyCaptureMonitor(QWidget *view, std::function<void(const QKeyEvent &)> onKey, QObject *parent)
    : QObject(parent)
    , view(view)
    , onKey(std::move(onKey))
{
}

KeyCaptureMonitor::~KeyCaptureMonitor()
{
    setActive(false);
}

void KeyCaptureMonitor::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    if (active)
        qApp->installEventFilter(this);
    else if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyCaptureMonitor::isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool KeyCaptureMonitor::isInViewWindow(QObject *watched) const
{
    if (!view)
        return false;
    QWidget *window = view->window();
    if (auto *widget = qobject_cast<QWidget *>(watched))
        return widget->window() == window;
    if (auto *handle = qobject_cast<QWindow *>(watched))
        return handle == window->windowHandle();
    return false;
}

bool KeyCaptureMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !isInViewWindow(watched))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isModifierKey(key->key()) && onKey) {
        const auto handler = onKey;
        handler(*key);
    }
    return true;
}
