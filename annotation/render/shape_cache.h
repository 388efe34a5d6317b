// A per-shape cache of the renderer: entries keyed by shape id, each marked when a frame uses it, so
// the renderer's sweep drops the work of shapes it no longer draws in the same frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

namespace vantle::annotation {

template <typename Entry>
class ShapeCache {
 public:
  ShapeCache() { slots_.max_load_factor(1.0f); }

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
  std::unordered_map<uint64_t, Slot> slots_;
};

}  // namespace vantle::annotation
