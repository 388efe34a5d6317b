// The program as it runs for a user, on a 3840×2160 X server of its own with openbox and a tray: its resident
// memory while idle in the tray (private memory apart from the shared memory it holds with the X server), and
// twenty rounds of Ctrl+Shift+2 timed from the key press to the MapNotify of a window covering at least nine
// tenths of the screen, each ended with Escape. Then nine area captures of the whole screen, each dragged at a
// hand's pace once the overlay shows the frozen screen (as a user sees it before dragging), opened in the editor
// and closed with Ctrl+Q: the time from the mouse release that ends the area to the first frame of the editor
// window that shows the capture (the run's first capture apart, the median of the others), resident memory with
// the first one open, after each of the first eight once the program has settled, and its slope over the last
// five. Usage: shell_bench PROGRAM (a release build of vantle-screenshot).
//
// How the editor's frame is recognised: before the captures the root window's background becomes a pattern
// whose colour says where on the screen a pixel is (red grows with x, green with y, blue falls with their sum, so
// a pixel of the pattern stays one when the picture is scaled, and the overlay's dimmed screen is none). The
// overlay shows the frozen screen pixel for pixel, and a window not yet painted shows what was on the screen
// beneath it, so in both every pixel names its own place. The editor fits the capture into its canvas, smaller
// than the screen: its pixels name places far from where they sit. After the release, rows across the middle of
// the screen are read back from the server until enough of their pixels are such displaced pattern pixels, once
// a managed window (the editor's frame) has been mapped.
#include "X11Probe.h"
#include "X11Session.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""us;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int width = 3840;
constexpr int height = 2160;
constexpr int rounds = 20;
// The captures the memory figures cover; one more is taken for the release-to-editor times, whose median
// leaves the run's first capture out (that one is given on its own).
constexpr int captures = 8;
constexpr int timedCaptures = captures + 1;
// The captures the growth is fitted over, counted from 1: the first ones still fill caches and arenas.
constexpr int firstGrowthCapture = 4;
constexpr auto deadline = 30s;
const std::string editorTitle = "Vantle Screenshot";

// A user past the first-run guide, with no shutter sound and nothing copied on capture.
void writeSettings(const std::string &home)
{
    const std::string folder = home + "/.config/software.vantleworks.screenshot";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/defaults.json") << R"({"onboarding.completed": true, "capture.shutterSoundMode": "off",)"
                                                R"( "capture.copyToClipboard": false,)"
                                                R"( "onboarding.editorCoachSeen": true})";
}

// Kilobytes of the /proc/PID/status line with that name; 0 when it is missing.
long statusKilobytes(pid_t pid, const std::string &name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            std::istringstream value(line.substr(name.size() + 1));
            long kilobytes = 0;
            value >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

struct Memory {
    double privateMegabytes;
    double sharedMegabytes;

    double residentMegabytes() const { return privateMegabytes + sharedMegabytes; }
};

Memory memoryOf(pid_t pid)
{
    const long rss = statusKilobytes(pid, "VmRSS");
    const long shared = statusKilobytes(pid, "RssShmem");
    return Memory{double(rss - shared) / 1024, double(shared) / 1024};
}

// The memory once it has stopped changing: the same to a tenth of a megabyte over five seconds, or whatever it is
// after twenty (work handed to other threads, timers and a heap trim all end within that). Five: the program
// gives its freed heap back once a closed editor's last writes are done, and a shorter calm can end before that.
Memory settledMemoryOf(pid_t pid)
{
    constexpr auto steady = 5s;
    constexpr auto step = 250ms;
    const auto end = Clock::now() + 20s;
    Memory last = memoryOf(pid);
    auto since = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(step);
        const Memory now = memoryOf(pid);
        if (std::abs(now.residentMegabytes() - last.residentMegabytes()) > 0.1) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= steady) {
            return now;
        }
    }
    return last;
}

// The region overlay while it is on screen: a window of its own placing that covers nine tenths of the screen.
std::optional<xcb_window_t> shownOverlay(X11Probe &probe)
{
    for (const xcb_window_t window : probe.viewableWindows()) {
        // On the screen: the overlay kept warm between captures may stay mapped out of sight.
        const ScreenRect rect = probe.geometry(window);
        const long shownWidth = std::min(rect.right(), width) - std::max(rect.x, 0);
        const long shownHeight = std::min(rect.bottom(), height) - std::max(rect.y, 0);
        if (probe.isOverrideRedirect(window) && shownWidth > 0 && shownHeight > 0 &&
            shownWidth * shownHeight * 10 >= long(width) * height * 9)
            return window;
    }
    return std::nullopt;
}

