// Global shortcuts of an X11 session: passive key grabs on the root window over Qt's own xcb connection, with
// the Caps Lock and Num Lock variants, and one native event filter that hands each root key press to its grab.
#pragma once

#include "platform/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

namespace vantle::platform {

class Log;

class X11HotKeys final : public QObject, public QAbstractNativeEventFilter, public HotKeys {
    Q_OBJECT

public:
    // Create it on the GUI thread after the QGuiApplication. Outside an X11 session every grab is refused; that
    // is logged once, here.
    explicit X11HotKeys(Log &log, QObject *parent = nullptr);
    ~X11HotKeys() override;

    std::unique_ptr<Grab> grab(quint32 keyCode, quint32 carbonModifiers, std::function<void()> onPress) override;

    // Reads the modifier mapping again and renews every grab when a bit moved; runs by itself when the keyboard
    // mapping changes.
    void remap();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    struct State;

private:
    void dispatch(quint64 id);

    std::shared_ptr<State> state;
};

}
