// Editing a text shape over UTF-16: replacement and composition, deletion, caret moves over
// laid-out (wrapped) lines, selection by point and the geometry of carets and ranges.
#include "annotation/document/text_edit_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "fixed_advance_measure.h"
#include "test_shapes.h"

namespace vantle::annotation {
namespace {

using testing::fixed_advance_measure;
using testing::text_at;

// Advance 10 and lines 10 high. "aaaa bbbb cccc" in a box fixed at 50 wraps after each space:
// lines [0, 5), [5, 10), [10, 14].
constexpr char16_t kWrapped[] = u"aaaa bbbb cccc";

// Holds a history with one text shape under edit, and the edit state working on it. Tests change
// the text through edit() and then compare text(), the state's own UTF-16, with stored(), the
// UTF-8 in the history's shape, to see what was written back.
class TextEditTest : public ::testing::Test {
 protected:
  // Adds the text shape inside an open history edit, as the editor does before editing.
  void open(const std::string& text, float box_w = 0, bool sized = false) {
    // With sized false the box follows the text; with sized true, box_w is the fixed width at
    // which lines wrap.
    TextShape shape = text_at(0, 0, text);
    shape.box_w = box_w;
    shape.sized = sized;
    history_.begin_edit();
    id_ = history_.mutable_current().add_shape(shape, {255, 255, 255, 255}, 1);
    // Replaces any earlier state, so a test may call open() again in a loop. The earlier shape
    // stays in the history, but id_ now names the new one.
    edit_.emplace(history_, id_, fixed_advance_measure, nullptr);
  }
  void open_wrapped() {
    // The 14 leaves out the terminator. Narrowing unit by unit works because the text is plain
    // ASCII.
    open(std::string(kWrapped, kWrapped + 14), 50, true);
  }
  TextEditState& edit() { return *edit_; }
  // Needs the shape to be present in the history, as the lookup gives null for an absent id.
  std::string stored() const {
    return history_.current().find_shape(id_)->kind.as<TextShape>()->text;
  }
  std::u16string text() const { return std::u16string(edit_->text()); }
  // Steps right from the start until the caret reaches the offset, as a user would.
  void place_caret(size_t offset) {
    // Going to the start without extending also drops any selection. The offset must be a caret
    // position within the text: the steps go by whole characters, so an offset inside a surrogate
    // pair would be overshot.
    edit().move_caret(static_cast<uint8_t>(CaretMove::kTextStart), false);
    while (edit().caret() < offset) {
      edit().move_caret(static_cast<uint8_t>(CaretMove::kRight), false);
    }
  }

