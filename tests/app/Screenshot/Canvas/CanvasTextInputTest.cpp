// Text input on the canvas with the real engine: input-method sequences, the keys inside a box, the clipboard
// actions with their log lines and cues, pastes at the pointer and elsewhere, and the focus rule mid-edit.
#include "CanvasInputBed.h"
#include "ClipboardCue.h"

#include <QApplication>
#include <QCursor>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Qt reports the Super (Windows) key as MetaModifier on Linux; on this platform ControlModifier is
// the real Ctrl key.
constexpr auto Super = Qt::MetaModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
// In document pixels. It has to go through viewPoint() before it can serve as the position of a
// mouse event.
const QPointF boxPoint(150, 150);

// Adds text editing helpers to the input bed. Keys, clicks and input-method events go through the
// canvas widget, while setText(), text(), selection() and marked() talk to the engine directly, so
// a test can drive one side and check the other. The direct helpers work on the box being edited,
// so beginEditing() comes first. All positions and lengths are UTF-16 units.
struct TextBed : CanvasInputBed {
    // Opens a box the way a user does, with a click of the text tool. The assertion at the end
    // returns only from this helper: a failure is reported, but the calling test runs on.
    void beginEditing(QPointF at = boxPoint)
    {
        view().selectTool(VantleToolText);
        mouse(QEvent::MouseButtonPress, viewPoint(at), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, viewPoint(at), Qt::LeftButton, Qt::NoButton, {}, true);
        settle(view());
        ASSERT_TRUE(vantle_text_is_editing(doc()));
    }

    // Sets the edited box's text, the caret at its end.
    void setText(const QString &text)
    {
        // Selecting everything first makes the insertion replace the old text. The all-ones
        // location with length 0 names no explicit range, so the text goes in at the current
        // selection.
        vantle_text_select_all(doc());
        vantle_text_insert(doc(), reinterpret_cast<const uint16_t *>(text.utf16()), uint64_t(text.size()),
                           ~uint64_t(0), 0);
    }

