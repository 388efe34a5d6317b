// A small arrow drawn by the engine in a given head style and stroke width, for the width well and picker. Each
// distinct picture is rendered once, at twice its size, and kept for the life of the process; when the engine
// cannot draw one, a capsule of the ink stands in and the next paint tries again.
#pragma once

#include "ArrowHeadStyle.h"
#include "BPColor.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

class QPainter;

class ArrowWidthGlyph {
public:
    // The engine's preview function, replaceable so tests can count or fail renders.
    using PreviewRenderer = uint8_t *(*)(int32_t style, int32_t width, int32_t height, float stroke, uint32_t rgba,
                                         size_t *length);

    // The picture for the glyph of widthPt points, drawn maxPt wide for the 11-point preset, centred in the frame.
    static void paint(QPainter &painter, const QRectF &frame, ArrowHeadStyle style, double widthPt,
                      const BPColor &ink, const QSizeF &cell, double maxPt);
    // The picture at the cell's size (its pixel ratio 2), from the cache or the engine; nothing on failure.
    static std::optional<QImage> makeImage(ArrowHeadStyle style, double stroke, const BPColor &ink,
                                           const QSizeF &cell);

    // A rounded bar of the ink, centred in the frame: the plain width glyph, and the arrow's stand-in.
    static void paintCapsule(QPainter &painter, const QRectF &frame, const QColor &ink, double width, double height);

    // 0xRRGGBBFF from the ink's red, green and blue, each × 255 with the fraction dropped.
    static uint32_t colorWord(const BPColor &ink);
    // "sharp 1.0909090909090908 4294967295 24.0x22.0": style, stroke, colour word, cell size.
    static QString cacheKey(ArrowHeadStyle style, double stroke, uint32_t colorWord, const QSizeF &cell);
    // The shortest text that reads back as the same number, with ".0" after a whole one.
    static QString numberText(double value);

    static void setPreviewRenderer(PreviewRenderer renderer);
    static void clearCache();
    static int cachedImageCount();
};
