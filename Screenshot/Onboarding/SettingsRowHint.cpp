/*
 * Lays out an icon, a name and an empty placeholder in a row, then paints the switch by hand over
 * the panel. The placeholder only reserves room: the layout positions it, switchRect() reads that
 * position back, and paintEvent draws the capsule and knob there. Nothing here handles input.
 */
#include "SettingsRowHint.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"
#include "PaletteLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

SettingsRowHint::SettingsRowHint(QWidget *parent)
    : BPPanel(6, false, parent)
    , name(new PaletteLabel(QStringLiteral("Vantle Screenshot"), BPFont::system(12),
                            [](const BlueprintPalette &bp) { return bp.txt.toQColor(); }, false, this))
    , switchSpace(new QWidget(this))
{
    setFixedWidth(fixedWidth);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Vantle Screenshot, switched on"));
    auto *icon = new QLabel(this);
    icon->setFixedSize(18, 18);
    // The label's fixed size holds the row's spacing even when no window icon is set.
    icon->setPixmap(QApplication::windowIcon().pixmap(18, 18));
    switchSpace->setFixedSize(switchSize);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(9);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch();
    row->addSpacing(16);
    row->addWidget(switchSpace, 0, Qt::AlignVCenter);
}

QRect SettingsRowHint::switchRect() const
{
    return switchSpace->geometry();
}

void SettingsRowHint::paintEvent(QPaintEvent *event)
{
    // The panel goes first, since the switch is drawn on top of it.
    BPPanel::paintEvent(event);
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(switchRect());
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(capsule, bp.acc.toQColor());
    // With a 30 by 17 track the 13-pixel knob starts 15 pixels in, leaving a 2-pixel gap at the
    // right, top and bottom.
    const QRectF knob(track.right() - 2 - knobSize, track.center().y() - knobSize / 2.0, knobSize, knobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bp.accInk.toQColor());
    painter.drawEllipse(knob);
}
