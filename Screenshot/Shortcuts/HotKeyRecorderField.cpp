// The control paints its own plate; the caps, prompt and refusal are child widgets laid out by hand, since the
// plate keeps a fixed height while the refusal below it wraps to its natural height.
#include "HotKeyRecorderField.h"

#include "BPFont.h"
#include "BPKeyCombo.h"
#include "BlueprintPalette.h"
#include "KeyCaptureMonitor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Shows a combination as key caps and, once armed, waits for a new one. Arming switches on the
// KeyCaptureMonitor, which passes key presses to handleKey; that cancels, refuses or accepts.
// Cancelling and accepting disarm the control, while a refusal leaves it armed for another try.
// The state lives in the shown binding, the armed flag and the refusal text, and updateContent
// rebuilds the child widgets from them after a change.
constexpr quint32 escapeKeyCode = 53;
constexpr int recorderInset = 10;
constexpr int promptGap = 6;

// HexArgb keeps the colour's alpha, which the default form of name() would drop.
QString colourStyle(const BPColor &colour)
{
    return QStringLiteral("color: %1;").arg(colour.toQColor().name(QColor::HexArgb));
}

}

HotKeyRecorderField::HotKeyRecorderField(QWidget *parent)
    : QWidget(parent)
    , monitor(new KeyCaptureMonitor(this, [this](const QKeyEvent &event) { handleKey(event); }, this))
{
    const auto &palette = BlueprintPalette::forDesktop();
    prompt = new QLabel(QStringLiteral("Press the keys\u2026"), this);
    prompt->setFont(BPFont::system(13, QFont::Medium));
    prompt->setStyleSheet(colourStyle(palette.txt));
    cancelHint = new QLabel(QStringLiteral("Esc cancels"), this);
    cancelHint->setFont(BPFont::system(9.5, QFont::Normal, true));
    cancelHint->setStyleSheet(colourStyle(palette.txt2));
    refusal = new QLabel(this);
    refusal->setWordWrap(true);
    refusal->setFont(BPFont::system(12.5));
    refusal->setStyleSheet(colourStyle(palette.warn));
    setMinimumSize(minimumWidth, minimumHeight);
    setFocusPolicy(Qt::StrongFocus);
    // Comes last because it uses the labels created above. Until setBinding is called it shows the
    // default binding, key code 0 without modifiers, which reads as A.
    updateContent();
}

HotKeyRecorderField::~HotKeyRecorderField() = default;

QString HotKeyRecorderField::plainKeyText()
{
    return QStringLiteral("Add Ctrl, Alt or Super to the combo \u2014 a plain key would fire while you type.");
}

QString HotKeyRecorderField::unusableKeyText()
{
    return QStringLiteral("That key can't be a shortcut \u2014 use a letter, a digit or an F-key.");
}

void HotKeyRecorderField::setBinding(const HotKeyBinding &binding)
{
    if (binding == shown)
        return;
    shown = binding;
    updateContent();
    emit bindingChanged();
}

// The flag, the monitor and the widgets are brought up to date before the signal, so a listener
// finds the new state in place.
void HotKeyRecorderField::setRecording(bool recording)
{
    if (recording == armed)
        return;
    armed = recording;
    monitor->setActive(armed);
    updateContent();
    emit recordingChanged(armed);
}

void HotKeyRecorderField::setOnRejected(std::function<void(std::optional<QString>)> handler)
{
    onRejected = std::move(handler);
    // Setting or clearing the handler decides whether the refusal label may show, so a refusal
    // already present has to be laid out again.
    updateContent();
}

// A click on an armed control disarms it through here without emitting cancelled(), which belongs
// to Escape.
void HotKeyRecorderField::toggleRecording()
{
    setRecording(!armed);
}

void HotKeyRecorderField::handleKey(const QKeyEvent &event)
{
    // Tested before anything else: Ctrl+Esc would otherwise pass fromKeyEvent and be recorded. A
    // key without a known code is an empty optional and does not equal 53.
    if (HotKeyBinding::keyCodeOf(event) == escapeKeyCode) {
        setRecording(false);
        setRejection(std::nullopt);
        emit cancelled();
        return;
    }
    const auto binding = HotKeyBinding::fromKeyEvent(event);
    if (!binding) {
        // A known code means that just the modifier was lacking; no code means the key has no
        // place in the table. The optional is tested for presence, so A with code 0 gets the plain
        // key text.
        const auto keyCode = HotKeyBinding::keyCodeOf(event);
        setRejection(keyCode ? plainKeyText() : unusableKeyText());
        return;
    }
    // Recording ends before recorded() is emitted, so an owner that resumes its shortcuts on
    // recordingChanged has done so before it hears of the new binding.
    setRecording(false);
    setRejection(std::nullopt);
    setBinding(*binding);
    emit recorded(*binding);
}

