// Text input of the canvas while a text box is edited: the input method's preedit (the marked text) and commits,
// its queries, the keys that move, select and delete inside the box, typed text that arrives as key events when
// no input method runs, the clipboard actions (copy, cut, paste, select all) with their cues, and the rule for a
// focus loss mid-edit. The engine owns the text, caret, selection and marked text; positions are UTF-16 units.
#include "CanvasView.h"

#include "ClipboardCue.h"
#include "CaretUnit.h"
#include "ControlKeyCommand.h"
#include "PasteText.h"
#include "ToolState.h"

#include "platform/Clipboard.h"
#include "platform/Log.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaEnum>
#include <algorithm>

namespace {

// The engine's "no range": the marked text if any, else the selection.
constexpr uint64_t noRange = ~uint64_t(0);
constexpr char16_t lineFeed = 10;

struct CaretKey {
    QKeySequence::StandardKey key;
    uint8_t unit;
    bool extend;
};

// Linux conventions, as Qt's key bindings give them: Home and End for the line, Ctrl with the arrows for words,
// Ctrl with Home and End for the whole text, Shift to extend.
constexpr CaretKey caretKeys[] = {
    {QKeySequence::MoveToPreviousChar, CaretUnit::left, false},
    {QKeySequence::MoveToNextChar, CaretUnit::right, false},
    {QKeySequence::SelectPreviousChar, CaretUnit::left, true},
    {QKeySequence::SelectNextChar, CaretUnit::right, true},
    {QKeySequence::MoveToPreviousLine, CaretUnit::up, false},
    {QKeySequence::MoveToNextLine, CaretUnit::down, false},
    {QKeySequence::SelectPreviousLine, CaretUnit::up, true},
    {QKeySequence::SelectNextLine, CaretUnit::down, true},
    {QKeySequence::MoveToStartOfLine, CaretUnit::lineStart, false},
    {QKeySequence::MoveToEndOfLine, CaretUnit::lineEnd, false},
    {QKeySequence::SelectStartOfLine, CaretUnit::lineStart, true},
    {QKeySequence::SelectEndOfLine, CaretUnit::lineEnd, true},
    {QKeySequence::MoveToPreviousWord, CaretUnit::wordLeft, false},
    {QKeySequence::MoveToNextWord, CaretUnit::wordRight, false},
    {QKeySequence::SelectPreviousWord, CaretUnit::wordLeft, true},
    {QKeySequence::SelectNextWord, CaretUnit::wordRight, true},
    {QKeySequence::MoveToStartOfDocument, CaretUnit::textStart, false},
    {QKeySequence::MoveToEndOfDocument, CaretUnit::textEnd, false},
    {QKeySequence::SelectStartOfDocument, CaretUnit::textStart, true},
    {QKeySequence::SelectEndOfDocument, CaretUnit::textEnd, true},
};

constexpr Qt::KeyboardModifiers typingBlockModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::u16string unitsOf(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

// Every CR LF, then every remaining CR, becomes LF: a commit inserts lines as the box keeps them.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(lineFeed));
    return text;
}

// Text a key types: printable characters only, so Tab, Return, Backspace and the like never arrive as text.
bool isPrintable(const QString &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

}

bool CanvasView::isEditingText() const
{
    return annotationDoc && vantle_text_is_editing(annotationDoc);
}

bool CanvasView::hasMarkedText() const
{
    uint64_t location = 0;
    uint64_t length = 0;
    return isEditingText() && vantle_text_get_marked_range(annotationDoc, &location, &length) && length > 0;
}

std::pair<uint64_t, uint64_t> CanvasView::selectedRange() const
{
    uint64_t location = 0;
    uint64_t length = 0;
    if (isEditingText())
        vantle_text_get_selected_range(annotationDoc, &location, &length);
    return {location, length};
}

QString CanvasView::textSubstring(qint64 location, qint64 length) const
{
    if (!isEditingText())
        return {};
    const qint64 count = qint64(vantle_text_get_length(annotationDoc));
    const qint64 start = std::clamp<qint64>(location, 0, count);
    const qint64 taken = std::min(count - start, length);
    if (taken < 1)
        return {};
    std::u16string units(size_t(taken), u'\0');
    const uint64_t copied = vantle_text_get_utf16(annotationDoc, uint64_t(start), uint64_t(taken),
                                                  reinterpret_cast<uint16_t *>(units.data()));
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(std::min<uint64_t>(copied, taken)));
}

