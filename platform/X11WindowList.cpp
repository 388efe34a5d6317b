// Every step sends all its requests before it reads the first reply, so a desktop with fifty windows costs a
// handful of round trips, not hundreds. A window that vanishes half-way only loses its entry.
#include "platform/X11WindowList.h"

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vantle::platform {

namespace {

// Frames nest the client at most this deep below the root (frame, then an inner plate at most).
constexpr int frameDepth = 3;

// The xcb library hands out replies from malloc, so they must go back through free, not delete.
struct FreeDeleter {
    void operator()(void *pointer) const { free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The connection stays Qt's own: it is borrowed here and must not be disconnected. Without an
// application, or on a platform other than X11, the result is null and the constructor skips
// looking up the root.
xcb_connection_t *qtConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Takes the cookie of a query already sent, so a caller can send a whole level of queries before
// it collects the first answer. A failed reply, as for a window destroyed meanwhile, reads like a
// window without children. The ids are copied out because the reply is freed on return.
std::vector<xcb_window_t> childrenOf(xcb_connection_t *connection, xcb_query_tree_cookie_t cookie)
{
    Reply<xcb_query_tree_reply_t> reply(xcb_query_tree_reply(connection, cookie, nullptr));
    if (!reply)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(reply.get());
    return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(reply.get()));
}

// Gives the value as a vector once the type and the word size both match, else an empty one; a
// property that is not set has type None and ends up empty too. The length xcb reports is in
// bytes, so 12 bytes of 32-bit words make 3 entries.
template <typename Word>
std::vector<Word> propertyWords(xcb_get_property_reply_t *reply, xcb_atom_t type)
{
    if (!reply || reply->type != type || reply->format != 8 * sizeof(Word))
        return {};
    const auto *data = static_cast<const Word *>(xcb_get_property_value(reply));
    return std::vector<Word>(data, data + xcb_get_property_value_length(reply) / sizeof(Word));
}

// WM_CLASS holds "instance\0class\0"; the class names the program.
std::optional<QString> windowClass(xcb_get_property_reply_t *reply)
{
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return std::nullopt;
    const char *data = static_cast<const char *>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    // For "xterm\0XTerm\0" the length is 12 and instanceEnd 5, so the class starts at 6 with 6
    // bytes left and reads "XTerm". Both scans are bounded because a client may set the property
    // without its terminators.
    const int instanceEnd = static_cast<int>(strnlen(data, static_cast<size_t>(length)));
    // Nothing follows the instance name, with or without its terminator: "xterm\0" has length 6
    // and 5 + 1 reaches it.
    if (instanceEnd + 1 >= length)
        return std::nullopt;
    const char *className = data + instanceEnd + 1;
    return QString::fromLocal8Bit(className, static_cast<int>(strnlen(className, static_cast<size_t>(length - instanceEnd - 1))));
}

// _NET_FRAME_EXTENTS is left, right, top, bottom; a manager's absurd values are ignored, not trusted.
QRect withExtents(const QRect &client, const std::vector<quint32> &extents)
{
    constexpr quint32 largest = 4096;
    // A window without the property arrives here with an empty vector and keeps its client
    // rectangle as its frame.
    if (extents.size() != 4 || std::any_of(extents.begin(), extents.end(), [](quint32 e) { return e > largest; }))
        return client;
    // The extents' order differs from that of adjusted (left, top, right, bottom), hence the
    // indices 0, 2, 1, 3. A client at 100,100 of 800x600 with extents 2, 2, 30, 2 gives a frame at
    // 98,70 of 804x632.
    return client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
}

}

X11WindowList::X11WindowList()
    : X11WindowList(qtConnection())
{
}

X11WindowList::X11WindowList(xcb_connection_t *connection)
    : connection(connection)
{
    // The error test has to come first, since a broken connection has no setup to read. The root
    // is that of the first screen in the setup.
    if (connection && !xcb_connection_has_error(connection))
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::vector<ListedWindow> X11WindowList::onScreenWindows()
{
    // internAtoms stands last because it may talk to the server, which needs the connection the
    // earlier tests check.
    if (!root || xcb_connection_has_error(connection) || !internAtoms())
        return {};
    const std::vector<xcb_window_t> topLevels = childrenOf(connection, xcb_query_tree(connection, root));
    return describe(findClients(topLevels));
}

std::vector<ListedWindow> X11WindowList::stackedClients()
{
    // internAtoms vouches for WM_STATE alone, so the atom used here is tested on its own.
    if (!root || xcb_connection_has_error(connection) || !internAtoms() || netClientListStacking == XCB_ATOM_NONE)
        return {};
    // A bounded read: a list longer than any desktop holds is cut, not followed.
    const std::vector<quint32> stacking = rootCardinals(netClientListStacking, XCB_ATOM_WINDOW, 4096);
    // One cookie for each listed window, in the same order, so that the index below pairs a reply
    // with its window.
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    for (quint32 window : stacking)
        cookies.push_back(xcb_get_window_attributes(connection, window));
    std::vector<Candidate> viewable;
    for (size_t i = 0; i < stacking.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, cookies[i], nullptr));
        // A window gone since the manager listed it has no attributes and is skipped.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            viewable.push_back({stacking[i], attributes->override_redirect != 0});
    }
    // The property lists windows from bottom to top; reversed, the topmost comes first.
    std::reverse(viewable.begin(), viewable.end());
    return describe(viewable);
}

// Desktop numbers start at 0, so an unknown desktop is told apart by nullopt and not by a zero.
std::optional<quint32> X11WindowList::currentDesktop()
{
    if (!root || xcb_connection_has_error(connection) || !internAtoms() || netCurrentDesktop == XCB_ATOM_NONE)
        return std::nullopt;
    const std::vector<quint32> words = rootCardinals(netCurrentDesktop, XCB_ATOM_CARDINAL, 1);
    if (words.empty())
        return std::nullopt;
    return words.front();
}

// Costs one round trip. The maximum counts 32-bit units, so 4096 means up to 4096 windows or 16384
// bytes. An absent property, another type or a failed reply all give an empty vector.
std::vector<quint32> X11WindowList::rootCardinals(xcb_atom_t property, xcb_atom_t type, uint32_t maximum)
{
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, root, property, type, 0, maximum), nullptr));
    return propertyWords<quint32>(reply.get(), type);
}

