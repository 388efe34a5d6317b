// The key label's text at its natural size.
#include "BPKeyLabel.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QFontMetrics>
#include <QPainter>

// Draws a key's name as one centred line. sizeHint measures with the same labelFont that
// paintEvent draws with; they must stay in step, since the fixed size policy gives the text no
// spare room.
QFont BPKeyLabel::labelFont()
{
    return BPFont::system(9, QFont::DemiBold, true);
}

BPKeyLabel::BPKeyLabel(const QString &key, std::optional<BPColor> ink, QWidget *parent)
    : QWidget(parent)
    , keyName(key)
    , ink(ink)
{
    setAccessibleName(key);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor BPKeyLabel::textColor() const
{
    // The palette is looked up on each call, so a label without an ink follows its surroundings.
    return ink ? ink->toQColor() : BlueprintEnvironment::palette(this).txt2.withOpacity(0.9);
}

QSize BPKeyLabel::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    return {metrics.horizontalAdvance(keyName), metrics.height()};
}

void BPKeyLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(labelFont());
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, keyName);
}
