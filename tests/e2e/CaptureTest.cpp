// The capture on a real X server: the frozen picture holds exactly what other programs show, also where our
// window was, never our window; our window comes back as it was; a crop finishes with its status and timing
// line; copy on capture puts PNG and BMP on the real clipboard; a scaled Qt still freezes the whole root.
#include "PatternColour.h"
#include "DriverDesktopTest.h"

#include "platform/X11ScreenGrabber.h"

#include <QFile>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using std::chrono_literals::operator""ms;

namespace {

// Pixels of a grabbed picture that are not opaque or differ from the screen there (looked at in a sparse grid; the
// picture's top left is at origin on the screen).
int screenDifferences(X11Probe &probe, const QImage &image, QPoint origin)
{
    int differences = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            differences += qAlpha(image.pixel(x, y)) != 255 ? 1 : 0;
    }
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 29)
            differences += (image.pixel(x, y) & 0xffffff) != probe.pixel(origin.x() + x, origin.y() + y) ? 1 : 0;
    }
    return differences;
}

constexpr uint32_t ourColour = 0x20e040;
constexpr uint32_t trayColour = 0xd03070;
const ScreenRect patternAsked{100, 100, 600, 400};

class CaptureTest : public DriverDesktopTest {
protected:
    void SetUp() override
    {
        DriverDesktopTest::SetUp();
        folder = session->home() + "/captures";
        std::filesystem::create_directories(folder);
    }

    void startPattern(int repaintDelayMilliseconds)
    {
        processes.push_back(session->start({PATTERN_WINDOW, std::to_string(patternAsked.x),
                                            std::to_string(patternAsked.y), std::to_string(patternAsked.width),
                                            std::to_string(patternAsked.height),
                                            std::to_string(repaintDelayMilliseconds)}));
        pattern = processes.back().get();
        ASSERT_TRUE(pattern->readLine(deadline)) << "the pattern window never painted";
        std::optional<xcb_window_t> window;
        ASSERT_TRUE(probe->waitUntil(
            [&] { return (window = probe->findWindow("Pattern Window")) && probe->isViewable(*window); }, deadline));
        // Where the window manager put it, decorations aside.
        patternRect = probe->geometry(*window);
        ASSERT_EQ(patternRect.width, patternAsked.width);
    }

    void startDriver(std::vector<std::string> extraEnvironment = {})
    {
        auto environment = session->environment();
        environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
        driver = std::make_unique<ChildProcess>(ChildProcess::Options{
            .arguments = {CAPTURE_DRIVER},
            .environment = environment,
            .pipeInput = true,
            .pipeOutput = true,
            .errorFile = session->logFile(),
        });
        expectLine("ready");
    }

    // Our window at the rectangle, once its colour is on the screen.
    xcb_window_t showOurWindow(ScreenRect rect)
    {
        driver->writeLine("window " + std::to_string(rect.x) + ' ' + std::to_string(rect.y) + ' '
                          + std::to_string(rect.width) + ' ' + std::to_string(rect.height));
        expectLine("window shown");
        std::optional<xcb_window_t> window;
        const bool shown = probe->waitUntil(
            [&] { return (window = probe->findWindow("Capture Driver")) && probe->isViewable(*window); }, deadline);
        if (!shown)
            throw std::runtime_error("our window never showed");
        const ScreenRect placed = probe->geometry(*window);
        const bool painted = probe->waitUntil(
            [&] { return probe->pixel(placed.x + placed.width / 2, placed.y + placed.height / 2) == ourColour; },
            deadline);
        if (!painted)
            throw std::runtime_error("our window never painted");
        return *window;
    }

    QImage freeze(std::vector<std::string> *passed = nullptr)
    {
        const std::string path = folder + "/frozen.png";
        driver->writeLine("freeze " + path);
        const std::string frozen = expectLine("frozen ", passed);
        EXPECT_FALSE(frozen.empty());
        return QImage(QString::fromStdString(path));
    }