bool X11WindowList::internAtoms()
{
    // wmState doubles as the mark that the atoms are in: if its reply failed, the next call asks
    // for all of them again.
    if (wmState != XCB_ATOM_NONE)
        return true;
    // The order here is tied to the indices assigned below; a new name needs its place in both.
    const std::array<const char *, 8> atomNames{"WM_STATE",          "_NET_WM_PID",
                                                "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                                "_NET_FRAME_EXTENTS", "_NET_WM_DESKTOP",
                                                "_NET_CLIENT_LIST_STACKING", "_NET_CURRENT_DESKTOP"};
    std::array<xcb_intern_atom_cookie_t, atomNames.size()> cookies{};
    // The 0 lets the server create a name it does not know yet, so an atom left at None means a
    // failed request, not a desktop without that property.
    for (size_t i = 0; i < atomNames.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(atomNames[i])), atomNames[i]);
    std::array<xcb_atom_t, atomNames.size()> atoms{};
    for (size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    wmState = atoms[0];
    netWmPid = atoms[1];
    netWmWindowType = atoms[2];
    netWmState = atoms[3];
    netFrameExtents = atoms[4];
    netWmDesktop = atoms[5];
    netClientListStacking = atoms[6];
    netCurrentDesktop = atoms[7];
    return wmState != XCB_ATOM_NONE;
}

