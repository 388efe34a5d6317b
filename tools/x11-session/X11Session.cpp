// Starting and stopping the session's programs; each waits on something it can observe, never on a fixed sleep.
#include "X11Session.h"

#include "X11Probe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

// Brings up a private X11 desktop in a strict order: a temporary folder tree, the X server, the
// session bus, the window manager, then the tray. Each step stores what the next needs: the
// server's display number and the bus address arrive over pipes, and environment() hands both to
// every program started later. Desktop programs go through adopt(), which keeps the process for
// stop() and its pid for allStopped(). If a step throws, the constructor undoes the earlier ones
// with stop(), which the destructor also calls.
extern char **environ;

namespace {

using std::chrono_literals::operator""s;

// Applies to each wait on its own, so a slow start as a whole may take longer than this.
constexpr auto startTimeout = 30s;

std::string readDescriptorLine(int descriptor, std::chrono::milliseconds timeout, const char *what);

// Matches only at the start of the entry, so "DISPLAY=" does not catch "WAYLAND_DISPLAY=:0", which
// needs its own item. "XDG_" has no equals sign and so drops the whole family, XDG_SESSION_TYPE
// included.
bool replacedVariable(const std::string &entry)
{
    static const char *const replaced[] = {"DISPLAY=", "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=", "HOME=",
                                           "XDG_", "QT_QPA_PLATFORM=", "XAUTHORITY=", "SESSION_MANAGER="};
    for (const char *prefix : replaced) {
        if (entry.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

}

X11Session::X11Session(int width, int height, int depth, std::vector<std::string> serverArguments)
    : screen{width, height, depth, std::move(serverArguments)}
{
    // The destructor does not run for an object whose constructor threw, so the programs and the
    // folder made so far have to be cleared here.
    try {
        makeFolders();
        startServer();
        startBus();
        startDesktop();
    } catch (...) {
        stop();
        throw;
    }
}

X11Session::~X11Session()
{
    stop();
}

void X11Session::makeFolders()
{
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vantle-e2e-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("cannot make the session's folder");
    // Set before the folders are made, so that stop() removes the tree even if one of the next
    // calls throws.
    root = pattern;
    homeFolder = root + "/home";
    for (const char *folder : {"/home", "/home/.config", "/home/.local/share", "/home/.cache", "/home/.local/state",
                               "/runtime"})
        std::filesystem::create_directories(root + folder);
    // The runtime folder holds the bus socket, and the XDG rules want it open to its owner alone
    // (0700).
    std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
}

void X11Session::startServer()
{
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Xvfb takes the screen as one word: 1280, 800 and 24 give "1280x800x24".
    const std::string size =
        std::to_string(screen.width) + 'x' + std::to_string(screen.height) + 'x' + std::to_string(screen.depth);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", size,
                                       "-nolisten", "tcp", "-noreset"};
    arguments.insert(arguments.end(), screen.arguments.begin(), screen.arguments.end());
    ChildProcess::Options options{
        .arguments = std::move(arguments),
        .environment = environment(),
        .inheritedDescriptor = displayPipe[1],
        .errorFile = logFile(),
    };
    // Adopted before the wait below, so a server that never reports its number is still stopped.
    adopt(std::make_unique<ChildProcess>(options));
    // Our copy of the write end must go first: while it is open, a server that dies early gives no
    // end of file, and the read would sit out the whole timeout.
    close(displayPipe[1]);
    const std::string number = readDescriptorLine(displayPipe[0], startTimeout, "Xvfb's display number");
    close(displayPipe[0]);
    displayName = ':' + number;
}

void X11Session::startBus()
{
    const std::string config = root + "/bus.conf";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the daemon reads it. With unix:dir the daemon picks the socket's name itself, which is why
    // its address has to be read back.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:dir="
                          << root << "/runtime</listen><auth>EXTERNAL</auth>"
                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    int addressPipe[2];
    if (pipe2(addressPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // Without --nofork the daemon could go on in another process than the one adopted here.
    ChildProcess::Options options{
        .arguments = {"dbus-daemon", "--config-file=" + config, "--nofork",
                      "--print-address=" + std::to_string(addressPipe[1])},
        .environment = environment(),
        .inheritedDescriptor = addressPipe[1],
        .errorFile = logFile(),
    };
    adopt(std::make_unique<ChildProcess>(options));
    close(addressPipe[1]);
    busAddress = readDescriptorLine(addressPipe[0], startTimeout, "the bus address");
    close(addressPipe[0]);
}

void X11Session::startDesktop()
{
    X11Probe probe(displayName);
    adopt(start({"openbox", "--sm-disable"}, false, logFile()));
    if (!probe.waitUntil([&] { return probe.hasWindowManager(); }, startTimeout))
        throw std::runtime_error("openbox did not start");
    // Trayer maps a window of its own, so it may start only once openbox is known to take new
    // windows.
    waitUntilManaging(probe);
    adopt(start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                               std::to_string(trayHeight), "--SetDockType", "true", "--SetPartialStrut", "true",
                               "--transparent", "false", "--expand", "true"},
                              false, logFile()));
    if (!probe.waitUntil([&] { return probe.hasSystemTray(); }, startTimeout))
        throw std::runtime_error("trayer did not start");
}

void X11Session::waitUntilManaging(X11Probe &probe)
{
    // Openbox names itself the window manager early in its start, and a window mapped before it has finished
    // starting is never managed: its map request is lost, and the window stays unmapped for good (a desktop
    // under load shows this). A window of our own, mapped again until openbox manages it, shows that it now
    // takes the windows of the session's programs.
    const xcb_window_t handshake = probe.createWindow("Session handshake", ScreenRect{0, 0, 40, 40});
    const auto managed = [&] {
        const auto clients = probe.stacking();
        return std::find(clients.begin(), clients.end(), handshake) != clients.end();
    };
    // Each round gives openbox two seconds to list the window, then maps it again; 30 seconds
    // leave room for about 15 rounds.
    const bool taken = probe.waitUntil(
        [&] {
            if (probe.waitUntil(managed, 2s))
                return true;
            probe.mapAgain(handshake);
            return false;
        },
        startTimeout);
    // Destroyed before the result is checked, so the window goes on failure too.
    probe.destroyWindow(handshake);
    if (!taken)
        throw std::runtime_error("openbox manages no window");
    // Waits for the window to leave the list, so later code does not count it among the session's
    // windows. A timeout here is not treated as an error.
    probe.waitUntil([&] { return !managed(); }, startTimeout);
}

// Built afresh at each call from what is known by then: the X server gets neither DISPLAY nor a
// bus address, the bus daemon gets only DISPLAY, and later programs get both. WAYLAND_DISPLAY,
// XAUTHORITY and SESSION_MANAGER are dropped and not set again.
std::vector<std::string> X11Session::environment() const
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        if (!replacedVariable(*entry))
            result.emplace_back(*entry);
    }
    result.push_back("HOME=" + homeFolder);
    result.push_back("XDG_CONFIG_HOME=" + homeFolder + "/.config");
    result.push_back("XDG_DATA_HOME=" + homeFolder + "/.local/share");
    result.push_back("XDG_CACHE_HOME=" + homeFolder + "/.cache");
    result.push_back("XDG_STATE_HOME=" + homeFolder + "/.local/state");
    result.push_back("XDG_RUNTIME_DIR=" + root + "/runtime");
    result.push_back("QT_QPA_PLATFORM=xcb");
    if (!displayName.empty())
        result.push_back("DISPLAY=" + displayName);
    if (!busAddress.empty())
        result.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    return result;
}