    QString text()
    {
        // The length is asked for first so that the buffer can be sized before the engine fills
        // it. uint16_t, char16_t and QChar are all 16 bits wide, which is what the casts rely on.
        const uint64_t length = vantle_text_get_length(doc());
        std::u16string units(length, u'\0');
        vantle_text_get_utf16(doc(), 0, length, reinterpret_cast<uint16_t *>(units.data()));
        return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(length));
    }

    // Location and length of the selection; a bare caret has length 0. The pair does not tell
    // which end moves: Shift+Left from 13 gives {12, 1}, the same as extending right from 12.
    std::pair<uint64_t, uint64_t> selection()
    {
        uint64_t location = 0;
        uint64_t length = 0;
        vantle_text_get_selected_range(doc(), &location, &length);
        return {location, length};
    }

    // The range of the open composition. Having none is nullopt, which keeps it apart from a
    // composition that starts at 0.
    std::optional<std::pair<uint64_t, uint64_t>> marked()
    {
        uint64_t location = 0;
        uint64_t length = 0;
        if (!vantle_text_get_marked_range(doc(), &location, &length))
            return std::nullopt;
        return std::pair(location, length);
    }

    // Sends a press and a release for each character, with the character as the text of the press.
    // Meant for ASCII, where the key codes below hold.
    void type(const QString &characters)
    {
        for (const QChar c : characters) {
            // Letters count from Key_A whatever their case: "H" becomes 'h' - 'a' = 7, so Key_H,
            // and the capital adds Shift. Other ASCII characters such as "!" have a Qt key code
            // equal to their own code.
            const int code = c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : c.unicode();
            press(code, c.isUpper() ? Shift : Qt::NoModifier, 0, 0, false, QString(c));
            release(code);
        }
    }

    // Sends one input-method event with a composition, a commit or both. replaceFrom is relative
    // and may be negative; replaceLength is the number of units that the commit replaces from
    // there.
    void inputMethod(const QString &preedit, int cursor, const QString &commit = {}, int replaceFrom = 0,
                     int replaceLength = 0)
    {
        QList<QInputMethodEvent::Attribute> attributes;
        // The cursor attribute gives the caret's place inside the composition. Its length of 1
        // keeps the caret visible; 0 would hide it. An empty composition has no place for a caret,
        // so it carries no attribute.
        if (!preedit.isEmpty())
            attributes.append({QInputMethodEvent::Cursor, cursor, 1});
        QInputMethodEvent event(preedit, attributes);
        event.setCommitString(commit, replaceFrom, replaceLength);
        // sendEvent() delivers before it returns, so the engine's state can be checked on the next
        // line.
        QApplication::sendEvent(canvas, &event);
    }

    // Asks the widget directly, so the answer depends neither on the focus nor on a running input
    // method.
    QVariant query(Qt::InputMethodQuery which) { return canvas->inputMethodQuery(which); }

    // A click as a widget gets it on X11: the press of a second click within the double-click time comes only
    // as a double-click event, a third one as a press again.
    void clicks(QPointF documentPoint, int count)
    {
        const QPointF at = viewPoint(documentPoint);
        for (int click = 1; click <= count; ++click) {
            const QEvent::Type press = click == 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
            mouse(press, at, Qt::LeftButton, Qt::LeftButton, {}, click > 1);
            mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, {}, true);
        }
    }

    // The middle of the characters in the range of the box being edited, in document pixels.
    QPointF middleOf(uint64_t location, uint64_t length)
    {
        // The engine gives the rectangle in document pixels, and clicks() converts to the view
        // itself. Take the point while the box is still being edited; it stays usable after the
        // edit ends.
        VantleRect rect{};
        vantle_text_get_range_rect(doc(), location, length, &rect);
        return QPointF(rect.x + rect.w / 2, rect.y + rect.h / 2);
    }

    // Keeps the order of the log, so a test can compare the whole list and notice an extra line as
    // well as a missing one.
    QStringList logLines(const QString &prefix)
    {
        QStringList lines;
        for (const QString &line : log.lines()) {
            if (line.startsWith(prefix))
                lines.append(line);
        }
        return lines;
    }

    // The cue is read through the pill's accessible name. Without a pill the result is an empty
    // string, so a test that must prove there is no cue checks pill() itself.
    QString cueText()
    {
        QWidget *pill = canvas->clipboardCue().pill();
        return pill ? pill->accessibleName() : QString();
    }

    // The text shapes of the scene, in order.
    QList<QJsonObject> texts()
    {
        QList<QJsonObject> found;
        for (const QJsonValue &shape : shapes()) {
            if (shape.toObject().value("kind").toString() == "text")
                found.append(shape.toObject());
        }
        return found;
    }
};

// The composition goes in at the caret: after "ab" it starts at 2, and a cursor of 1 inside "ka"
// puts the caret at 2 + 1 = 3. The next composition replaces the one before instead of adding to
// it. The two committed kana are one unit each, so the caret ends at 4.
TEST(CanvasTextInputTest, preeditThenCommit)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("ab");
    bed.inputMethod("ka", 1);
    EXPECT_EQ(bed.text(), "abka");
    EXPECT_EQ(bed.marked(), std::pair(uint64_t(2), uint64_t(2)));
    EXPECT_EQ(bed.selection(), std::pair(uint64_t(3), uint64_t(0)));
    bed.inputMethod("kan", 3);
    EXPECT_EQ(bed.text(), "abkan");
    bed.inputMethod({}, 0, QString::fromUtf8("かん"));
    EXPECT_EQ(bed.text(), QString::fromUtf8("abかん"));
    EXPECT_EQ(bed.marked(), std::nullopt);
    EXPECT_EQ(bed.selection(), std::pair(uint64_t(4), uint64_t(0)));
}

// An event with neither composition nor commit is how an input method cancels: "xyz" goes, and the
// text from before it stays.
TEST(CanvasTextInputTest, emptyPreeditWithoutCommitWithdrawsTheComposition)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("ab");
    bed.inputMethod("xyz", 3);
    bed.inputMethod({}, 0);
    EXPECT_EQ(bed.text(), "ab");
    EXPECT_EQ(bed.marked(), std::nullopt);
}

// Escape does not drop an open composition. Its characters become plain text, so "note " and "ni"
// are both in the committed shape.
TEST(CanvasTextInputTest, preeditThenEscapeCommitsTheEdit)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("note ");
    bed.inputMethod("ni", 2);
    bed.key(Qt::Key_Escape);
    EXPECT_FALSE(vantle_text_is_editing(bed.doc()));
    const QList<QJsonObject> texts = bed.texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].value("text").toString(), "note ni");
    // Nothing is edited now: the input method is switched off for the canvas.
    bed.settle(bed.view());
    EXPECT_FALSE(bed.view().testAttribute(Qt::WA_InputMethodEnabled));
}

