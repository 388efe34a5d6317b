// The snapshot history behind undo and redo, with its edit bracket and revision counter.
#include "annotation/document/history.h"

namespace vantle::annotation {

History::History() : snapshots_(1) {}

Snapshot& History::mutable_current() {
  ++revision_;
  if (edit_open_) {
    return snapshots_[index_];
  }
  snapshots_.resize(index_ + 1);
  // Copied into a local first: push_back of an element of the same deque must not alias.
  Snapshot copy = snapshots_[index_];
  snapshots_.push_back(std::move(copy));
  index_ = snapshots_.size() - 1;
  if (snapshots_.size() > kMaxSnapshots) {
    snapshots_.pop_front();
    --index_;
  }
  return snapshots_[index_];
}

void History::begin_edit() {
  if (edit_open_) {
    return;
  }
  mutable_current();
  edit_open_ = true;
}

void History::commit() {
  if (!edit_open_) {
    return;
  }
  edit_open_ = false;
  if (index_ > 0 && snapshots_[index_] == snapshots_[index_ - 1]) {
    snapshots_.pop_back();
    --index_;
  }
}

void History::cancel() {
  if (!edit_open_) {
    return;
  }
  edit_open_ = false;
  snapshots_.pop_back();
  --index_;
  ++revision_;
}

bool History::undo() {
  commit();
  if (index_ == 0) {
    return false;
  }
  --index_;
  ++revision_;
  return true;
}

bool History::redo() {
  commit();
  if (index_ + 1 >= snapshots_.size()) {
    return false;
  }
  ++index_;
  ++revision_;
  return true;
}

}  // namespace vantle::annotation