void HotKeyRecorderField::setRejection(const std::optional<QString> &text)
{
    rejectionText = text;
    // Called even when the text is the same as before, so a handler must accept repeated refusals
    // and repeated clearing.
    if (onRejected)
        onRejected(text);
    updateContent();
}

QSize HotKeyRecorderField::sizeHint() const
{
    // Caps 120 wide ask for 120 + 20 + 24 = 164; narrower caps fall back to the minimum of 146.
    QSize size(std::max(minimumWidth, caps->sizeHint().width() + 2 * recorderInset + 24), minimumHeight);
    // isHidden reports the label's own setting, whereas isVisible would be false as long as the
    // window is not shown. The 4 is the gap that layoutChildren leaves under the plate.
    if (!refusal->isHidden())
        size.rheight() += 4 + refusal->heightForWidth(size.width());
    return size;
}

QSize HotKeyRecorderField::minimumSizeHint() const
{
    return {minimumWidth, minimumHeight};
}

QRect HotKeyRecorderField::buttonRect() const
{
    return {0, 0, width(), minimumHeight};
}

void HotKeyRecorderField::updateContent()
{
    // The caps are replaced on each update; deleting the old widget also takes it out of this
    // parent. The first call deletes a null pointer, which does nothing.
    delete caps;
    caps = new BPKeyCombo(shown.keycaps(), true, this);
    caps->setVisible(!armed);
    prompt->setVisible(armed);
    refusal->setText(rejectionText.value_or(QString()));
    refusal->setVisible(rejectionText.has_value() && !onRejected);
    // Done directly, because new caps or a new refusal need placing even when the control keeps
    // its size and gets no resize event.
    layoutChildren();
    updateGeometry();
    update();
}

void HotKeyRecorderField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void HotKeyRecorderField::layoutChildren()
{
    const QRect button = buttonRect();
    // Room on the left for the keyboard mark.
    const int left = recorderInset + 20;
    const auto centred = [&](QWidget *child, int x) {
        const QSize size = child->sizeHint();
        // The centre of a 26 high plate rounds down to 12, which the + 1 makes up for: a child 16
        // high starts at 12 - 8 + 1 = 5 and leaves 5 free below.
        child->setGeometry(x, button.center().y() - size.height() / 2 + 1, size.width(), size.height());
    };
    centred(caps, left);
    centred(prompt, left);
    const QSize hint = cancelHint->sizeHint();
    cancelHint->setGeometry(button.right() - recorderInset - hint.width(), button.center().y() - hint.height() / 2 + 1,
                            hint.width(), hint.height());
    // A field too narrow for both keeps the prompt whole; Escape cancels all the same.
    cancelHint->setVisible(armed && prompt->geometry().right() + promptGap < cancelHint->geometry().left());
    // bottom() of the plate is 25, not 26, so + 5 starts the text at 30 and leaves a gap of 4.
    refusal->setGeometry(0, button.bottom() + 5, width(), refusal->heightForWidth(width()));
}

void HotKeyRecorderField::paintEvent(QPaintEvent *)
{
    const auto &palette = BlueprintPalette::forDesktop();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineWidth = armed ? 2 : 1;
    // Moving the edge in by half the pen width keeps the whole stroke inside the widget: 1 when
    // armed, 0.5 otherwise.
    const QRectF plate = QRectF(buttonRect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(plate, 5, 5);
    const QColor fill = armed ? palette.acc.withOpacity(palette.choose(0.2, 0.16))
                              : palette.chrome.withOpacity(palette.choose(0.75, 0.5));
    painter.fillPath(shape, fill);
    painter.setPen(QPen((armed ? palette.acc : palette.line).toQColor(), lineWidth));
    painter.drawPath(shape);
    // A small keyboard: a frame with two rows of keys.
    const QRectF board(recorderInset, plate.center().y() - 5, 14, 10);
    painter.setPen(QPen(palette.txt2.toQColor(), 1.2));
    painter.drawRoundedRect(board, 2, 2);
    painter.drawLine(QPointF(board.left() + 3, board.top() + 3.5), QPointF(board.right() - 3, board.top() + 3.5));
    painter.drawLine(QPointF(board.left() + 4, board.bottom() - 3), QPointF(board.right() - 4, board.bottom() - 3));
}

void HotKeyRecorderField::mousePressEvent(QMouseEvent *event)
{
    // A click on the refusal text below the plate does not arm the control.
    if (buttonRect().contains(event->position().toPoint()))
        toggleRecording();
    QWidget::mousePressEvent(event);
}