// The six units are a, CR, LF, b, CR, c. A commit turns the CR LF pair into one line feed and the
// lone CR into another, leaving five units. A composition keeps all six, so the cursor offset 6
// and the marked length still count the units that the input method sent.
TEST(CanvasTextInputTest, lineBreaksOfACommitBecomeLineFeedsButAPreeditStaysAsItIs)
{
    const QString characters = QString("a") + QChar(13) + QChar(10) + "b" + QChar(13) + "c";
    TextBed bed;
    bed.beginEditing();
    bed.inputMethod({}, 0, characters);
    EXPECT_EQ(bed.text(), "a\nb\nc");
    bed.setText("");
    bed.inputMethod(characters, 6);
    EXPECT_EQ(bed.text(), characters);
    EXPECT_EQ(bed.marked(), std::pair(uint64_t(0), uint64_t(6)));
}

// Three replacements in a row on one box. In the first the caret is at 5, so -5 with length 1
// covers just the "h".
TEST(CanvasTextInputTest, replacementCountsFromThePreeditOrTheCaret)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("hello");
    bed.inputMethod({}, 0, "J", -5, 1);
    EXPECT_EQ(bed.text(), "Jello");
    // The caret follows the inserted text.
    EXPECT_EQ(bed.selection(), std::pair(uint64_t(1), uint64_t(0)));
    // With a composition at the end, the replacement counts from its start, and the composition goes.
    vantle_text_move_caret(bed.doc(), 7, false);
    // The composition starts at 5, after "Jello". The commit's -1 counts from that 5 and not from
    // the caret at 7, so it replaces the "o" at 4 and gives "Jelly".
    bed.inputMethod("zz", 2);
    bed.inputMethod({}, 0, "y", -1, 1);
    EXPECT_EQ(bed.text(), "Jelly");
    EXPECT_EQ(bed.marked(), std::nullopt);
    // A replacement before the start is clamped to it.
    bed.inputMethod({}, 0, "H", -50, 1);
    // Only the start is clamped, to 0. The length stays 1, so the "J" alone is replaced.
    EXPECT_EQ(bed.text(), "Helly");
}

