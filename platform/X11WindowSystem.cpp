// The taskbar state travels two ways: written into a window's _NET_WM_STATE before it maps (Qt merges its own
// states into what it finds there), and sent to the window manager as a _NET_WM_STATE request once it shows.
#include "platform/X11WindowSystem.h"

#include "platform/X11ActiveWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>
#include <cstring>
#include <xcb/xcb.h>

namespace vantle::platform {

namespace {

// Applies one taskbar policy to the application's windows and wraps further X11 requests:
// activation, desktop moves, frame sizes and direct drawing. Both state paths read the stored
// policy: an event filter on the application catches a window's show event and edits its property,
// while a policy change sends messages for windows already visible. Calls that talk to the server
// fetch Qt's connection anew and give up with an empty or false result when there is none.
// Requests are queued by xcb, so methods that send something end with a flush. Questions about
// other applications' windows go to the activeWindow member.
constexpr quint32 netWmStateRemove = 0;
constexpr quint32 netWmStateAdd = 1;
constexpr quint32 sourceApplication = 1;
// A large image goes in requests of at most this size, so that the server takes other clients' requests
// between them (and well below the 16 MiB the big-requests extension allows).
constexpr size_t largestImageRequest = size_t(1) << 20;
// Subtracted from the server's longest request in drawDirectly, so that header and pixels together
// stay within it.
constexpr size_t putImageHeader = 24;

// Null when there is no application object or Qt runs on a platform other than X11; callers test
// for that before using xcb.
xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the root of the first screen in the connection's setup data, which needs no round trip.
xcb_window_t rootWindow(xcb_connection_t *xcb)
{
    return xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
}

// Blocks for one round trip per call, since nothing is cached here. The 0 lets the server create
// an atom that does not exist yet, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t atom(xcb_connection_t *xcb, const char *name)
{
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

// The 32-bit words of a property, empty when it is missing or of another type.
std::vector<quint32> propertyWords(xcb_connection_t *xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // The limit counts 32-bit units, so at most 1024 words (4096 bytes) are read and a longer
    // property is cut there.
    const auto cookie = xcb_get_property(xcb, 0, window, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(xcb, cookie, nullptr);
    std::vector<quint32> words;
    // A missing property is reported with format 0, and one of another type with its real type and
    // no value; both leave the vector empty. The value length is in bytes, hence the division by
    // 4.
    if (reply && reply->format == 32 && reply->type == type) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        words.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return words;
}

}

X11WindowSystem::X11WindowSystem(QObject *parent)
    : QObject(parent)
    , activeWindow(std::make_unique<X11ActiveWindow>())
{
    // Taken before the signal is connected, so that an application already active at this point
    // still reports its first loss of focus.
    wasActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    // A filter on the application object sees the events of its GUI-thread objects, which is how
    // windows created later are covered without registering them.
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &X11WindowSystem::applicationStateChanged);
}

X11WindowSystem::~X11WindowSystem()
{
    // The application may already be gone when this object is destroyed, and then there is no
    // filter left to remove.
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
}

// This method and the three after it pass their arguments on unchanged; activeWindow is created in
// the constructor and kept until destruction, so they need no null check.
std::optional<WindowSystem::OtherWindow> X11WindowSystem::activeOtherWindow()
{
    return activeWindow->activeOtherWindow();
}

std::unique_ptr<WindowSystem::Subscription>
X11WindowSystem::onOtherActivated(std::function<void(const OtherWindow &)> handler)
{
    return activeWindow->onOtherActivated(std::move(handler));
}

void X11WindowSystem::activateOther(quint32 window)
{
    activeWindow->activateOther(window);
}

void X11WindowSystem::restackBelow(quint32 ours, std::optional<quint32> sibling)
{
    activeWindow->restackBelow(ours, sibling);
}

ActivationPolicy X11WindowSystem::activationPolicy() const
{
    return policy;
}

void X11WindowSystem::setActivationPolicy(ActivationPolicy newPolicy)
{
    // Stored before the loop because requestStateChange reads the member. Windows that are hidden
    // now get no message; eventFilter writes the new policy into their property when they are next
    // shown.
    policy = newPolicy;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // The handle is tested first because requestStateChange calls winId(), which would create
        // a native window for a QWindow that has none.
        if (isTaskbarWindow(window) && window->handle() && window->isVisible())
            requestStateChange(window);
    }
}

bool X11WindowSystem::isActive() const
{
    // Qt follows the focus the window manager hands out, and bridges the moment between one of our windows
    // closing and the next one taking the focus, when _NET_ACTIVE_WINDOW names no window at all. The resign
    // notification comes from the same state, so the two always agree.
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// Prefers the window that already has the focus, then the first visible taskbar window in Qt's
// list. With neither, nothing happens.
void X11WindowSystem::activate()
{
    QWindow *target = QGuiApplication::focusWindow();
    if (!target) {
        const auto windows = QGuiApplication::topLevelWindows();
        const auto found = std::find_if(windows.begin(), windows.end(), [](QWindow *window) {
            return isTaskbarWindow(window) && window->isVisible();
        });
        target = found == windows.end() ? nullptr : *found;
    }
    if (target)
        target->requestActivate();
}

// The handler is run by applicationStateChanged on the step from active to any other state.
std::unique_ptr<WindowSystem::Subscription> X11WindowSystem::onResignActive(std::function<void()> handler)
{
    return resignHandlers.add(std::move(handler));
}

// A compositing manager announces itself by owning a selection named after the screen, here
// _NET_WM_CM_S0. No owner and a failed request both count as no compositor.
bool X11WindowSystem::hasCompositor() const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(0);
    const auto cookie = xcb_get_selection_owner(xcb, atom(xcb, name.constData()));
    xcb_get_selection_owner_reply_t *reply = xcb_get_selection_owner_reply(xcb, cookie, nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    free(reply);
    return owned;
}

bool X11WindowSystem::isTaskbarWindow(const QWindow *window)
{
    switch (window->type()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool X11WindowSystem::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes after the native window exists and before Qt maps it.
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto *window = static_cast<QWindow *>(watched);
        if (window->handle() && !window->parent() && isTaskbarWindow(window))
            writeStateBeforeMapping(window);
    }
    // The base class returns false, so the show event still reaches its window after the property
    // has been written.
    return QObject::eventFilter(watched, event);
}

void X11WindowSystem::applicationStateChanged(Qt::ApplicationState state)
{
    const bool active = state == Qt::ApplicationActive;
    // Only the step out of the active state counts: active, inactive, hidden runs the handlers
    // once, at the first change.
    const bool resigned = wasActive && !active;
    // Updated before the handlers run, so that a state change they cause is compared with the
    // current state and not the previous one.
    wasActive = active;
    if (!resigned)
        return;
    resignHandlers.runAll();
}

void X11WindowSystem::writeStateBeforeMapping(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return;
    const xcb_atom_t state = atom(xcb, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(xcb, "_NET_WM_STATE_SKIP_TASKBAR");
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The states already present are read back because the write below replaces the whole property
    // and would otherwise drop them.
    std::vector<quint32> atoms = propertyWords(xcb, id, state, XCB_ATOM_ATOM);
    // Removing the atom first keeps it from appearing twice when a window is shown again, and
    // clears it when the policy has gone from Accessory back to Regular.
    std::erase(atoms, skipTaskbar);
    if (policy == ActivationPolicy::Accessory)
        atoms.push_back(skipTaskbar);
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
    xcb_flush(xcb);
}

void X11WindowSystem::requestStateChange(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return;
    // Zero-initialised, so data32[2], the slot for a second state to change, stays empty.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_WM_STATE");
    message.data.data32[0] = policy == ActivationPolicy::Accessory ? netWmStateAdd : netWmStateRemove;
    message.data.data32[1] = atom(xcb, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[3] = sourceApplication;
    // The message names our window but is sent to the root with the substructure masks, because
    // that is where the window manager listens. It is a request, so the state may not have changed
    // when this returns.
    xcb_send_event(xcb, 0, rootWindow(xcb),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

void X11WindowSystem::moveToCurrentDesktop(QWindow *window)
{
    xcb_connection_t *xcb = connection();
    if (!xcb || !window)
        return;
    const xcb_window_t root = rootWindow(xcb);
    const auto current = propertyWords(xcb, root, atom(xcb, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    // A window manager without desktops leaves the property unset; there is then no number to ask
    // for and the window stays where it is.
    if (current.empty())
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_WM_DESKTOP");
    message.data.data32[0] = current.front();
    message.data.data32[1] = sourceApplication;
    xcb_send_event(xcb, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

// Returns the frame's thickness on the four sides in device-independent pixels, or zero margins
// when it cannot be learned. May block the calling thread for about 250 ms while it polls.
QMargins X11WindowSystem::frameExtents(QWindow *window)
{
    xcb_connection_t *xcb = connection();
    if (!xcb || !window)
        return {};
    // winId() creates the native window if needed, so this also works before the first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = atom(xcb, "_NET_FRAME_EXTENTS");
    std::vector<quint32> words = propertyWords(xcb, id, property, XCB_ATOM_CARDINAL);
    if (words.size() < 4) {
        // Before the first map the window manager sets the property only when asked; it answers at once, so a
        // short wait for the property suffices, and a manager that does not answer costs at most the wait.
        requestFrameExtents(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
        while (words.size() < 4 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            words = propertyWords(xcb, id, property, XCB_ATOM_CARDINAL);
        }
    }
    if (words.size() < 4)
        return {};
    // Left, right, top, bottom in device pixels.
    const qreal ratio = window->devicePixelRatio();
    const auto points = [ratio](quint32 pixels) { return qRound(pixels / ratio); };
    // QMargins takes left, top, right, bottom, so the middle two words swap places. At a ratio of
    // 2, the words 2, 2, 56, 2 become QMargins(1, 28, 1, 1).
    return QMargins(points(words[0]), points(words[2]), points(words[1]), points(words[3]));
}

// Expects a connection: frameExtents has already returned when there is none. The answer arrives
// as a property on the window, which frameExtents polls for.
void X11WindowSystem::requestFrameExtents(QWindow *window) const
{
    xcb_connection_t *xcb = connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(xcb, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(xcb, 0, rootWindow(xcb),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(xcb);
}

namespace {

// The window must be on the screen (viewable: what is drawn into a window not yet mapped is lost), and its visual
// must store a pixel as the image does: 32 bits, blue in the low byte, least significant byte first.
bool takesImageBytes(xcb_connection_t *xcb, xcb_window_t window, uint8_t *depth)
{
    // Both questions go out before either answer is awaited: one round trip.
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(xcb, window);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(xcb, window);
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(xcb, attributesAsked, nullptr);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(xcb, geometryAsked, nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const xcb_visualid_t visual = viewable ? attributes->visual : 0;
    *depth = geometry ? geometry->depth : 0;
    free(attributes);
    free(geometry);
    const xcb_setup_t *setup = xcb_get_setup(xcb);
    if (!visual || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    // Depth and storage size differ: a depth of 24 may be stored in 24 or 32 bits per pixel, and
    // only the latter matches the image's four-byte pixels.
    bool wholeWords = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        wholeWords |= formats.data->depth == *depth && formats.data->bits_per_pixel == 32;
    if (!wholeWords)
        return false;
    // The attributes give only a visual's id, so its colour masks have to be looked up in the
    // setup data, through the screens and their depths.
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem; xcb_depth_next(&depths)) {
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id == visual)
                    return visuals.data->red_mask == 0xff0000 && visuals.data->green_mask == 0xff00
                        && visuals.data->blue_mask == 0xff;
            }
        }
    }
    return false;
}

}

// The region is in image coordinates and the image's origin lands at the given point of the
// window. False means nothing was drawn; true means the requests were sent, not that the server
// has carried them out.
bool X11WindowSystem::drawDirectly(QWindow *window, const QPoint &at, const QImage &image, const QRegion &part)
{
    xcb_connection_t *xcb = connection();
    const QImage::Format format = image.format();
    if (!xcb || !window || part.isEmpty()
        || (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32
            && format != QImage::Format_RGB32))
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    uint8_t depth = 0;
    // Also fills in the depth, which PutImage requires to equal the window's own.
    if (!takesImageBytes(xcb, id, &depth))
        return false;
    const xcb_gcontext_t gc = xcb_generate_id(xcb);
    const uint32_t noExposures = 0;
    xcb_create_gc(xcb, gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // xcb gives the longest request in four-byte units, hence the factor.
    const size_t limit =
        std::min(size_t(xcb_get_maximum_request_length(xcb)) * 4 - putImageHeader, largestImageRequest);
    std::vector<uint8_t> band;
    // Clipping to the image keeps the scan line reads below within its memory.
    for (const QRect &rect : part & image.rect()) {
        const size_t rowBytes = size_t(rect.width()) * 4;
        // After the clipping, a rectangle as wide as the image starts at column 0, so its rows lie
        // back to back and can be sent straight from the image.
        const bool wholeRows = rect.width() == image.width() && size_t(image.bytesPerLine()) == rowBytes;
        // For 1920 pixels a row takes 7680 bytes, so a 1 MiB limit gives 136 rows, and 1080 rows
        // go as seven full bands and one of 128. The minimum of 1 keeps the loop advancing when a
        // single row exceeds the limit.
        const int rows = int(std::max<size_t>(limit / rowBytes, 1));
        for (int y = rect.top(); y <= rect.bottom(); y += rows) {
            const int count = std::min(rows, rect.bottom() + 1 - y);
            const uint8_t *data = image.constScanLine(y);
            // A band narrower than the image is gathered; xcb has sent it by the time the call returns.
            if (!wholeRows) {
                band.resize(rowBytes * size_t(count));
                for (int row = 0; row < count; ++row)
                    std::memcpy(band.data() + rowBytes * size_t(row), image.constScanLine(y + row) + rect.left() * 4,
                                rowBytes);
                data = band.data();
            }
            xcb_put_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, id, gc, uint16_t(rect.width()), uint16_t(count),
                          int16_t(at.x() + rect.left()), int16_t(at.y() + y), 0, depth,
                          uint32_t(rowBytes * size_t(count)), data);
        }
    }
    xcb_free_gc(xcb, gc);
    xcb_flush(xcb);
    return true;
}

}