    // Runs a program in the session to its end, its output into the file.
    void runToEnd(std::vector<std::string> arguments, const std::string &outputFile)
    {
        std::filesystem::remove(outputFile);
        auto process = session->start(std::move(arguments), false, outputFile);
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (process->isRunning() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(process->isRunning());
    }

    static std::string readText(const std::string &path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    static bool everyPixelOpaque(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) != 255)
                    return false;
            }
        }
        return true;
    }

    static int pixelsOfColour(const QImage &image, uint32_t colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xffffff) == colour ? 1 : 0;
        }
        return count;
    }

    static int pixelsOfOurColour(const QImage &image) { return pixelsOfColour(image, ourColour); }

    bool waitForPixel(int x, int y, uint32_t colour, bool equal = true)
    {
        return probe->waitUntil([&] { return (probe->pixel(x, y) == colour) == equal; }, deadline);
    }

    // Pattern pixels of the rectangle (screen coordinates, inside the pattern window) that the picture, whose
    // top-left sits at the screen point origin, does not hold exactly.
    int patternMismatches(const QImage &image, ScreenRect rect, QPoint origin = QPoint(0, 0)) const
    {
        int mismatches = 0;
        for (int y = rect.y; y < rect.bottom(); ++y) {
            for (int x = rect.x; x < rect.right(); ++x) {
                const uint32_t expected = patternColour(x - patternRect.x, y - patternRect.y);
                mismatches += image.pixel(x - origin.x(), y - origin.y()) != expected ? 1 : 0;
            }
        }
        return mismatches;
    }

    // The pattern window's program, among the processes once started.
    ChildProcess *pattern = nullptr;
    std::string folder;
    ScreenRect patternRect;
};

}

TEST_F(CaptureTest, frozenPictureShowsOtherProgramsExactlyAndNeverOurWindow)
{
    startPattern(40);
    startDriver();
    const xcb_window_t ours = showOurWindow({450, 250, 400, 300});
    const ScreenRect placed = probe->geometry(ours);
    const auto stacking = probe->stacking();
    const auto active = probe->activeWindow();
    probe->movePointer(200, 200);

    std::vector<std::string> lines;
    const QImage picture = freeze(&lines);

    ASSERT_EQ(picture.size(), QSize(X11Session::screenWidth, X11Session::screenHeight));
    EXPECT_TRUE(everyPixelOpaque(picture));
    EXPECT_EQ(patternMismatches(picture, patternRect), 0);
    EXPECT_EQ(pixelsOfOurColour(picture), 0);
    // Ours is back, as it was.
    EXPECT_TRUE(probe->isViewable(ours));
    EXPECT_EQ(probe->geometry(ours), placed);
    EXPECT_EQ(probe->stacking(), stacking);
    EXPECT_EQ(probe->activeWindow(), active);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "window hidden"), 0);
    EXPECT_TRUE(probe->waitUntil(
        [&] { return probe->pixel(placed.x + placed.width / 2, placed.y + placed.height / 2) == ourColour; }, deadline));
}

TEST_F(CaptureTest, unmanagedWindowsOfOursLeaveTheGrabAndComeBackButTheTrayIconStays)
{
    startDriver();
    showOurWindow({450, 250, 400, 300});
    driver->writeLine("popup 100 600 200 100");
    expectLine("popup shown");
    ASSERT_TRUE(waitForPixel(200, 650, ourColour));
    driver->writeLine("tray");
    expectLine("tray shown");
    // Qt marks every window of its own embeddable; the icon is the one the tray holds at the top of the screen.
    ScreenRect icon;
    ASSERT_TRUE(probe->waitUntil(
        [&] {
            for (const xcb_window_t window : probe->embeddedWindows()) {
                icon = probe->geometry(window);
                if (icon.bottom() <= X11Session::trayHeight && icon.width > 0)
                    return true;
            }
            return false;
        },
        deadline));
    const QPoint iconCentre(icon.x + icon.width / 2, icon.y + icon.height / 2);
    ASSERT_TRUE(waitForPixel(iconCentre.x(), iconCentre.y(), trayColour));
    probe->movePointer(20, 400);

    const QImage picture = freeze();

    EXPECT_EQ(pixelsOfOurColour(picture), 0);
    EXPECT_EQ(picture.pixel(iconCentre) & 0xffffff, trayColour);
    EXPECT_TRUE(waitForPixel(200, 650, ourColour));
}