// With no edit open, ImEnabled answers false and the other queries give an invalid QVariant, so an
// input method is not handed text or a caret that do not exist.
TEST(CanvasTextInputTest, queriesAnswerOnlyWhileEditing)
{
    TextBed bed;
    EXPECT_EQ(bed.query(Qt::ImEnabled), QVariant(false));
    for (const Qt::InputMethodQuery which :
         {Qt::ImCursorRectangle, Qt::ImSurroundingText, Qt::ImCursorPosition, Qt::ImAnchorPosition})
        EXPECT_FALSE(bed.query(which).isValid()) << which;
    EXPECT_FALSE(bed.view().testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(bed.view().selectedText(), std::nullopt);
    EXPECT_EQ(bed.view().selectionRectInView(), QRectF());
    // An input method event while nothing is edited changes nothing.
    const QJsonArray before = bed.shapes();
    bed.inputMethod({}, 0, "stray");
    EXPECT_EQ(bed.shapes(), before);

    bed.beginEditing();
    EXPECT_TRUE(bed.view().testAttribute(Qt::WA_InputMethodEnabled));
    bed.setText("hello world");
    // Extends the selection by one character to the left, twice: from the end at 11 back to 9,
    // which covers "ld".
    vantle_text_move_caret(bed.doc(), 0, true);
    vantle_text_move_caret(bed.doc(), 0, true);
    EXPECT_EQ(bed.query(Qt::ImEnabled), QVariant(true));
    EXPECT_EQ(bed.query(Qt::ImSurroundingText).toString(), "hello world");
    // The anchor is the lower end and the cursor the upper one, 9 and 11, although this selection
    // grew leftwards.
    EXPECT_EQ(bed.query(Qt::ImAnchorPosition).toLongLong(), 9);
    EXPECT_EQ(bed.query(Qt::ImCursorPosition).toLongLong(), 11);
    EXPECT_EQ(bed.query(Qt::ImCurrentSelection).toString(), "ld");
    const QRect caret = bed.query(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(caret.isValid());
    EXPECT_TRUE(bed.view().rect().contains(caret.center()));
    // A composition is left out of the surrounding text; the cursor sits where it starts.
    bed.inputMethod("ab", 2);
    // The composition took the place of the selected "ld", so "hello wor" is left around it and
    // the cursor answers 9, where "ab" begins.
    EXPECT_EQ(bed.query(Qt::ImSurroundingText).toString(), "hello wor");
    EXPECT_EQ(bed.query(Qt::ImCursorPosition).toLongLong(), 9);
}

// One row of the key table: the key with its modifiers, the text that the key event carries, and
// the text and selection expected afterwards.
struct KeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString typed;
    QString text;
    std::pair<uint64_t, uint64_t> selection;
};

// The start text is 13 units long: "one two" fills 0 to 6, the line feed is at 7 and "three"
// begins at 8. With the caret at 13, both Home and a word to the left land on 8, and a typed
// character moves the caret to 14.
TEST(CanvasTextInputTest, keyTable)
{
    const QString start = "one two\nthree";
    // Some keys bring text that must not go in as it is: Return carries a carriage return but adds
    // a line feed, Tab carries a tab and Ctrl+E the control character 5, and neither changes the
    // box.
    const KeyCase cases[] = {
        {"Left", Qt::Key_Left, {}, {}, start, {12, 0}},
        {"Shift+Left extends", Qt::Key_Left, Shift, {}, start, {12, 1}},
        {"Home is the line start", Qt::Key_Home, {}, {}, start, {8, 0}},
        {"Shift+Home selects to it", Qt::Key_Home, Shift, {}, start, {8, 5}},
        {"Ctrl+Left is a word", Qt::Key_Left, Ctrl, {}, start, {8, 0}},
        {"Ctrl+Home is the text start", Qt::Key_Home, Ctrl, {}, start, {0, 0}},
        {"Ctrl+Shift+Home selects everything before", Qt::Key_Home, Ctrl | Shift, {}, start, {0, 13}},
        {"Super+Left is a word too", Qt::Key_Left, Super, {}, start, {8, 0}},
        {"Backspace", Qt::Key_Backspace, {}, {}, "one two\nthre", {12, 0}},
        {"Ctrl+Backspace deletes a word", Qt::Key_Backspace, Ctrl, {}, "one two\n", {8, 0}},
        {"Return adds a line", Qt::Key_Return, {}, "\r", start + "\n", {14, 0}},
        {"keypad Enter adds a line", Qt::Key_Enter, Qt::KeypadModifier, "\r", start + "\n", {14, 0}},
        {"Tab does nothing", Qt::Key_Tab, {}, "\t", start, {13, 0}},
        {"Super+E does nothing", Qt::Key_E, Super, "e", start, {13, 0}},
        {"Ctrl+E does nothing", Qt::Key_E, Ctrl, QString(QChar(5)), start, {13, 0}},
        {"Alt with a letter types nothing", Qt::Key_A, Alt, "a", start, {13, 0}},
        {"a letter types", Qt::Key_X, {}, "x", start + "x", {14, 0}},
        {"a space types", Qt::Key_Space, {}, " ", start + " ", {14, 0}},
        {"Shift with a letter types it", Qt::Key_Q, Shift, "Q", start + "Q", {14, 0}},
    };
    TextBed bed;
    bed.beginEditing();
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Puts back the text and the caret at 13, so a row does not depend on the one before
        // although all share one open edit. The check for an open edit below shows that no key in
        // the table ends it.
        bed.setText(start);
        bed.press(row.key, row.modifiers, 0, 0, false, row.typed);
        bed.release(row.key, row.modifiers);
        EXPECT_TRUE(vantle_text_is_editing(bed.doc()));
        EXPECT_EQ(bed.text(), row.text);
        EXPECT_EQ(bed.selection(), row.selection);
    }
}

