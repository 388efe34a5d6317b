// The undo history of one document: whole-document snapshots, an edit bracket that makes a
// multi-step change (a drag, typing into a text box) one undo step, and a revision counter by
// which autosave and the editor notice that something may have changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "annotation/document/snapshot.h"

namespace vantle::annotation {

class History {
 public:
  // Every undo step is a full copy of the document, so the history keeps at most this many.
  static constexpr size_t kMaxSnapshots = 256;

  // One empty snapshot (next id 1, no crop), nothing to undo, revision 0.
  History();

  const Snapshot& current() const { return snapshots_[index_]; }

  // The snapshot to change. Outside a bracket every call starts a new undo step (and drops the
  // redo steps); inside one it returns the bracket's snapshot. Every call moves the revision.
  // References stay valid until the snapshot is dropped from the history.
  Snapshot& mutable_current();

  // Opens a bracket unless one is open.
  void begin_edit();
  // Closes the bracket; a bracket that changed nothing leaves no step. The revision stays.
  void commit();
  // Closes the bracket and throws its changes away.
  void cancel();

  // Both commit an open bracket first; true when the current snapshot moved.
  bool undo();
  bool redo();

  bool edit_open() const { return edit_open_; }
  // Only ever grows, also for changes that end up changing nothing.
  uint64_t revision() const { return revision_; }
  size_t index() const { return index_; }
  size_t snapshot_count() const { return snapshots_.size(); }
  const std::deque<Snapshot>& snapshots() const { return snapshots_; }

 private:
  // A deque keeps references to the other snapshots valid while the ends change.
  std::deque<Snapshot> snapshots_;
  size_t index_ = 0;
  bool edit_open_ = false;
  uint64_t revision_ = 0;
};

}  // namespace vantle::annotation
