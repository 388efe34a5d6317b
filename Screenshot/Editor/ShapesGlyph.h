// An outlined circle overlapping an outlined rounded square, 18 × 17 pixels: the sign for "shapes" beside a
// colour chip in the layouts that colour shapes apart from text.
#pragma once

#include <QWidget>

class ShapesGlyph : public QWidget {
    Q_OBJECT

public:
    explicit ShapesGlyph(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {18, 17}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
