// The tests' own X client: reads window state the way a desktop sees it (mapped, geometry, stacking, the active
// window, _NET_WM_STATE) and sends key presses and mouse clicks through XTest as a user would.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(int px, int py) const { return px >= x && px < right() && py >= y && py < bottom(); }
    bool operator==(const ScreenRect &) const = default;
};

class X11Probe {
public:
    // Connects to the display; throws std::runtime_error when it cannot.
    explicit X11Probe(const std::string &display);
    ~X11Probe();
    X11Probe(const X11Probe &) = delete;
    X11Probe &operator=(const X11Probe &) = delete;

    // Polls the condition, every interval, until it holds or the timeout passes; true when it held.
    bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout,
                   std::chrono::milliseconds interval = std::chrono::milliseconds(20));

    bool hasWindowManager();
    bool hasSystemTray();

    // The first window in the tree whose _NET_WM_NAME (or WM_NAME) is the name.
    std::optional<xcb_window_t> findWindow(const std::string &name);
    // Mapped windows carrying _XEMBED_INFO: the icons a tray host has embedded.
    std::vector<xcb_window_t> embeddedWindows();
    bool isViewable(xcb_window_t window);
    // The window's rectangle in root coordinates.
    ScreenRect geometry(xcb_window_t window);
    // The outer rectangle of the window's frame in root coordinates, its border included; the window's own
    // rectangle while the window manager has not framed it.
    ScreenRect frameGeometry(xcb_window_t window);
    // Whether the window has the place and size its program last asked for, as far as the WM_NORMAL_HINTS it
    // wrote with the request name them (Qt writes them with every move and resize). While the window manager has
    // not yet carried out a request, the window is still where it was.
    bool hasRequestedGeometry(xcb_window_t window);
    std::optional<xcb_window_t> activeWindow();
    // The window the server sends key presses to now (the X input focus), whatever the window manager calls
    // active.
    xcb_window_t inputFocus();
    // Managed windows bottom to top.
    std::vector<xcb_window_t> stacking();
    std::vector<std::string> netWmState(xcb_window_t window);
    bool skipsTaskbar(xcb_window_t window);
    // The point lies on the frame the window manager drew round the window, outside the window itself, with no
    // other window on top there.
    bool isOnFrame(xcb_window_t window, int x, int y);
    // Whether a client holds the keyboard grabbed (as an open menu does); asked by trying to grab it, which is let
    // go at once when it works.
    bool keyboardGrabbed();

    // The screen's pixel there as 0xRRGGBB (a 24-bit screen).
    uint32_t pixel(int x, int y);
    void click(int x, int y);
    void movePointer(int x, int y);
    // Presses the left button at the start, moves to the end in a few steps and releases it there.
    void drag(int fromX, int fromY, int toX, int toY);
    // Presses the keys in order, then releases them in reverse order.
    void pressKeys(const std::vector<unsigned> &keysyms);

    // A plain window of another program, shown and mapped; for taking the focus away from ours.
    xcb_window_t createWindow(const std::string &name, ScreenRect rect);
    // Asks to map the window again (unmapped first), as a program showing it anew; a new map request for the
    // window manager.
    void mapAgain(xcb_window_t window);
    void destroyWindow(xcb_window_t window);

private:
    // A round trip: everything sent before has reached the server.
    void sync();
    xcb_atom_t atom(const char *name);
    std::vector<unsigned> propertyWords(xcb_window_t window, const char *property, xcb_atom_t type);
    std::string propertyText(xcb_window_t window, const char *property, xcb_atom_t type);
    std::vector<xcb_window_t> children(xcb_window_t window);
    // The child of the root the window lies in: its frame once the window manager has reparented it.
    xcb_window_t topLevelOf(xcb_window_t window);
    void collect(xcb_window_t window, std::vector<xcb_window_t> &all);
    std::vector<xcb_window_t> allWindows();

    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;

    // Global shortcuts: keys held and let go one at a time, and key grabs of this client on the root window, as
    // another program holding a shortcut would have them.
