// Mixing the parts of a cache key into one 64-bit value, shared by the renderer's caches that key their
// entries by what a shape looks like.
#pragma once

#include <cstdint>

namespace vantle::annotation {

constexpr uint64_t hash_combine(uint64_t key, uint64_t part) {
  return key ^ (part + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
}

}  // namespace vantle::annotation
