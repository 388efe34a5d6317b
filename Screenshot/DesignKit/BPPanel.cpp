// The shadow is rendered per paint at the panel's size; panels are few and small.
#include "BPPanel.h"

#include "BPRoundedShape.h"
#include "BPShadow.h"
#include "BlueprintEnvironment.h"

#include <QPainter>
#include <cmath>

namespace {

// Draws a rounded panel, over a shadow when elevated. The constructor turns the shadow's room into
// contents margins, which hold the layout's children inside the panel and from which panelRect
// recovers the shape to paint.
int shadowRoom(bool elevated, double extra = 0)
{
    return elevated ? static_cast<int>(std::ceil(BPPanel::shadowBlur + extra)) : 0;
}

}

BPPanel::BPPanel(double radius, bool elevated, QWidget *parent)
    : QWidget(parent)
    , radius(radius)
    , elevated(elevated)
{
    const int side = shadowRoom(elevated);
    // Elevated, the margins are 14 on three sides and 14 + 5 = 19 below, where the shadow is
    // shifted.
    setContentsMargins(side, side, side, shadowRoom(elevated, shadowOffset));
}

QRectF BPPanel::panelRect() const
{
    return QRectF(contentsRect());
}

void BPPanel::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    const QRectF shape = panelRect();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (elevated) {
        const QColor shadow(0, 0, 0, static_cast<int>(std::lround(255 * bp.choose(0.45, 0.18))));
        const QImage image = BPShadow::render(shape.size(), radius, shadowBlur, shadow);
        // The shape sits 14 pixels inside the image, so the image starts at -14 across and 5 - 14
        // = -9 down.
        painter.drawImage(shape.topLeft() + QPointF(-std::ceil(shadowBlur), shadowOffset - std::ceil(shadowBlur)),
                          image);
    }
    BPRoundedShape::paint(painter, shape, radius, bp.panel.toQColor(), bp.line.toQColor());
}
