// The coach card: an elevated panel 400 points wide with the eyebrow, the title, the key lines and "Got it" in
// its bottom trailing corner; the accent ring is drawn on the panel's edge while the card is bumped.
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
        if (!coach.isBumping())
            return;
        QPainter painter(this);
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
{
    setFocusPolicy(Qt::StrongFocus);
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
}

FirstRunCoach::~FirstRunCoach() = default;

void FirstRunCoach::dismiss()
{
    defaults.setBoolean(QString::fromLatin1(EditorView::coachSeenKey), true);
    if (onDismiss)
        onDismiss();
}

void FirstRunCoach::bump()
{
    bumping = true;
    ring->update();
    bumpEnd = clock.singleShot(bumpDuration, [this] {
        bumping = false;
        ring->update();
    });
}

void FirstRunCoach::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}