// Runs each tool against a point on a glyph and a point in the gap. Character 0 is the "A";
// character 4 lies in the run of spaces, where there is no ink to hit.
TEST(CanvasTextInputTest, aDoubleClickOnABoxEditsThatBoxWithEitherToolOnOrBetweenItsGlyphs)
{
    const QString written = "AB      CD";
    struct Row {
        const char *why;
        VantleTool tool;
        uint64_t character;
    };
    const Row rows[] = {
        {"the arrow tool on a glyph", VantleToolArrow, 0},
        {"the arrow tool between the glyphs", VantleToolArrow, 4},
        {"the text tool on a glyph", VantleToolText, 0},
        // Its first click makes a new empty box over the one clicked; the second must leave it for the box.
        {"the text tool between the glyphs", VantleToolText, 4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        TextBed bed;
        bed.beginEditing();
        bed.setText(written);
        // Measured before Escape, because the range can be asked for only while the box is being
        // edited.
        const QPointF at = bed.middleOf(row.character, 1);
        bed.key(Qt::Key_Escape);
        ASSERT_FALSE(vantle_text_is_editing(bed.doc()));
        bed.view().selectTool(row.tool);
        bed.clicks(at, 2);
        ASSERT_TRUE(vantle_text_is_editing(bed.doc()));
        EXPECT_EQ(bed.text(), written) << "another box is being edited";
        // Letters now go into the box; before, "o" chose the ellipse.
        bed.type("o");
        EXPECT_EQ(bed.text().count('o'), 1);
        // The tool is held both by the shell's tools and by the engine's document. Typing "o" must
        // leave both on the row's tool.
        EXPECT_EQ(bed.tools.tool(), row.tool);
        EXPECT_EQ(vantle_doc_get_tool(bed.doc()), row.tool);
        bed.key(Qt::Key_Escape);
        ASSERT_EQ(bed.texts().size(), 1) << "a stray box was left";
        // The length grows by exactly one, so the "o" replaced nothing: a double click that opens
        // a box leaves no word selected in it.
        EXPECT_EQ(bed.texts()[0].value("text").toString().size(), written.size() + 1);
    }
}

// Character 5 is the "w" of "two". Two clicks select 4 to 6, the word without its spaces, and
// three select all 13 units of the line.
TEST(CanvasTextInputTest, insideAnEditedBoxTwoClicksSelectAWordAndThreeTheLine)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("one two three");
    const QPointF onTwo = bed.middleOf(5, 1);
    bed.clicks(onTwo, 2);
    EXPECT_EQ(bed.selection(), std::pair(uint64_t(4), uint64_t(3)));
    // The same text again, so the point still lies on the "w", while the selection of the first
    // round is gone.
    bed.setText("one two three");
    bed.clicks(onTwo, 3);
    EXPECT_EQ(bed.selection(), std::pair(uint64_t(0), uint64_t(13)));
}

// Delete at the text start takes only the "a". Ctrl+Delete then takes the rest of the word,
// "lpha", and stops before the space.
TEST(CanvasTextInputTest, homeThenDeleteAndCtrlDelete)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("alpha beta");
    bed.key(Qt::Key_Home, Ctrl);
    bed.key(Qt::Key_Delete);
    EXPECT_EQ(bed.text(), "lpha beta");
    bed.key(Qt::Key_Delete, Ctrl);
    EXPECT_EQ(bed.text(), " beta");
}

// The whole path by keys alone. The result is read from the committed shape in the scene, where
// Return's carriage return is stored as a line feed.
TEST(CanvasTextInputTest, typedHelloReturnWorldEscapeMakesTwoLines)
{
    TextBed bed;
    bed.beginEditing();
    bed.type("Hello");
    bed.press(Qt::Key_Return, {}, 0, 0, false, "\r");
    bed.type("World");
    bed.key(Qt::Key_Escape);
    const QList<QJsonObject> texts = bed.texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].value("text").toString(), "Hello\nWorld");
}

