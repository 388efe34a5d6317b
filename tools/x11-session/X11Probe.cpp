// Plain xcb requests, each answered before the next, so a test reads one consistent view at a time.
#include "X11Probe.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace {

// Wraps one X server connection: it inspects windows through requests and replies and injects
// input through XTest. Lookups by name or type walk the window tree from the root and read
// properties of each window in turn, while input and window changes end in a round trip through
// sync(). That round trip proves the server has handled the request, not that another client such
// as the window manager has reacted, so callers wait for such effects with waitUntil. Failed
// queries mostly come back as empty, zero or false values, because a window may vanish between two
// requests.
template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Takes over a reply that xcb allocated with malloc, hence free as the deleter. A null reply,
// which is what a failed request gives, makes an empty pointer that callers test before use.
template <class Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return {reply, &std::free};
}

}

X11Probe::X11Probe(const std::string &display)
{
    connection = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when connecting fails, so the error has to be asked for.
    // That object must still be released here, because the destructor does not run for a
    // constructor that throws.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        throw std::runtime_error("cannot connect to " + display);
    }
    // Takes the first screen of the display. The rest of the class works on this root only.
    root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

X11Probe::~X11Probe()
{
    xcb_disconnect(connection);
}

// The condition is tested before the clock, so it runs at least once even with a zero timeout, and
// once more after the last sleep. With a timeout of 50 ms and an interval of 20 ms, a quick
// condition is tested at about 0, 20, 40 and 60 ms before false is returned. The wait can
// therefore overrun by an interval and the time the condition itself takes.
bool X11Probe::waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds interval)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

// The 0 for only_if_exists makes the server create an unknown atom, so XCB_ATOM_NONE comes back
// only when the request fails. Nothing is cached: each call costs a round trip.
xcb_atom_t X11Probe::atom(const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<unsigned> X11Probe::propertyWords(xcb_window_t window, const char *property, xcb_atom_t type)
{
    // The length counts 4-byte units, so at most 4096 bytes of the property are read. The 0 before
    // the window keeps the property from being deleted by the read.
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(property), type, 0, 1024), nullptr));
    // A missing property is answered with format 0 and no type, and one of another type with its
    // real type but no data. Both end here, as does a window that is gone, so callers cannot tell
    // these cases from an empty property.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *data = static_cast<const unsigned *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes: 16 bytes make four words.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

std::string X11Probe::propertyText(xcb_window_t window, const char *property, xcb_atom_t type)
{
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom(property), type, 0, 1024), nullptr));
    if (!reply || reply->format != 8 || reply->type != type)
        return {};
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    // The property's bytes carry no terminating zero, so the string is built from the length.
    return {data, static_cast<size_t>(xcb_get_property_value_length(reply.get()))};
}

