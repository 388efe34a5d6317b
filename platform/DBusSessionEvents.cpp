// The screen savers' signals are matched on any sender and path, since desktops publish them under different
// object paths; logind's session is found from XDG_SESSION_ID without a blocking call.
#include "platform/DBusSessionEvents.h"

#include <QDBusConnection>

namespace vantle::platform {

namespace {

const QString loginSessionInterface = QStringLiteral("org.freedesktop.login1.Session");

}

DBusSessionEvents::DBusSessionEvents(QObject *parent)
    : QObject(parent)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        for (const char *interface : {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"})
            session.connect(QString(), QString(), QString::fromLatin1(interface), QStringLiteral("ActiveChanged"), this,
                            SLOT(screenSaverActiveChanged(bool)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    if (system.isConnected() && !sessionId.isEmpty())
        system.connect(QStringLiteral("org.freedesktop.login1"), sessionObjectPath(sessionId),
                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                       SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

std::unique_ptr<SessionEvents::Subscription> DBusSessionEvents::onScreenUnlocked(std::function<void()> handler)
{
    return unlocked.add(std::move(handler));
}

std::unique_ptr<SessionEvents::Subscription> DBusSessionEvents::onSessionActivated(std::function<void()> handler)
{
    return activated.add(std::move(handler));
}

QString DBusSessionEvents::sessionObjectPath(const QString &sessionId)
{
    QString path = QStringLiteral("/org/freedesktop/login1/session/");
    const QByteArray bytes = sessionId.toUtf8();
    if (bytes.isEmpty())
        return path + QLatin1Char('_');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || (digit && i > 0))
            path += QLatin1Char(c);
        else
            path += QStringLiteral("_%1").arg(static_cast<uchar>(c), 2, 16, QLatin1Char('0'));
    }
    return path;
}

void DBusSessionEvents::screenSaverActiveChanged(bool active)
{
    if (!active)
        unlocked.runAll();
}

void DBusSessionEvents::sessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                 const QStringList &)
{
    if (interface == loginSessionInterface && changed.value(QStringLiteral("Active")).toBool())
        activated.runAll();
}

}
