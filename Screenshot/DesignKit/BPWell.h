// A sunken area for content that sits apart from the controls around it: a wash of the window colour with a
// border.
#pragma once

#include <QWidget>

class QPainter;
struct BlueprintPalette;

class BPWell : public QWidget {
    Q_OBJECT

public:
    explicit BPWell(double radius, QWidget *parent = nullptr);

    // The well's look on any widget's rectangle, so a button can be a well itself.
    static void paint(QPainter &painter, const QRectF &rect, double radius, const BlueprintPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double radius;
};
