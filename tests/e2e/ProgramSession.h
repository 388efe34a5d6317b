// The real program on a desktop of the tests' own: its settings written before it starts, its standard error kept
// in a file, its tray icon, menus, overlay and windows found as a user sees them, and its end awaited or forced.
// Starting it again in the same session keeps the HOME, so a restart finds what the last run left.
#pragma once

#include "ChildProcess.h"
#include "X11Probe.h"
#include "X11Session.h"

#include <QJsonObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProgramSession {
public:
    // Generous: waits end as soon as their condition holds, and the machine may be busy.
    static constexpr std::chrono::seconds deadline{30};

    // `depth` is the screen's bits a pixel, as X11Session takes it.
    explicit ProgramSession(std::string program, int width = X11Session::screenWidth,
                            int height = X11Session::screenHeight, int depth = 24);
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    X11Session &session() { return *desktop; }
    X11Probe &probe() { return *x11; }
    const std::string &home() const { return desktop->home(); }

    // The settings a user past the first-run guide has: setup completed, no shutter sound, nothing copied on capture.
    static QJsonObject setUpUser();
    // The auto-save settings for that folder (made when missing), as the settings window stores them.
    static QJsonObject autoSaveInto(const std::string &folder);
    // Merges the values into the settings file, which the program reads at start and watches after.
    void writeSettings(const QJsonObject &values);
    QJsonObject readSettings() const;
    std::string settingsPath() const;
    std::string recentsFolder() const;
    bool hasRunningMarker() const;

    // Starts the program with the arguments; a program of an earlier start must have ended.
    void start(std::vector<std::string> arguments = {});
    ChildProcess &process() { return *program; }
    pid_t pid() const;
    bool isRunning();
    // What the program wrote on standard error (and output) over every start so far.
    std::string errorOutput() const;
    bool waitForErrorOutput(const std::string &text);

    // The program's icon in the tray, once the tray has embedded it; throws when none comes.
    xcb_window_t waitForTrayIcon();
    // A white 900 × 560 window of another program shown first, then the program started with its tray icon
    // embedded, ready for a capture of the white; the white window's rectangle.
    ScreenRect startOverAWhiteWindow();
    // Starts the program over the white window, presses the area shortcut and drags inside the window from 40 px
    // in: that much of the white is captured. The editor window showing it, once made active.
    xcb_window_t captureTheWhiteWindow(int width = 600, int height = 400);
    // The white capture's rectangle on the screen: the white run through the editor's middle, read again at each
    // look while the window manager may still place the window.
    ScreenRect whiteCaptureOnScreen(xcb_window_t editor);
    // The same once the capture is drawn and two looks 100 ms apart agree on it and on the window: a window just
    // shown may still be placed, fitted or laid out. Throws when it does not settle.
    ScreenRect settledWhiteCapture(xcb_window_t editor);
    // Whether the editor's first-run coach is up: the accent fill of its "Got it" button, near the bottom trailing
    // corner of the card the coach lays over the canvas's top left corner.
    bool coachShown(xcb_window_t editor);
    // A drag as a hand makes it: pressed, moved in ten steps, let go.
    void handDrag(int fromX, int fromY, int toX, int toY);
    std::vector<xcb_window_t> trayIcons();
    // Clicks the tray icon until a menu maps; returns the menu's window. Keys reach the menu from then on.
    xcb_window_t openTrayMenu();
    // The viewable popup menus, in the tree's order (a submenu after the menu it came from).
    std::vector<xcb_window_t> openMenus();
    // A viewable window with that title; throws when none comes.
    xcb_window_t waitForWindow(const std::string &title);
    std::optional<xcb_window_t> viewableWindow(const std::string &title);
    // A viewable window covering at least nine tenths of the screen (the capture overlay); throws when none comes.
    xcb_window_t waitForOverlay();
    std::optional<xcb_window_t> screenCover();
    bool waitUntilHidden(xcb_window_t window);
    // Clicks into the window until the window manager makes it active and the keyboard's input focus is on it
    // (keys then reach it).
    void activate(xcb_window_t window);

    // Waits for the program to end by itself; its exit code, nothing when it is still running at the deadline.
    std::optional<int> waitForExit();
    // SIGKILL, as a crash or a power cut would end it; nothing runs its clean-up.
    void kill9();
    // Ends the program if it runs (SIGTERM, then SIGKILL); true when nothing of it is left.
    bool stop();
    // Ends the program and the desktop; true when no process of either, nor of an earlier start, is left.
    bool stopAll();

    // The viewable dialogs the window manager holds transient for the window: the questions and panels on it.
    std::vector<xcb_window_t> dialogsOf(xcb_window_t window);
    // The first of them once one is up; throws when none comes.
    xcb_window_t waitForDialogOf(xcb_window_t window);

    // Another copy of the program beside the one started (a second start meeting the single-copy guard), with
    // its output in the same log; the caller owns it, and stopAll() still waits for its process group.
    std::unique_ptr<ChildProcess> startAnother(std::vector<std::string> arguments = {});

    // Another program in the session (a driver, a window of another program); stopAll ends it with the rest.
    ChildProcess &startOther(std::vector<std::string> arguments, bool pipes = true);
    // Runs `start`, then waits for a managed window titled `title` that was not there before to become viewable;
    // throws when none comes.
    xcb_window_t waitForNewWindow(const std::function<void()> &start, const std::string &title);
    // The screen's pixels in the rectangle, row by row, in one request (0xRRGGBB on a 24-bit screen).
    std::vector<uint32_t> screenPixels(const ScreenRect &rect);
    // Asks the window manager to activate the window, as a taskbar or pager does (_NET_ACTIVE_WINDOW).
    void requestActivation(xcb_window_t window);
    // The copy a "Quit & Reopen" of the last start launched once it runs, by its process id; nothing when none
    // came by the deadline. It is no child of ours: stopAll ends it with the rest.
    std::optional<pid_t> waitForRelaunchedCopy();

private:
    // What a window's state is as the desktop sees it, for a failure's message.
    std::string describe(xcb_window_t window);

    std::string programPath;
    std::unique_ptr<X11Session> desktop;
    std::unique_ptr<X11Probe> x11;
    std::unique_ptr<ChildProcess> program;
    std::vector<pid_t> groups;
    std::vector<std::unique_ptr<ChildProcess>> others;
    std::vector<pid_t> relaunched;
};
