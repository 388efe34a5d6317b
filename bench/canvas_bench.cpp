// The canvas on a real desktop at a backing scale of 2: the editor driver runs in a 3840 × 2400 X session of
// its own with QT_SCALE_FACTOR=2, so a 5120 × 2880 capture shows in a drawable of about 2880 × 1800 pixels.
// It measures the first frame and the frames of a rectangle dragged through the engine at zoom 0.5, 1 and 3.8
// (draw into the buffer, present to the window), the time from a capture to its fitted frame on screen as the
// X server shows it (mapped, centre pixel of the capture's colour), and the driver's resident memory with a
// 3840 × 2160 capture open. Goals: frames under 8 ms, capture to visible at most 100 ms, at most 150 MB.
// Last, a rectangle is dragged with the rectangle tool through XTest at zoom 1, as a hand would: each motion's
// latency runs from the motion reaching the X server until the X server shows the rectangle's edge where the
// pointer went (event to painted).
#include "ChildProcess.h"
#include "X11Probe.h"
#include "X11Session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using std::chrono_literals::operator""s;
using std::chrono_literals::operator""ms;

namespace {

constexpr auto deadline = 180s;
// The colour in the middle of the driver's made-up captures, 0xRRGGBB.
constexpr unsigned captureCentre = 0xFAC828;

std::map<std::string, std::string> fields(const std::string &line)
{
    std::map<std::string, std::string> result;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos)
            result[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return result;
}

bool near(unsigned colour, unsigned expected)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(int(colour >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 3)
            return false;
    }
    return true;
}

// One editor driver in the session, stopped when this goes.
class Editor {
public:
    Editor(const X11Session &session, X11Probe &probe)
        : probe(probe)
        , process(session.start({EDITOR_DRIVER}))
    {
        window = xcb_window_t(std::stoul(expect("ready ")));
    }
    ~Editor()
    {
        process->writeLine("quit");
        process->stop();
    }

    std::string expect(const std::string &prefix)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            const auto line = process->readLine(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
            if (!line)
                break;
            if (line->rfind(prefix, 0) == 0)
                return line->substr(prefix.size());
        }
        throw std::runtime_error("the editor driver did not report \"" + prefix + "\"");
    }

    std::map<std::string, std::string> command(const std::string &line, const std::string &reply)
    {
        process->writeLine(line);
        return fields(expect(reply));
    }

    // Milliseconds from handing the capture to the editor until the X server shows the window mapped with the capture's centre
    // colour in its middle, asked every 2 ms. The canvas fills the driver's window, so only the X server is asked while
    // the clock runs, never the editor, whose thread is busy showing the window; that the canvas's middle is the
    // window's is checked afterwards.
    double loadUntilVisible(int width, int height)
    {
        process->writeLine("make " + std::to_string(width) + ' ' + std::to_string(height) + " 2");
        expect("made");
        const auto start = std::chrono::steady_clock::now();
        process->writeLine("show");
        expect("loaded ");
        std::optional<std::chrono::steady_clock::time_point> visible;
        ScreenRect client;
        const bool shown = probe.waitUntil(
            [&] {
                if (!probe.isViewable(window))
                    return false;
                client = probe.geometry(window);
                if (!near(probe.pixel(client.x + client.width / 2, client.y + client.height / 2), captureCentre))
                    return false;
                visible = std::chrono::steady_clock::now();
                return true;
            },
            deadline, std::chrono::milliseconds(2));
        if (!shown || !visible)
            throw std::runtime_error("the capture did not become visible");
        const auto state = command("state", "state ");
        int x = 0, y = 0, w = 0, h = 0;
        char comma = 0;
        std::istringstream(state.at("canvas")) >> x >> comma >> y >> comma >> w >> comma >> h;
        // Points of the screen; the X server counts device pixels.
        if (std::abs((x + w / 2) * 2 - (client.x + client.width / 2)) > 2
            || std::abs((y + h / 2) * 2 - (client.y + client.height / 2)) > 2)
            throw std::runtime_error("the canvas's middle is not the window's: canvas " + state.at("canvas"));
        return std::chrono::duration<double, std::milli>(*visible - start).count();
    }

    double residentMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(process->pid()) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmRSS:") {
                double kilobytes = 0;
                status >> kilobytes;
                return kilobytes / 1024.0;
            }
            status.ignore(1 << 20, '\n');
        }
        return 0;
    }

    // Draws a rectangle with the rectangle tool through XTest, from a little above and left of the canvas's
    // middle down and to the right in steps of 12 device pixels; returns each step's milliseconds from the
    // motion until the X server shows the rectangle's right edge at the pointer (a step not shown within two
    // seconds counts as two seconds).
    std::vector<double> dragThroughXTest(int steps)
    {
        if (!probe.waitUntil([&] { return probe.activeWindow() == window; }, deadline))
            throw std::runtime_error("the editor window did not become active");
        probe.pressKeys({'r'});
        if (!waitForTool(2))
            throw std::runtime_error("the rectangle tool was not chosen");
        const auto state = command("state", "state ");
        int x = 0, y = 0, w = 0, h = 0;
        char comma = 0;
        std::istringstream(state.at("canvas")) >> x >> comma >> y >> comma >> w >> comma >> h;
        // Points of the screen; the X server counts device pixels.
        const int startX = (x + w / 2 - 150) * 2;
        const int startY = (y + h / 2 - 100) * 2;
        const size_t shapesBefore = shapeCount();
        probe.moveTo(startX, startY);
        probe.buttonDown(1);
        std::vector<double> latencies;
        for (int step = 1; step <= steps; ++step) {
            const int pointerX = startX + 12 * step;
            const int pointerY = startY + 12 * step;
            // The right edge passes through the middle of the rectangle's height once the step is painted.
            const int edgeY = (startY + pointerY) / 2;
            const uint32_t before = probe.pixel(pointerX, edgeY);
            const auto moved = std::chrono::steady_clock::now();
            probe.moveTo(pointerX, pointerY);
            const auto end = moved + 2s;
            auto now = std::chrono::steady_clock::now();
            while (probe.pixel(pointerX, edgeY) == before && now < end)
                now = std::chrono::steady_clock::now();
            latencies.push_back(std::chrono::duration<double, std::milli>(now - moved).count());
        }
        probe.buttonUp(1);
        // The edges seen must be the new rectangle's.
        if (!probe.waitUntil([&] { return shapeCount() == shapesBefore + 1; }, deadline))
            throw std::runtime_error("the XTest drag drew no rectangle");
        return latencies;
    }

