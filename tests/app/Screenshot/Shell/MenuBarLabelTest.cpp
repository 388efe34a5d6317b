// The tray icon: the editor opened once for each new capture and never for none; the idle icon tinted or empty
// when missing; the countdown digits centred in the icon's box.
#include "MenuBarLabel.h"

#include "AppResources.h"
#include "BlueprintPalette.h"
#include "CaptureService.h"
#include "CaptureTimer.h"
#include "TestApplication.h"

#include "CaptureDoubles.h"

#include "platform/ManualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

struct ApplicationFirst {
    ApplicationFirst() { ensureApplication(); }
};

struct LabelBed {
    ApplicationFirst application;
    vantle::platform::ManualClock clock;
    CaptureDoubles doubles;
    CaptureService capture{doubles.captureServices(clock), doubles.defaults};
    CaptureTimer timer{clock};
    int editorShown = 0;
    MenuBarLabel label{capture, timer, [this] { ++editorShown; }};
};

CapturedImage smallCapture()
{
    QImage pixels(4, 4, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    return CapturedImage(pixels, 1);
}

// The bounding box of every pixel that is not fully transparent.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Some opaque pixel of about the colour (thin strokes may cover no pixel fully).
bool holdsColour(const QImage &image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int distance = std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                                 std::abs(pixel.blue() - colour.blue());
            if (pixel.alpha() == 255 && distance <= 60)
                return true;
        }
    return false;
}

// Text is drawn on a thread of its own, whose glyph cache goes with it (see SampleImageTest).
QImage countdownOnWorker(int seconds, double ratio)
{
    QImage image;
    std::thread worker([&] {
        image = MenuBarLabel::countdownIcon(seconds, MenuBarLabel::fallbackIconSize, ratio,
                                            BlueprintPalette::light());
    });
    worker.join();
    return image;
}

}

TEST(MenuBarLabel, opensTheEditorOncePerNewCaptureAndNeverForNone)
{
    LabelBed bed;
    EXPECT_EQ(bed.editorShown, 0);
    const CapturedImage first = smallCapture();
    bed.capture.setCaptured(first);
    EXPECT_EQ(bed.editorShown, 1);
    // The same capture published again is no new capture.
    bed.capture.setCaptured(first);
    EXPECT_EQ(bed.editorShown, 1);
    bed.capture.setCaptured(smallCapture());
    EXPECT_EQ(bed.editorShown, 2);
    // A status change or a capture starting is no capture.
    bed.capture.setStatus(QStringLiteral("capturing"));
    bed.capture.setCapturing(true);
    bed.capture.setCapturing(false);
    EXPECT_EQ(bed.editorShown, 2);
}

TEST(MenuBarLabel, idleIconIsTintedWithAHaloOrEmptyWhenMissing)
{
    ensureApplication();
    const BlueprintPalette &palette = BlueprintPalette::light();
    const QImage idle = MenuBarLabel::idleIcon(trayIconPath(), 1.0, palette);
    EXPECT_EQ(idle.size(), QSize(22, 22));
    EXPECT_TRUE(holdsColour(idle, palette.txt.toQColor()));
    EXPECT_TRUE(holdsColour(idle, palette.chrome.toQColor()));
    const QImage sharp = MenuBarLabel::idleIcon(trayIconPath(), 2.0, palette);
    EXPECT_EQ(sharp.size(), QSize(44, 44));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);

    QTemporaryDir folder;
    const QImage missing = MenuBarLabel::idleIcon(folder.filePath(QStringLiteral("gone.png")), 1.0, palette);
    EXPECT_EQ(missing.size(), QSize(22, 22));
    EXPECT_TRUE(inkBox(missing).isNull());
    QFile broken(folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an image");
    broken.close();
    EXPECT_TRUE(inkBox(MenuBarLabel::idleIcon(broken.fileName(), 1.0, palette)).isNull());
}

TEST(MenuBarLabel, countdownDigitsAreCentredInTheIconsBox)
{
    ensureApplication();
    for (const double ratio : {1.0, 2.0}) {
        for (const int seconds : {10, 9, 5, 1}) {
            const QImage icon = countdownOnWorker(seconds, ratio);
            ASSERT_EQ(icon.size(), QSize(22, 22) * ratio);
            const QRect ink = inkBox(icon);
            ASSERT_FALSE(ink.isNull()) << seconds;
            const QPointF centre = QRectF(ink).center();
            EXPECT_NEAR(centre.x(), icon.width() / 2.0, 2.0 * ratio) << seconds << " at " << ratio;
            EXPECT_NEAR(centre.y(), icon.height() / 2.0, 1.0 * ratio) << seconds << " at " << ratio;
            EXPECT_TRUE(holdsColour(icon, BlueprintPalette::light().txt.toQColor())) << seconds;
        }
    }
    // Two digits are wider than one.
    EXPECT_GT(inkBox(countdownOnWorker(10, 1)).width(), inkBox(countdownOnWorker(5, 1)).width());
}