// A window manager names its check window on the root and sets the same property on that window.
// The second read is needed because the root's property can outlive a manager that died, while its
// check window does not.
bool X11Probe::hasWindowManager()
{
    const auto check = propertyWords(root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !check.empty() && !propertyWords(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
}

// A tray host announces itself by owning this selection; the S0 at the end stands for screen 0.
bool X11Probe::hasSystemTray()
{
    const auto reply = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom("_NET_SYSTEM_TRAY_S0")), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

std::vector<xcb_window_t> X11Probe::children(xcb_window_t window)
{
    const auto reply = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!reply)
        return {};
    const xcb_window_t *list = xcb_query_tree_children(reply.get());
    return {list, list + xcb_query_tree_children_length(reply.get())};
}

// Depth first, a window before its children, and siblings from bottom to top as the server lists
// them. A window destroyed during the walk stays in the list but adds no children, so later
// queries on it must cope with a failure.
void X11Probe::collect(xcb_window_t window, std::vector<xcb_window_t> &all)
{
    all.push_back(window);
    for (const xcb_window_t child : children(window))
        collect(child, all);
}

std::vector<xcb_window_t> X11Probe::allWindows()
{
    std::vector<xcb_window_t> all;
    collect(root, all);
    return all;
}

std::optional<xcb_window_t> X11Probe::findWindow(const std::string &name)
{
    const auto windows = findWindows(name);
    if (windows.empty())
        return std::nullopt;
    return windows.front();
}

// The modern name is accepted only as UTF8_STRING and the old one only as STRING. Either match is
// enough, and a window matching both is added once. A missing name reads as an empty string, so an
// empty argument also matches windows that lack one of the two names.
std::vector<xcb_window_t> X11Probe::findWindows(const std::string &name)
{
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    std::vector<xcb_window_t> found;
    for (const xcb_window_t window : allWindows()) {
        if (propertyText(window, "_NET_WM_NAME", utf8) == name || propertyText(window, "WM_NAME", XCB_ATOM_STRING) == name)
            found.push_back(window);
    }
    return found;
}

std::string X11Probe::windowName(xcb_window_t window)
{
    const std::string name = propertyText(window, "_NET_WM_NAME", atom("UTF8_STRING"));
    return name.empty() ? propertyText(window, "WM_NAME", XCB_ATOM_STRING) : name;
}

std::vector<xcb_window_t> X11Probe::embeddedWindows()
{
    std::vector<xcb_window_t> embedded;
    // The property's type is an atom of the same name, so this one atom serves as the expected
    // type.
    const xcb_atom_t info = atom("_XEMBED_INFO");
    for (const xcb_window_t window : allWindows()) {
        if (!propertyWords(window, "_XEMBED_INFO", info).empty() && isViewable(window))
            embedded.push_back(window);
    }
    return embedded;
}

// Viewable is stricter than mapped: every ancestor must be mapped too. A mapped window inside an
// unmapped frame gives false.
bool X11Probe::isViewable(xcb_window_t window)
{
    const auto reply = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The position in a geometry reply is relative to the parent, which may be a frame, so the
// window's own origin is translated to root coordinates instead. The rectangle leaves out the
// window's border. If either query fails it is all zeros and contains no point.
ScreenRect X11Probe::geometry(xcb_window_t window)
{
    const auto size = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    const auto origin = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!size || !origin)
        return {};
    return {origin->dst_x, origin->dst_y, size->width, size->height};
}

bool X11Probe::hasRequestedGeometry(xcb_window_t window)
{
    // Flags, then x, y, width and height as ICCCM lays them out.
    const std::vector<unsigned> hints = propertyWords(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    // Without the flags and four numbers nothing was asked for that could be contradicted, so the
    // answer is true.
    if (hints.size() < 5)
        return true;
    const ScreenRect actual = geometry(window);
    // USPosition | PPosition, USSize | PSize.
    const unsigned flags = hints[0];
    // Each pair is compared only when its flag is set. With hints 8, 0, 0, 640, 480 only PSize is
    // present, so the size must be 640 by 480 and the position is ignored.
    const bool positionNamed = (flags & (1U | 4U)) != 0;
    const bool sizeNamed = (flags & (2U | 8U)) != 0;
    // Properties arrive as unsigned words, but coordinates may be negative: 0xfffffff6 has to read
    // as -10 to equal the signed geometry.
    const auto word = [&](size_t index) { return static_cast<int>(static_cast<int32_t>(hints[index])); };
    return (!positionNamed || (actual.x == word(1) && actual.y == word(2)))
        && (!sizeNamed || (actual.width == word(3) && actual.height == word(4)));
}

ScreenRect X11Probe::frameGeometry(xcb_window_t window)
{
    const xcb_window_t frame = topLevelOf(window);
    const auto size = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const auto origin = owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, frame, root, 0, 0), nullptr));
    if (!size || !origin)
        return {};
    // The translated origin lies inside the border and the reported size excludes it, so the
    // border is taken off the position once and added to the size twice. An origin of 102 with
    // width 300 and border 2 gives x 100 and width 304.
    const int border = size->border_width;
    return {origin->dst_x - border, origin->dst_y - border, size->width + 2 * border, size->height + 2 * border};
}

