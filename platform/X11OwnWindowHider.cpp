// The hider works on a connection of its own: its waits read Damage events, which must not be taken from Qt's.
// A window keeps whatever shape it had (Qt masks, a themed frame) and gets it back exactly. A client that never
// repaints what we uncovered leaves its stale pixels until the time limit: X11 keeps no copy of covered areas.
#include "platform/X11OwnWindowHider.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace vantle::platform {

struct X11OwnWindowHider::Connection {
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = 0;
    bool shape = false;
    bool damage = false;
    uint8_t damageEvent = 0;
    xcb_atom_t wmState = XCB_ATOM_NONE;

    ~Connection()
    {
        if (xcb)
            xcb_disconnect(xcb);
    }
};

struct X11OwnWindowHider::Hidden {
    xcb_window_t window = 0;
    bool shaped = false;
    uint8_t ordering = XCB_CLIP_ORDERING_UNSORTED;
    std::vector<xcb_rectangle_t> rectangles;
};

namespace {

using Connection = X11OwnWindowHider::Connection;
using Hidden = X11OwnWindowHider::Hidden;
using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *xcb, const char *name)
{
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

std::unique_ptr<Connection> connect()
{
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb_connect(nullptr, nullptr);
    xcb_connection_t *xcb = connection->xcb;
    if (xcb_connection_has_error(xcb))
        return nullptr;
    connection->root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    connection->shape = xcb_get_extension_data(xcb, &xcb_shape_id)->present;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(xcb, &xcb_damage_id);
    if (damage->present) {
        // The server answers Damage requests only after the version handshake.
        free(xcb_damage_query_version_reply(xcb, xcb_damage_query_version(xcb, 1, 1), nullptr));
        connection->damage = true;
        connection->damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    }
    connection->wmState = atom(xcb, "WM_STATE");
    return connection;
}

bool hasProperty(xcb_connection_t *xcb, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, property, XCB_ATOM_ANY, 0, 0), nullptr);
    const bool present = reply && reply->type != XCB_ATOM_NONE;
    free(reply);
    return present;
}

// The child of the root that holds the window; nothing when the window sits inside another client's window
// (the tray icon in the tray), which is not ours to take away.
std::optional<xcb_window_t> topLevelOf(const Connection &connection, xcb_window_t window)
{
    for (xcb_window_t current = window;;) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection.xcb, xcb_query_tree(connection.xcb, current), nullptr);
        if (!tree)
            return std::nullopt;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == connection.root || parent == XCB_WINDOW_NONE)
            return current;
        if (hasProperty(connection.xcb, parent, connection.wmState))
            return std::nullopt;
        current = parent;
    }
}

// The window's rectangle on the root when it is viewable.
std::optional<QRect> viewableRect(const Connection &connection, xcb_window_t window)
{
    xcb_connection_t *xcb = connection.xcb;
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    xcb_get_geometry_reply_t *geometry = viewable ? xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr)
                                                  : nullptr;
    if (!geometry)
        return std::nullopt;
    const int border = geometry->border_width;
    const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
    free(geometry);
    return rect;
}

std::vector<xcb_window_t> ourWindows()
{
    std::vector<xcb_window_t> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle())
            windows.push_back(static_cast<xcb_window_t>(window->winId()));
    }
    return windows;
}

// What taking the windows away shows: their areas less whatever other windows lie above them there.
QRegion uncoveredArea(const Connection &connection, const std::vector<xcb_window_t> &targets)
{
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection.xcb, xcb_query_tree(connection.xcb, connection.root), nullptr);
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const std::vector<xcb_window_t> stack(children, children + xcb_query_tree_children_length(tree));
    free(tree);
    // All requests first, then all replies: one round trip however many windows the desktop has.
    xcb_connection_t *xcb = connection.xcb;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (const xcb_window_t window : stack) {
        attributes.push_back(xcb_get_window_attributes(xcb, window));
        geometries.push_back(xcb_get_geometry(xcb, window));
    }
    QRegion uncovered;
    // Bottom to top: a window above covers what is below it, unless it is one of ours going away too.
    for (size_t index = 0; index < stack.size(); ++index) {
        xcb_get_window_attributes_reply_t *state = xcb_get_window_attributes_reply(xcb, attributes[index], nullptr);
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(xcb, geometries[index], nullptr);
        if (state && geometry && state->map_state == XCB_MAP_STATE_VIEWABLE) {
            const int border = geometry->border_width;
            const QRect rect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
            if (std::find(targets.begin(), targets.end(), stack[index]) != targets.end())
                uncovered += rect;
            else
                uncovered -= rect;
        }
        free(state);
        free(geometry);
    }
    return uncovered;
}