public:
    void keyDown(unsigned keysym);
    void keyUp(unsigned keysym);
    // The modifier bit the key sits on in the server's mapping (Mod1 for Alt_L, Mod4 for Super_L, ...); 0 if none.
    uint16_t modifierMask(unsigned modifierKeysym);
    // Grabs the key with exactly these modifiers; false when another client holds it.
    bool grabKey(unsigned keysym, uint16_t modifiers);
    void ungrabKey(unsigned keysym, uint16_t modifiers);
    // Moves the key from its modifier bit onto another one (a mask of one bit), as xmodmap would; false when the
    // server refuses the new mapping.
    bool moveModifier(unsigned keysym, uint16_t toModifier);

private:
    xcb_keycode_t keycodeOf(unsigned keysym);

public:
    // What happened to one window, as its structure events tell: maps, unmaps and sizes, in order.
    struct StructureEvent {
        enum class Kind { Map, Unmap, Configure };
        Kind kind = Kind::Map;
        int width = 0;
        int height = 0;
    };
    // Starts recording the window's structure events; events before this call are not seen.
    void watchStructure(xcb_window_t window);
    // Everything recorded for the window so far.
    std::vector<StructureEvent> structureEvents(xcb_window_t window);
    // The desktop's work area (_NET_WORKAREA of the first desktop): the screen less panels and trays.
    std::optional<ScreenRect> workArea();

    // The pointer as a user moves it: to a point of the screen, a button held and let go (1 left, 2 middle,
    // 3 right), and wheel notches (positive away from the user, as buttons 4 and 5).
    void moveTo(int x, int y);
    void buttonDown(int button);
    void buttonUp(int button);
    void wheel(int notches);

private:
    void collectEvents();
    std::vector<std::pair<xcb_window_t, StructureEvent>> recordedEvents;

public:
    // The left button held at one point and let go at another, as a user's drag.
    void buttonDown(int x, int y);
    void buttonUp(int x, int y);

    // Typing and the clipboard: a string of ASCII letters, digits and spaces typed key by key (Shift for capitals),
    // and the window owning a selection ("CLIPBOARD", "PRIMARY"), 0 when none does.
    void typeText(const std::string &text);
    xcb_window_t selectionOwner(const char *selection);
public:
    // Asks the window manager to close the window, as its close button would (_NET_CLOSE_WINDOW).
    void closeWindow(xcb_window_t window);
    // Every window in the tree named so, in tree order.
    std::vector<xcb_window_t> findWindows(const std::string &name);
    // Every viewable window of the tree, top-level or not, override-redirect ones (menus, overlays) included.
    std::vector<xcb_window_t> viewableWindows();
    // The names of the window's _NET_WM_WINDOW_TYPE atoms, e.g. "_NET_WM_WINDOW_TYPE_POPUP_MENU".
    std::vector<std::string> windowTypes(xcb_window_t window);
    // The window's _NET_WM_NAME, or its WM_NAME when it has none.
    std::string windowName(xcb_window_t window);
    // True for a window placed without the window manager: menus, tooltips, overlays.
    bool isOverrideRedirect(xcb_window_t window);
    // Dialogs and menus as the window manager sees them: the window a dialog is transient for, the viewable
    // windows of one _NET_WM_WINDOW_TYPE, and a request to iconify a window as its iconify button would make.
    std::optional<xcb_window_t> transientFor(xcb_window_t window);
    std::vector<xcb_window_t> viewableWindowsOfType(const std::string &type);
    void iconify(xcb_window_t window);
    // A click of the right button (3) at a point of the screen.
    void rightClick(int x, int y);
    // Whether some client owns the selection ("CLIPBOARD", "PRIMARY").
    bool hasSelectionOwner(const std::string &selection);

private:
    std::vector<std::string> atomNames(const std::vector<unsigned> &atoms);
};