// Level by level: viewable windows with WM_STATE are clients; viewable override-redirect children of the root
// are kept as they are; any other viewable window is a frame whose children make the next level. The root's
// stacking order (bottom to top) is kept by walking each level in order.
std::vector<X11WindowList::Candidate> X11WindowList::findClients(const std::vector<xcb_window_t> &topLevels)
{
    struct Node {
        xcb_window_t window;
        size_t origin; // index of the top-level it lies in
    };
    std::vector<std::pair<size_t, Candidate>> found;
    std::vector<Node> level;
    for (size_t i = 0; i < topLevels.size(); ++i)
        level.push_back({topLevels[i], i});

    // Depths 0, 1 and 2 look at the root's children, their children and the next level down, which
    // reaches a client inside a plate inside a frame.
    for (int depth = 0; depth < frameDepth && !level.empty(); ++depth) {
        std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
        std::vector<xcb_get_property_cookie_t> stateCookies;
        for (const Node &node : level) {
            attributeCookies.push_back(xcb_get_window_attributes(connection, node.window));
            // A read of length 0 fetches no value, but the reply still carries the type, which is
            // enough to tell whether WM_STATE is set.
            stateCookies.push_back(xcb_get_property(connection, 0, node.window, wmState, wmState, 0, 0));
        }
        std::vector<Node> frames;
        for (size_t i = 0; i < level.size(); ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection, attributeCookies[i], nullptr));
            // Both replies are taken before the window can be skipped, because a reply nobody
            // collects stays in the connection's memory.
            Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(connection, stateCookies[i], nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
                continue;
            const bool managed = state && state->type == wmState;
            const bool overrideRedirect = attributes->override_redirect != 0;
            // A managed window is not descended into, so a client's own subwindows are not listed.
            // Below depth 0 override-redirect no longer counts, and such a window is searched like
            // a frame.
            if (managed || (depth == 0 && overrideRedirect))
                found.push_back({level[i].origin, {level[i].window, overrideRedirect}});
            else
                frames.push_back(level[i]);
        }
        std::vector<xcb_query_tree_cookie_t> treeCookies;
        for (const Node &frame : frames)
            treeCookies.push_back(xcb_query_tree(connection, frame.window));
        level.clear();
        for (size_t i = 0; i < frames.size(); ++i) {
            // A child inherits the origin of its frame, so a client found deep down still knows
            // which top-level it belongs to.
            for (xcb_window_t child : childrenOf(connection, treeCookies[i]))
                level.push_back({child, frames[i].origin});
        }
    }
    // Discovery runs by depth, not by stacking. With a frame at origin 0 and a popup at origin 1,
    // the popup is found at depth 0 and the framed client at depth 1; sorting by origin puts the
    // client back below the popup. Being stable, the sort keeps the order of discovery within one
    // top-level.
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Candidate> clients;
    for (const auto &entry : found)
        clients.push_back(entry.second);
    return clients;
}