Hidden shapeAway(const Connection &connection, xcb_window_t window)
{
    xcb_connection_t *xcb = connection.xcb;
    Hidden hidden{window, false, XCB_CLIP_ORDERING_UNSORTED, {}};
    xcb_shape_query_extents_reply_t *extents =
        xcb_shape_query_extents_reply(xcb, xcb_shape_query_extents(xcb, window), nullptr);
    hidden.shaped = extents && extents->bounding_shaped;
    free(extents);
    if (hidden.shaped) {
        xcb_shape_get_rectangles_reply_t *reply = xcb_shape_get_rectangles_reply(
            xcb, xcb_shape_get_rectangles(xcb, window, XCB_SHAPE_SK_BOUNDING), nullptr);
        if (reply) {
            const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(reply);
            hidden.rectangles.assign(rects, rects + xcb_shape_get_rectangles_rectangles_length(reply));
            hidden.ordering = reply->ordering;
        }
        free(reply);
    }
    xcb_shape_rectangles(xcb, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0, 0,
                         nullptr);
    return hidden;
}

void shapeBack(const Connection &connection, const Hidden &hidden)
{
    if (hidden.shaped)
        xcb_shape_rectangles(connection.xcb, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, hidden.ordering, hidden.window,
                             0, 0, static_cast<uint32_t>(hidden.rectangles.size()), hidden.rectangles.data());
    else
        xcb_shape_mask(connection.xcb, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, hidden.window, 0, 0, XCB_PIXMAP_NONE);
}

}

X11OwnWindowHider::X11OwnWindowHider(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
    : quiet(quiet)
    , limit(limit)
{
}

X11OwnWindowHider::~X11OwnWindowHider()
{
    restore();
}

int X11OwnWindowHider::hide(const QRect &nativeArea)
{
    restore();
    const std::vector<xcb_window_t> ours = ourWindows();
    if (ours.empty())
        return 0;
    if (!connection)
        connection = connect();
    if (!connection || !connection->shape)
        return 0;
    std::vector<xcb_window_t> targets;
    for (const xcb_window_t window : ours) {
        const auto topLevel = topLevelOf(*connection, window);
        if (!topLevel || std::find(targets.begin(), targets.end(), *topLevel) != targets.end())
            continue;
        const auto rect = viewableRect(*connection, *topLevel);
        if (rect && rect->intersects(nativeArea))
            targets.push_back(*topLevel);
    }
    if (targets.empty())
        return 0;
    const QRegion uncovered = uncoveredArea(*connection, targets) & nativeArea;

    xcb_connection_t *xcb = connection->xcb;
    xcb_damage_damage_t damage = 0;
    if (connection->damage) {
        damage = xcb_generate_id(xcb);
        xcb_damage_create(xcb, damage, connection->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // A new damage object first reports its whole drawable; that report says nothing of repaints.
        free(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(xcb))
            free(event);
    }
    for (const xcb_window_t window : targets)
        hidden.push_back(shapeAway(*connection, window));
    xcb_flush(xcb);
    if (damage) {
        waitForRepaint(uncovered);
        xcb_damage_destroy(xcb, damage);
        xcb_flush(xcb);
    }
    return static_cast<int>(hidden.size());
}

void X11OwnWindowHider::restore()
{
    if (hidden.empty())
        return;
    for (const Hidden &window : hidden)
        shapeBack(*connection, window);
    hidden.clear();
    // A round trip, so the windows are back before anything else of ours (an overlay) reaches the server.
    free(xcb_get_input_focus_reply(connection->xcb, xcb_get_input_focus(connection->xcb), nullptr));
}

// Damage reports every drawing on the screen; once it has covered the uncovered area, a short quiet spell
// lets a client that paints in several passes finish.
void X11OwnWindowHider::waitForRepaint(const QRegion &uncovered)
{
    xcb_connection_t *xcb = connection->xcb;
    const auto start = Clock::now();
    const auto end = start + limit;
    QRegion painted;
    auto lastPaint = start;
    const int descriptor = xcb_get_file_descriptor(xcb);
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(xcb)) {
            if ((event->response_type & 0x7f) == connection->damageEvent) {
                const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                painted += QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
                lastPaint = Clock::now();
            }
            free(event);
        }
        if (xcb_connection_has_error(xcb))
            return;
        const auto now = Clock::now();
        const bool covered = (uncovered - painted).isEmpty();
        const auto due = covered ? std::min(lastPaint + quiet, end) : end;
        if (now >= due)
            return;
        pollfd entry{descriptor, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
        poll(&entry, 1, static_cast<int>(left));
    }
}

}
