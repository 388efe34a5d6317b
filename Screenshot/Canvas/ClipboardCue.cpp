// The pill is a plain child widget that paints its rounded background and label in the design kit's accent
// colours; its opacity is a graphics effect the fades animate.
#include "ClipboardCue.h"

#include "BPFont.h"
#include "BlueprintPalette.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr double fontSize = 11;
// The padding counts twice in the fixed size and comes off each side again when the label is
// drawn, so both places must use the same constants.
constexpr int paddingX = 7;
constexpr int paddingY = 3;
constexpr double cueRadius = 4;

// The size is fixed from the text once, in the constructor, so a pill never changes its label;
// another text needs another pill.
class CuePill : public QWidget {
public:
    CuePill(const QString &text, const BlueprintPalette &palette, QWidget *parent)
        : QWidget(parent)
        , text(text)
        , background(palette.acc.toQColor())
        , ink(palette.accInk.toQColor())
    {
        // The font has to be set before the metrics are read, or the size would be measured for a
        // different font than the one painted.
        setFont(BPFont::system(fontSize, QFont::DemiBold));
        // Clicks pass through to the host beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        const QFontMetrics metrics(font());
        setFixedSize(metrics.horizontalAdvance(text) + 2 * paddingX, metrics.height() + 2 * paddingY);
        setAccessibleName(text);
    }

    QString label() const { return text; }
    QColor backgroundColour() const { return background; }
    QColor inkColour() const { return ink; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(rect()), cueRadius, cueRadius);
        // The pen was switched off to keep the background free of an outline; without a new one
        // the text would not appear.
        painter.setPen(ink);
        painter.drawText(rect().adjusted(paddingX, paddingY, -paddingX, -paddingY), Qt::AlignCenter, text);
    }

private:
    QString text;
    QColor background;
    QColor ink;
};

// The pill must already carry an opacity effect, since the cast is unchecked. The animation
// belongs to the pill and deletes itself when it stops, so callers should connect to it at once
// and not keep it.
QPropertyAnimation *fade(QWidget *pill, double to, int milliseconds)
{
    auto *effect = static_cast<QGraphicsOpacityEffect *>(pill->graphicsEffect());
    auto *animation = new QPropertyAnimation(effect, "opacity", pill);
    animation->setDuration(milliseconds);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

}

ClipboardCue::ClipboardCue(QWidget *host, vantle::platform::Clock &clock)
    : QObject(host)
    , host(host)
    , clock(clock)
{
}

ClipboardCue::~ClipboardCue() = default;

QPointF ClipboardCue::placement(const QRectF &near, const QSizeF &pill, const QRectF &bounds)
{
    const double x = near.left();
    const double y = near.top() - pill.height() - gap;
    // With a gap of 4, a pill 20 high over a rectangle whose top is 40 lands at y 16; with the top
    // at 10 it would be -14, so it is held at 4 in bounds starting at 0 and may cover the
    // rectangle.
    return QPointF(std::min(std::max(x, bounds.left() + gap), bounds.right() - pill.width() - gap),
                   std::min(std::max(y, bounds.top() + gap), bounds.bottom() - pill.height() - gap));
}

void ClipboardCue::show(const QString &text, const QRectF &near)
{
    if (!host)
        return;
    // Deleted at once, not later, so two pills never overlap; its running fade goes with it.
    if (tag)
        delete tag.data();
    auto *pill = new CuePill(text, BlueprintPalette::forAppearance(host->palette()), host);
    const QPointF at = placement(near, QSizeF(pill->size()), QRectF(host->rect()));
    pill->move(int(std::lround(at.x())), int(std::lround(at.y())));
    auto *effect = new QGraphicsOpacityEffect(pill);
    // Set before the pill is shown, so it does not flash at full opacity.
    effect->setOpacity(0);
    pill->setGraphicsEffect(effect);
    pill->show();
    pill->raise();
    tag = pill;
    fade(pill, 1, fadeInMs);
    // The hold includes the fade-in: full at 100 ms, fading from 900, gone at about 1200. The weak
    // pointer turns null if the pill goes first.
    fadeOutTimer = clock.singleShot(std::chrono::milliseconds(holdMs),
                                    [this, weak = QPointer<QWidget>(pill)] { fadeOut(weak); });
}

void ClipboardCue::fadeOut(QPointer<QWidget> pill)
{
    if (!pill)
        return;
    QPropertyAnimation *animation = fade(pill, 0, fadeOutMs);
    connect(animation, &QAbstractAnimation::finished, this, [this, pill] {
        if (tag == pill)
            tag.clear();
        // The signal's sender is a child of the pill, so deleting the pill right here would
        // destroy the animation while it is still emitting.
        if (pill)
            pill->deleteLater();
    });
}
