// The coach card: an elevated panel 400 points wide with the eyebrow, the title, the key lines and "Got it" in
// its bottom trailing corner; the accent ring drawn on the panel's edge; and the motion, drawn by an effect that
// slides, fades and scales the whole card while any of it is under way.
#include "FirstRunCoach.h"

#include "BlueprintEnvironment.h"
#include "BPButton.h"
#include "BPEyebrow.h"
#include "BPFont.h"
#include "BPKeycap.h"
#include "BPPanel.h"
#include "BPPrimaryButtonStyle.h"
#include "PaletteLabel.h"
#include "PressWatcher.h"
#include "EditorView.h"

#include "platform/SettingsStore.h"

#include <QGraphicsEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int cardWidth = 400;
constexpr int cardPadding = 16;
constexpr int keysWidth = 86;
constexpr int lineSpacing = 10;
// What is left of the card's width for a line's words, beside its key caps.
constexpr int lineTextWidth = cardWidth - 2 * cardPadding - keysWidth - lineSpacing;

// The words of a key line, wrapped at the card's width and as high as all their lines: a wrapping label inside
// an overlay that is sized once from its hints would otherwise get one line's height and draw over the next line.
QLabel *lineText(const QString &text)
{
    auto *label = new PaletteLabel(
        text, BPFont::system(12.5), [](const BlueprintPalette &bp) { return bp.txt2.toQColor(); }, true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedWidth(lineTextWidth);
    label->setMinimumHeight(label->heightForWidth(lineTextWidth));
    return label;
}

QWidget *coachLine(const FirstRunCoach::Line &line)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(lineSpacing);
    auto *keys = new QWidget;
    keys->setFixedWidth(keysWidth);
    auto *keyRow = new QHBoxLayout(keys);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(3);
    for (const QString &key : line.keys)
        keyRow->addWidget(new BPKeycap(key));
    keyRow->addStretch();
    layout->addWidget(keys, 0, Qt::AlignTop);
    layout->addWidget(lineText(line.text), 1, Qt::AlignTop);
    return row;
}

// The press ring over the card: children paint over their parent, so the ring is a child of its own, on top.
class CoachRing : public QWidget {
public:
    CoachRing(const FirstRunCoach &coach, const BPPanel &card)
        : coach(coach)
        , card(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const double opacity = coach.ringOpacity();
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(BlueprintEnvironment::palette(this).acc.toQColor(), 1.5));
        // The ring lies on the panel's own edge, inside the room the panel keeps for its shadow.
        const QRectF panel = card.panelRect();
        painter.drawRoundedRect(panel.adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }

private:
    const FirstRunCoach &coach;
    const BPPanel &card;
};

// Draws the card where its motion has it: moved up by the part of the way it has still to come (cut off at the
// canvas's top edge, so it comes out from under the top bar), faded as much, and scaled about its centre.
class CoachMotion : public QGraphicsEffect {
public:
    explicit CoachMotion(const FirstRunCoach &coach)
        : coach(coach)
    {
    }

protected:
    QRectF boundingRectFor(const QRectF &rect) const override
    {
        // Room for the largest scale and the spring's swing past it.
        const double grow = (FirstRunCoach::bumpedScale - 1) * 1.5;
        return rect.adjusted(-rect.width() * grow, -std::max<double>(FirstRunCoach::inset, rect.height() * grow),
                             rect.width() * grow, rect.height() * grow);
    }

    void draw(QPainter *painter) override
    {
        QPoint offset;
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QRectF card(offset, source.deviceIndependentSize());
        const double presence = coach.presence();
        const double scale = coach.scale();
        painter->save();
        painter->setClipRect(card.adjusted(-card.width(), -FirstRunCoach::inset, card.width(), card.height()));
        painter->setOpacity(painter->opacity() * presence);
        painter->translate(0, -(1 - presence) * (card.height() + FirstRunCoach::inset));
        painter->translate(card.center());
        painter->scale(scale, scale);
        painter->translate(-card.center());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(offset, source);
        painter->restore();
    }

private:
    const FirstRunCoach &coach;
};

}

