#include "ProgramSession.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

const std::string bundleIdentifier = "software.vantleworks.screenshot";

bool groupIsGone(pid_t group)
{
    return ::kill(-group, 0) != 0 && errno == ESRCH;
}

// Gone, or ended and only waiting to be reaped by a parent that is not us.
bool processIsGone(pid_t process)
{
    if (::kill(process, 0) != 0 && errno == ESRCH)
        return true;
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'Z';
}

// A process's arguments as /proc tells them; empty once it is gone.
std::vector<std::string> commandLineOf(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/cmdline");
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(file, argument, '\0'))
        arguments.push_back(argument);
    return arguments;
}

template <class Item>
bool contains(const std::vector<Item> &list, const Item &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}

ProgramSession::ProgramSession(std::string program, int width, int height, int depth)
    : programPath(std::move(program))
    , desktop(std::make_unique<X11Session>(width, height, depth))
    , x11(std::make_unique<X11Probe>(desktop->display()))
{
}

ProgramSession::~ProgramSession()
{
    stopAll();
}

QJsonObject ProgramSession::setUpUser()
{
    return QJsonObject{{"onboarding.completed", true},
                       {"capture.shutterSoundMode", "off"},
                       {"capture.copyToClipboard", false}};
}

QJsonObject ProgramSession::autoSaveInto(const std::string &folder)
{
    std::filesystem::create_directories(folder);
    const QByteArray bookmark = QFile::encodeName(QString::fromStdString(folder));
    return QJsonObject{{"save.autoSaveEnabled", true},
                       {"save.autoSaveDirectory", QString::fromStdString(folder)},
                       {"save.autoSaveDirectoryBookmark", QJsonObject{{"data", QString::fromLatin1(bookmark.toBase64())}}}};
}

std::string ProgramSession::settingsPath() const
{
    return home() + "/.config/" + bundleIdentifier + "/defaults.json";
}

std::string ProgramSession::recentsFolder() const
{
    return home() + "/.local/share/" + bundleIdentifier + "/recents";
}

bool ProgramSession::hasRunningMarker() const
{
    return std::filesystem::exists(recentsFolder() + "/running.lock");
}