// What Ctrl+C copies depends on the state: the selected text if there is any, otherwise the image,
// whether or not a box is being edited.
TEST(CanvasTextInputTest, copyAndCutOfSelectedTextAndOfTheImage)
{
    TextBed bed;
    int imageCopies = 0;
    // Counts the calls instead of copying an image, so the test sees which of the two copies ran.
    bed.tools.copyImage = [&] { ++imageCopies; };
    bed.beginEditing();
    bed.setText("Hello World");
    // The caret is at the end of a single line, so Shift+Home selects all of it.
    bed.key(Qt::Key_Home, Shift);
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(bed.clipboard.plainText(), QString("Hello World"));
    EXPECT_EQ(bed.cueText(), "Copied");
    EXPECT_EQ(imageCopies, 0);

    // A caret without a selection copies the image.
    bed.key(Qt::Key_End);
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(imageCopies, 1);

    // Cut removes the selection, with its cue where the selection was.
    vantle_text_move_caret(bed.doc(), 8, true);
    // Read before the cut, since the selection and its rectangle are gone afterwards. The pill's
    // position is then compared with a placement worked out from this rectangle.
    const QRectF selected = bed.view().selectionRectInView();
    bed.key(Qt::Key_X, Ctrl);
    EXPECT_EQ(bed.text(), "Hello ");
    EXPECT_EQ(bed.clipboard.plainText(), QString("World"));
    EXPECT_EQ(bed.cueText(), "Cut");
    QWidget *pill = bed.view().clipboardCue().pill();
    EXPECT_EQ(pill->pos(), ClipboardCue::placement(selected, QSizeF(pill->size()), QRectF(bed.view().rect())).toPoint());

    // Not editing: the image.
    bed.key(Qt::Key_Escape);
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(imageCopies, 2);
    // One line for each copy, with the editing state at that moment. The cut adds no line under
    // this prefix.
    EXPECT_EQ(bed.logLines("[copy]"), (QStringList{"[copy] selected text (editing=true)", "[copy] image (editing=true)",
                                                   "[copy] image (editing=false)"}));
}

// Copying is refused in two states: before the capture is ready, and while a composition is open.
// A refused copy neither runs copyImage nor writes a log line.
TEST(CanvasTextInputTest, copyWaitsForTheCaptureAndForTheComposition)
{
    TextBed bed;
    int imageCopies = 0;
    bed.tools.copyImage = [&] { ++imageCopies; };
    bool ready = false;
    // Holds the flag by reference, so setting it to true later changes what the canvas is told.
    bed.tools.captureReady = [&] { return ready; };
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(imageCopies, 0);
    EXPECT_FALSE(bed.view().canCopy());
    ready = true;
    bed.beginEditing();
    bed.setText("word");
    bed.inputMethod("ka", 2);
    EXPECT_FALSE(bed.view().canCopy());
    bed.key(Qt::Key_C, Ctrl);
    EXPECT_EQ(imageCopies, 0);
    EXPECT_TRUE(bed.logLines("[copy]").isEmpty());
}

// Pasted text is adapted on its way in: the tab becomes four spaces and CR LF one line feed.
TEST(CanvasTextInputTest, pasteIntoTheBoxAndItsCues)
{
    TextBed bed;
    bed.beginEditing();
    bed.setText("start ");
    bed.clipboard.writeText("a\tb\r\nc");
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.text(), "start a    b\nc");
    EXPECT_EQ(bed.cueText(), "Pasted");

    // Shift+Insert pastes too; the selection is replaced.
    vantle_text_select_all(bed.doc());
    bed.clipboard.writeText("new");
    bed.key(Qt::Key_Insert, Shift);
    EXPECT_EQ(bed.text(), "new");

    // A box holds at most 10,000 units. With 9,990 in it, 10 of the 20 pasted ones fit and the cue
    // says that the text was cut. The next paste finds no room at all, which changes nothing and
    // has a cue of its own.
    bed.setText(QString("x").repeated(9990));
    bed.clipboard.writeText(QString("p").repeated(20));
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.text().size(), 10000);
    EXPECT_EQ(bed.cueText(), "Pasted first 10,000 characters");
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.text().size(), 10000);
    EXPECT_EQ(bed.cueText(), "Text box is full");

    // A composition ends before the paste.
    bed.setText("ab");
    // The paste keeps the composed "zz" as plain text and goes in after it, which gives "abzz!".
    bed.inputMethod("zz", 2);
    bed.clipboard.writeText("!");
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.marked(), std::nullopt);
    EXPECT_EQ(bed.text(), "abzz!");
}

TEST(CanvasTextInputTest, copiedFilesAreNeverPasted)
{
    TextBed bed;
    // Copied files come as a list of addresses with the path as plain text beside it. The list
    // alone rules out a paste, even though there is text that could be taken, both on the canvas
    // and inside a box.
    bed.clipboard.writeForms({{"text/uri-list", "file:///tmp/a.png\r\n"}, {"text/plain", "/tmp/a.png"}});
    EXPECT_FALSE(bed.view().canPaste());
    const QJsonArray before = bed.shapes();
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.shapes(), before);
    bed.beginEditing();
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_EQ(bed.text(), "");
}

