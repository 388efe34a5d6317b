// The toast's pill: monospaced 12-point text, 10 by 6 of padding, a bar-coloured rounded rectangle with a line.
#include "StatusToast.h"

#include "BlueprintEnvironment.h"
#include "BPPulse.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 6;

// The words after the first (a file name, figures) are what a result names; when only the text's start is shortened
// they stay whole. The file of a path is its last component.
qsizetype wholeTailStart(const QString &text)
{
    const qsizetype slash = text.lastIndexOf(u'/');
    if (slash >= 0)
        return slash + 1;
    const qsizetype space = text.indexOf(u' ');
    return space >= 0 ? space + 1 : 0;
}
}

StatusToast::StatusToast(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    BPPulse::attach(this);
}

void StatusToast::setText(const QString &text)
{
    shownText = text;
    updateGeometry();
    update();
}

QFont StatusToast::textFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(12);
    return font;
}

QString StatusToast::elidedText(int width) const
{
    return fittedText(shownText, QFontMetricsF(textFont(), this), width);
}

QString StatusToast::fittedText(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const qsizetype tailStart = wholeTailStart(text);
    const QString tail = text.mid(tailStart);
    const qreal room = width - metrics.horizontalAdvance(tail);
    if (tailStart > 0 && room >= metrics.horizontalAdvance(QStringLiteral("\u2026")))
        return metrics.elidedText(text.left(tailStart), Qt::ElideMiddle, room) + tail;
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

void StatusToast::setOpacity(double opacity)
{
    fade = opacity;
    update();
}

void StatusToast::fadeTo(double opacity, int milliseconds)
{
    auto *animation = new QPropertyAnimation(this, "opacity", this);
    animation->setDuration(milliseconds);
    animation->setEndValue(opacity);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize StatusToast::sizeHint() const
{
    // Measured as painted, in fractions of a pixel and rounded up, so a text that fits is never shortened.
    const QFontMetricsF metrics(textFont(), this);
    return {int(std::ceil(metrics.horizontalAdvance(shownText))) + 2 * horizontalPadding,
            int(std::ceil(metrics.height())) + 2 * verticalPadding};
}

void StatusToast::paintEvent(QPaintEvent *)
{
    const BlueprintPalette &bp = BlueprintEnvironment::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(fade);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(bp.line.toQColor(), 1));
    painter.setBrush(bp.bar.withOpacity(0.94));
    painter.drawRoundedRect(pill, 5, 5);
    painter.setFont(textFont());
    painter.setPen(bp.txt.toQColor());
    const QRect inside = rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, elidedText(inside.width()));
}
