// A number with its unit in fixed-width type: the value in the primary ink, the unit smaller in the secondary
// one, 4 pixels apart. With a value width the value is right-aligned in it, so changing values do not jump.
#pragma once

#include <QRectF>
#include <QWidget>
#include <optional>

struct BlueprintPalette;

class Readout : public QWidget {
    Q_OBJECT

public:
    Readout(const QString &value, const QString &unit, double size, std::optional<double> valueWidth = std::nullopt,
            QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return shownValue; }
    QSize sizeHint() const override;

    static double width(const QString &value, const QString &unit, double size, std::optional<double> valueWidth);
    // Drawn from the rectangle's left edge, centred vertically.
    static void paint(QPainter &painter, const QRectF &rect, const QString &value, const QString &unit, double size,
                      std::optional<double> valueWidth, const BlueprintPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownValue;
    QString unit;
    double size;
    std::optional<double> valueWidth;
};
