// A small cap at its natural size, the cap centred in whatever room the layout gives.
#include "BPKeycap.h"

#include "BPCapStyle.h"
#include "BlueprintEnvironment.h"

#include <QPainter>
#include <cmath>

// Shows one key on a small cap. The active flag picks the cap style, which both sizeHint and
// paintEvent build afresh from the current palette, so measuring and drawing agree.
BPKeycap::BPKeycap(const QString &key, bool active, QWidget *parent)
    : QWidget(parent)
    , keyName(key)
    , active(active)
{
    setAccessibleName(key);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BPKeycap::setActive(bool newActive)
{
    if (active == newActive)
        return;
    active = newActive;
    update();
}

QSize BPKeycap::sizeHint() const
{
    const QSizeF size = BPCapStyle::small(BlueprintEnvironment::palette(this), active).size(keyName);
    // Rounded up so that a fractional cap still fits whole pixels.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void BPKeycap::paintEvent(QPaintEvent *)
{
    const BPCapStyle style = BPCapStyle::small(BlueprintEnvironment::palette(this), active);
    QRectF cap(QPointF(), style.size(keyName));
    // The cap keeps its natural size and is only moved, never stretched to the widget.
    cap.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    style.paint(painter, cap, keyName);
}