// The left button pressed at one point, moved to the other in steps and let go there, as a hand drags: a quick
// sweep of 160 ms, a step each frame of a 60 Hz mouse. Returns the moment the release was sent.
Clock::time_point handDrag(X11Probe &probe, int fromX, int fromY, int toX, int toY)
{
    constexpr int steps = 10;
    constexpr auto stepTime = 16ms;
    probe.buttonDown(fromX, fromY);
    for (int step = 1; step <= steps; ++step) {
        std::this_thread::sleep_for(stepTime);
        probe.movePointer(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    }
    const auto released = Clock::now();
    probe.buttonUp(toX, toY);
    return released;
}

// The least-squares slope of the values over their positions.
double slope(const std::vector<double> &values)
{
    const double count = double(values.size());
    double meanX = 0, meanY = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        meanX += double(i) / count;
        meanY += values[i] / count;
    }
    double covariance = 0, variance = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        covariance += (double(i) - meanX) * (values[i] - meanY);
        variance += (double(i) - meanX) * (double(i) - meanX);
    }
    return variance > 0 ? covariance / variance : 0;
}

// The editor's top-level window while it is on screen: managed and named as the editor.
std::optional<xcb_window_t> shownEditor(X11Probe &probe)
{
    for (const xcb_window_t window : probe.stacking()) {
        if (probe.isViewable(window) && probe.windowName(window) == editorTitle)
            return window;
    }
    return std::nullopt;
}

// Watches the root's children being mapped and unmapped on a connection of its own.
class MapWatcher {
public:
    explicit MapWatcher(const std::string &display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to " + display);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    ~MapWatcher() { xcb_disconnect(connection); }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            std::free(event);
    }

    // The time of the first MapNotify of a window covering nine tenths of the screen, or nothing by the deadline.
    std::optional<std::pair<Clock::time_point, xcb_window_t>> waitForCover(std::chrono::milliseconds timeout = deadline)
    {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            xcb_generic_event_t *event = next(end);
            if (!event)
                continue;
            const auto now = Clock::now();
            std::optional<xcb_window_t> mapped;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
            if (mapped && covers(*mapped))
                return std::make_pair(now, *mapped);
        }
        return std::nullopt;
    }

    // Reads what has arrived; the first MapNotify of a window the window manager manages (not override-redirect:
    // the editor's frame, not the overlay) sets the time given, when none is set yet.
    void noteManagedMap(std::optional<Clock::time_point> &mapped)
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const auto now = Clock::now();
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && !mapped &&
                !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect)
                mapped = now;
            std::free(event);
        }
    }

    bool waitForUnmap(xcb_window_t window, std::chrono::milliseconds timeout)
    {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            xcb_generic_event_t *event = next(end);
            if (!event)
                continue;
            const bool gone = (event->response_type & 0x7F) == XCB_UNMAP_NOTIFY &&
                              reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == window;
            std::free(event);
            if (gone)
                return true;
        }
        return false;
    }

private:
    xcb_generic_event_t *next(Clock::time_point end)
    {
        if (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            return event;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&descriptor, 1, int(std::max<long>(1, left.count())));
        return xcb_poll_for_event(connection);
    }

    bool covers(xcb_window_t window)
    {
        auto *reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        if (!reply)
            return false;
        const bool large = long(reply->width) * reply->height * 10 >= long(width) * height * 9;
        std::free(reply);
        return large;
    }

    xcb_connection_t *connection = nullptr;
};