private:
    size_t shapeCount()
    {
        process->writeLine("scene");
        const std::string scene = expect("scene ");
        size_t count = 0;
        for (size_t at = scene.find("\"kind\""); at != std::string::npos; at = scene.find("\"kind\"", at + 1))
            ++count;
        return count;
    }

    // True once the tool model has become the tool, false when the deadline passed first.
    bool waitForTool(int tool)
    {
        return probe.waitUntil(
            [&] {
                process->writeLine("tool");
                return expect("tool ") == std::to_string(tool);
            },
            deadline);
    }

    X11Probe &probe;
    std::unique_ptr<ChildProcess> process;
    xcb_window_t window = 0;
};

double percentile95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * 0.95))];
}

double number(const std::map<std::string, std::string> &values, const std::string &key)
{
    return std::stod(values.at(key));
}

}

int run()
{
    setenv("QT_SCALE_FACTOR", "2", 1);
    X11Session session(3840, 2400);
    X11Probe probe(session.display());
    std::map<std::string, double> figures;

    double visible2880 = 0;
    {
        Editor editor(session, probe);
        visible2880 = editor.loadUntilVisible(2880, 1800);
    }
    double visible5120 = 0;
    std::map<std::string, std::map<std::string, double>> zooms;
    {
        Editor editor(session, probe);
        visible5120 = editor.loadUntilVisible(5120, 2880);
        const auto state = editor.command("state", "state ");
        std::printf("5120x2880 capture: window %s, canvas %s (points), fit zoom %s %%\n", state.at("window").c_str(),
                    state.at("canvas").c_str(), state.at("zoom").c_str());
        for (const char *zoom : {"0.5", "1", "3.8"}) {
            const auto first = editor.command(std::string("first ") + zoom, "first ");
            const auto drag = editor.command("drag 40", "dragged ");
            zooms[zoom] = {{"first", number(first, "draw") + number(first, "present")},
                           {"draw_mean", number(drag, "draw_mean")},
                           {"draw_p95", number(drag, "draw_p95")},
                           {"present_mean", number(drag, "present_mean")},
                           {"present_p95", number(drag, "present_p95")},
                           {"frame_p95", number(drag, "frame_p95")},
                           {"frames", number(drag, "frames")}};
        }
    }
    double resident = 0;
    {
        Editor editor(session, probe);
        editor.loadUntilVisible(3840, 2160);
        std::this_thread::sleep_for(500ms); // the record's files are written on the store's queue meanwhile
        resident = editor.residentMegabytes();
    }
    std::vector<double> eventToPaint;
    {
        Editor editor(session, probe);
        editor.loadUntilVisible(5120, 2880);
        editor.command("first 1", "first ");
        eventToPaint = editor.dragThroughXTest(30);
    }
    session.stop();

    std::printf("%-6s %10s %10s %10s %12s %12s %10s %7s\n", "zoom", "first ms", "draw mean", "draw p95",
                "present mean", "present p95", "frame p95", "frames");
    for (const auto &[zoom, values] : zooms) {
        std::printf("%-6s %10.2f %10.2f %10.2f %12.2f %12.2f %10.2f %7.0f\n", zoom.c_str(), values.at("first"),
                    values.at("draw_mean"), values.at("draw_p95"), values.at("present_mean"),
                    values.at("present_p95"), values.at("frame_p95"), values.at("frames"));
    }
    std::printf("capture to visible at 2880x1800: %.1f ms\n", visible2880);
    double eventToPaintSum = 0;
    for (const double each : eventToPaint)
        eventToPaintSum += each;
    std::printf("event to painted at zoom 1: %zu XTest motions, mean %.2f ms\n", eventToPaint.size(),
                eventToPaint.empty() ? 0.0 : eventToPaintSum / double(eventToPaint.size()));
    std::printf("figure: frame_ms_p95_zoom_0.5 = %.2f ms\n", zooms.at("0.5").at("frame_p95"));
    std::printf("figure: frame_ms_p95_zoom_1 = %.2f ms\n", zooms.at("1").at("frame_p95"));
    std::printf("figure: frame_ms_p95_zoom_3.8 = %.2f ms\n", zooms.at("3.8").at("frame_p95"));
    std::printf("figure: capture_to_visible_ms_5120x2880 = %.1f ms\n", visible5120);
    std::printf("figure: rss_mb_3840x2160_open = %.1f MB\n", resident);
    std::printf("figure: event_to_paint_ms_p95_zoom_1 = %.2f ms\n", percentile95(eventToPaint));
    return 0;
}

int main()
{
    // Whatever fails, the session and the drivers are stopped by their destructors on the way out.
    try {
        return run();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "canvas_bench: %s\n", error.what());
        return 1;
    }
}