void CanvasView::insertUnits(const QString &text, uint64_t replaceLocation, uint64_t replaceLength)
{
    const std::u16string units = unitsOf(text);
    vantle_text_insert(annotationDoc, reinterpret_cast<const uint16_t *>(units.data()), units.size(), replaceLocation,
                       replaceLength);
}

// Each event states the whole composition: the old preedit goes first, then the commit (with its replacement,
// counted from where the preedit started: the marked text, else the caret) and then the new preedit.
void CanvasView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isEditingText()) {
        event->ignore();
        return;
    }
    event->accept();
    const uint16_t nothing = 0;
    if (hasMarkedText())
        vantle_text_set_marked(annotationDoc, &nothing, 0, 0, 0, noRange, 0);
    const qint64 origin = qint64(selectedRange().first);
    const bool hasReplacement = event->replacementLength() > 0;
    const QString commit = event->commitString();
    if (!commit.isEmpty() || hasReplacement) {
        const uint64_t location = uint64_t(std::max<qint64>(origin + event->replacementStart(), 0));
        insertUnits(withLineFeeds(commit), hasReplacement ? location : noRange,
                    hasReplacement ? uint64_t(event->replacementLength()) : 0);
    }
    const QString preedit = event->preeditString();
    if (!preedit.isEmpty()) {
        qint64 cursor = preedit.size();
        for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
            if (attribute.type == QInputMethodEvent::Cursor)
                cursor = std::clamp<qint64>(attribute.start, 0, preedit.size());
        }
        const std::u16string units = unitsOf(preedit);
        vantle_text_set_marked(annotationDoc, reinterpret_cast<const uint16_t *>(units.data()), units.size(),
                               uint64_t(cursor), 0, noRange, 0);
    }
    bumpRedraw();
}

QVariant CanvasView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const bool editing = isEditingText();
    if (query == Qt::ImEnabled)
        return editing;
    if (!editing)
        return QVariant();
    // The surrounding text leaves the marked text out, as the input method expects of its preedit.
    uint64_t markedLocation = 0;
    uint64_t markedLength = 0;
    const bool marked = vantle_text_get_marked_range(annotationDoc, &markedLocation, &markedLength) && markedLength;
    const auto [location, length] = selectedRange();
    switch (query) {
    case Qt::ImCursorRectangle: {
        VantleRect caret{};
        vantle_text_get_caret_rect(annotationDoc, &caret);
        return documentRectToView(QRectF(caret.x, caret.y, caret.w, caret.h)).toAlignedRect();
    }
    case Qt::ImSurroundingText: {
        const qint64 count = qint64(vantle_text_get_length(annotationDoc));
        if (!marked)
            return textSubstring(0, count);
        return textSubstring(0, qint64(markedLocation))
            + textSubstring(qint64(markedLocation + markedLength), count);
    }
    case Qt::ImCursorPosition:
        return qint64(marked ? markedLocation : location + length);
    case Qt::ImAnchorPosition:
        return qint64(marked ? markedLocation : location);
    case Qt::ImCurrentSelection:
        return selectedText().value_or(QString());
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// Input methods serve the canvas only while a box is edited, so the tool letters stay keys otherwise.
void CanvasView::syncInputMethodState()
{
    const bool editing = isEditingText();
    const bool changed = testAttribute(Qt::WA_InputMethodEnabled) != editing;
    if (changed)
        setAttribute(Qt::WA_InputMethodEnabled, editing);
    if (!hasFocus() || (!changed && !editing))
        return;
    QGuiApplication::inputMethod()->update(changed ? Qt::ImQueryAll
                                                   : Qt::ImCursorRectangle | Qt::ImCursorPosition
                                                         | Qt::ImAnchorPosition | Qt::ImSurroundingText);
}

void CanvasView::discardMarkedText()
{
    QGuiApplication::inputMethod()->reset();
}

// The keys inside an edited box; true when the key was one of them (Super letters and Tab are taken and do
// nothing).
bool CanvasView::textKey(const QKeyEvent &event)
{
    if (isControlLetterKey(event.key(), event.modifiers()))
        return true;
    for (const CaretKey &caret : caretKeys) {
        if (event.matches(caret.key)) {
            vantle_text_move_caret(annotationDoc, caret.unit, caret.extend);
            return true;
        }
    }
    const Qt::KeyboardModifiers held = event.modifiers() & (typingBlockModifiers | Qt::ShiftModifier);
    const bool ctrl = held == Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Backspace:
        if (ctrl)
            vantle_text_delete_word_backward(annotationDoc);
        else if (!(held & typingBlockModifiers))
            vantle_text_delete_backward(annotationDoc);
        return true;
    case Qt::Key_Delete:
        if (ctrl)
            vantle_text_delete_word_forward(annotationDoc);
        else if (!(held & typingBlockModifiers))
            vantle_text_delete_forward(annotationDoc);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(held & typingBlockModifiers))
            insertUnits(QString(QChar(lineFeed)), noRange, 0);
        return true;
    case Qt::Key_Escape:
        vantle_doc_handle_escape(annotationDoc);
        discardMarkedText();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (!(event.modifiers() & typingBlockModifiers) && isPrintable(event.text())) {
        insertUnits(event.text(), noRange, 0);
        return true;
    }
    return false;
}