// Climbs from parent to parent until the next one is the root. The root itself has no parent and
// is returned unchanged; if a query fails, the last window reached is returned.
xcb_window_t X11Probe::topLevelOf(xcb_window_t window)
{
    for (;;) {
        const auto reply = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        if (!reply || reply->parent == root || reply->parent == XCB_WINDOW_NONE)
            return window;
        window = reply->parent;
    }
}

bool X11Probe::keyboardGrabbed()
{
    const auto reply = owned(xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!reply)
        return false;
    if (reply->status == XCB_GRAB_STATUS_SUCCESS) {
        // A successful trial grab must be undone, or this client would take the keyboard from the
        // program under test. The sync makes sure it is free again before the caller goes on.
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        sync();
        return false;
    }
    // Other refusals, such as a frozen keyboard, are not counted as grabbed.
    return reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool X11Probe::isOnFrame(xcb_window_t window, int x, int y)
{
    if (geometry(window).contains(x, y))
        return false;
    // Translating a point from the root to the root leaves it unchanged, but the reply also names
    // the topmost mapped child of the root there. Comparing that child with the window's top-level
    // ancestor rules out points covered by another window.
    const auto under = owned(xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, root, root, static_cast<int16_t>(x), static_cast<int16_t>(y)),
        nullptr));
    return under && under->child != XCB_WINDOW_NONE && under->child == topLevelOf(window);
}

