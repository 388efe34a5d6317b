#include "BPSwitch.h"

#include "BlueprintPalette.h"

#include <QPainter>

BPSwitch::BPSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize BPSwitch::sizeHint() const
{
    // Room around the track for the focus ring.
    return {trackWidth + 2 * focusRingRoom, trackHeight + 2 * focusRingRoom};
}

void BPSwitch::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintPalette::forAppearance(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF track = QRectF(0, 0, trackWidth, trackHeight).translated(
        (width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0);
    painter.setPen(Qt::NoPen);
    // Off, the track is a grey of the secondary text: the line colour is too faint to find on a white pane.
    painter.setBrush(isChecked() ? bp.acc.toQColor() : bp.txt2.withOpacity(offTrackOpacity));
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const double knob = trackHeight - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(isChecked() ? bp.accInk.toQColor() : bp.chrome.toQColor());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(bp.acc.toQColor(), 1));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), trackHeight / 2.0 + 1.5, trackHeight / 2.0 + 1.5);
    }
}
