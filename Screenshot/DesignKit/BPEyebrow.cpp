// Monospaced, semibold and spaced out, so the caption reads as a label rather than as text.
#include "BPEyebrow.h"

#include "BPFont.h"
#include "BlueprintEnvironment.h"

#include <QFontMetrics>
#include <QPainter>

BPEyebrow::BPEyebrow(const QString &text, double size, std::optional<BPColor> tint, QWidget *parent)
    : QWidget(parent)
    , text(text)
    , size(size)
    , tint(tint)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString BPEyebrow::displayText() const
{
    return text.toUpper();
}

QColor BPEyebrow::textColor() const
{
    return (tint ? *tint : BlueprintEnvironment::palette(this).acc).toQColor();
}

QFont BPEyebrow::font() const
{
    QFont font = BPFont::system(size, QFont::DemiBold, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QSize BPEyebrow::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(displayText()), metrics.height()};
}

void BPEyebrow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, displayText());
}