std::optional<QString> CanvasView::selectedText() const
{
    const auto [location, length] = selectedRange();
    if (!isEditingText() || hasMarkedText() || length == 0)
        return std::nullopt;
    return textSubstring(qint64(location), qint64(length));
}

QRectF CanvasView::selectionRectInView() const
{
    if (!isEditingText())
        return {};
    const auto [location, length] = selectedRange();
    VantleRect rect{};
    if (length > 0)
        vantle_text_get_range_rect(annotationDoc, location, length, &rect);
    else
        vantle_text_get_caret_rect(annotationDoc, &rect);
    return documentRectToView(QRectF(rect.x, rect.y, rect.w, rect.h));
}

// The editor window says when its capture is ready; a canvas without that window goes by its own capture.
bool CanvasView::captureIsReady() const
{
    if (!annotationDoc || !toolState)
        return false;
    if (toolState->captureReady)
        return toolState->captureReady();
    return originalImage.has_value();
}

bool CanvasView::canCopy() const
{
    if (!captureIsReady())
        return false;
    return !isEditingText() || !hasMarkedText();
}

bool CanvasView::canPaste() const
{
    if (!services.clipboard || !captureIsReady())
        return false;
    if (!isEditingText()
        && (vantle_doc_is_cropping(annotationDoc) || vantle_doc_is_dragging(annotationDoc) || toolDragActive))
        return false;
    return PasteText::hasText(*services.clipboard);
}

void CanvasView::copy()
{
    if (!canCopy())
        return;
    const std::optional<QString> text = selectedText();
    services.log.write(QStringLiteral("[copy] %1 (editing=%2)")
                           .arg(text ? QStringLiteral("selected text") : QStringLiteral("image"),
                                isEditingText() ? QStringLiteral("true") : QStringLiteral("false")));
    if (text) {
        if (services.clipboard)
            services.clipboard->writeText(*text);
        clipboardCue().show(QStringLiteral("Copied"), selectionRectInView());
        return;
    }
    if (toolState && toolState->copyImage)
        toolState->copyImage();
}

void CanvasView::cut()
{
    const std::optional<QString> text = selectedText();
    if (!text || !services.clipboard)
        return;
    const QRectF where = selectionRectInView();
    services.clipboard->writeText(*text);
    vantle_text_delete_backward(annotationDoc);
    clipboardCue().show(QStringLiteral("Cut"), where);
}

void CanvasView::selectAll()
{
    if (isEditingText())
        vantle_text_select_all(annotationDoc);
}