// The root window's background as a pattern that names each pixel's place, and the reading of it back.
class PlacePattern {
public:
    explicit PlacePattern(const std::string &display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to " + display);
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~PlacePattern() { xcb_disconnect(connection); }

    static uint32_t colourAt(int x, int y)
    {
        const uint32_t red = uint32_t(x) * 255 / (width - 1);
        const uint32_t green = uint32_t(y) * 255 / (height - 1);
        return (red << 16) | (green << 8) | blueOf(int(red), int(green));
    }

    static uint32_t blueOf(int red, int green) { return uint32_t(255 - (red + green) / 2); }

    // Paints the pattern into a pixmap, in bands small enough for one request each, and makes it the root's
    // background.
    void install()
    {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, width, height);
        const xcb_gcontext_t context = xcb_generate_id(connection);
        xcb_create_gc(connection, context, pixmap, 0, nullptr);
        constexpr int band = 32;
        std::vector<uint32_t> pixels(size_t(width) * band);
        for (int top = 0; top < height; top += band) {
            const int rows = std::min(band, height - top);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[size_t(y) * width + size_t(x)] = colourAt(x, top + y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context, width, uint16_t(rows), 0,
                          int16_t(top), 0, screen->root_depth, uint32_t(size_t(width) * rows * 4),
                          reinterpret_cast<const uint8_t *>(pixels.data()));
        }
        xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
        xcb_free_gc(connection, context);
        xcb_free_pixmap(connection, pixmap);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    // True when the middle row of the screen holds almost no pattern pixels: the overlay shows the frozen screen
    // darkened, as the user sees it before dragging.
    bool showsDarkenedScreen()
    {
        auto *reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, int16_t(height / 2), width, 1, ~0u),
            nullptr);
        if (!reply)
            return false;
        int pattern = 0;
        if (xcb_get_image_data_length(reply) >= width * 4) {
            const auto *row = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply));
            for (int x = 0; x < width; ++x)
                pattern += isPatternPixel(row[x]) ? 1 : 0;
        } else {
            pattern = width;
        }
        std::free(reply);
        return pattern * 10 < width;
    }

    static bool isPatternPixel(uint32_t pixel)
    {
        const int red = int((pixel >> 16) & 0xFF);
        const int green = int((pixel >> 8) & 0xFF);
        return std::abs(int(pixel & 0xFF) - int(blueOf(red, green))) <= 3;
    }

    // True when rows across the middle of the screen hold enough pattern pixels shown away from their own place:
    // the capture drawn smaller, as the editor fits it, rather than the frozen screen or a window not yet painted.
    bool showsFittedCapture()
    {
        constexpr int enough = 256;
        constexpr int farAway = 48;
        int displaced = 0;
        for (const int y : {height * 2 / 5, height / 2, height * 3 / 5}) {
            auto *reply = xcb_get_image_reply(
                connection,
                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, int16_t(y), width, 1, ~0u),
                nullptr);
            if (!reply)
                continue;
            if (xcb_get_image_data_length(reply) >= width * 4) {
                const auto *row = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply));
                for (int x = 0; x < width; ++x) {
                    const uint32_t pixel = row[x];
                    if (!isPatternPixel(pixel))
                        continue;
                    const int red = int((pixel >> 16) & 0xFF);
                    const int green = int((pixel >> 8) & 0xFF);
                    const int shownX = red * (width - 1) / 255;
                    const int shownY = green * (height - 1) / 255;
                    if (std::abs(shownX - x) > farAway || std::abs(shownY - y) > farAway)
                        ++displaced;
                }
            }
            std::free(reply);
        }
        return displaced >= enough;
    }

private:
    xcb_connection_t *connection = nullptr;
    const xcb_screen_t *screen = nullptr;
};

struct EditorTiming {
    double paintedMilliseconds;
    double mappedMilliseconds;
};

// From the release to the first frame showing the capture fitted in the editor, and to the map of a managed
// window on the way; nothing when no such frame came within ten seconds (the release went astray).
std::optional<EditorTiming> timeEditor(PlacePattern &pattern, MapWatcher &watcher, Clock::time_point released)
{
    std::optional<Clock::time_point> mapped;
    const auto end = released + 10s;
    while (Clock::now() < end) {
        watcher.noteManagedMap(mapped);
        if (mapped && pattern.showsFittedCapture()) {
            const auto painted = Clock::now();
            const auto since = [&](Clock::time_point moment) {
                return std::chrono::duration<double, std::milli>(moment - released).count();
            };
            return EditorTiming{since(painted), since(*mapped)};
        }
        std::this_thread::sleep_for(500us);
    }
    return std::nullopt;
}

