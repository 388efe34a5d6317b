// The capture service's state, its freeze over the platform doubles, the crop, the finish and the timing line.
#include "CaptureFixture.h"

#include "AppSettings.h"
#include "CaptureStatus.h"
#include "ShutterSound.h"

#include "platform/ManualEventSound.h"
#include "platform/MemoryLoginItem.h"

#include <QBuffer>
#include <QImageReader>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using vantle::platform::GrabFailure;
using vantle::platform::Monitor;

namespace {

using Outcome = CaptureService::Outcome;
using CaptureError = CaptureService::CaptureError;

class CaptureServiceTest : public ::testing::Test, public CaptureFixture {
protected:
    CapturedImage frozen()
    {
        auto result = service.freezeScreen(monitor);
        if (auto *error = std::get_if<CaptureError>(&result))
            ADD_FAILURE() << "the freeze failed: " << error->description.toStdString();
        return std::get<CapturedImage>(result);
    }

    CapturedImage capturedPicture(int width = 200, int height = 100)
    {
        CapturedImage picture(positionPattern(width, height), 1.0);
        picture.timings = CaptureTimings{12.4, 20.6, 1.2, 35.3, 4.4, 9.9, 2.6};
        return picture;
    }

    vantle::platform::MemoryLoginItem loginItem;
};

QImage decoded(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, format).read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool samePixels(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_ARGB32_Premultiplied) == b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}

TEST_F(CaptureServiceTest, startsReadyIdleAndEmpty)
{
    EXPECT_EQ(service.status(), QStringLiteral("ready"));
    EXPECT_FALSE(service.isCapturing());
    EXPECT_FALSE(service.captured());
    EXPECT_FALSE(service.grabberWarmUpQueued());
    EXPECT_EQ(service.settings(), nullptr);
}

TEST_F(CaptureServiceTest, timingLineRoundsEachStageAndSumsBeforeRounding)
{
    const CaptureTimings timings{12.4, 20.6, 1.2, 35.3, 4.4, 9.9, 2.6};

    EXPECT_EQ(CaptureService::timingLine(timings, 800, 600),
              QStringLiteral("[capture] trigger 12 + list 21 + filter 1 + grab 35 + copy 4 + overlay 10 = toPicker 84 ms "
                             "\u00b7 crop 3 \u00b7 total 86 ms \u00b7 800x600"));
}

TEST_F(CaptureServiceTest, timingLineOfAFreshFreezeHasZerosWhereNothingWasMeasured)
{
    const CaptureTimings timings{0, 0.25, 0.25, 3.5, 1.25, 0, 0};

    EXPECT_EQ(CaptureService::timingLine(timings, 5120, 2880),
              QStringLiteral("[capture] trigger 0 + list 0 + filter 0 + grab 4 + copy 1 + overlay 0 = toPicker 5 ms "
                             "\u00b7 crop 0 \u00b7 total 5 ms \u00b7 5120x2880"));
}

TEST_F(CaptureServiceTest, freezeTakesTheMonitorsNativeSizeAtItsPixelRatio)
{
    struct Row {
        const char *name;
        QRect frame;
        double ratio;
        QSize pixels;
    } rows[] = {
        {"plain", QRect(0, 0, 1280, 800), 1.0, QSize(1280, 800)},
        {"HiDPI", QRect(0, 0, 1440, 900), 2.0, QSize(2880, 1800)},
        {"fraction cut down", QRect(0, 0, 1366, 767), 1.25, QSize(1707, 958)},
        {"second monitor", QRect(1280, 0, 640, 400), 2.0, QSize(1280, 800)},
    };
    const QImage screen = positionPattern(4000, 2000);
    grabber.setScreen(screen);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Monitor shown = monitorOf(9, row.frame, row.ratio);
        monitors.setMonitors({monitor, shown});

        const auto result = service.freezeScreen(shown);

        ASSERT_TRUE(std::holds_alternative<CapturedImage>(result));
        const auto &picture = std::get<CapturedImage>(result);
        EXPECT_EQ(QSize(int(picture.width()), int(picture.height())), row.pixels);
        EXPECT_EQ(picture.scale(), row.ratio);
        EXPECT_EQ(grabber.grabbedRects().last(), shown.nativeRect);
        // The pixels are the monitor's own: the pattern at its native top-left.
        EXPECT_EQ(picture.image().pixel(0, 0), screen.pixel(shown.nativeRect.topLeft()));
    }
}

