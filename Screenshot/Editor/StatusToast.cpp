// The toast's pill: monospaced 12-point text, 10 by 6 of padding, a bar-coloured rounded rectangle with a line.
#include "StatusToast.h"

#include "BlueprintEnvironment.h"
#include "BPPulse.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {
constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 6;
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
    return QFontMetrics(textFont()).elidedText(shownText, Qt::ElideMiddle, width);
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
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(shownText) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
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
