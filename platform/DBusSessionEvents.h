// The session's events over D-Bus: ActiveChanged(false) of org.freedesktop.ScreenSaver or org.gnome.ScreenSaver
// on the session bus is an unlock; logind's session object turning Active on the system bus is a switch back.
// A bus that is missing is skipped: its events never come.
#pragma once

#include "platform/HandlerList.h"
#include "platform/SessionEvents.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace vantle::platform {

class DBusSessionEvents final : public QObject, public SessionEvents {
    Q_OBJECT

public:
    // Connects to the buses at once; create it on the GUI thread.
    explicit DBusSessionEvents(QObject *parent = nullptr);

    std::unique_ptr<Subscription> onScreenUnlocked(std::function<void()> handler) override;
    std::unique_ptr<Subscription> onSessionActivated(std::function<void()> handler) override;

    // logind's object path of a session id: bytes other than letters and digits, and a leading digit, are
    // written as "_" and two hex digits.
    static QString sessionObjectPath(const QString &sessionId);

private slots:
    void screenSaverActiveChanged(bool active);
    void sessionPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    HandlerList unlocked;
    HandlerList activated;
};

}
