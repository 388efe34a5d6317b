// The text tool's size well: the size in points of the capture, opening the size picker. Closing the picker
// hands the keys back to the canvas.
#pragma once

#include "WellButton.h"

class ToolState;

class TextSizeField : public WellButton {
    Q_OBJECT

public:
    TextSizeField(ToolState &tools, bool showKey, QWidget *parent = nullptr);

    void setPointScale(double pointScale);
    double pointScale() const { return scale; }
    // The font size in points, rounded half away from zero.
    int shownSize() const;
    QString keyHint() const override;

    // Pixels per point, at least 0.01.
    static float effectiveScale(double pointScale);
    static int shownSize(float fontSize, float scale);

protected:
    double valueWidth() const override;
    void paintValue(QPainter &painter, const QRectF &rect) override;
    QWidget *makePicker() override;

private:
    void sync();

    ToolState &tools;
    bool showKey;
    double scale = 1.0;
};
