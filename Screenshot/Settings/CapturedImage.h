// One captured or opened picture with what is known of how it was made. A value: copies share the pixels
// (QImage is implicitly shared), and a picture made from a buffer it does not own releases that buffer through
// the QImage's cleanup function when the last copy goes.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>
#include <algorithm>
#include <optional>

// Milliseconds of each step of a capture, differences of the monotonic clock.
struct CaptureTimings {
    double trigger_ms = 0;
    double list_ms = 0;
    double filter_ms = 0;
    double grab_ms = 0;
    double copy_ms = 0;
    double overlay_ms = 0;
    double crop_ms = 0;
};

class CapturedImage {
public:
    // The largest side a capture can have, in pixels: the renderer's surfaces stop there.
    static constexpr qint64 largestSide = 32767;

    CapturedImage() = default;
    // A new picture with a fresh id, taken now.
    CapturedImage(QImage image, double scale)
        : id(QUuid::createUuid())
        , pixels(std::move(image))
        , pixelScale(scale)
        , takenAt(QDateTime::currentDateTime())
    {
    }

    // Fresh for every picture made: a frozen screen, a window, a crop, an opened file, a restored record.
    QUuid id;
    // Format_ARGB32_Premultiplied: on little-endian machines exactly the engine's BGRA premultiplied layout.
    QImage pixels;
    // Pixels per point of the screen the picture came from.
    double pixelScale = 1.0;
    std::optional<CaptureTimings> timings;
    QDateTime takenAt;
    bool isSample = false;
    std::optional<QString> recoveryRecordID;
    std::optional<QString> recoverySceneJSON;
    // Said to the user when the capture is shown: something of the record it came from could not be restored.
    std::optional<QString> restoreNotice;
    std::optional<QUrl> sourceURL;

    const QImage &image() const { return pixels; }
    // Image pixels per point, never below 0.01 so a division by it stays finite.
    double scale() const { return std::max(0.01, pixelScale); }

    const uchar *bytes() const { return pixels.constBits(); }
    qint64 width() const { return pixels.width(); }
    qint64 height() const { return pixels.height(); }
    qint64 stride() const { return pixels.bytesPerLine(); }
};