// Turns candidates into listed windows in the same order, one entry each. A missing reply leaves
// just the fields that depend on it unset, so a caller must expect entries without bounds.
std::vector<ListedWindow> X11WindowList::describe(const std::vector<Candidate> &clients)
{
    struct Cookies {
        xcb_get_property_cookie_t pid, wmClass, types, states, extents, desktop;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Cookies> cookies;
    for (const Candidate &client : clients) {
        const xcb_window_t w = client.window;
        // The values are matched to the members of Cookies by position. Lengths are in 32-bit
        // units: 256 allows 1024 bytes of WM_CLASS, and 64 allows 64 atoms.
        cookies.push_back({xcb_get_property(connection, 0, w, netWmPid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_property(connection, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                           xcb_get_property(connection, 0, w, netWmWindowType, XCB_ATOM_ATOM, 0, 64),
                           xcb_get_property(connection, 0, w, netWmState, XCB_ATOM_ATOM, 0, 64),
                           xcb_get_property(connection, 0, w, netFrameExtents, XCB_ATOM_CARDINAL, 0, 4),
                           xcb_get_property(connection, 0, w, netWmDesktop, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_geometry(connection, w), xcb_translate_coordinates(connection, w, root, 0, 0)});
    }
    // Atoms wait here as numbers until those of all windows can be named together.
    struct Pending {
        ListedWindow window;
        std::vector<xcb_atom_t> types, states;
    };
    std::vector<Pending> pending;
    for (size_t i = 0; i < clients.size(); ++i) {
        Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(connection, cookies[i].pid, nullptr));
        Reply<xcb_get_property_reply_t> wmClass(xcb_get_property_reply(connection, cookies[i].wmClass, nullptr));
        Reply<xcb_get_property_reply_t> types(xcb_get_property_reply(connection, cookies[i].types, nullptr));
        Reply<xcb_get_property_reply_t> states(xcb_get_property_reply(connection, cookies[i].states, nullptr));
        Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(connection, cookies[i].extents, nullptr));
        Reply<xcb_get_property_reply_t> desktop(xcb_get_property_reply(connection, cookies[i].desktop, nullptr));
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, cookies[i].geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(connection, cookies[i].origin, nullptr));
        Pending entry;
        entry.window.number = clients[i].window;
        entry.window.overrideRedirect = clients[i].overrideRedirect;
        if (const auto words = propertyWords<quint32>(pid.get(), XCB_ATOM_CARDINAL); !words.empty())
            entry.window.processId = words.front();
        entry.window.windowClass = windowClass(wmClass.get());
        entry.types = propertyWords<xcb_atom_t>(types.get(), XCB_ATOM_ATOM);
        entry.states = propertyWords<xcb_atom_t>(states.get(), XCB_ATOM_ATOM);
        // Geometry is relative to the parent, which may be a frame, so just the size is taken from
        // it; the position is the client's own 0,0 translated to the root. A client at 2,30 inside
        // a frame at 98,70 lands at 100,100.
        if (geometry && origin)
            entry.window.bounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        if (const auto words = propertyWords<quint32>(desktop.get(), XCB_ATOM_CARDINAL); !words.empty())
            entry.window.desktop = words.front();
        if (entry.window.bounds)
            entry.window.frame = withExtents(*entry.window.bounds, propertyWords<quint32>(extents.get(), XCB_ATOM_CARDINAL));
        pending.push_back(std::move(entry));
    }
    std::vector<xcb_atom_t> all;
    for (const Pending &entry : pending) {
        all.insert(all.end(), entry.types.begin(), entry.types.end());
        all.insert(all.end(), entry.states.begin(), entry.states.end());
    }
    // Called for its effect on the cache, the result being dropped: names for all windows are
    // fetched in one batch, and the calls for each window below then find them there.
    atomNames(all);
    std::vector<ListedWindow> windows;
    for (Pending &entry : pending) {
        entry.window.types = atomNames(entry.types);
        entry.window.states = atomNames(entry.states);
        windows.push_back(std::move(entry.window));
    }
    return windows;
}

// Names are cached for the life of the list: atoms never change their names on a server.
QStringList X11WindowList::atomNames(const std::vector<xcb_atom_t> &atoms)
{
    std::vector<xcb_atom_t> unknown;
    for (xcb_atom_t atom : atoms) {
        // An atom shared by many windows is asked for once; the search in unknown catches repeats
        // within this call.
        if (!names.contains(atom) && std::find(unknown.begin(), unknown.end(), atom) == unknown.end())
            unknown.push_back(atom);
    }
    std::vector<xcb_get_atom_name_cookie_t> cookies;
    for (xcb_atom_t atom : unknown)
        cookies.push_back(xcb_get_atom_name(connection, atom));
    for (size_t i = 0; i < unknown.size(); ++i) {
        Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(connection, cookies[i], nullptr));
        // The name comes without a terminator, so its length is passed along. A failed reply is
        // not cached, and the atom is asked for again next time.
        if (reply)
            names.insert(unknown[i], QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                         xcb_get_atom_name_name_length(reply.get())));
    }
    QStringList result;
    // Keeps the order and the repeats of the input but skips atoms without a name, so the result
    // can be shorter than atoms and must not be matched to it by index.
    for (xcb_atom_t atom : atoms) {
        if (names.contains(atom))
            result.append(names.value(atom));
    }
    return result;
}

}