TEST(CanvasTextInputTest, pasteAtThePointerCascadesAndRestartsAfterANewCopy)
{
    TextBed bed;
    bed.view().selectTool(VantleToolArrow);
    bed.clipboard.writeText("label");
    const QPointF spot(200, 120);
    // The global position is rounded to whole pixels. The assertion below makes sure that the
    // canvas is really the widget under the pointer, which this test depends on.
    QCursor::setPos(bed.view().mapToGlobal(bed.viewPoint(spot).toPoint()));
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos()), &bed.view());
    // Read back from the pointer instead of using the wished spot, so the rounding above does not
    // count against the 0.01 tolerance.
    const QPointF aimed = bed.view().viewToDocument(bed.view().mapFromGlobal(QCursor::pos()));
    for (int paste = 0; paste < 3; ++paste)
        bed.key(Qt::Key_V, Ctrl);
    bed.clipboard.writeText("label");
    bed.key(Qt::Key_V, Ctrl);
    const QList<QJsonObject> texts = bed.texts();
    ASSERT_EQ(texts.size(), 4);
    // Each repeated paste at the same place moves on by 10 document pixels. The fourth starts
    // again at 0 although the copied text is the same: a new write to the clipboard is enough, its
    // content does not matter.
    const double offsets[] = {0, 10, 20, 0};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(texts[index].value("text").toString(), "label");
        EXPECT_NEAR(texts[index].value("x").toDouble(), aimed.x() + offsets[index], 0.01);
    }
    EXPECT_EQ(bed.cueText(), "Pasted");
    // The pill stands above the box's point; a paste with the pointer over the pill still counts as over the
    // canvas.
    QWidget *pill = bed.view().clipboardCue().pill();
    ASSERT_TRUE(pill);
    QCursor::setPos(pill->mapToGlobal(pill->rect().center()));
    bed.key(Qt::Key_V, Ctrl);
    ASSERT_EQ(bed.texts().size(), 5);
    // No offset here: the pointer is at a new place, so the box goes exactly to it and the row of
    // shifted pastes does not continue.
    EXPECT_NEAR(bed.texts()[4].value("x").toDouble(),
                bed.view().viewToDocument(bed.view().mapFromGlobal(QCursor::pos())).x(), 0.01);
}

TEST(CanvasTextInputTest, pasteWithThePointerOutsideGoesToTheMiddleOfTheImage)
{
    TextBed bed;
    bed.clipboard.writeText("centred");
    // 200 pixels to the left of and above the window's corner, so the pointer is over no part of
    // the canvas.
    QCursor::setPos(bed.window->mapToGlobal(QPoint(-200, -200)));
    bed.key(Qt::Key_V, Ctrl);
    const QList<QJsonObject> texts = bed.texts();
    ASSERT_EQ(texts.size(), 1);
    // The box is centred on the image's middle (600 × 400).
    const double x = texts[0].value("x").toDouble();
    const double width = texts[0].value("box_w").toDouble();
    EXPECT_NEAR(x + width / 2, 300, 1);
    EXPECT_EQ(bed.cueText(), "Pasted");
}

TEST(CanvasTextInputTest, pasteOntoTheCanvasIsRefusedWhileCroppingOrWithoutText)
{
    TextBed bed;
    bed.clipboard.writeText("  \n\t ");
    // The clipboard does hold text, so pasting is offered. That the text is only white space comes
    // out in the paste itself, which then makes no box and shows no cue.
    EXPECT_TRUE(bed.view().canPaste());
    bed.key(Qt::Key_V, Ctrl);
    EXPECT_TRUE(bed.texts().isEmpty());
    EXPECT_EQ(bed.view().clipboardCue().pill(), nullptr);
    bed.clipboard.writeText("text");
    bed.view().beginCropFromKey();
    EXPECT_FALSE(bed.view().canPaste());
    // Called directly, past the key handling: the refusal while cropping holds here too, not just
    // in canPaste().
    bed.view().pasteOntoCanvas(QPointF(100, 100));
    EXPECT_TRUE(bed.texts().isEmpty());
}

