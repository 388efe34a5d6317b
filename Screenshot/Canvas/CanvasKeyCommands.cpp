// The canvas's keys: single letters choose tools and step colours, sizes, fonts and alignments; arrows nudge;
// Delete, Escape and Return act on the selection, an edit or the crop; the space bar held turns the left button
// into a panning hand. Super with a letter runs the letter's command also while a text box is edited (the keys
// inside the box are CanvasTextInput.cpp's). The key equivalents (Ctrl shortcuts, the clipboard keys and Super
// letters) are taken by an application event filter for the canvas's window before the window's own actions, also
// while another widget of the window has the focus.
// Named keys go by Qt's key, the main row's 1 and 0 by their position (any layout), letters by the layout; with
// Ctrl the keypad's 1 and 0 zoom as the main row's do.
#include "CanvasView.h"

#include "CaretUnit.h"
#include "ControlKeyCommand.h"
#include "ToolState.h"

#include "platform/KeyState.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/X11KeySymbols.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers keyModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
// X11's Lock bit in the native modifier state.
constexpr quint32 capsLockBit = 0x2;
// Virtual key codes of the main row's 1 and 0.
constexpr quint32 mainRowOne = 18;
constexpr quint32 mainRowZero = 29;

Qt::KeyboardModifiers flagsOf(const QKeyEvent &event)
{
    return event.modifiers() & keyModifiers;
}

bool capsLockOn(const QKeyEvent &event)
{
    return (event.nativeModifiers() & capsLockBit) != 0;
}

// The position of a main-row digit key, whatever it types in the layout.
std::optional<quint32> mainRowDigit(const QKeyEvent &event)
{
    const auto key = vantle::platform::VirtualKeyCodes::fromX11Keycode(event.nativeScanCode());
    if (key == mainRowOne || key == mainRowZero)
        return key;
    return std::nullopt;
}

// The main row's 1 or 0, or the keypad's while it types digits (as the main row's position).
std::optional<quint32> zoomKeyDigit(const QKeyEvent &event)
{
    if (const auto digit = mainRowDigit(event))
        return digit;
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (event.key() == Qt::Key_1)
            return mainRowOne;
        if (event.key() == Qt::Key_0)
            return mainRowZero;
    }
    return std::nullopt;
}

// "]" or "[" as the key types it without modifiers; off X11 the key Qt reports stands in.
char32_t bracketOf(const QKeyEvent &event)
{
    if (const auto symbol = vantle::platform::X11KeySymbols::unshiftedCharacter(event.nativeScanCode()))
        return *symbol;
    switch (event.key()) {
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return U']';
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return U'[';
    default:
        return 0;
    }
}

// Takes the window's key equivalents for its canvas before the window's actions see them: an accepted shortcut
// override keeps the window's shortcuts out, and the key press that follows runs the canvas's command.
class KeyEquivalentFilter : public QObject {
public:
    KeyEquivalentFilter(QWidget *canvas, std::function<std::function<void()>(const QKeyEvent &)> lookUp)
        : canvas(canvas)
        , lookUp(std::move(lookUp))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        const auto *target = qobject_cast<QWidget *>(watched);
        if (!target || !canvas->isVisible() || target->window() != canvas->window() || canvas->window() == canvas)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const std::function<void()> action = lookUp(*key);
        if (!action)
            return false;
        if (type == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        action();
        return true;
    }

private:
    QWidget *canvas;
    std::function<std::function<void()>(const QKeyEvent &)> lookUp;
};

}

void CanvasView::installInputHandling()
{
    // Hover needs motion without a button.
    setMouseTracking(true);
    keyEquivalentFilter = std::make_unique<KeyEquivalentFilter>(
        this, [this](const QKeyEvent &event) { return keyEquivalent(event); });
    qApp->installEventFilter(keyEquivalentFilter.get());
}

void CanvasView::keyPressEvent(QKeyEvent *event)
{
    if (!annotationDoc) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers flags = flagsOf(*event);
    if (vantle_text_is_editing(annotationDoc)) {
        const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        if (arrow && (flags & ~Qt::ShiftModifier) == Qt::MetaModifier) {
            const uint8_t unit = event->key() == Qt::Key_Left ? CaretUnit::wordLeft : CaretUnit::wordRight;
            vantle_text_move_caret(annotationDoc, unit, flags.testFlag(Qt::ShiftModifier));
            return;
        }
        if (performControlKeyCommand(*event) || textKey(*event))
            return;
        QWidget::keyPressEvent(event);
        return;
    }
    if (plainKey(*event) || letterKey(*event))
        return;
    QWidget::keyPressEvent(event);
}