std::optional<xcb_window_t> X11Probe::activeWindow()
{
    const auto active = propertyWords(root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    // The property may exist with the value None when no window is active, which is treated like a
    // missing property.
    if (active.empty() || active.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return active.front();
}

// The result need not be a real window: the server may also report None (0) or PointerRoot (1). A
// failed request gives 0 as well.
xcb_window_t X11Probe::inputFocus()
{
    const auto reply = owned(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

std::vector<xcb_window_t> X11Probe::stacking()
{
    const auto windows = propertyWords(root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    return {windows.begin(), windows.end()};
}

std::vector<std::string> X11Probe::netWmState(xcb_window_t window)
{
    return atomNames(propertyWords(window, "_NET_WM_STATE", XCB_ATOM_ATOM));
}

// Asks for one name at a time. Atoms the server does not know are left out, so the result can be
// shorter than the input and positions need not correspond.
std::vector<std::string> X11Probe::atomNames(const std::vector<unsigned> &atoms)
{
    std::vector<std::string> names;
    for (const unsigned each : atoms) {
        const auto reply = owned(xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, each), nullptr));
        if (reply)
            names.emplace_back(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }
    return names;
}

bool X11Probe::skipsTaskbar(xcb_window_t window)
{
    const auto states = netWmState(window);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != states.end();
}

// The server handles a client's requests in order, so the reply to this cheap query shows that the
// earlier ones are done. The reply's content is unused.
void X11Probe::sync()
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The pointer passes through intermediate points so that the window under it sees motion with the
// button held, as a drag needs. From x 0 to 10 the steps land on 2, 5, 7 and 10; multiplying
// before dividing makes the last one exactly the target.
void X11Probe::drag(int fromX, int fromY, int toX, int toY)
{
    constexpr int steps = 4;
    movePointer(fromX, fromY);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
    for (int step = 1; step <= steps; ++step)
        movePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11Probe::click(int x, int y)
{
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// Reads a one-by-one image from the root. A failed request, for example for a point off the
// screen, gives 0, which looks the same as black.
uint32_t X11Probe::pixel(int x, int y)
{
    auto reply = owned(xcb_get_image_reply(connection,
                                           xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                                                         static_cast<int16_t>(y), 1, 1, ~0u),
                                           nullptr));
    if (!reply || xcb_get_image_data_length(reply.get()) < 4)
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, xcb_get_image_data(reply.get()), 4);
    // Drops the byte above the three colour channels, which may hold anything: 0xff336699 becomes
    // 0x336699.
    return value & 0xffffff;
}

void X11Probe::movePointer(int x, int y)
{
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    sync();
}

// All keysyms are resolved before the first press, so an unknown one throws while no key is held
// down. Only the key is looked up, not the modifiers that produce the symbol, so Shift must be
// listed where it is needed.
void X11Probe::pressKeys(const std::vector<unsigned> &keysyms)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    std::vector<xcb_keycode_t> codes;
    for (const unsigned keysym : keysyms) {
        xcb_keycode_t *found = xcb_key_symbols_get_keycode(symbols, keysym);
        // The lookup returns an allocated list ending in XCB_NO_SYMBOL. The first code is used,
        // and both the list and the table have to be freed before throwing.
        if (!found || *found == XCB_NO_SYMBOL) {
            std::free(found);
            xcb_key_symbols_free(symbols);
            throw std::runtime_error("no key for keysym " + std::to_string(keysym));
        }
        codes.push_back(*found);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    for (const xcb_keycode_t code : codes)
        xcb_test_fake_input(connection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

// The window is not override-redirect, so a running window manager receives the map request and
// may place or frame it differently. It may not be viewable yet on return; wait for isViewable
// before relying on it.
xcb_window_t X11Probe::createWindow(const std::string &name, ScreenRect rect)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, static_cast<int16_t>(rect.x),
                      static_cast<int16_t>(rect.y), static_cast<uint16_t>(rect.width),
                      static_cast<uint16_t>(rect.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL, values);
    // The name is set before mapping so that it is already there when the window manager looks at
    // the new window. Its type STRING is what findWindows expects of WM_NAME.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(name.size()), name.data());
    xcb_map_window(connection, window);
    sync();
    return window;
}

// Mapping a window that is already mapped has no effect, so only the unmap before it makes the
// second request count.
void X11Probe::mapAgain(xcb_window_t window)
{
    xcb_unmap_window(connection, window);
    xcb_map_window(connection, window);
    sync();
}

void X11Probe::destroyWindow(xcb_window_t window)
{
    xcb_destroy_window(connection, window);
    sync();
}

// Loads a fresh key table on each call, so a keyboard mapping changed in between is picked up. The
// code is copied out and everything freed before the check, so the throw leaks nothing.
xcb_keycode_t X11Probe::keycodeOf(unsigned keysym)
{
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t *found = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = found ? *found : xcb_keycode_t(XCB_NO_SYMBOL);
    std::free(found);
    xcb_key_symbols_free(symbols);
    if (code == XCB_NO_SYMBOL)
        throw std::runtime_error("no key for keysym " + std::to_string(keysym));
    return code;
}

// The key stays down in the server until keyUp is called with the same keysym; nothing here
// releases it automatically. An unknown keysym throws before any event is sent.
void X11Probe::keyDown(unsigned keysym)
{
    xcb_test_fake_input(connection, XCB_KEY_PRESS, keycodeOf(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11Probe::keyUp(unsigned keysym)
{
    xcb_test_fake_input(connection, XCB_KEY_RELEASE, keycodeOf(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

uint16_t X11Probe::modifierMask(unsigned modifierKeysym)
{
    const xcb_keycode_t wanted = keycodeOf(modifierKeysym);
    const auto reply = owned(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return 0;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    // The reply is a table of eight rows, one for each modifier bit from Shift to Mod5, with
    // keycodes_per_modifier codes in each. With four codes a row, a key at position 13 is in row
    // 3, which gives the mask 8 (Mod1). The first row holding the key wins.
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < reply->keycodes_per_modifier; ++index) {
            if (codes[modifier * reply->keycodes_per_modifier + index] == wanted)
                return static_cast<uint16_t>(1u << modifier);
        }
    }
    return 0;
}

bool X11Probe::grabKey(unsigned keysym, uint16_t modifiers)
{
    // A refused grab is reported as an error, so the checked form is used and its error fetched at
    // once. That check is itself a round trip, so no sync is needed. Any error, not just a grab
    // held elsewhere, gives false.
    const auto cookie = xcb_grab_key_checked(connection, 0, root, modifiers, keycodeOf(keysym), XCB_GRAB_MODE_ASYNC,
                                             XCB_GRAB_MODE_ASYNC);
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    const bool granted = error == nullptr;
    std::free(error);
    return granted;
}

// Releases a grab only when key and modifiers are the same as those given to grabKey.
void X11Probe::ungrabKey(unsigned keysym, uint16_t modifiers)
{
    xcb_ungrab_key(connection, keycodeOf(keysym), root, modifiers);
    sync();
}

// The server accepts only a whole modifier table, so the current one is copied, without the key,
// and the key is added to its new row. The change is server-wide and outlasts this call, so a test
// has to move the key back itself. The server also refuses while affected modifier keys are held
// down, which gives false.
bool X11Probe::moveModifier(unsigned keysym, uint16_t toModifier)
{
    const xcb_keycode_t moved = keycodeOf(keysym);
    const auto reply = owned(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply)
        return false;
    const int perModifier = reply->keycodes_per_modifier;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply.get());
    // One more column, so the target row surely has a free place.
    const int width = perModifier + 1;
    std::vector<xcb_keycode_t> mapping(static_cast<size_t>(8 * width), 0);
    int target = 0;
    // Turns the mask into a row number: 64 gives row 6. A mask that is not one of the eight single
    // bits leaves 8, which matches no row, and the key would then belong to no modifier.
    while (target < 8 && toModifier != (1u << target))
        ++target;
    for (int modifier = 0; modifier < 8; ++modifier) {
        int column = 0;
        for (int index = 0; index < perModifier; ++index) {
            const xcb_keycode_t code = codes[modifier * perModifier + index];
            // Kept codes are packed to the left and unused places stay 0. At most perModifier
            // codes are copied into a row one wider, so column is still in range when the moved
            // key is appended.
            if (code != 0 && code != moved)
                mapping[static_cast<size_t>(modifier * width + column++)] = code;
        }
        if (modifier == target)
            mapping[static_cast<size_t>(modifier * width + column)] = moved;
    }
    const auto result = owned(xcb_set_modifier_mapping_reply(
        connection, xcb_set_modifier_mapping(connection, static_cast<uint8_t>(width), mapping.data()), nullptr));
    return result && result->status == XCB_MAPPING_STATUS_SUCCESS;
}

// The event mask belongs to this client alone and replaces whatever it had selected on the window
// before. After the sync, changes made by anyone are reported.
void X11Probe::watchStructure(xcb_window_t window)
{
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    sync();
}

void X11Probe::collectEvents()
{
    // Reading the reply also brings in the events the server sent before it, so the polling below,
    // which never blocks, finds everything up to this moment.
    sync();
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
        // The top bit marks events sent by another client. Masking it off lets the synthetic
        // configure events count that window managers send after moving a window, so a Configure
        // entry does not prove that the size changed.
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            recordedEvents.push_back({map->window, {StructureEvent::Kind::Map, 0, 0}});
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto *unmap = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
            recordedEvents.push_back({unmap->window, {StructureEvent::Kind::Unmap, 0, 0}});
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            recordedEvents.push_back(
                {configure->window, {StructureEvent::Kind::Configure, configure->width, configure->height}});
            break;
        }
        // Other events, and errors of unchecked requests, which arrive in the same queue, are
        // dropped here.
        default:
            break;
        }
        std::free(event);
    }
}

// The record is not cleared, so each call returns the full history of the window since watching
// began. To see what one action caused, compare with the number of events before it.
std::vector<X11Probe::StructureEvent> X11Probe::structureEvents(xcb_window_t window)
{
    collectEvents();
    std::vector<StructureEvent> events;
    for (const auto &[target, event] : recordedEvents) {
        if (target == window)
            events.push_back(event);
    }
    return events;
}

std::optional<ScreenRect> X11Probe::workArea()
{
    const std::vector<unsigned> words = propertyWords(root, "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    // The property holds four numbers for each desktop; the first four are those of the first
    // desktop.
    if (words.size() < 4)
        return std::nullopt;
    return ScreenRect{int(words[0]), int(words[1]), int(words[2]), int(words[3])};
}

void X11Probe::moveTo(int x, int y)
{
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    sync();
}

void X11Probe::buttonDown(int button)
{
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    sync();
}

void X11Probe::buttonUp(int button)
{
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, static_cast<uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
    sync();
}

// Each notch is a full press and release: 3 clicks button 4 three times, -2 clicks button 5 twice,
// and 0 does nothing.
void X11Probe::wheel(int notches)
{
    const int button = notches > 0 ? 4 : 5;
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        buttonDown(button);
        buttonUp(button);
    }
}

// The pointer is moved first because the press carries no position and goes to whatever lies under
// the pointer.
void X11Probe::buttonDown(int x, int y)
{
    movePointer(x, y);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11Probe::buttonUp(int x, int y)
{
    movePointer(x, y);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
}

void X11Probe::typeText(const std::string &text)
{
    constexpr unsigned shiftKey = 0xffe1;
    // "Ab" becomes Shift down, a down, a up, Shift up, b down, b up. Shift is let go after each
    // capital, so it cannot affect the next character.
    for (const char character : text) {
        const bool capital = std::isupper(static_cast<unsigned char>(character)) != 0;
        // Latin-1 keysyms are the characters themselves; a capital is its letter's key with Shift.
        const unsigned keysym = static_cast<unsigned char>(capital ? std::tolower(character) : character);
        if (capital)
            keyDown(shiftKey);
        keyDown(keysym);
        keyUp(keysym);
        if (capital)
            keyUp(shiftKey);
    }
}

// An unowned selection and a failed request both give 0.
xcb_window_t X11Probe::selectionOwner(const char *selection)
{
    const auto reply = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(selection)), nullptr));
    return reply ? reply->owner : xcb_window_t(XCB_NONE);
}

void X11Probe::closeWindow(xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_CLOSE_WINDOW");
    message.data.data32[0] = XCB_CURRENT_TIME;
    // Source: a pager or similar tool acting for the user.
    message.data.data32[1] = 2;
    // The message goes to the root with the two substructure masks because that is where a window
    // manager listens; the window meant is named inside it. Without a window manager nothing
    // happens, and with one the window may close only later or not at all.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    sync();
}

// The root is left out since it is always viewable. Each window is checked after the tree was
// read, so one unmapped meanwhile is skipped.
std::vector<xcb_window_t> X11Probe::viewableWindows()
{
    std::vector<xcb_window_t> viewable;
    for (const xcb_window_t window : allWindows()) {
        if (window != root && isViewable(window))
            viewable.push_back(window);
    }
    return viewable;
}

bool X11Probe::isOverrideRedirect(xcb_window_t window)
{
    const auto reply = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return reply && reply->override_redirect;
}

// The value is passed on as the program set it, so it may also be the root window.
std::optional<xcb_window_t> X11Probe::transientFor(xcb_window_t window)
{
    const auto words = propertyWords(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    if (words.empty() || words.front() == XCB_NONE)
        return std::nullopt;
    return words.front();
}

std::vector<std::string> X11Probe::windowTypes(xcb_window_t window)
{
    return atomNames(propertyWords(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM));
}

// A window may list several types in order of preference; a match at any place in the list counts.
std::vector<xcb_window_t> X11Probe::viewableWindowsOfType(const std::string &type)
{
    std::vector<xcb_window_t> found;
    for (const xcb_window_t window : allWindows()) {
        const auto types = windowTypes(window);
        if (std::find(types.begin(), types.end(), type) != types.end() && isViewable(window))
            found.push_back(window);
    }
    return found;
}

void X11Probe::iconify(xcb_window_t window)
{
    // ICCCM: WM_CHANGE_STATE with IconicState (3), sent to the root for the window manager.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_CHANGE_STATE");
    message.data.data32[0] = 3;
    // Takes the same way to the window manager as closeWindow, so the window may still be viewable
    // on return.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    sync();
}

void X11Probe::rightClick(int x, int y)
{
    moveTo(x, y);
    buttonDown(3);
    buttonUp(3);
}

bool X11Probe::hasSelectionOwner(const std::string &selection)
{
    const auto reply = owned(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(selection.c_str())), nullptr));
    return reply && reply->owner != XCB_NONE;
}