void CanvasView::paste()
{
    if (!canPaste())
        return;
    if (!isEditingText()) {
        pasteOntoCanvas();
        return;
    }
    const std::optional<QString> text = PasteText::read(*services.clipboard);
    if (!text)
        return;
    vantle_text_unmark(annotationDoc);
    discardMarkedText();
    const auto [location, length] = selectedRange();
    const qint64 count = qint64(vantle_text_get_length(annotationDoc));
    const QString box = textSubstring(0, count);
    const PasteText::Cut cut =
        PasteText::fit(*text, unitsOf(box), qint64(location), qint64(location) + qint64(length));
    if (!cut.units.empty()) {
        vantle_text_insert(annotationDoc, reinterpret_cast<const uint16_t *>(cut.units.data()), cut.units.size(),
                           noRange, 0);
        QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
    } else if (!cut.truncated) {
        return;
    }
    clipboardCue().show(PasteText::cueText(PasteText::outcomeOf(cut)), selectionRectInView());
}

// The spot a paste without a point aims at: the pointer when it is over the canvas (or over its cue), else the
// middle of the visible image, with the box then kept inside the view.
std::pair<QPointF, bool> CanvasView::pasteSpot() const
{
    const QPoint pointer = QCursor::pos();
    const QWidget *under = QApplication::widgetAt(pointer);
    if (under && (under == this || (cue && under == cue->pill())))
        return {viewToDocument(mapFromGlobal(QPointF(pointer))), false};
    const QRectF visible = appliedCropWindow ? *appliedCropWindow
                                             : QRectF(0, 0, originalImage->width(), originalImage->height());
    return {visible.center(), true};
}

void CanvasView::pasteOntoCanvas(std::optional<QPointF> at)
{
    if (!canPaste() || !annotationDoc || !originalImage)
        return;
    const std::optional<QString> text = PasteText::read(*services.clipboard);
    const std::optional<PasteText::Prepared> prepared = text ? PasteText::prepare(*text) : std::nullopt;
    if (!prepared)
        return;
    const auto [spot, keepVisible] = at ? std::pair(viewToDocument(*at), false) : pasteSpot();
    const quint64 changeCount = services.clipboard->changeCount();
    const int step = PasteText::nextStep(pasteCascade, spot, changeCount);
    const QPointF point = spot + QPointF(1, 1) * (PasteText::cascadeOffset * step);
    const QByteArray utf8 = prepared->text.toUtf8();
    if (!vantle_doc_paste_text(annotationDoc, utf8.constData(), size_t(utf8.size()), float(point.x()),
                               float(point.y()), keepVisible))
        return;
    pasteCascade = PasteText::Cascade{spot, changeCount, step};
    const PasteText::Outcome outcome = prepared->truncated ? PasteText::Outcome::Truncated : PasteText::Outcome::Pasted;
    clipboardCue().show(PasteText::cueText(outcome), documentRectToView(QRectF(point, QSizeF(0, 0))));
}

ClipboardCue &CanvasView::clipboardCue()
{
    if (!cue)
        cue = new ClipboardCue(this, services.clock);
    return *cue;
}

// Keyboard focus leaving: a click on another control of the window keeps an edit open and the canvas takes the
// focus back; mid-edit, a popup (the text's context menu) changes nothing and anything else commits the edit.
void CanvasView::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    if (isEditingText() && reason != Qt::PopupFocusReason && !contextMenuUp) {
        const bool kept = reason == Qt::MouseFocusReason;
        services.log.write(QStringLiteral("[text] focus left the canvas mid-edit on %1 → %2")
                               .arg(QString::fromLatin1(QMetaEnum::fromType<Qt::FocusReason>().valueToKey(reason)),
                                    kept ? QStringLiteral("kept") : QStringLiteral("committed")));
        if (kept) {
            vantle_text_unmark(annotationDoc);
            discardMarkedText();
        } else {
            vantle_text_commit(annotationDoc);
            discardMarkedText();
        }
        bumpRedraw();
    }
    // The tool letters are what the window's keys are for, so a click on a button (a tool, the rail's "Fit")
    // leaves them here; a text field that took the click keeps them while it edits. The focus comes back at once,
    // not on the next turn of the event loop: a key typed right after the click may already wait in the same
    // batch of input. The focus change in progress allows this: it gives the clicked control no focus-in once the
    // focus has moved on.
    const QWidget *taker = QApplication::focusWidget();
    if (reason == Qt::MouseFocusReason && taker && taker != this && taker->window() == window()
        && !isTextField(taker)) {
        QWidget::focusOutEvent(event);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget::focusOutEvent(event);
}