// A click on the window's title bar, once the window has stopped moving into place, hands it the keyboard.
bool activate(X11Probe &probe, xcb_window_t window)
{
    return probe.waitUntil(
        [&] {
            const auto titleBar = [&] {
                const ScreenRect rect = probe.geometry(window);
                return std::make_pair(rect.x + rect.width / 2, rect.y - 8);
            };
            const auto point = titleBar();
            if (!probe.isOnFrame(window, point.first, point.second))
                return false;
            std::this_thread::sleep_for(100ms);
            if (titleBar() != point || !probe.isOnFrame(window, point.first, point.second))
                return false;
            probe.click(point.first, point.second);
            return probe.waitUntil([&] { return probe.activeWindow() == window; }, 1s);
        },
        deadline);
}

std::string readText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shell_bench PROGRAM\n");
        return 2;
    }
    X11Session session(width, height);
    X11Probe probe(session.display());
    writeSettings(session.home());
    auto program = session.start({argv[1]}, false, session.home() + "/program.log");

    // Start-up is over once the tray shows the program's icon (Qt marks its windows embeddable; at start-up only
    // the icon is mapped).
    if (!probe.waitUntil([&] { return !probe.embeddedWindows().empty(); }, deadline)) {
        std::fprintf(stderr, "the program put no icon into the tray\n");
        return 1;
    }
    // Idle: whatever start-up left for the event loop has run.
    std::this_thread::sleep_for(3s);
    const Memory idle = memoryOf(program->pid());

    MapWatcher watcher(session.display());
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        watcher.drain();
        const auto pressed = Clock::now();
        probe.pressKeys({XK_Control_L, XK_Shift_L, XK_2});
        const auto cover = watcher.waitForCover();
        if (!cover) {
            std::fprintf(stderr, "round %d: no window covered the screen\n", round + 1);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(cover->first - pressed).count());
        // The overlay may map a moment before it holds the keyboard: Escape is pressed again until it closes.
        const auto end = Clock::now() + deadline;
        bool closed = false;
        while (!closed && Clock::now() < end) {
            probe.pressKeys({XK_Escape});
            closed = watcher.waitForUnmap(cover->second, 1s);
        }
        if (!closed) {
            std::fprintf(stderr, "round %d: Escape left the overlay up\n", round + 1);
            return 1;
        }
    }
    std::this_thread::sleep_for(1s);
    const Memory afterUse = memoryOf(program->pid());

    // Area captures of the whole screen, each shown in the editor and closed with Ctrl+Q, of a desktop that names
    // each pixel's place.
    PlacePattern pattern(session.display());
    pattern.install();
    std::optional<Memory> openFirst;
    std::vector<Memory> afterCapture;
    std::vector<EditorTiming> editorTimes;
    for (int capture = 1; capture <= timedCaptures; ++capture) {
        // A press that reaches the overlay before it takes the pointer is lost, and the release alone cancels
        // the selection: the capture is then started again.
        std::optional<xcb_window_t> editor;
        for (int attempt = 0; attempt < 5 && !editor; ++attempt) {
            watcher.drain();
            probe.pressKeys({XK_Control_L, XK_Shift_L, XK_2});
            std::optional<xcb_window_t> overlay;
            if (const auto cover = watcher.waitForCover(5s))
                overlay = cover->second;
            else if (!probe.waitUntil([&] { return (overlay = shownOverlay(probe)).has_value(); }, deadline))
                continue;
            // A user drags once the frozen screen shows, not before.
            if (!probe.waitUntil([&] { return pattern.showsDarkenedScreen(); }, 5s))
                continue;
            const auto released = handDrag(probe, 0, 0, width - 1, height - 1);
            if (const auto timing = timeEditor(pattern, watcher, released))
                editorTimes.push_back(*timing);
            probe.waitUntil([&] { return (editor = shownEditor(probe)) || !probe.isViewable(*overlay); }, deadline);
            probe.waitUntil([&] { return (editor = shownEditor(probe)).has_value(); }, deadline);
            if (!editor && probe.isViewable(*overlay))
                probe.pressKeys({XK_Escape});
        }
        if (!editor) {
            std::fprintf(stderr, "capture %d: the editor did not open\n%s", capture,
                         readText(session.home() + "/program.log").c_str());
            break;
        }
        if (capture == 1)
            openFirst = settledMemoryOf(program->pid());
        if (!activate(probe, *editor)) {
            std::fprintf(stderr, "capture %d: the editor did not become active\n", capture);
            break;
        }
        // The editor may map a moment before it holds the keyboard: Ctrl+Q is pressed again until it closes.
        const bool closed = probe.waitUntil(
            [&] {
                probe.pressKeys({XK_Control_L, XK_q});
                return probe.waitUntil([&] { return !probe.isViewable(*editor); }, 1s);
            },
            deadline);
        if (!closed) {
            std::fprintf(stderr, "capture %d: Ctrl+Q left the editor open\n", capture);
            break;
        }
        if (capture <= captures)
            afterCapture.push_back(settledMemoryOf(program->pid()));
        else
            std::this_thread::sleep_for(1s);
    }
    program->stop();
    session.stop();

    std::printf("screen: %dx%d, rounds: %d\n", width, height, rounds);
    std::printf("hotkey to overlay MapNotify: min %.1f ms, median %.1f ms, max %.1f ms (goal <= 50 ms)\n",
                *std::min_element(times.begin(), times.end()), median(times),
                *std::max_element(times.begin(), times.end()));
    std::printf("idle: private %.1f MB (goal <= 40 MB), shared with the X server %.1f MB\n", idle.privateMegabytes,
                idle.sharedMegabytes);
    std::printf("after the rounds: private %.1f MB, shared %.1f MB\n", afterUse.privateMegabytes,
                afterUse.sharedMegabytes);
    std::printf("figure: hotkey_overlay_ms_median_3840x2160 = %.1f ms\n", median(times));
    std::printf("figure: idle_private_rss_mb = %.1f MB\n", idle.privateMegabytes);
    std::printf("figure: idle_shm_mb = %.1f MB\n", idle.sharedMegabytes);
    std::printf("captures of the whole screen, after each closed: resident / private MB:");
    for (const Memory &memory : afterCapture)
        std::printf(" %.1f/%.1f", memory.residentMegabytes(), memory.privateMegabytes);
    std::printf("\n");
    // The capture figures only from a full run: a run cut short would understate what the captures leave.
    if (afterCapture.size() != size_t(captures) || !openFirst || editorTimes.size() != size_t(timedCaptures))
        return 1;
    std::vector<double> painted, mapped;
    std::printf("release to the editor painted with the capture (mapped), ms:");
    for (const EditorTiming &timing : editorTimes) {
        std::printf(" %.1f (%.1f)", timing.paintedMilliseconds, timing.mappedMilliseconds);
        if (&timing != &editorTimes.front()) {
            painted.push_back(timing.paintedMilliseconds);
            mapped.push_back(timing.mappedMilliseconds);
        }
    }
    std::printf("\n");
    std::printf("release to editor painted, captures 2-%d: min %.1f ms, median %.1f ms, max %.1f ms (goal <= 50 ms);"
                " mapped: median %.1f ms\n",
                timedCaptures, *std::min_element(painted.begin(), painted.end()), median(painted),
                *std::max_element(painted.begin(), painted.end()), median(mapped));
    std::printf("release to editor painted, the run's first capture: %.1f ms (goal <= 80 ms)\n",
                editorTimes.front().paintedMilliseconds);
    std::vector<double> lastResident;
    for (int capture = firstGrowthCapture; capture <= captures; ++capture)
        lastResident.push_back(afterCapture[size_t(capture - 1)].residentMegabytes());
    const Memory afterCaptures = afterCapture[size_t(captures - 1)];
    std::printf("first capture open: resident %.1f MB (goal <= 150 MB), private %.1f MB\n",
                openFirst->residentMegabytes(), openFirst->privateMegabytes);
    std::printf("after %d captures: resident %.1f MB, private %.1f MB (goal <= 45 MB), growth over captures %d-%d"
                " %.2f MB a capture (goal <= 0.5 MB)\n",
                captures, afterCaptures.residentMegabytes(), afterCaptures.privateMegabytes, firstGrowthCapture,
                captures, slope(lastResident));
    std::printf("figure: open_4k_rss_mb = %.1f MB\n", openFirst->residentMegabytes());
    std::printf("figure: after_8_captures_private_rss_mb = %.1f MB\n", afterCaptures.privateMegabytes);
    std::printf("figure: after_8_captures_rss_mb = %.1f MB\n", afterCaptures.residentMegabytes());
    std::printf("figure: growth_mb_per_capture = %.2f MB\n", slope(lastResident));
    std::printf("figure: release_to_editor_ms_median_3840x2160 = %.1f ms\n", median(painted));
    std::printf("figure: first_release_to_editor_ms_3840x2160 = %.1f ms\n", editorTimes.front().paintedMilliseconds);
    return 0;
}
