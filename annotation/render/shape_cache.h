// A per-shape cache of the renderer: entries keyed by shape id. Drawers mark the entries a frame
// uses, and the frame sweep drops the work of shapes no longer drawn in that same frame, or, for
// work kept per text, of shapes that are no longer text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "annotation/document/snapshot.h"
#include "annotation/render/render_cache_sweep.h"

namespace vantle::annotation {

enum class SweepRule : uint8_t {
  kUnusedEntries,  // entries no frame used since the last sweep
  kNotText,        // entries whose id no longer names a text shape, used or not
};

template <typename Entry>
class ShapeCache final : public SweptCache {
 public:
  explicit ShapeCache(SweepStep step = SweepStep::kAfterShapes, SweepRule rule = SweepRule::kUnusedEntries)
      : SweptCache(step), rule_(rule) {
    slots_.max_load_factor(1.0f);
  }

  // The shape's entry, made empty when missing, marked as used by this frame.
  Entry& use(uint64_t id) {
    Slot& slot = slots_[id];
    slot.used = true;
    return slot.entry;
  }

  // The shape's entry without marking it; null when there is none.
  Entry* find(uint64_t id) {
    auto it = slots_.find(id);
    return it == slots_.end() ? nullptr : &it->second.entry;
  }

  void erase(uint64_t id) { slots_.erase(id); }

  void sweep(const Snapshot& snapshot, FrameScope scope) override {
    if (rule_ == SweepRule::kNotText) {
      erase_unless([&snapshot](uint64_t id) {
        const Shape* shape = snapshot.find_shape(id);
        return shape && shape->kind.template is<TextShape>();
      });
    } else if (scope == FrameScope::kPart) {
      erase_unless([&snapshot](uint64_t id) { return snapshot.find_shape(id) != nullptr; });
    } else {
      sweep_unused();
    }
  }

  // Drops every entry no frame used since the last sweep and clears the marks of the rest.
  void sweep_unused() {
    for (auto it = slots_.begin(); it != slots_.end();) {
      if (!it->second.used) {
        it = slots_.erase(it);
      } else {
        it->second.used = false;
        ++it;
      }
    }
  }

  // Drops every entry whose id keep(id) refuses, used or not.
  template <typename Keep>
  void erase_unless(Keep keep) {
    for (auto it = slots_.begin(); it != slots_.end();) {
      it = keep(it->first) ? std::next(it) : slots_.erase(it);
    }
  }

  // Whether some entry satisfies the test.
  template <typename Test>
  bool any_of(Test test) const {
    for (const auto& [id, slot] : slots_) {
      if (test(slot.entry)) return true;
    }
    return false;
  }

  size_t size() const { return slots_.size(); }

 private:
  struct Slot {
    Entry entry{};
    bool used = false;
  };
  SweepRule rule_;
  std::unordered_map<uint64_t, Slot> slots_;
};

}  // namespace vantle::annotation