TEST_F(CaptureServiceTest, freezeFillsItsOwnTimingsAndAFreshIdentity)
{
    const CapturedImage first = frozen();
    const CapturedImage second = frozen();

    ASSERT_TRUE(first.timings);
    // Each stage spans two readings of the clock, which moves 0.25 ms a reading.
    EXPECT_DOUBLE_EQ(first.timings->list_ms, 0.25);
    EXPECT_DOUBLE_EQ(first.timings->filter_ms, 0.25);
    EXPECT_DOUBLE_EQ(first.timings->grab_ms, 3.5);
    EXPECT_DOUBLE_EQ(first.timings->copy_ms, 1.25);
    EXPECT_EQ(first.timings->trigger_ms, 0);
    EXPECT_EQ(first.timings->overlay_ms, 0);
    EXPECT_EQ(first.timings->crop_ms, 0);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.isSample);
    EXPECT_EQ(first.takenAt, clock.currentDateTime());
    EXPECT_EQ(first.image().format(), QImage::Format_ARGB32_Premultiplied);
}

TEST_F(CaptureServiceTest, freezeHidesOurWindowsOnlyForTheGrab)
{
    hider.setWindowCount(2);
    bool hiddenDuringGrab = false;
    grabber.setDuringGrab([&] { hiddenDuringGrab = hider.isHiding(); });

    frozen();

    EXPECT_TRUE(hiddenDuringGrab);
    EXPECT_EQ(hider.hiddenAreas(), QList<QRect>{monitor.nativeRect});
    EXPECT_FALSE(hider.isHiding());
    EXPECT_EQ(hider.restoreCount(), 1);
}

TEST_F(CaptureServiceTest, failedGrabStillBringsOurWindowsBackAndSaysWhy)
{
    hider.setWindowCount(1);
    grabber.setFailure(GrabFailure{GrabFailure::Kind::Failed, QStringLiteral("the screen's pixel format is not supported")});

    const auto result = service.freezeScreen(monitor);

    ASSERT_TRUE(std::holds_alternative<CaptureError>(result));
    EXPECT_EQ(std::get<CaptureError>(result).kind, CaptureError::Kind::CaptureFailed);
    EXPECT_EQ(std::get<CaptureError>(result).description, QStringLiteral("the screen's pixel format is not supported"));
    EXPECT_FALSE(hider.isHiding());
    EXPECT_EQ(hider.restoreCount(), 1);

    // The next capture works.
    grabber.setFailure(std::nullopt);
    EXPECT_TRUE(std::holds_alternative<CapturedImage>(service.freezeScreen(monitor)));
}

TEST_F(CaptureServiceTest, freezeErrorsKeepTheirKind)
{
    grabber.setFailure(GrabFailure{GrabFailure::Kind::PermissionDenied, QStringLiteral("screen recording is not permitted")});
    const auto denied = service.freezeScreen(monitor);
    ASSERT_TRUE(std::holds_alternative<CaptureError>(denied));
    EXPECT_EQ(std::get<CaptureError>(denied).kind, CaptureError::Kind::PermissionDenied);

    grabber.setFailure(std::nullopt);
    const auto grabsBefore = grabber.grabbedRects().size();
    const auto gone = service.freezeScreen(monitorOf(99, QRect(0, 0, 10, 10), 1.0));
    ASSERT_TRUE(std::holds_alternative<CaptureError>(gone));
    EXPECT_EQ(std::get<CaptureError>(gone).kind, CaptureError::Kind::NoDisplay);
    EXPECT_EQ(grabber.grabbedRects().size(), grabsBefore);
}