// The named keys; true when the key was one of them.
bool CanvasView::plainKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers flags = flagsOf(event);
    switch (event.key()) {
    case Qt::Key_Space:
        if (!event.isAutoRepeat())
            spaceHeld = true;
        return true;
    case Qt::Key_Escape:
        vantle_doc_handle_escape(annotationDoc);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!vantle_doc_is_cropping(annotationDoc))
            return false;
        const bool wasEditing = vantle_text_is_editing(annotationDoc);
        const bool applied = vantle_doc_apply_crop(annotationDoc);
        if (wasEditing && !vantle_text_is_editing(annotationDoc))
            discardMarkedText();
        if (applied)
            syncBaseImageToCrop();
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        vantle_doc_delete_selection(annotationDoc);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const float step = flags.testFlag(Qt::ShiftModifier) ? 10.0f : 1.0f;
        const float dx = event.key() == Qt::Key_Left ? -step : event.key() == Qt::Key_Right ? step : 0;
        const float dy = event.key() == Qt::Key_Up ? -step : event.key() == Qt::Key_Down ? step : 0;
        vantle_doc_nudge_selection(annotationDoc, dx, dy);
        return true;
    }
    default:
        break;
    }
    if (flags == Qt::ShiftModifier && !capsLockOn(event)) {
        if (const auto digit = mainRowDigit(event)) {
            if (*digit == mainRowZero)
                zoomToActualSize();
            else
                zoomToFit();
            return true;
        }
    }
    return false;
}

// The letter commands; true when the key ran one (or was one swallowed as a repeat).
bool CanvasView::letterKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers flags = flagsOf(event);
    const bool caps = capsLockOn(event);
    if (flags.testFlag(Qt::MetaModifier) && performControlKeyCommand(event))
        return true;
    const char letter = latinLetterOf(event.key());
    if (!letter)
        return false;
    const bool plain = flags == Qt::NoModifier && !caps;
    const bool repeat = event.isAutoRepeat();
    if (plain) {
        if (const auto tool = ToolState::toolForKey(letter)) {
            selectTool(*tool);
            return true;
        }
        if (letter == 'k') {
            beginCropFromKey();
            return true;
        }
    }
    if ((flags & ~Qt::ShiftModifier) == Qt::NoModifier && !caps) {
        const int step = flags.testFlag(Qt::ShiftModifier) ? -1 : 1;
        switch (letter) {
        case 'c':
            stepColorRing(step);
            return true;
        case 'i':
            if (!repeat)
                step < 0 ? openColorPanel() : pickColorFromScreen();
            return true;
        case 's':
            if (!repeat && toolState) {
                if (toolState->styleKind() == ToolState::StyleKind::Text)
                    stepFontSize(step);
                else if (!toolState->fillHidesWidth())
                    stepStrokeWidth(step);
            }
            return true;
        case 'f':
            if (!repeat)
                stepFontOrFill(step);
            return true;
        case 'j':
            if (!repeat)
                stepTextAlign(step);
            return true;
        default:
            break;
        }
    }
    if (plain && letter == 'h') {
        if (!repeat)
            toggleShadow();
        return true;
    }
    if (plain && letter == 'd') {
        toggleDebugOverlay();
        return true;
    }
    return false;
}

void CanvasView::keyReleaseEvent(QKeyEvent *event)
{
    // X11 sends each auto-repeat as a release and a press, both marked; only the real release lets go. Qt marks
    // the pair only when both are queued together, so on a busy desktop an unmarked release is checked against
    // the keyboard itself.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (!services.keyState || !services.keyState->isKeyDown(vantle::platform::KeyState::spaceBar))
            spaceHeld = false;
        return;
    }
    QWidget::keyReleaseEvent(event);
}

bool CanvasView::performControlKeyCommand(const QKeyEvent &event)
{
    if (!annotationDoc)
        return false;
    uint64_t location = 0;
    uint64_t length = 0;
    const bool marked = vantle_text_is_editing(annotationDoc)
        && vantle_text_get_marked_range(annotationDoc, &location, &length) && length > 0;
    const auto command = ControlKeyCommand::make(event.key(), event.modifiers(), capsLockOn(event), marked);
    if (!command)
        return false;
    return runControlKeyCommand(*command, event.isAutoRepeat());
}

bool CanvasView::runControlKeyCommand(const ControlKeyCommand &command, bool repeat)
{
    using Kind = ControlKeyCommand::Kind;
    if (repeat && command.kind != Kind::ColorRing)
        return true;
    switch (command.kind) {
    case Kind::ColorRing:
        stepColorRing(command.step);
        break;
    case Kind::Size:
        if (toolState && toolState->styleKind() == ToolState::StyleKind::Text)
            stepFontSize(command.step);
        else
            stepStrokeWidth(command.step);
        break;
    case Kind::FontOrFill:
        stepFontOrFill(command.step);
        break;
    case Kind::Align:
        stepTextAlign(command.step);
        break;
    case Kind::Shadow:
        toggleShadow();
        break;
    case Kind::Eyedropper:
        pickColorFromScreen();
        break;
    case Kind::ColorPanel:
        openColorPanel();
        break;
    case Kind::Crop:
        beginCropFromKey();
        break;
    case Kind::Tool:
        selectTool(command.tool);
        break;
    }
    return true;
}

