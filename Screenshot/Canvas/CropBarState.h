// The crop bar's model: the live crop selection in the canvas's coordinates (points from its top-left corner)
// and in pixels while cropping, and the two actions the canvas container installs for the bar's buttons.
#pragma once

#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

class CropBarState : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Nothing when not cropping.
    std::optional<QRectF> rect() const { return selection; }
    QSizeF pixels() const { return selectionPixels; }

    // Announces the rectangle and then the size, once per real change of either; equal values announce nothing.
    void update(std::optional<QRectF> rect, QSizeF pixels);

    // Installed by the canvas container; unset until then.
    std::function<void()> apply;
    std::function<void()> cancel;

signals:
    void rectChanged();
    void pixelsChanged();

private:
    std::optional<QRectF> selection;
    QSizeF selectionPixels{0, 0};
};
