// A desktop session of the tests' own: an X server on a display it picks itself (Xvfb -displayfd), a private
// D-Bus session bus, openbox as the window manager and trayer as the system tray, and a temporary HOME with
// its own XDG folders. Everything stops when the session is destroyed.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <sys/types.h>
#include <string>
#include <vector>

class X11Probe;

class X11Session {
public:
    // The screen's size unless a session asks for another.
    static constexpr int screenWidth = 1280;
    static constexpr int screenHeight = 800;
    static constexpr int trayHeight = 24;

    // Starts everything on a screen of that size and depth (bits a pixel of the root: 24 is 32-bit BGRX), the X
    // server given the extra arguments (e.g. "-extension", "MIT-SHM"), and waits until the window manager and
    // the tray are in place; throws on failure.
    explicit X11Session(int width = screenWidth, int height = screenHeight, int depth = 24,
                        std::vector<std::string> serverArguments = {});
    ~X11Session();

    const std::string &display() const { return displayName; }
    const std::string &home() const { return homeFolder; }
    int width() const { return screen.width; }
    int height() const { return screen.height; }
    // The environment of a program run in the session: this process's own, with the display, the bus, HOME
    // and the XDG folders replaced.
    std::vector<std::string> environment() const;
    // Starts a program in the session; the caller keeps it and stops it before the session ends. Its standard
    // error goes to the test's own unless a file is named.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> arguments, bool pipes = true,
                                        std::string errorFile = {}) const;
    // Where the desktop's own programs write their complaints (they are noisy and not under test).
    std::string logFile() const;

    // True when none of the session's processes is left.
    bool allStopped() const;
    void stop();

private:
    void makeFolders();
    void startServer();
    void startBus();
    void startDesktop();
    // Returns once the window manager manages a newly mapped window; throws when it never does.
    void waitUntilManaging(X11Probe &probe);
    void adopt(std::unique_ptr<ChildProcess> process);

    struct Screen {
        int width;
        int height;
        int depth;
        std::vector<std::string> arguments;
    };

    Screen screen;
    std::string root;
    std::string homeFolder;
    std::string displayName;
    std::string busAddress;
    std::vector<std::unique_ptr<ChildProcess>> processes;
    std::vector<pid_t> groups; // kept after the processes stop, to check that nothing is left
};