QJsonObject ProgramSession::readSettings() const
{
    QFile file(QString::fromStdString(settingsPath()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void ProgramSession::writeSettings(const QJsonObject &values)
{
    QJsonObject merged = readSettings();
    for (auto it = values.begin(); it != values.end(); ++it)
        merged.insert(it.key(), it.value());
    std::filesystem::create_directories(std::filesystem::path(settingsPath()).parent_path());
    std::ofstream(settingsPath(), std::ios::trunc) << QJsonDocument(merged).toJson().toStdString();
}

void ProgramSession::start(std::vector<std::string> arguments)
{
    if (program && program->isRunning())
        throw std::runtime_error("the program of the last start still runs");
    arguments.insert(arguments.begin(), programPath);
    program = desktop->start(arguments, false, home() + "/program.log");
    groups.push_back(program->pid());
}

pid_t ProgramSession::pid() const
{
    return program ? program->pid() : -1;
}

bool ProgramSession::isRunning()
{
    return program && program->isRunning();
}

std::string ProgramSession::errorOutput() const
{
    std::ifstream file(home() + "/program.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool ProgramSession::waitForErrorOutput(const std::string &text)
{
    return x11->waitUntil([&] { return errorOutput().find(text) != std::string::npos; }, deadline);
}

std::vector<xcb_window_t> ProgramSession::trayIcons()
{
    // Qt marks every window it makes as embeddable, so an icon is an embeddable window inside the tray's dock.
    std::vector<ScreenRect> docks;
    for (const xcb_window_t window : x11->viewableWindows()) {
        if (contains(x11->windowTypes(window), std::string("_NET_WM_WINDOW_TYPE_DOCK")))
            docks.push_back(x11->geometry(window));
    }
    std::vector<xcb_window_t> icons;
    for (const xcb_window_t window : x11->embeddedWindows()) {
        const ScreenRect rect = x11->geometry(window);
        const bool docked = std::any_of(docks.begin(), docks.end(), [&](const ScreenRect &dock) {
            return rect.x >= dock.x && rect.y >= dock.y && rect.right() <= dock.right() &&
                   rect.bottom() <= dock.bottom() && rect.width < dock.width;
        });
        if (docked)
            icons.push_back(window);
    }
    return icons;
}

xcb_window_t ProgramSession::waitForTrayIcon()
{
    std::vector<xcb_window_t> icons;
    if (!x11->waitUntil([&] { return !(icons = trayIcons()).empty(); }, deadline))
        throw std::runtime_error("the tray embedded no icon");
    return icons.front();
}

std::vector<xcb_window_t> ProgramSession::openMenus()
{
    // Qt marks its menus' windows as ordinary ones, so a menu is told by what it is not: an override-redirect
    // window of some size that is no tray icon, tooltip or notification, and does not cover the screen.
    const auto icons = trayIcons();
    const std::optional<xcb_window_t> cover = screenCover();
    std::vector<xcb_window_t> menus;
    for (const xcb_window_t window : x11->viewableWindows()) {
        const ScreenRect rect = x11->geometry(window);
        if (!x11->isOverrideRedirect(window) || contains(icons, window) || window == cover || rect.width < 40 ||
            rect.height < 16)
            continue;
        const auto types = x11->windowTypes(window);
        if (!contains(types, std::string("_NET_WM_WINDOW_TYPE_TOOLTIP")) &&
            !contains(types, std::string("_NET_WM_WINDOW_TYPE_NOTIFICATION")))
            menus.push_back(window);
    }
    return menus;
}

xcb_window_t ProgramSession::openTrayMenu()
{
    const xcb_window_t icon = waitForTrayIcon();
    std::vector<xcb_window_t> menus;
    // A click the tray swallowed while it was still settling is repeated; one that opened the menu is not.
    const bool opened = x11->waitUntil(
        [&] {
            const ScreenRect rect = x11->geometry(icon);
            x11->click(rect.x + rect.width / 2, rect.y + rect.height / 2);
            // The pointer leaves at once: resting on the icon it would bring up the icon's tooltip, and over the
            // menu it would pick rows the keys are meant to pick.
            x11->movePointer(0, desktop->height() - 1);
            return x11->waitUntil([&] { return !(menus = openMenus()).empty(); }, 3s);
        },
        deadline);
    if (!opened)
        throw std::runtime_error("clicking the tray icon opened no menu");
    // The menu takes the keyboard a moment after it maps; keys sent before would go to the window behind it.
    x11->waitUntil([&] { return x11->keyboardGrabbed(); }, 3s);
    return menus.back();
}

std::optional<xcb_window_t> ProgramSession::viewableWindow(const std::string &title)
{
    // Managed windows only, the topmost first: Qt names some of its helper windows after the application too.
    const auto managed = x11->stacking();
    for (auto window = managed.rbegin(); window != managed.rend(); ++window) {
        if (x11->isViewable(*window) && x11->windowName(*window) == title)
            return *window;
    }
    return std::nullopt;
}

xcb_window_t ProgramSession::waitForWindow(const std::string &title)
{
    std::optional<xcb_window_t> window;
    if (!x11->waitUntil([&] { return (window = viewableWindow(title)).has_value(); }, deadline))
        throw std::runtime_error("no window \"" + title + "\" came up");
    return *window;
}

std::optional<xcb_window_t> ProgramSession::screenCover()
{
    const long screenArea = long(desktop->width()) * desktop->height();
    for (const xcb_window_t window : x11->viewableWindows()) {
        const ScreenRect rect = x11->geometry(window);
        if (long(rect.width) * rect.height * 10 >= screenArea * 9)
            return window;
    }
    return std::nullopt;
}

xcb_window_t ProgramSession::waitForOverlay()
{
    std::optional<xcb_window_t> overlay;
    if (!x11->waitUntil([&] { return (overlay = screenCover()).has_value(); }, deadline))
        throw std::runtime_error("no window covering the screen came up");
    return *overlay;
}

bool ProgramSession::waitUntilHidden(xcb_window_t window)
{
    return x11->waitUntil([&] { return !x11->isViewable(window); }, deadline);
}

void ProgramSession::activate(xcb_window_t window)
{
    // The frame's title bar above the window: a click there raises and focuses it without touching the window's
    // own controls, and hands the keyboard to it even when the window manager already counts it active. Clicks
    // are a second apart, so they never make a double click. A window just shown may still be moving into place,
    // and a click read off its old place could land inside it: the point must stay on the frame for a moment.
    const bool active = x11->waitUntil(
        [&] {
            const auto titleBar = [&] {
                const ScreenRect rect = x11->geometry(window);
                return std::make_pair(rect.x + rect.width / 2, rect.y - 8);
            };
            const auto point = titleBar();
            if (!x11->isOnFrame(window, point.first, point.second))
                return false;
            std::this_thread::sleep_for(100ms);
            if (titleBar() != point || !x11->isOnFrame(window, point.first, point.second))
                return false;
            x11->click(point.first, point.second);
            // Keys go where the server's input focus is, which is what the callers' next keys need.
            return x11->waitUntil([&] { return x11->activeWindow() == window && x11->inputFocus() == window; }, 1s);
        },
        deadline);
    if (!active)
        throw std::runtime_error("the window did not become active");
}

std::string ProgramSession::describe(xcb_window_t window)
{
    const ScreenRect rect = x11->geometry(window);
    const ScreenRect frame = x11->frameGeometry(window);
    const auto active = x11->activeWindow();
    const auto managed = x11->stacking();
    std::ostringstream text;
    text << (x11->isViewable(window) ? "viewable" : "not viewable") << " at " << rect.x << "," << rect.y << " "
         << rect.width << "x" << rect.height << " in a frame at " << frame.x << "," << frame.y << " " << frame.width
         << "x" << frame.height << ", its middle 0x" << std::hex
         << x11->pixel(rect.x + rect.width / 2, rect.y + rect.height / 2) << std::dec << ", "
         << (contains(managed, window) ? "managed" : "not managed") << ", "
         << (active == window ? "active" : "not active") << ", "
         << (x11->hasWindowManager() ? "a window manager runs" : "no window manager runs");
    std::ifstream log(desktop->logFile());
    text << "; the desktop's log:\n" << log.rdbuf();
    return text.str();
}

ScreenRect ProgramSession::startOverAWhiteWindow()
{
    const xcb_window_t white = x11->createWindow("White", ScreenRect{120, 120, 900, 560});
    // On a screen larger than the window the window manager may place it elsewhere: its middle is looked at.
    const auto middleIsWhite = [&] {
        const ScreenRect placed = x11->geometry(white);
        return x11->pixel(placed.x + placed.width / 2, placed.y + placed.height / 2) == 0xFFFFFF;
    };
    if (!x11->waitUntil(middleIsWhite, deadline))
        throw std::runtime_error("the white window did not show: " + describe(white));
    const ScreenRect whiteRect = x11->geometry(white);
    start();
    waitForTrayIcon();
    return whiteRect;
}

xcb_window_t ProgramSession::captureTheWhiteWindow(int width, int height)
{
    const ScreenRect white = startOverAWhiteWindow();
    x11->pressKeys({XK_Control_L, XK_Shift_L, XK_2});
    const xcb_window_t overlay = waitForOverlay();
    handDrag(white.x + 40, white.y + 40, white.x + 40 + width, white.y + 40 + height);
    if (!waitUntilHidden(overlay))
        throw std::runtime_error("the overlay stayed up after the drag");
    const xcb_window_t editor = waitForWindow("Vantle Screenshot");
    activate(editor);
    return editor;
}

ScreenRect ProgramSession::whiteCaptureOnScreen(xcb_window_t editor)
{
    const ScreenRect window = x11->geometry(editor);
    const int middleX = window.x + window.width / 2;
    const int middleY = window.y + window.height / 2;
    const auto white = [&](int x, int y) { return x11->pixel(x, y) == 0xFFFFFF; };
    int left = middleX, right = middleX, top = middleY, bottom = middleY;
    while (left > window.x && white(left - 1, middleY))
        --left;
    while (right < window.right() && white(right, middleY))
        ++right;
    while (top > window.y && white(middleX, top - 1))
        --top;
    while (bottom < window.bottom() && white(middleX, bottom))
        ++bottom;
    return ScreenRect{left, top, right - left, bottom - top};
}

bool ProgramSession::coachShown(xcb_window_t editor)
{
    const ScreenRect window = x11->geometry(editor);
    const std::vector<uint32_t> pixels = screenPixels(ScreenRect{window.x + 200, window.y + 150, 240, 360});
    // The accent is a clear blue, far from the bars' light greys and the white capture.
    const auto accent = [](uint32_t colour) { return int(colour & 0xFF) - int(colour >> 16 & 0xFF) > 80; };
    return std::count_if(pixels.begin(), pixels.end(), accent) > 300;
}

ScreenRect ProgramSession::settledWhiteCapture(xcb_window_t editor)
{
    // The window maps before the capture is fitted and drawn in it: until then no white shows, and two looks at
    // the empty window agree as well as two at the drawn capture do. The fit's frame may be drawn before the
    // window manager has moved and sized the window as the fit asked, and a busy one takes its time.
    std::optional<ScreenRect> shown;
    ScreenRect window;
    const bool settled = x11->waitUntil(
        [&] {
            const auto last = shown;
            const ScreenRect lastWindow = window;
            window = x11->geometry(editor);
            shown = whiteCaptureOnScreen(editor);
            return last == shown && window == lastWindow && shown->width > 0 && shown->height > 0
                && x11->hasRequestedGeometry(editor);
        },
        deadline, std::chrono::milliseconds(100));
    if (!settled) {
        const std::string where = x11->hasRequestedGeometry(editor) ? "" : ", not yet where its program asked";
        throw std::runtime_error("the capture's place on the screen did not settle; the editor is "
                                 + describe(editor) + where);
    }
    return *shown;
}

void ProgramSession::handDrag(int fromX, int fromY, int toX, int toY)
{
    constexpr int steps = 10;
    x11->buttonDown(fromX, fromY);
    for (int step = 1; step <= steps; ++step)
        x11->movePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    x11->buttonUp(toX, toY);
}

std::optional<int> ProgramSession::waitForExit()
{
    if (!program || !x11->waitUntil([&] { return !program->isRunning(); }, deadline))
        return std::nullopt;
    return program->exitCode();
}

void ProgramSession::kill9()
{
    if (!program)
        return;
    ::kill(program->pid(), SIGKILL);
    x11->waitUntil([&] { return !program->isRunning(); }, deadline);
}

bool ProgramSession::stop()
{
    if (!program)
        return true;
    program->stop();
    return x11->waitUntil([&] { return program->groupIsGone(); }, 5s);
}

bool ProgramSession::stopAll()
{
    bool gone = stop();
    program.reset();
    for (const auto &other : others) {
        other->stop();
        gone = other->groupIsGone() && gone;
    }
    others.clear();
    for (const pid_t copy : relaunched) {
        ::kill(copy, SIGTERM);
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!processIsGone(copy) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        if (!processIsGone(copy))
            ::kill(copy, SIGKILL);
        gone = processIsGone(copy) && gone;
    }
    relaunched.clear();
    x11.reset();
    if (desktop) {
        desktop->stop();
        gone = desktop->allStopped() && gone;
    }
    const auto end = std::chrono::steady_clock::now() + 5s;
    for (const pid_t group : groups) {
        while (!groupIsGone(group) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        gone = groupIsGone(group) && gone;
    }
    desktop.reset();
    return gone;
}

std::vector<xcb_window_t> ProgramSession::dialogsOf(xcb_window_t window)
{
    std::vector<xcb_window_t> dialogs;
    for (const xcb_window_t each : x11->viewableWindowsOfType("_NET_WM_WINDOW_TYPE_DIALOG")) {
        if (x11->transientFor(each) == window)
            dialogs.push_back(each);
    }
    return dialogs;
}

xcb_window_t ProgramSession::waitForDialogOf(xcb_window_t window)
{
    std::vector<xcb_window_t> dialogs;
    if (!x11->waitUntil([&] { return !(dialogs = dialogsOf(window)).empty(); }, deadline))
        throw std::runtime_error("no dialog came up on the window");
    return dialogs.front();
}

std::unique_ptr<ChildProcess> ProgramSession::startAnother(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), programPath);
    auto another = desktop->start(arguments, false, home() + "/program.log");
    groups.push_back(another->pid());
    return another;
}

ChildProcess &ProgramSession::startOther(std::vector<std::string> arguments, bool pipes)
{
    others.push_back(desktop->start(std::move(arguments), pipes, desktop->logFile()));
    return *others.back();
}

xcb_window_t ProgramSession::waitForNewWindow(const std::function<void()> &start, const std::string &title)
{
    const std::vector<xcb_window_t> before = x11->stacking();
    start();
    xcb_window_t found = 0;
    const bool mapped = x11->waitUntil(
        [&] {
            for (const xcb_window_t window : x11->stacking()) {
                if (!contains(before, window) && x11->isViewable(window) && x11->windowName(window) == title)
                    found = window;
            }
            return found != 0;
        },
        deadline);
    if (!mapped)
        throw std::runtime_error("no new window came up");
    return found;
}

std::vector<uint32_t> ProgramSession::screenPixels(const ScreenRect &rect)
{
    std::vector<uint32_t> pixels;
    if (rect.width <= 0 || rect.height <= 0)
        return pixels;
    // A connection of its own: the probe reads one pixel a request, too slow to follow an icon that changes.
    xcb_connection_t *connection = xcb_connect(desktop->display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto cookie = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(rect.x), int16_t(rect.y),
                                      uint16_t(rect.width), uint16_t(rect.height), ~0u);
    if (xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr)) {
        const size_t count = size_t(rect.width) * size_t(rect.height);
        if (size_t(xcb_get_image_data_length(reply)) >= count * 4) {
            const auto *data = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply));
            for (size_t index = 0; index < count; ++index)
                pixels.push_back(data[index] & 0xffffff);
        }
        free(reply);
    }
    xcb_disconnect(connection);
    return pixels;
}

void ProgramSession::requestActivation(xcb_window_t window)
{
    xcb_connection_t *connection = xcb_connect(desktop->display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom->atom;
        // Source 2: a pager or taskbar acting for the user.
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        free(atom);
    }
    // A round trip, so the message has reached the server before the connection closes.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

std::optional<pid_t> ProgramSession::waitForRelaunchedCopy()
{
    if (!program)
        return std::nullopt;
    const std::string option = "--relaunch-after=" + std::to_string(program->pid());
    pid_t copy = 0;
    const bool found = x11->waitUntil(
        [&] {
            std::error_code error;
            for (const auto &entry : std::filesystem::directory_iterator("/proc", error)) {
                const std::string name = entry.path().filename().string();
                if (name.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                const auto arguments = commandLineOf(pid_t(std::stoi(name)));
                if (arguments.size() >= 2 && arguments[0] == programPath && contains(arguments, option)) {
                    copy = pid_t(std::stoi(name));
                    return true;
                }
            }
            return false;
        },
        deadline);
    if (!found)
        return std::nullopt;
    if (!contains(relaunched, copy))
        relaunched.push_back(copy);
    return copy;
}