TEST_F(CaptureTest, cropFinishesWithItsSizeAndOneTimingLine)
{
    startPattern(0);
    startDriver();
    // No sound server runs here: the shutter stays silent and nothing waits for it.
    driver->writeLine("sound always");
    freeze();

    std::vector<std::string> lines;
    driver->writeLine("crop 100 50 200 100");
    EXPECT_EQ(expectLine("status ", &lines), "captured 200 \u00d7 100 px");
    EXPECT_EQ(expectLine("outcome "), "captured");

    int timingLines = 0;
    for (const std::string &line : lines) {
        if (line.rfind("log [capture] trigger ", 0) == 0) {
            ++timingLines;
            EXPECT_TRUE(line.size() > 10 && line.substr(line.size() - 10) == "\u00b7 200x100") << line;
        }
    }
    EXPECT_EQ(timingLines, 1);

    driver->writeLine("crop 1200 50 200 100");
    EXPECT_EQ(expectLine("status "), "crop failed");
    EXPECT_EQ(expectLine("outcome "), "failed");
}

TEST_F(CaptureTest, copyOnCapturePutsPngAndBmpOnTheClipboard)
{
    startPattern(0);
    startDriver();
    driver->writeLine("copy on");
    freeze();

    const ScreenRect cropped{patternRect.x + 50, patternRect.y + 20, 200, 100};
    driver->writeLine("crop " + std::to_string(cropped.x) + ' ' + std::to_string(cropped.y) + " 200 100");
    EXPECT_EQ(expectLine("outcome "), "captured");

    const std::string targets = folder + "/targets";
    const bool offered = probe->waitUntil(
        [&] {
            runToEnd({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"}, targets);
            return readText(targets).find("image/png") != std::string::npos;
        },
        deadline);
    ASSERT_TRUE(offered) << readText(targets);
    EXPECT_NE(readText(targets).find("image/bmp"), std::string::npos);

    const std::string png = folder + "/clipboard.png";
    runToEnd({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, png);
    const QImage pasted(QString::fromStdString(png), "png");
    ASSERT_EQ(pasted.size(), QSize(200, 100));
    EXPECT_EQ(patternMismatches(pasted, cropped, QPoint(cropped.x, cropped.y)), 0);
}

TEST_F(CaptureTest, scaledQtFreezesTheWholeRootAtItsScale)
{
    startDriver({"QT_SCALE_FACTOR=2"});
    probe->movePointer(20, 20);

    driver->writeLine("freeze " + folder + "/scaled.png");

    EXPECT_EQ(expectLine("frozen "), "1280 800 2");
}

TEST(X11ScreenGrabber, picturesBorrowTheSegmentAndAGrabMeanwhileMakesAnother)
{
    X11Session session;
    vantle::platform::X11ScreenGrabber grabber(session.display().c_str());
    const QRect root(0, 0, session.width(), session.height());

    auto first = grabber.grab(root);
    ASSERT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(first));
    EXPECT_TRUE(grabber.usesSharedMemory());
    EXPECT_EQ(grabber.segmentBytes(), qint64(root.width()) * root.height() * 4);
    auto second = grabber.grab(QRect(10, 20, 300, 200));
    ASSERT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(second));
    EXPECT_EQ(grabber.segmentsMade(), 2);

    {
        const QImage image = std::get<vantle::platform::ScreenGrab>(second).image;
        EXPECT_EQ(image.size(), QSize(300, 200));
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
        EXPECT_EQ(qAlpha(image.pixel(299, 199)), 255);
    }

    // Once the pictures are gone, the segment serves again.
    first = vantle::platform::GrabFailure{};
    second = vantle::platform::GrabFailure{};
    EXPECT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(grabber.grab(root)));
    EXPECT_EQ(grabber.segmentsMade(), 2);
}