void CanvasView::undoOrRedo(bool redo)
{
    if (!annotationDoc)
        return;
    if (vantle_text_is_editing(annotationDoc))
        vantle_text_commit(annotationDoc);
    if (redo)
        vantle_doc_redo(annotationDoc);
    else
        vantle_doc_undo(annotationDoc);
    syncBaseImageToCrop();
}

// The canvas's command for a key equivalent, or none to leave the key to whoever has the focus.
std::function<void()> CanvasView::keyEquivalent(const QKeyEvent &event)
{
    if (!annotationDoc)
        return {};
    const bool fieldFocused = isTextField(QApplication::focusWidget());
    if (std::function<void()> action = clipboardEquivalent(event, fieldFocused))
        return action;
    const Qt::KeyboardModifiers flags = flagsOf(event);
    if (!(flags & (Qt::ControlModifier | Qt::MetaModifier)))
        return {};
    const QPointer<CanvasView> view(this);
    if (flags == Qt::ControlModifier) {
        if (const auto digit = zoomKeyDigit(event)) {
            if (*digit == mainRowOne)
                return [view] { view->zoomToActualSize(); };
            return [view] { view->zoomToFit(); };
        }
    }
    const bool editing = vantle_text_is_editing(annotationDoc);
    if (!fieldFocused) {
        uint64_t location = 0;
        uint64_t length = 0;
        const bool marked =
            editing && vantle_text_get_marked_range(annotationDoc, &location, &length) && length > 0;
        if (const auto command = ControlKeyCommand::make(event.key(), event.modifiers(), capsLockOn(event), marked)) {
            const bool repeat = event.isAutoRepeat();
            return [view, command = *command, repeat] { view->runControlKeyCommand(command, repeat); };
        }
    }
    const int key = event.key();
    const bool ctrl = flags == Qt::ControlModifier;
    const bool ctrlShift = flags == (Qt::ControlModifier | Qt::ShiftModifier);
    if (key == Qt::Key_Z && (ctrl || ctrlShift)) {
        if (fieldFocused)
            return {};
        return [view, redo = ctrlShift] { view->undoOrRedo(redo); };
    }
    if (editing) {
        if (ctrl && key == Qt::Key_A)
            return [view] { vantle_text_select_all(view->annotationDoc); };
        return {};
    }
    if (ctrl && key == Qt::Key_D)
        return [view] { vantle_doc_duplicate_selection(view->annotationDoc); };
    return reorderEquivalent(event, flags);
}

// Copy, Cut and Paste by the desktop's keys (Ctrl+C, Ctrl+X, Ctrl+V, and Ctrl+Insert, Shift+Delete, Shift+Insert):
// there is no Edit menu to carry them. A focused text field keeps them; Cut is taken only when there is a
// selection to cut, so Shift+Delete otherwise stays a delete.
std::function<void()> CanvasView::clipboardEquivalent(const QKeyEvent &event, bool fieldFocused)
{
    if (fieldFocused)
        return {};
    const QPointer<CanvasView> view(this);
    if (event.matches(QKeySequence::Copy))
        return [view] { view->copy(); };
    if (event.matches(QKeySequence::Paste))
        return [view] { view->paste(); };
    if (event.matches(QKeySequence::Cut) && selectedText())
        return [view] { view->cut(); };
    return {};
}

// Ctrl+] and Ctrl+[ by the symbol the key types unshifted, so Shift may be added; where "]" needs AltGr (or
// Alt), the key as typed with it counts as well.
std::function<void()> CanvasView::reorderEquivalent(const QKeyEvent &event, Qt::KeyboardModifiers flags)
{
    const QPointer<CanvasView> view(this);
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const bool optionVariant = flags.testFlag(Qt::AltModifier) || event.modifiers().testFlag(Qt::GroupSwitchModifier);
    char32_t symbol = bracketOf(event);
    Qt::KeyboardModifiers held = flags;
    if (symbol != U']' && symbol != U'[' && optionVariant) {
        symbol = event.key() == Qt::Key_BracketRight ? U']' : event.key() == Qt::Key_BracketLeft ? U'[' : 0;
        held = flags & ~Qt::AltModifier;
    }
    if (held != Qt::ControlModifier && held != ctrlShift)
        return {};
    const bool shift = held == ctrlShift;
    if (symbol == U']')
        return shift ? std::function<void()>([view] { vantle_doc_bring_to_front(view->annotationDoc); })
                     : std::function<void()>([view] { vantle_doc_bring_forward(view->annotationDoc); });
    if (symbol == U'[')
        return shift ? std::function<void()>([view] { vantle_doc_send_to_back(view->annotationDoc); })
                     : std::function<void()>([view] { vantle_doc_send_backward(view->annotationDoc); });
    return {};
}