TEST_F(CaptureServiceTest, freezeOfAMonitorThatChangedSinceTheCallerLookedReadsItAsItIsNow)
{
    Monitor moved = monitor;
    moved.nativeRect = QRect(100, 50, 300, 200);
    monitors.setMonitors({moved});

    const CapturedImage picture = frozen();

    EXPECT_EQ(grabber.grabbedRects().last(), moved.nativeRect);
    EXPECT_EQ(picture.width(), 300);
}

TEST_F(CaptureServiceTest, cropEdges)
{
    struct Row {
        const char *name;
        QRectF rect;
        std::optional<QSize> size;
    } rows[] = {
        {"inside", QRectF(100, 50, 200, 100), QSize(200, 100)},
        {"ends exactly on the right and bottom edges", QRectF(440, 300, 200, 100), QSize(200, 100)},
        {"one pixel past the right edge", QRectF(441, 300, 200, 100), std::nullopt},
        {"one pixel past the bottom edge", QRectF(440, 301, 200, 100), std::nullopt},
        {"whole picture", QRectF(0, 0, 640, 400), QSize(640, 400)},
        {"fractions dropped", QRectF(10.9, 20.7, 30.9, 40.2), QSize(30, 40)},
        {"left of the picture", QRectF(-1, 0, 10, 10), std::nullopt},
        {"empty", QRectF(10, 10, 0, 10), std::nullopt},
        {"under a pixel", QRectF(10, 10, 0.9, 10), std::nullopt},
        {"negative size", QRectF(10, 10, -5, 10), std::nullopt},
        {"beyond 32 bits", QRectF(0, 0, 5e9, 10), std::nullopt},
        {"origin beyond 32 bits", QRectF(-5e9, 0, 10, 10), std::nullopt},
        {"not a number", QRectF(std::nan(""), 0, 10, 10), std::nullopt},
        {"infinite", QRectF(0, 0, std::numeric_limits<double>::infinity(), 10), std::nullopt},
    };
    const CapturedImage source = frozen();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto cropped = service.crop(source, row.rect);
        ASSERT_EQ(cropped.has_value(), row.size.has_value());
        if (!cropped)
            continue;
        EXPECT_EQ(QSize(int(cropped->width()), int(cropped->height())), *row.size);
        const QPoint origin(int(row.rect.x()), int(row.rect.y()));
        EXPECT_TRUE(samePixels(cropped->image(), source.image().copy(QRect(origin, *row.size))));
    }
}

TEST_F(CaptureServiceTest, cropMakesANewTightPictureWithTheFrozenScaleAndTimings)
{
    // A frozen picture whose rows carry 16 bytes past their pixels.
    const int width = 64;
    const int height = 32;
    const qsizetype stride = width * 4 + 16;
    QByteArray buffer(stride * height, '\x7f');
    const QImage pattern = positionPattern(width, height);
    for (int y = 0; y < height; ++y)
        memcpy(buffer.data() + y * stride, pattern.constScanLine(y), width * 4);
    CapturedImage padded(QImage(reinterpret_cast<const uchar *>(buffer.constData()), width, height, stride,
                                QImage::Format_ARGB32_Premultiplied),
                         2.0);
    padded.timings = CaptureTimings{1, 2, 3, 4, 5, 6, 0};
    ASSERT_EQ(padded.stride(), stride);

    const auto cropped = service.crop(padded, QRectF(8, 4, 16, 8));

    ASSERT_TRUE(cropped);
    EXPECT_NE(cropped->id, padded.id);
    EXPECT_EQ(cropped->stride(), 16 * 4);
    EXPECT_EQ(cropped->scale(), 2.0);
    EXPECT_TRUE(samePixels(cropped->image(), pattern.copy(8, 4, 16, 8)));
    ASSERT_TRUE(cropped->timings);
    EXPECT_EQ(cropped->timings->grab_ms, 4);
    EXPECT_EQ(cropped->timings->overlay_ms, 6);
    EXPECT_DOUBLE_EQ(cropped->timings->crop_ms, 0.25);
    EXPECT_EQ(cropped->takenAt, clock.currentDateTime());
    EXPECT_FALSE(cropped->recoveryRecordID);
    EXPECT_FALSE(cropped->sourceURL);
}