const std::vector<FirstRunCoach::Line> &FirstRunCoach::lines()
{
    static const std::vector<Line> all{
        {{QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("O"), QStringLiteral("T")},
         QStringLiteral("arrow, rectangle, ellipse, text — each one a keypress away")},
        {{QStringLiteral("B")},
         QStringLiteral("redact: drag over anything you don't want the world to read, once per thing")},
        {{QStringLiteral("Ctrl+Z")}, QStringLiteral("undo the last edit you did, redactions included")},
        {{QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+S")}, QStringLiteral("copy to the clipboard, or save a file")},
    };
    return all;
}

FirstRunCoach::FirstRunCoach(vantle::platform::SettingsStore &defaults, vantle::platform::Clock &clock,
                             std::function<void()> onDismiss, QWidget *parent)
    : QWidget(parent)
    , defaults(defaults)
    , clock(clock)
    , onDismiss(std::move(onDismiss))
    , gotIt(new BPButton(QStringLiteral("Got it"), std::make_unique<BPPrimaryButtonStyle>()))
    , watcher(new PressWatcher(this, [this] { bump(); }))
    , bumpScale(bumpSpring, 1.0, 0.0005)
{
    // The keys stay with the canvas while the card is up; Return reaches the card through its window.
    setFocusPolicy(Qt::NoFocus);
    // In place until it is presented.
    arrival.setStartValue(1.0);
    arrival.setEndValue(1.0);
    arrival.setEasingCurve(QEasingCurve::OutCubic);
    ringFade.setStartValue(0.0);
    ringFade.setEndValue(0.0);
    ringFade.setEasingCurve(QEasingCurve::OutCubic);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *card = new BPPanel(10, true);
    // The panel keeps room for its shadow as its own margins, outside the card's width and padding.
    const QMargins shadow = card->contentsMargins();
    card->setFixedWidth(cardWidth + shadow.left() + shadow.right());
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    column->setSpacing(11);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(new BPEyebrow(QStringLiteral("First capture"), 10.5));
    heading->addWidget(new PaletteLabel(QStringLiteral("A few things worth knowing"),
                                        BPFont::system(14, QFont::DemiBold),
                                        [](const BlueprintPalette &bp) { return bp.txt.toQColor(); }, false));
    column->addLayout(heading);
    auto *body = new QVBoxLayout;
    body->setSpacing(7);
    for (const Line &line : lines())
        body->addWidget(coachLine(line));
    column->addLayout(body);
    // Room for "Got it" under the last line: 22 points, or the button's own height where its font needs more.
    column->addSpacing(std::max(22, gotIt->sizeHint().height()));
    stack->addWidget(card, 0, 0);
    ring = new CoachRing(*this, *card);
    stack->addWidget(ring, 0, 0);
    // "Got it" sits over the card's bottom trailing corner, 16 points in.
    auto *corner = new QWidget;
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, cardPadding + shadow.right(), cardPadding + shadow.bottom());
    cornerLayout->addWidget(gotIt, 0, Qt::AlignRight | Qt::AlignBottom);
    stack->addWidget(corner, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    connect(gotIt, &QAbstractButton::clicked, this, &FirstRunCoach::dismiss);
    motion = new CoachMotion(*this);
    motion->setEnabled(false);
    setGraphicsEffect(motion);
    connect(&arrival, &QVariantAnimation::valueChanged, this, &FirstRunCoach::motionChanged);
    connect(&ringFade, &QVariantAnimation::valueChanged, ring, qOverload<>(&QWidget::update));
    connect(&bumpScale, &SpringAnimation::valueChanged, this, &FirstRunCoach::motionChanged);
}

FirstRunCoach::~FirstRunCoach() = default;

void FirstRunCoach::present()
{
    window()->installEventFilter(this);
    arrival.stop();
    arrival.setStartValue(0.0);
    arrival.setEndValue(1.0);
    arrival.setDuration(arrivalMilliseconds);
    arrival.setCurrentTime(0);
    motionChanged();
    show();
    arrival.start();
}

void FirstRunCoach::withdraw()
{
    if (leaving)
        return;
    leaving = true;
    bumpEnd.reset();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // From wherever the arrival has got to, back out along the same path.
    const double from = presence();
    arrival.stop();
    arrival.setStartValue(from);
    arrival.setEndValue(0.0);
    arrival.setDuration(departureMilliseconds);
    connect(&arrival, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    arrival.start();
}

void FirstRunCoach::dismiss()
{
    defaults.setBoolean(QString::fromLatin1(EditorView::coachSeenKey), true);
    if (onDismiss)
        onDismiss();
}

void FirstRunCoach::bump()
{
    if (leaving)
        return;
    setBumping(true);
    bumpEnd = clock.singleShot(bumpDuration, [this] { setBumping(false); });
}

void FirstRunCoach::setBumping(bool on)
{
    const bool changed = on != bumping;
    bumping = on;
    if (!changed)
        return;
    bumpScale.setTarget(on ? bumpedScale : 1.0);
    const double from = ringOpacity();
    ringFade.stop();
    ringFade.setStartValue(from);
    ringFade.setEndValue(on ? 1.0 : 0.0);
    ringFade.setDuration(on ? ringInMilliseconds : ringOutMilliseconds);
    ringFade.start();
}

// The effect draws only while the card is on its way or scaled, so a card at rest paints as any widget does.
void FirstRunCoach::motionChanged()
{
    const bool moving = presence() < 1.0 || scale() != 1.0;
    if (!moving && motion->isEnabled() && parentWidget()) {
        // The last frame of the motion drew beyond the card (above it while sliding, around it while scaled);
        // the card at rest repaints only its own rectangle, so what lies there is drawn again.
        parentWidget()->update(motion->boundingRect().toAlignedRect().translated(pos()));
    }
    motion->setEnabled(moving);
    motion->update();
    update();
}

// Return is the window's default action: it dismisses the card when whatever has the keys (the canvas, unless
// it is editing text or cropping) let the key go by.
bool FirstRunCoach::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || leaving || !isVisible())
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool defaultKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!defaultKey || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    dismiss();
    return true;
}
