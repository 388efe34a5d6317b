// Buffers the engine hands out, held so they are always released with vantle_free, and image files decoded
// by the engine (PNG, JPEG or WebP, told apart by content, with no Qt image plugin involved).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <memory>
#include <optional>

struct EngineBufferRelease {
    void operator()(void *buffer) const;
};
template <typename T>
using EngineBuffer = std::unique_ptr<T, EngineBufferRelease>;

// The engine's buffer as a premultiplied QImage that owns it, without a copy; null when the file cannot be
// decoded, or when its pixels would take more than maxPixelBytes (refused before they are allocated). `path` is
// the file name's bytes as the file system has them.
QImage decodeImageFile(const QByteArray &path, std::optional<qint64> maxPixelBytes = std::nullopt);

// A stored picture decoded within a budget of pixels, or why it was not.
struct BudgetedImage {
    QImage image;
    // Its header declares more than the budget's pixels (the size in `declared`): refused before decoding.
    bool tooLarge = false;
    QSize declared;
};
// The file's image, or with side > 0 a preview of it shrunk by a whole factor that keeps the longer side at least
// `side` pixels (far less time and memory than the full decode for a large capture), for a picture whose header
// declares at most maxPixels pixels; for stored pictures whose kind bounds their size.
BudgetedImage decodeImageFileBudgeted(const QByteArray &path, qint64 maxPixels, int side = 0);
// The same from an image file's bytes held in memory, at full size.
BudgetedImage decodeImageBytesBudgeted(const QByteArray &bytes, qint64 maxPixels);