TEST_F(CaptureServiceTest, cropOfAPictureWithoutTimingsHasNone)
{
    const CapturedImage opened(positionPattern(40, 40), 1.0);

    const auto cropped = service.crop(opened, QRectF(0, 0, 10, 10));

    ASSERT_TRUE(cropped);
    EXPECT_FALSE(cropped->timings);
}

TEST_F(CaptureServiceTest, observersOfANewCaptureSeeTheFinishedState)
{
    service.setCapturing(true);
    bool seen = false;
    QObject::connect(&service, &CaptureService::capturedChanged, [&] {
        seen = true;
        EXPECT_FALSE(service.isCapturing());
        EXPECT_EQ(service.status(), QStringLiteral("captured 200 \u00d7 100 px"));
    });
    const CapturedImage picture = capturedPicture();

    const Outcome outcome = service.finish(CaptureStatus::captured(picture.width(), picture.height()), picture);

    EXPECT_TRUE(seen);
    EXPECT_EQ(outcome, Outcome::captured());
    ASSERT_TRUE(service.captured());
    EXPECT_EQ(service.captured()->id, picture.id);
    EXPECT_EQ(log.lines(), QStringList{CaptureService::timingLine(*picture.timings, 200, 100)});
}

TEST_F(CaptureServiceTest, endsWithoutAPictureLeaveCapturedClipboardAndLogAlone)
{
    AppSettings settings(defaults, loginItem);
    settings.setCopyToClipboardOnCapture(true);
    service.setSettings(&settings);
    const CapturedImage earlier = capturedPicture();
    service.finish(CaptureStatus::captured(200, 100), earlier);
    const int writes = clipboard.writeCount();
    log.clear();
    struct Row {
        const char *name;
        QString status;
        bool failed;
        bool denied;
        Outcome outcome;
    } rows[] = {
        {"cancelled", CaptureStatus::cleared(), false, false, Outcome::cancelled()},
        {"failed", CaptureStatus::cropFailed(), true, false, Outcome::failed(CaptureStatus::cropFailed())},
        {"permission denied", CaptureStatus::captureFailed("not permitted"), true, true,
         Outcome::permissionDenied(CaptureStatus::captureFailed("not permitted"))},
        {"refusal wins over the failure flag", CaptureStatus::captureFailed("x"), false, true,
         Outcome::permissionDenied(CaptureStatus::captureFailed("x"))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.setCapturing(true);
        QSignalSpy capturedSpy(&service, &CaptureService::capturedChanged);

        EXPECT_EQ(service.finish(row.status, std::nullopt, row.failed, row.denied), row.outcome);

        EXPECT_FALSE(service.isCapturing());
        EXPECT_EQ(service.status(), row.status);
        EXPECT_EQ(capturedSpy.count(), 0);
        EXPECT_EQ(service.captured()->id, earlier.id);
        EXPECT_EQ(clipboard.writeCount(), writes);
        EXPECT_TRUE(log.lines().isEmpty());
    }
}

TEST_F(CaptureServiceTest, copyOnCapturePutsPngAndBmpOfThePictureOnTheClipboard)
{
    AppSettings settings(defaults, loginItem);
    settings.setCopyToClipboardOnCapture(true);
    service.setSettings(&settings);
    const CapturedImage picture = capturedPicture(48, 24);

    service.finish(CaptureStatus::captured(48, 24), picture);

    ASSERT_EQ(clipboard.contents().size(), 2);
    EXPECT_EQ(clipboard.contents()[0].first, QStringLiteral("image/png"));
    EXPECT_EQ(clipboard.contents()[1].first, QStringLiteral("image/bmp"));
    EXPECT_TRUE(samePixels(decoded(clipboard.data("image/png"), "png"), picture.image()));
    EXPECT_TRUE(samePixels(decoded(clipboard.data("image/bmp"), "bmp"), picture.image()));
}

TEST_F(CaptureServiceTest, copyOnlyWhenTheSettingIsOnAtPublication)
{
    AppSettings settings(defaults, loginItem);
    settings.setCopyToClipboardOnCapture(false);
    service.setSettings(&settings);

    service.finish(CaptureStatus::captured(200, 100), capturedPicture());
    settings.setCopyToClipboardOnCapture(true);

    EXPECT_EQ(clipboard.writeCount(), 0);
}

TEST_F(CaptureServiceTest, withoutSettingsNothingIsCopiedAndNoShutterSounds)
{
    vantle::platform::ManualEventSound sound;
    ShutterSound shutter(sound, dispatcher);
    installShutterSound(&shutter);
    shutter.preload();
    dispatcher.runUtilityTasks();
    dispatcher.runMainTasks();
    ASSERT_TRUE(shutter.isLoaded());

    service.playShutter();
    service.finish(CaptureStatus::captured(200, 100), capturedPicture());

    EXPECT_EQ(clipboard.writeCount(), 0);
    EXPECT_EQ(sound.calls(), QStringList{"load camera-shutter"});
    EXPECT_TRUE(service.captured());

    AppSettings settings(defaults, loginItem);
    settings.setShutterSoundMode(AppSettings::ShutterSoundMode::Always);
    service.setSettings(&settings);
    service.playShutter();
    EXPECT_EQ(sound.calls(), (QStringList{"load camera-shutter", "stop", "play camera-shutter"}));
    installShutterSound(nullptr);
}

TEST_F(CaptureServiceTest, pngDataDecodesToThePicture)
{
    const CapturedImage picture = frozen();

    const auto png = CaptureService::pngData(picture);

    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_TRUE(samePixels(decoded(*png, "png"), picture.image()));
    EXPECT_FALSE(CaptureService::pngData(CapturedImage()));
}

TEST_F(CaptureServiceTest, warmUpOnceNotesAMissingPermissionAndWarmsTheGrabberOffTheMainThread)
{
    permission.setAccess(false);

    service.warmUpGrabber();
    service.warmUpGrabber();

    EXPECT_TRUE(service.grabberWarmUpQueued());
    EXPECT_EQ(defaults.value(CaptureService::permissionAskedKey), QJsonValue(true));
    EXPECT_EQ(grabber.warmUpCount(), 0);
    EXPECT_EQ(dispatcher.runUtilityTasks(), 1);
    EXPECT_EQ(grabber.warmUpCount(), 1);
}

TEST_F(CaptureServiceTest, preflightWritesTheAskedKeyOnlyWithoutAccess)
{
    EXPECT_TRUE(service.preflightPermission());
    EXPECT_FALSE(defaults.contains(CaptureService::permissionAskedKey));

    permission.setAccess(false);
    EXPECT_FALSE(service.preflightPermission());
    EXPECT_EQ(defaults.value(CaptureService::permissionAskedKey), QJsonValue(true));

    // Never written false.
    permission.setAccess(true);
    service.preflightPermission();
    EXPECT_EQ(defaults.value(CaptureService::permissionAskedKey), QJsonValue(true));
}

TEST_F(CaptureServiceTest, stateSignalsOnlyOnRealChanges)
{
    QSignalSpy status(&service, &CaptureService::statusChanged);
    QSignalSpy capturing(&service, &CaptureService::isCapturingChanged);

    service.setStatus(QStringLiteral("ready"));
    service.setCapturing(false);
    service.setStatus(CaptureStatus::selectRegion());
    service.setCapturing(true);

    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(capturing.count(), 1);
    EXPECT_EQ(service.status(), QStringLiteral("select region\u2026"));
}