// Three ways of losing the focus during an edit: a mouse click elsewhere keeps the edit and brings
// the focus back, a popup leaves it alone, and Tab commits it.
TEST(CanvasTextInputTest, focusLeavingMidEditKeptCommittedOrUntouched)
{
    TextBed bed;
    auto *button = new QPushButton("beside", bed.window.get());
    bed.window->layout()->addWidget(button);
    button->show();
    bed.beginEditing();
    bed.setText("kept");

    button->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(vantle_text_is_editing(bed.doc()));
    // The focus comes back through the event loop, so the test has to wait for it before typing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bed.view().hasFocus(); }, 2000));
    bed.type("!");
    EXPECT_EQ(bed.text(), "kept!");

    // A focus event made by hand: the canvas sees the popup reason, while the real focus stays
    // where it is.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&bed.view(), &popup);
    EXPECT_TRUE(vantle_text_is_editing(bed.doc()));

    button->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(vantle_text_is_editing(bed.doc()));
    // value(0) gives an empty object if there is no text shape, so a lost box fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(bed.texts().value(0).value("text").toString(), "kept!");
    // The popup in between writes no line.
    EXPECT_EQ(bed.logLines("[text] focus left"),
              (QStringList{"[text] focus left the canvas mid-edit on MouseFocusReason → kept",
                           "[text] focus left the canvas mid-edit on TabFocusReason → committed"}));
}

// Without an edit as well: a button clicked in the window gives the keys back to the canvas, so a tool letter
// chooses a tool next; a text field clicked keeps them for its own text.
TEST(CanvasTextInputTest, aClickedButtonLeavesTheKeysWithTheCanvasAndATextFieldKeepsThem)
{
    TextBed bed;
    auto *button = new QPushButton("Fit", bed.window.get());
    auto *field = new QLineEdit(bed.window.get());
    bed.window->layout()->addWidget(button);
    bed.window->layout()->addWidget(field);
    button->show();
    field->show();
    bed.view().selectTool(VantleToolArrow);
    // The canvas must have the focus to begin with, otherwise the wait after the button takes it
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bed.view().hasFocus(); }, 2000));

    button->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bed.view().hasFocus(); }, 2000)) << "the button kept the keys";
    bed.key(Qt::Key_R);
    EXPECT_EQ(bed.tools.tool(), VantleToolRectangle);

    field->setFocus(Qt::MouseFocusReason);
    // The focus is given back to the canvas later, from the event loop. These two passes give that
    // a chance to happen, so the next check shows that the field keeps the focus and not merely
    // that nothing has run yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
    bed.press(Qt::Key_O, {}, 0, 0, false, QStringLiteral("o"));
    bed.release(Qt::Key_O);
    EXPECT_EQ(field->text(), "o");
    EXPECT_EQ(bed.tools.tool(), VantleToolRectangle);
}

}

namespace {

// A paste far over the limit, once as a new box and once into an open one.
TEST(CanvasTextInputTest, fiftyMegabytesPasteTheirFirstTenThousandUnits)
{
    TextBed bed;
    // The phrase is 11 bytes long; 4,766,254 repeats make 52,428,794 bytes, just under 50 MiB.
    const QByteArray huge = QByteArray("many words ").repeated(50 * 1024 * 1024 / 11);
    bed.clipboard.writeForms({{"text/plain;charset=utf-8", huge}});
    bed.view().pasteOntoCanvas(bed.viewPoint(QPointF(100, 100)));
    const QList<QJsonObject> texts = bed.texts();
    ASSERT_EQ(texts.size(), 1);
    const qsizetype length = texts[0].value("text").toString().size();
    // A new box may end a little short of the limit, so 9,981 to 10,000 units are accepted. The
    // paste into an open box below must reach 10,000 exactly.
    EXPECT_LE(length, 10000);
    EXPECT_GT(length, 9980);
    EXPECT_EQ(bed.cueText(), "Pasted first 10,000 characters");

    // Into a box: as much as the box has room for.
    vantle_doc_undo(bed.doc());
    // The undo took the pasted box away, so this click starts a new one. "box " uses 4 units,
    // which leaves room for 9,996 of the text still on the clipboard.
    bed.beginEditing();
    bed.setText("box ");
    bed.key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(bed.text().size(), 10000);
    EXPECT_EQ(bed.cueText(), "Pasted first 10,000 characters");
}

}
