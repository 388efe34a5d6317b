// The undo history: the 256-snapshot limit, the edit bracket, the revision counter and ids
// that come back after undo.
#include "annotation/document/history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vantle::annotation {
namespace {

// Exercises a list of document snapshots with a current index. Outside a bracket, mutable_current
// appends a copy and hands it out, so a change is one undo step; begin_edit appends the copy up
// front, and later changes share it until commit or cancel. Undo and redo move the index and close
// an open bracket first. The revision is separate from the steps: it rises whenever the current
// document may have changed and does not fall back on undo.
constexpr RgbaColor kBlue{0, 0, 255, 255};

uint64_t add_rect(Snapshot& snapshot) {
  return snapshot.add_shape(RectShape{0, 0, 10, 10, false}, kBlue, 2);
}

// A history after `changes` separate additions (one undo step each).
History history_with(int changes) {
  History history;
  for (int i = 0; i < changes; ++i) {
    // No bracket is open, so each pass makes its own snapshot: n changes leave n + 1 of them,
    // counting the empty start, until the limit cuts the list.
    add_rect(history.mutable_current());
  }
  return history;
}

TEST(History, StartsEmpty) {
  History history;
  EXPECT_EQ(history.revision(), 0u);
  EXPECT_EQ(history.index(), 0u);
  EXPECT_EQ(history.snapshot_count(), 1u);
  EXPECT_FALSE(history.edit_open());
  EXPECT_TRUE(history.current().shapes.empty());
  EXPECT_FALSE(history.current().has_crop);
  EXPECT_FALSE(history.undo());
  EXPECT_FALSE(history.redo());
  // Failed calls to undo and redo leave the revision alone.
  EXPECT_EQ(history.revision(), 0u);
  EXPECT_EQ(add_rect(history.mutable_current()), 1u);
}

TEST(History, KeepsTheLast256Snapshots) {
  // 300 additions make 301 states, holding 0 to 300 shapes. The last 256 are those with 45 to 300
  // shapes, which allows 255 undos.
  History history = history_with(300);
  EXPECT_EQ(history.snapshot_count(), History::kMaxSnapshots);
  EXPECT_EQ(history.current().shapes.size(), 300u);
  for (int i = 0; i < 255; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(history.undo());
  }
  EXPECT_FALSE(history.undo());
  // The oldest step left is the document after the 45th change.
  EXPECT_EQ(history.current().shapes.size(), 45u);
  // The id counter is stored in the snapshot, so it goes back together with the shapes: ids 1 to
  // 45 are taken and 46 is next.
  EXPECT_EQ(history.current().next_id, 46u);
  for (int i = 0; i < 255; ++i) {
    ASSERT_TRUE(history.redo());
  }
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(history.current().shapes.size(), 300u);
}

TEST(History, BracketOnAFullHistoryDropsTheOldestAtOnce) {
  History history = history_with(300);
  // Opening the bracket appends its copy at once, which pushes out the state with 45 shapes and
  // leaves 46 at the front. Cancelling removes the copy but does not bring the dropped state back,
  // hence 255.
  history.begin_edit();
  EXPECT_EQ(history.snapshot_count(), History::kMaxSnapshots);
  EXPECT_EQ(history.snapshots().front().shapes.size(), 46u);
  history.cancel();
  EXPECT_EQ(history.snapshot_count(), 255u);
  EXPECT_EQ(history.current().shapes.size(), 300u);
}

TEST(History, BracketIsOneStep) {
  History history = history_with(1);
  history.begin_edit();
  Snapshot& first = history.mutable_current();
  add_rect(first);
  Snapshot& second = history.mutable_current();
  // Inside a bracket every call hands out the same snapshot.
  EXPECT_EQ(&first, &second);
  add_rect(second);
  history.commit();
  EXPECT_FALSE(history.edit_open());
  EXPECT_EQ(history.current().shapes.size(), 3u);
  // One undo takes back both additions, from three shapes to one.
  EXPECT_TRUE(history.undo());
  EXPECT_EQ(history.current().shapes.size(), 1u);
}

TEST(History, BracketThatChangesNothingLeavesNoStep) {
  History history = history_with(1);
  const uint64_t before = history.revision();
  history.begin_edit();
  // Moving by 5 and back gives exactly the starting values, so commit finds the copy equal to the
  // snapshot before it and drops it. Equal content decides this, not whether mutable_current was
  // called.
  history.mutable_current().shapes[0].kind.translate(5, 5);
  history.mutable_current().shapes[0].kind.translate(-5, -5);
  history.commit();
  EXPECT_EQ(history.snapshot_count(), 2u);
  EXPECT_EQ(history.index(), 1u);
  // Still moved: begin_edit and the two changes.
  EXPECT_EQ(history.revision(), before + 3);
  // The undo takes back the change before the bracket.
  EXPECT_TRUE(history.undo());
  EXPECT_TRUE(history.current().shapes.empty());
}

TEST(History, AddingAndRemovingIsStillAStep) {
  History history;
  history.begin_edit();
  const uint64_t id = add_rect(history.mutable_current());
  // The snapshot differs by its id counter alone, now 2 instead of 1, and that is enough for
  // commit to keep the step.
  history.mutable_current().remove_shape(id);
  history.commit();
  // The shapes are the same, the id counter is not.
  EXPECT_EQ(history.snapshot_count(), 2u);
  EXPECT_EQ(history.current().next_id, 2u);
}

TEST(History, CancelThrowsTheBracketAway) {
  History history = history_with(2);
  history.begin_edit();
  add_rect(history.mutable_current());
  const uint64_t before = history.revision();
  history.cancel();
  EXPECT_FALSE(history.edit_open());
  // Cancelling counts as a change, since a reader that saw the bracket's third shape has to learn
  // that it is gone.
  EXPECT_EQ(history.revision(), before + 1);
  EXPECT_EQ(history.snapshot_count(), 3u);
  EXPECT_EQ(history.current().shapes.size(), 2u);
  EXPECT_EQ(history.current().next_id, 3u);
}

TEST(History, CommitAndCancelWithoutBracketDoNothing) {
  History history = history_with(2);
  const uint64_t before = history.revision();
  history.commit();
  history.cancel();
  EXPECT_EQ(history.revision(), before);
  EXPECT_EQ(history.snapshot_count(), 3u);
  EXPECT_EQ(history.current().shapes.size(), 2u);
}

TEST(History, IdsComeBackAfterUndo) {
  History history = history_with(7);
  EXPECT_TRUE(history.undo());
  // Undo sets the counter back to 7, so a different shape now gets an id that was already used. An
  // id kept across an undo may therefore name another shape.
  EXPECT_EQ(add_rect(history.mutable_current()), 7u);
}

TEST(History, ChangeAfterUndoDropsRedo) {
  History history = history_with(3);
  EXPECT_TRUE(history.undo());
  EXPECT_TRUE(history.undo());
  // After two undos the index is 1 of 4 snapshots. The addition replaces the two steps ahead of
  // it, leaving the states with 0, 1 and 2 shapes.
  add_rect(history.mutable_current());
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(history.snapshot_count(), 3u);
  EXPECT_EQ(history.current().shapes.size(), 2u);
}

TEST(History, UndoCommitsAnOpenBracketFirst) {
  struct Case {
    const char* name;
    bool change_in_bracket;
    size_t shapes_after_undo;  // starting from two single-step additions
  } cases[] = {
      // The bracket's own change is undone as a whole.
      {"bracket with a change", true, 2},
      // The empty bracket is dropped and the step before it is undone.
      {"empty bracket", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History history = history_with(2);
    history.begin_edit();
    if (c.change_in_bracket) {
      add_rect(history.mutable_current());
    }
    EXPECT_TRUE(history.undo());
    EXPECT_FALSE(history.edit_open());
    EXPECT_EQ(history.current().shapes.size(), c.shapes_after_undo);
  }
}

TEST(History, RedoCommitsAnOpenBracketFirst) {
  History history = history_with(1);
  history.begin_edit();
  add_rect(history.mutable_current());
  // Closing the bracket keeps its addition as the newest step, so nothing lies ahead to redo, yet
  // the call has still ended the bracket.
  EXPECT_FALSE(history.redo());
  EXPECT_FALSE(history.edit_open());
  EXPECT_EQ(history.current().shapes.size(), 2u);
  EXPECT_TRUE(history.undo());
  EXPECT_TRUE(history.redo());
  EXPECT_EQ(history.current().shapes.size(), 2u);
}

TEST(History, RevisionCountsEveryPossibleChange) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so a step can work on
    // nothing but the history it is given.
    void (*step)(History&);
    uint64_t added;  // to the revision, on a history after two changes and one undo
  } cases[] = {
      {"mutable current", [](History& h) { h.mutable_current(); }, 1},
      {"begin edit", [](History& h) { h.begin_edit(); }, 1},
      {"begin edit twice", [](History& h) { h.begin_edit(); h.begin_edit(); }, 1},
      {"change in a bracket", [](History& h) { h.begin_edit(); h.mutable_current(); }, 2},
      // Committing adds nothing, even when it drops the bracket.
      {"empty bracket committed", [](History& h) { h.begin_edit(); h.commit(); }, 1},
      {"bracket cancelled", [](History& h) { h.begin_edit(); h.cancel(); }, 2},
      {"undo", [](History& h) { h.undo(); }, 1},
      {"redo", [](History& h) { h.redo(); }, 1},
      {"redo with nothing to redo", [](History& h) { h.redo(); h.redo(); }, 1},
      {"undo with nothing to undo", [](History& h) { h.undo(); h.undo(); }, 1},
      {"commit without bracket", [](History& h) { h.commit(); }, 0},
      {"cancel without bracket", [](History& h) { h.cancel(); }, 0},
      {"read", [](History& h) { (void)h.current(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History history = history_with(2);
    // Two changes and one undo leave exactly one step in either direction. That is why a second
    // undo or redo in a row fails and adds nothing.
    ASSERT_TRUE(history.undo());
    const uint64_t before = history.revision();
    c.step(history);
    EXPECT_EQ(history.revision(), before + c.added);
  }
}

TEST(History, SnapshotsAreIndependentCopies) {
  History history = history_with(1);
  // The width is set on a new copy, so the earlier snapshot keeps the 2 that add_rect gave it.
  history.mutable_current().shapes[0].stroke_width = 9;
  EXPECT_TRUE(history.undo());
  EXPECT_EQ(history.current().shapes[0].stroke_width, 2);
}

TEST(History, EarlierSnapshotStaysReadableAfterAChange) {
  History history = history_with(1);
  // This reference has to outlive 20 further snapshots, so the history must not relocate stored
  // snapshots as it grows, which a plain vector of them could do. With 22 snapshots the limit is
  // not reached and this one is not dropped.
  const Snapshot& before = history.current();
  for (int i = 0; i < 20; ++i) {
    add_rect(history.mutable_current());
  }
  EXPECT_EQ(before.shapes.size(), 1u);
}

}  // namespace
}  // namespace vantle::annotation