// Given back while a picture borrows it, the segment keeps its pages until the picture goes, then holds none;
// it stays the same segment, its next grab reads the screen right, and a warm-up fills it again.
TEST(X11ScreenGrabber, releasedSegmentGivesItsPagesBackOnceThePictureGoes)
{
    X11Session session;
    X11Probe probe(session.display());
    vantle::platform::X11ScreenGrabber grabber(session.display().c_str());
    const QRect root(0, 0, session.width(), session.height());
    const qint64 rootBytes = qint64(root.width()) * root.height() * 4;

    auto held = grabber.grab(root);
    ASSERT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(held));
    EXPECT_GE(grabber.residentSegmentBytes(), rootBytes);
    grabber.releasePixels();
    EXPECT_GE(grabber.residentSegmentBytes(), rootBytes);
    EXPECT_EQ(screenDifferences(probe, std::get<vantle::platform::ScreenGrab>(held).image, root.topLeft()), 0);

    held = vantle::platform::GrabFailure{};
    EXPECT_EQ(grabber.residentSegmentBytes(), 0);

    const QRect area(700, 0, 580, 300);
    {
        const auto next = grabber.grab(area);
        ASSERT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(next));
        EXPECT_EQ(screenDifferences(probe, std::get<vantle::platform::ScreenGrab>(next).image, area.topLeft()), 0);
    }
    EXPECT_EQ(grabber.segmentsMade(), 1);
    EXPECT_EQ(grabber.segmentBytes(), rootBytes);

    // With no picture borrowing it the pages go at once.
    grabber.releasePixels();
    EXPECT_EQ(grabber.residentSegmentBytes(), 0);
    grabber.warmUp();
    EXPECT_GE(grabber.residentSegmentBytes(), rootBytes);
    EXPECT_EQ(grabber.segmentsMade(), 1);
}

TEST(X11ScreenGrabber, withoutSharedMemoryThePixelsComeInTheReply)
{
    // As on a remote display: a server without MIT-SHM.
    X11Session remote(X11Session::screenWidth, X11Session::screenHeight, 24, {"-extension", "MIT-SHM"});
    X11Probe probe(remote.display());
    vantle::platform::X11ScreenGrabber grabber(remote.display().c_str());
    // Off the origin, so rows and offsets both matter; it spans the tray and the desktop below it.
    const QRect area(700, 0, 580, 300);

    const auto result = grabber.grab(area);

    ASSERT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(result));
    EXPECT_FALSE(grabber.usesSharedMemory());
    EXPECT_EQ(grabber.segmentsMade(), 0);
    const QImage image = std::get<vantle::platform::ScreenGrab>(result).image;
    ASSERT_EQ(image.size(), area.size());
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(screenDifferences(probe, image, area.topLeft()), 0);
}

TEST(X11ScreenGrabber, rectangleOffTheScreenFailsAndTheNextGrabWorks)
{
    X11Session session;
    vantle::platform::X11ScreenGrabber grabber(session.display().c_str());

    const auto outside = grabber.grab(QRect(1000, 0, 400, 100));
    ASSERT_TRUE(std::holds_alternative<vantle::platform::GrabFailure>(outside));
    EXPECT_EQ(std::get<vantle::platform::GrabFailure>(outside).description,
              QStringLiteral("the monitor changed during the capture"));

    EXPECT_TRUE(std::holds_alternative<vantle::platform::ScreenGrab>(grabber.grab(QRect(0, 0, 400, 100))));
}

TEST(X11ScreenGrabber, sixteenBitScreenIsRefusedPlainly)
{
    X11Session session(640, 480, 16);
    vantle::platform::X11ScreenGrabber grabber(session.display().c_str());

    const auto result = grabber.grab(QRect(0, 0, 640, 480));

    ASSERT_TRUE(std::holds_alternative<vantle::platform::GrabFailure>(result));
    EXPECT_EQ(std::get<vantle::platform::GrabFailure>(result).description,
              QStringLiteral("the screen's pixel format is not supported"));
}
