// Buffers the engine hands out, held so they are always released with vantle_free, and image files decoded
// by the engine (PNG, JPEG or WebP, told apart by content, with no Qt image plugin involved).
#pragma once

#include <QByteArray>
#include <QImage>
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
// The same from an image file's bytes held in memory.
QImage decodeImageBytes(const QByteArray &bytes);
// The same, shrunk for a preview by a whole factor that keeps the longer side at least `side` pixels: far less
// time and memory than the full decode for a large capture.
QImage decodeImageFileReduced(const QByteArray &path, int side);
