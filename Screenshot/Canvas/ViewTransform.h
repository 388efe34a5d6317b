// The canvas's view transform as plain arithmetic, with no widget behind it: drawable = base × scale + pan, the
// scale at which an image fits a drawable, zooming about a point, keeping the view steady when the drawable
// changes, the caret-following shift, the visible rectangle and the editor window's size for a new capture.
// Drawable quantities are in device pixels; window quantities are in points (device-independent pixels).
// The pan is kept as computed; the image is placed, drawn and hit-tested by placed(), which at a whole number of
// drawable pixels a base pixel puts the image on whole drawable pixels, so each of its pixels covers whole screen
// pixels instead of being filtered across a seam. Keeping the computed pan lets repeated half-pixel moves (a window
// growing a pixel at a time) add up instead of each being rounded the same way.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

struct ViewTransform {
    double scale = 1.0;
    QPointF pan;

    static constexpr double minimumScale = 0.1;
    static constexpr double maximumScale = 16.0;
    // Points of space an image keeps around it when it must be shrunk to fit, and when it fits at 100 % anyway.
    static constexpr double shrinkMargin = 48.0;
    static constexpr double actualSizeMargin = 40.0;

    // Within [0.1, 16]; a value that is not a number becomes the smallest scale.
    static double clampScale(double scale);
    // 100 %: one point of the capture on one point of the screen.
    static double actualScale(double backingScale, double captureScale);
    // The fit scale of content (base pixels) in a drawable: 100 % when it fits with 40 points to spare, else
    // shrunk until 48 points are spare on the tighter axis, never enlarged; 0 for empty content.
    static double fitScale(QSizeF content, QSizeF drawable, double backingScale, double captureScale);
    // The frame (base pixels) centred in the drawable at the scale, clamped.
    static ViewTransform centred(const QRectF &frame, QSizeF drawable, double scale);
    // The fit transform of the frame, or nothing when its fit scale is not positive.
    static std::optional<ViewTransform> fitTransform(const QRectF &frame, QSizeF drawable, double backingScale,
                                                     double captureScale);

    // Within 0.2 % of the clamped fit scale and one pixel of its pan.
    bool isAtFit(const QRectF &frame, QSizeF drawable, double backingScale, double captureScale) const;
    // The scale changed to the clamped new scale with the drawable point `centre` kept in place.
    ViewTransform zoomedAbout(double newScale, QPointF centre) const;
    // After the drawable changed size: refitted when it was at fit, else the centre kept at the centre.
    ViewTransform resized(const QRectF &fitFrame, QSizeF oldDrawable, QSizeF newDrawable, double backingScale,
                          double captureScale) const;
    // Scale and pan multiplied by the ratio of a new backing scale to the old, unclamped.
    ViewTransform rescaled(double ratio) const;

    // Whether the scale covers each base pixel with a whole number of drawable pixels (within rounding noise).
    static bool isWholeScale(double scale);
    // The transform the image is drawn and hit-tested with: at a whole scale, that whole number and the pan
    // rounded to whole drawable pixels; otherwise this transform unchanged.
    ViewTransform placed() const;

    // The mappings go through placed(), as the image is drawn.
    QPointF toBase(QPointF drawablePoint) const;
    QPointF toDrawable(QPointF basePoint) const;
    QRectF toDrawable(const QRectF &baseRect) const;
    // The base rectangle visible inside a margin (drawable pixels) on every side.
    QRectF visibleBaseRect(QSizeF drawable, double margin) const;

    // The pan shift that brings a caret (drawable pixels) inside the margin: past the right edge it scrolls a
    // quarter of the width further, but never so far that the caret's left edge enters the left margin.
    static QPointF caretShift(const QRectF &caret, QSizeF drawable, double margin);

    // The editor window's frame for an image of imagePoints on a screen whose usable area is visibleFrame:
    // the image at no more than 100 %, 48 points spare, the chrome (everything of the frame that is not canvas,
    // the window manager's border included) added, at least minimumFrame, centred and kept inside the area.
    // Nothing when either size is empty.
    static std::optional<QRectF> windowFrame(const QRectF &visibleFrame, QSizeF chrome, QSizeF imagePoints,
                                             QSizeF minimumFrame);
};
