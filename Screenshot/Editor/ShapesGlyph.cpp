// The circle sits left and down of the centre, the square right and up, both 9 pixels across.
#include "ShapesGlyph.h"

#include "BlueprintEnvironment.h"

#include <QPainter>

ShapesGlyph::ShapesGlyph(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void ShapesGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(BlueprintEnvironment::palette(this).txt2.toQColor(), 1.5));
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = QRectF(rect()).center();
    const QRectF box(-4.5 + 0.75, -4.5 + 0.75, 9 - 1.5, 9 - 1.5);
    painter.drawEllipse(box.translated(centre + QPointF(-2.5, 2)));
    painter.drawRoundedRect(box.translated(centre + QPointF(2.5, -2)), 1.5, 1.5);
}