// The process is not adopted here, so stop() and allStopped() know nothing of it unless the caller
// passes it on to adopt().
std::unique_ptr<ChildProcess> X11Session::start(std::vector<std::string> arguments, bool pipes,
                                                std::string errorFile) const
{
    return std::make_unique<ChildProcess>(ChildProcess::Options{
        .arguments = std::move(arguments),
        .environment = environment(),
        .pipeInput = pipes,
        .pipeOutput = pipes,
        .errorFile = std::move(errorFile),
    });
}

std::string X11Session::logFile() const
{
    return root + "/desktop.log";
}

void X11Session::adopt(std::unique_ptr<ChildProcess> process)
{
    // The pid is taken before the move, which leaves the pointer null.
    groups.push_back(process->pid());
    processes.push_back(std::move(process));
}

bool X11Session::allStopped() const
{
    for (const pid_t group : groups) {
        // Signal 0 delivers nothing and only tests whether the group exists; the negative number
        // addresses the group, not one process. Only ESRCH proves it gone: EPERM, for one, means
        // that a process is still there.
        if (kill(-group, 0) == 0 || errno != ESRCH)
            return false;
    }
    return true;
}

// Can be called again: the process list is then empty, and removing a folder that is already gone
// is no error.
void X11Session::stop()
{
    // The desktop first, the X server last, so clients do not see their server vanish under them.
    while (!processes.empty()) {
        processes.back()->stop();
        processes.pop_back();
    }
    if (!root.empty()) {
        // The overload with an error code reports failure without throwing, which matters in the
        // destructor and in the constructor's handler.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
}

namespace {

// Collects pieces until a newline arrives and returns the text before it, so "99\n" gives "99";
// anything after the newline is dropped. The descriptor stays open for the caller to close.
std::string readDescriptorLine(int descriptor, std::chrono::milliseconds timeout, const char *what)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (text.find('\n') == std::string::npos) {
        // Worked out anew each round, so a writer that sends its line in pieces cannot stretch the
        // wait past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{descriptor, POLLIN, 0};
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error(std::string("no word of ") + what);
        char buffer[256];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        // Zero is end of file: the program closed its end or died before finishing the line.
        if (count <= 0)
            throw std::runtime_error(std::string("no word of ") + what);
        text.append(buffer, static_cast<size_t>(count));
    }
    return text.substr(0, text.find('\n'));
}

}
