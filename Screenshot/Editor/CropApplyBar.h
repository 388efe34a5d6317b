// The floating bar beside the crop selection: the selection's size in pixels, Cancel (Esc) and Apply (Return).
// The editor view places it with barOrigin over the canvas; it is hidden, and so takes no clicks, while no crop
// is in progress.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class BPButton;
class CropBarState;
class Readout;

class CropApplyBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barWidth = 310;
    static constexpr int barHeight = 32;
    static constexpr int gap = 12;
    static constexpr int margin = 8;

    explicit CropApplyBar(CropBarState &state, QWidget *parent = nullptr);

    // The bar's top-left corner in a view of the size, for the crop rectangle (both in points): below the
    // rectangle, else above it, else inside its bottom; centred on it; kept 8 points inside the view, the left
    // and top margins winning when the view is too small.
    static QPointF barOrigin(const QRectF &rect, const QSizeF &viewSize);
    // "W × H" of the pixel size, fractions dropped.
    static QString sizeText(const QSizeF &pixels);

    // Shows the bar at its place in a view of the size, or hides it while not cropping.
    void place(const QSizeF &viewSize);

    Readout *sizeReadout() const { return readout; }
    BPButton *cancelButton() const { return cancel; }
    BPButton *applyButton() const { return apply; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CropBarState &state;
    Readout *readout;
    BPButton *cancel;
    BPButton *apply;
};