  // Declared before edit_ so that it is destroyed after it; the edit state keeps working on this
  // history.
  History history_;
  uint64_t id_ = 0;
  // Empty until open() has run, so edit() must not be called before that.
  std::optional<TextEditState> edit_;
};

TEST_F(TextEditTest, StartsWithTheShapesTextAndTheCaretAtItsEnd) {
  // Three bytes of UTF-8 but two UTF-16 units; offsets count units, hence the caret at 2. Opening
  // does not count as a change.
  open("h\xC3\xA9");
  EXPECT_EQ(text(), u"h\u00E9");
  EXPECT_EQ(edit().caret(), 2u);
  EXPECT_EQ(edit().anchor(), 2u);
  EXPECT_FALSE(edit().has_marked_text());
  EXPECT_EQ(edit().change_count(), 0u);
}

TEST_F(TextEditTest, TypingALetterIntoAnEmptyBoxWritesItBack) {
  open("");
  // The second argument is the length of the new text in UTF-16 units.
  edit().insert_text(u"a", 1);
  EXPECT_EQ(edit().caret(), 1u);
  EXPECT_EQ(edit().anchor(), 1u);
  EXPECT_EQ(stored(), "a");
  EXPECT_EQ(edit().change_count(), 1u);
}

TEST_F(TextEditTest, InsertReplacesTheSelectionOrAGivenRange) {
  open("hello");
  edit().select_all();
  edit().insert_text(u"bye", 3);
  EXPECT_EQ(stored(), "bye");
  // The last two arguments are the location and length to replace: [1, 2) is the "y". The caret
  // ends up after the inserted text, at 1 + 1.
  edit().insert_text(u"X", 1, 1, 1);
  EXPECT_EQ(stored(), "bXe");
  EXPECT_EQ(edit().caret(), 2u);
  // A location past the end appends; a length past the end is cut.
  edit().insert_text(u"!", 1, 99, 5);
  EXPECT_EQ(stored(), "bXe!");
  edit().insert_text(u"?", 1, 3, 99);
  // Location 3 with length 99 is cut to the one remaining unit, so the "!" is replaced.
  EXPECT_EQ(stored(), "bXe?");
}

TEST_F(TextEditTest, SurrogatePairsAreNeverSplit) {
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape before it.
  open("a\xF0\x9F\x98\x80" "b");  // a, U+1F600 (two units), b
  ASSERT_EQ(edit().text().size(), 4u);
  // Offset 2 lies between the two halves of the emoji, which takes up units 1 and 2, and falls
  // back to 1.
  EXPECT_EQ(edit().clamp_offset(2), 1u);
  place_caret(1);
  edit().move_caret(static_cast<uint8_t>(CaretMove::kRight), false);
  EXPECT_EQ(edit().caret(), 3u);
  // A replacement location inside the pair moves to its start.
  edit().insert_text(u"-", 1, 2, 0);
  EXPECT_EQ(stored(), "a-\xF0\x9F\x98\x80" "b");
  // Backspace after the emoji removes both of its units.
  place_caret(4);
  // The text is now a, -, two units of emoji, b. Deleting from 4 removes units 2 and 3 and leaves
  // the caret at 2.
  edit().delete_backward();
  EXPECT_EQ(stored(), "a-b");
  EXPECT_EQ(edit().caret(), 2u);
}

TEST_F(TextEditTest, AReplacementEndingInsideASurrogatePairKeepsThePair) {
  open("a\xF0\x9F\x98\x80");  // a, U+1F600
  // The range [0, 2) would leave the emoji's low half alone; it is cut back to [0, 1).
  edit().insert_text(u"b", 1, 0, 2);
  EXPECT_EQ(stored(), "b\xF0\x9F\x98\x80");
  // The same cut applies to replace_range. The check reads text() because this call does not write
  // to the shape.
  edit().replace_range(0, 2, u"c", 1);
  EXPECT_EQ(text(), u"c\U0001F600");
}

TEST_F(TextEditTest, MarkedTextIsReplacedByTheNextCompositionAndByInsert) {
  open("xy");
  // The last two arguments select within the composition, counted from its start. The composition
  // goes in at the caret, 2, so its marked range is location 2, length 2.
  edit().set_marked_text(u"ka", 2, 2, 0);
  EXPECT_EQ(stored(), "xyka");
  EXPECT_EQ(edit().marked_range(), (TextSpan{2, 2}));
  edit().set_marked_text(u"kan", 3, 3, 0);
  EXPECT_EQ(stored(), "xykan");
  EXPECT_EQ(edit().marked_range(), (TextSpan{2, 3}));
  // The composition starts at 2 and its own selection is at 3, which puts the caret at 5.
  EXPECT_EQ(edit().caret(), 5u);
  // The composition's own selection shows inside it.
  edit().set_marked_text(u"abcd", 4, 1, 2);
  EXPECT_EQ(stored(), "xyabcd");
  // Location 1 inside a composition that starts at 2 is offset 3 in the whole text.
  EXPECT_EQ(edit().selected_range(), (TextSpan{3, 2}));
  // Insert replaces the whole marked range, not the selection inside it, and unmarks.
  edit().insert_text(u"Z", 1);
  EXPECT_EQ(stored(), "xyZ");
  EXPECT_FALSE(edit().has_marked_text());
  // Without marked text the range reads as {0, 0}, so has_marked_text() is what tells this apart
  // from a range at the start.
  EXPECT_EQ(edit().marked_range(), (TextSpan{0, 0}));
  EXPECT_EQ(edit().caret(), 3u);
}

TEST_F(TextEditTest, EmptyCompositionCancelsAndUnmarkKeepsTheText) {
  open("xy");
  edit().set_marked_text(u"ab", 2, 2, 0);
  // Replacing the marked "ab" with nothing removes it and ends the composition.
  edit().set_marked_text(u"", 0, 0, 0);
  EXPECT_EQ(stored(), "xy");
  EXPECT_FALSE(edit().has_marked_text());

  edit().set_marked_text(u"ab", 2, 2, 0);
  const uint64_t count = edit().change_count();
  edit().unmark_text();
  EXPECT_EQ(stored(), "xyab");
  EXPECT_FALSE(edit().has_marked_text());
  // Ending the composition counts as a change although the text stays the same. A second unmark
  // finds nothing marked and does not count.
  EXPECT_EQ(edit().change_count(), count + 1);
  edit().unmark_text();
  EXPECT_EQ(edit().change_count(), count + 1);
}

TEST_F(TextEditTest, Deletions) {
  // Word deletions take the spaces between the caret and the word along with it: backward from 6
  // removes "hello " and forward from 5 removes " world".
  struct Case {
    const char* name;
    void (TextEditState::*remove)();
    size_t caret;
    const char* result;
    size_t caret_after;
  } cases[] = {
      {"backward", &TextEditState::delete_backward, 5, "hell world", 4},
      {"forward", &TextEditState::delete_forward, 5, "helloworld", 5},
      {"word backward from the end", &TextEditState::delete_word_backward, 11, "hello ", 6},
      {"word backward over a space", &TextEditState::delete_word_backward, 6, "world", 0},
      {"word forward from the start", &TextEditState::delete_word_forward, 0, " world", 0},
      {"word forward over a space", &TextEditState::delete_word_forward, 5, "hello", 5},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Opened afresh for each row, since the deletion in the row before has changed the text.
    open("hello world");
    place_caret(row.caret);
    (edit().*row.remove)();
    EXPECT_EQ(stored(), row.result);
    EXPECT_EQ(edit().caret(), row.caret_after);
    EXPECT_EQ(edit().anchor(), row.caret_after);
  }
}

TEST_F(TextEditTest, DeletingASelectionIgnoresTheDirection) {
  open("hello world");
  edit().select_all();
  // After select_all the caret is at the end, where a forward deletion alone would find nothing.
  // The selection is removed instead.
  edit().delete_word_forward();
  EXPECT_EQ(stored(), "");
  EXPECT_EQ(edit().caret(), 0u);
}

TEST_F(TextEditTest, BackspaceAtTheStartChangesNothing) {
  open("abc");
  place_caret(0);
  const uint64_t count = edit().change_count();
  const uint64_t revision = history_.revision();
  edit().delete_backward();
  EXPECT_EQ(stored(), "abc");
  EXPECT_EQ(edit().change_count(), count);
  // A deletion with nothing to delete must not touch the history either, so its revision stays as
  // it was.
  EXPECT_EQ(history_.revision(), revision);
}

TEST_F(TextEditTest, LeftAndRightCollapseASelectionUnlessExtending) {
  open("abcd");
  edit().select_all();
  edit().move_caret(static_cast<uint8_t>(CaretMove::kLeft), false);
  // Collapsing goes to the start of the selection, 0, and not one step left of the caret, which
  // would be 3.
  EXPECT_EQ(edit().selected_range(), (TextSpan{0, 0}));
  edit().select_all();
  edit().move_caret(static_cast<uint8_t>(CaretMove::kLeft), true);
  EXPECT_EQ(edit().caret(), 3u);
  EXPECT_EQ(edit().anchor(), 0u);
  place_caret(1);
  edit().move_caret(static_cast<uint8_t>(CaretMove::kRight), true);
  edit().move_caret(static_cast<uint8_t>(CaretMove::kRight), false);
  // The selection was [1, 2). Moving right collapses it to its end at 2 without a further step to
  // 3.
  EXPECT_EQ(edit().selected_range(), (TextSpan{2, 0}));
}

TEST_F(TextEditTest, WordMoves) {
  open("ab. cd");
  // Word moves skip spaces first and then pass one run of letters or punctuation. From 4 to the
  // left, the space at 3 is skipped and the full stop at 2 is the word reached.
  struct Case {
    size_t from;
    CaretMove move;
    size_t to;
  } cases[] = {
      {0, CaretMove::kWordRight, 2},  // the letters
      {2, CaretMove::kWordRight, 3},  // the full stop is a word of its own
      {3, CaretMove::kWordRight, 6},  // the space is skipped
      {6, CaretMove::kWordLeft, 4},
      {4, CaretMove::kWordLeft, 2},
      {2, CaretMove::kWordLeft, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.from);
    place_caret(row.from);
    edit().move_caret(static_cast<uint8_t>(row.move), false);
    EXPECT_EQ(edit().caret(), row.to);
  }
}

TEST_F(TextEditTest, LineMovesFollowSoftWraps) {
  open_wrapped();
  // Offset 7 is the third caret position of the second line, at x = 20. The same x is offset 2 on
  // the first line and 10 + 2 = 12 on the third.
  struct Case {
    const char* name;
    size_t from;
    CaretMove move;
    size_t to;
  } cases[] = {
      {"line start of the second line", 7, CaretMove::kLineStart, 5},
      {"line end of the second line", 7, CaretMove::kLineEnd, 10},
      {"up keeps the x", 7, CaretMove::kUp, 2},
      {"down keeps the x", 7, CaretMove::kDown, 12},
      {"up on the first line goes to the start", 2, CaretMove::kUp, 0},
      {"down on the last line goes to the end", 12, CaretMove::kDown, 14},
      {"text start", 7, CaretMove::kTextStart, 0},
      {"text end", 7, CaretMove::kTextEnd, 14},
      {"an unknown move stays", 7, static_cast<CaretMove>(42), 7},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    place_caret(row.from);
    edit().move_caret(static_cast<uint8_t>(row.move), false);
    EXPECT_EQ(edit().caret(), row.to);
    EXPECT_EQ(edit().anchor(), row.to);
  }
}

TEST_F(TextEditTest, IndexAtPointOnWrappedLines) {
  open_wrapped();
  // Carets on the second line stand at x = 0, 10, 20 and so on for offsets 5, 6, 7. At x = 25,
  // offsets 7 and 8 are equally near. Points above or below the text use the first or last line,
  // so (38, 500) is nearest to x = 40 there, offset 14.
  struct Case {
    const char* name;
    Point point;
    size_t index;
  } cases[] = {
      {"nearest caret on the second line", {23, 15}, 7},
      {"a tie keeps the earlier offset", {25, 15}, 7},
      {"left of the text: the line start", {-5, 15}, 5},
      {"right of the line: its end", {200, 15}, 10},
      {"above the first line", {12, -50}, 1},
      {"below the last line", {38, 500}, 14},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(edit().index_at_point(row.point.x, row.point.y), row.index);
  }
}

TEST_F(TextEditTest, IndexAtPointNeverLandsInsideASurrogatePair) {
  open("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");  // two emoji, each 10 wide in two units
  // The caret positions are offsets 0, 2 and 4 at x = 0, 10 and 20; x = 9 is nearest to 10.
  EXPECT_EQ(edit().index_at_point(9, 5), 2u);
  EXPECT_EQ(edit().index_at_point(1, 5), 0u);
}

TEST_F(TextEditTest, CaretAndRangeRectangles) {
  open_wrapped();
  // At the soft wrap the offset belongs to the earlier line: the caret is at its end.
  place_caret(10);
  RangeRect caret = edit().caret_rect();
  // Five characters of 10 put the caret at x = 50 on the second line, not at x = 0 on the third. A
  // caret is 1 wide.
  EXPECT_EQ(caret.rect, (Rect{50, 10, 1, 10}));
  EXPECT_EQ(caret.line_height, 10);
  // A range over two lines gives its part on the first line only.
  EXPECT_EQ(edit().first_rect_for_range(3, 5).rect, (Rect{30, 0, 20, 10}));
  EXPECT_EQ(edit().first_rect_for_range(6, 2).rect, (Rect{10, 10, 20, 10}));
  // Location 99 is cut to the text's end at 14, four characters into the third line. The empty
  // range gives a rectangle 1 wide, like a caret.
  EXPECT_EQ(edit().first_rect_for_range(99, 2).rect, (Rect{40, 20, 1, 10}));
}

TEST_F(TextEditTest, SelectWordAndLineAtAPoint) {
  open("ab cd\nef gh");
  edit().select_word_at(35, 5);
  // x = 35 falls on the "c" at offset 3, so the word is [3, 5).
  EXPECT_EQ(edit().selected_range(), (TextSpan{3, 2}));
  edit().select_line_at(15, 15);
  // The line break at 5 is not part of the second line, which is [6, 11). The anchor goes to its
  // start and the caret to its end.
  EXPECT_EQ(edit().anchor(), 6u);
  EXPECT_EQ(edit().caret(), 11u);
}

TEST_F(TextEditTest, PointerSelection) {
  open("abcdef");
  edit().set_caret_at_point(false, 21, 5);
  EXPECT_EQ(edit().selected_range(), (TextSpan{2, 0}));
  edit().extend_to_point(49, 5);
  EXPECT_EQ(edit().anchor(), 2u);
  EXPECT_EQ(edit().caret(), 5u);
  edit().set_caret_at_point(true, 0, 5);
  // Passing true keeps the anchor at 2 while the caret goes to 0. The selected range still starts
  // at the lower offset, whichever end the caret is on.
  EXPECT_EQ(edit().selected_range(), (TextSpan{0, 2}));
}

TEST_F(TextEditTest, NonFinitePointsAreIgnored) {
  open("abcdef");
  place_caret(3);
  const uint64_t count = edit().change_count();
  // Each of these calls has one bad coordinate, in x or in y, and either is enough for the call to
  // be ignored.
  edit().set_caret_at_point(false, std::nanf(""), 5);
  edit().extend_to_point(5, INFINITY);
  edit().select_word_at(std::nanf(""), 0);
  edit().select_line_at(0, -INFINITY);
  EXPECT_EQ(edit().caret(), 3u);
  EXPECT_EQ(edit().anchor(), 3u);
  EXPECT_EQ(edit().change_count(), count);
  EXPECT_EQ(edit().index_at_point(std::nanf(""), std::nanf("")), 0u);
}

TEST_F(TextEditTest, ContainsPointGrowsTheBoxBy8) {
  open_wrapped();
  // Three lines of 10 in a box 50 wide make 50 by 30, grown to -8..58 across and -8..38 down. The
  // border itself counts as inside.
  struct Case {
    Point point;
    bool inside;
  } cases[] = {
      {{-8, -8}, true}, {{58, 38}, true}, {{58.5f, 10}, false}, {{10, 38.5f}, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(row.point));
    EXPECT_EQ(edit().contains_point(row.point.x, row.point.y), row.inside);
  }
}

TEST_F(TextEditTest, ReplaceRangeNeitherWritesBackNorCounts) {
  open("abc");
  const uint64_t count = edit().change_count();
  edit().replace_range(1, 1, u"XY", 2);
  EXPECT_EQ(text(), u"aXYc");
  // The caret lands after the replacement, at 1 + 2.
  EXPECT_EQ(edit().caret(), 3u);
  EXPECT_EQ(stored(), "abc");
  EXPECT_EQ(edit().change_count(), count);
}

TEST_F(TextEditTest, KeepsEditingWhenTheShapeIsGone) {
  open("abc");
  // Removed behind the state's back, which has to look the shape up again and cope with its
  // absence. The state's own text goes on accepting input.
  history_.mutable_current().remove_shape(id_);
  edit().insert_text(u"d", 1);
  EXPECT_EQ(text(), u"abcd");
  EXPECT_EQ(edit().text_shape(), nullptr);
  EXPECT_FALSE(edit().contains_point(1, 1));
  // Without the shape there is no measure: every caret sits at the origin.
  EXPECT_EQ(edit().caret_rect().rect, (Rect{0, 0, 1, 0}));
  // The insertion above must not bring the removed shape back.
  EXPECT_EQ(history_.current().shapes.size(), 0u);
}

}  // namespace
}  // namespace vantle::annotation
