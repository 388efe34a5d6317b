// The coach card: an elevated panel 400 points wide with the eyebrow, the title, the key lines and "Got it" in
// its bottom trailing corner; the accent ring is drawn while the card is bumped.
#include "FirstRunCoach.h"

#include "BlueprintEnvironment.h"
#include "BPButton.h"
#include "BPEyebrow.h"
#include "BPKeycap.h"
#include "BPPanel.h"
#include "BPPrimaryButtonStyle.h"
#include "PressWatcher.h"
#include "EditorView.h"

#include "platform/SettingsStore.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 400;

QLabel *textLabel(const QString &text, double size, bool semibold, QPalette::ColorRole role)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(size);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setForegroundRole(role);
    return label;
}

QWidget *coachLine(const FirstRunCoach::Line &line)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *keys = new QWidget;
    keys->setFixedWidth(86);
    auto *keyRow = new QHBoxLayout(keys);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(3);
    for (const QString &key : line.keys)
        keyRow->addWidget(new BPKeycap(key));
    keyRow->addStretch();
    layout->addWidget(keys, 0, Qt::AlignTop);
    layout->addWidget(textLabel(line.text, 12.5, false, QPalette::PlaceholderText), 1);
    return row;
}

// The press ring over the card: children paint over their parent, so the ring is a child of its own, on top.
class CoachRing : public QWidget {
public:
    explicit CoachRing(const FirstRunCoach &coach)
        : coach(coach)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!coach.isBumping())
            return;
        const int shadow = int(BPPanel::shadowBlur + BPPanel::shadowOffset);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(BlueprintEnvironment::palette(this).acc.toQColor(), 1.5));
        const QRectF card = QRectF(rect()).adjusted(shadow, shadow, -shadow, -shadow);
        painter.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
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
{
    setFocusPolicy(Qt::StrongFocus);
    auto *stack = new QGridLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *card = new BPPanel(10, true);
    const int shadow = int(BPPanel::shadowBlur + BPPanel::shadowOffset);
    card->setFixedWidth(cardWidth + 2 * shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16 + shadow, 16 + shadow, 16 + shadow, 16 + shadow);
    column->setSpacing(11);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(new BPEyebrow(QStringLiteral("First capture"), 10.5));
    heading->addWidget(textLabel(QStringLiteral("A few things worth knowing"), 14, true, QPalette::WindowText));
    column->addLayout(heading);
    auto *body = new QVBoxLayout;
    body->setSpacing(7);
    for (const Line &line : lines())
        body->addWidget(coachLine(line));
    column->addLayout(body);
    column->addSpacing(22);
    stack->addWidget(card, 0, 0);
    ring = new CoachRing(*this);
    stack->addWidget(ring, 0, 0);
    // "Got it" sits over the card's bottom trailing corner, 16 points in.
    auto *corner = new QWidget;
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 16 + shadow, 16 + shadow);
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
