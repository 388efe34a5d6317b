// RandR 1.5 names its monitors with atoms and Qt names its screens after them, so the two lists meet by name. A
// screen RandR does not describe (no RandR, an old server) gets its native rectangle from its frame and ratio.
#include "platform/X11MonitorProvider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace vantle::platform {

namespace {

// Builds the monitor list by walking Qt's screens and looking each one up by name in a RandR list
// fetched from the server for that call. Nothing is cached, so monitors() and primaryIndex() each
// pay for their own round trips and see the current state. Changes come from Qt's screen signals,
// which are all passed on as monitorsChanged, leaving listeners to ask again.
struct RandrMonitor {
    xcb_atom_t name = XCB_ATOM_NONE;
    QString text;
    QRect rect;
    bool primary = false;
};

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QString atomName(xcb_connection_t *xcb, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(xcb, xcb_get_atom_name(xcb, atom), nullptr);
    QString text;
    // The name in the reply has no terminating zero, so its length must be passed along. A failed
    // request leaves the text empty.
    if (reply)
        text = QString::fromUtf8(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    free(reply);
    return text;
}

xcb_atom_t internAtom(xcb_connection_t *xcb, const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // The 0 (only_if_exists off) makes the server create a missing atom, so a screen unknown to
    // RandR still gets an id, the same one for the same name while the server runs.
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(bytes.size()), bytes.constData());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

std::vector<RandrMonitor> randrMonitors(xcb_connection_t *xcb)
{
    std::vector<RandrMonitor> result;
    // An empty list is a normal result here: it sends every screen down the fallback path in
    // monitors().
    if (!xcb || !xcb_get_extension_data(xcb, &xcb_randr_id)->present)
        return result;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    // The 1 asks for active monitors only.
    xcb_randr_get_monitors_reply_t *reply = xcb_randr_get_monitors_reply(xcb, xcb_randr_get_monitors(xcb, root, 1), nullptr);
    if (!reply)
        return result;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem; xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t *info = it.data;
        result.push_back({info->name, atomName(xcb, info->name), QRect(info->x, info->y, info->width, info->height),
                          info->primary != 0});
    }
    free(reply);
    return result;
}

// The result points into the caller's vector, so it holds only while that vector lives unchanged.
// With equal names the first one wins.
const RandrMonitor *matching(const std::vector<RandrMonitor> &randr, const QString &name)
{
    for (const RandrMonitor &monitor : randr) {
        if (monitor.text == name)
            return &monitor;
    }
    return nullptr;
}

}

X11MonitorProvider::X11MonitorProvider(QObject *parent)
    : MonitorProvider(parent)
{
    // Screens that already exist send no screenAdded, so they are hooked up here.
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit monitorsChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &MonitorProvider::monitorsChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &MonitorProvider::monitorsChanged);
}

void X11MonitorProvider::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &MonitorProvider::monitorsChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &MonitorProvider::monitorsChanged);
    // QScreen also announces a changed device pixel ratio through this signal, and monitors()
    // reports that ratio.
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, &MonitorProvider::monitorsChanged);
}

QList<Monitor> X11MonitorProvider::monitors() const
{
    xcb_connection_t *xcb = connection();
    const std::vector<RandrMonitor> randr = randrMonitors(xcb);
    QList<Monitor> result;
    for (const QScreen *screen : QGuiApplication::screens()) {
        Monitor monitor;
        monitor.name = screen->name();
        monitor.frame = screen->geometry();
        monitor.pixelRatio = screen->devicePixelRatio();
        if (const RandrMonitor *known = matching(randr, monitor.name)) {
            monitor.id = known->name;
            monitor.nativeRect = known->rect;
        } else {
            // The id is 0 (no atom) when there is no connection or the screen has no name.
            monitor.id = xcb && !monitor.name.isEmpty() ? internAtom(xcb, monitor.name) : 0;
            monitor.nativeRect = nativeRectFor(monitor.frame, monitor.pixelRatio);
        }
        result.append(monitor);
    }
    return result;
}

// Counts in the order of Qt's screen list, which monitors() follows too, so the index fits its
// result: with the primary flag on the second of three screens this gives 1. When no screen
// matches a RandR monitor flagged primary it gives -1.
int X11MonitorProvider::primaryIndex() const
{
    const std::vector<RandrMonitor> randr = randrMonitors(connection());
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int index = 0; index < screens.size(); ++index) {
        const RandrMonitor *known = matching(randr, screens[index]->name());
        if (known && known->primary)
            return index;
    }
    return -1;
}

QPoint X11MonitorProvider::pointer() const
{
    // Qt's global position, in the same logical coordinates as a monitor's frame, not those of
    // nativeRect.
    return QCursor::pos();
}

}
