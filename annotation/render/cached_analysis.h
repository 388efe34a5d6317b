// The two questions asked of every per-shape cache that stores a background analysis (shape
// shadows, text outlines): is a provisional analysis waiting for a settled frame, and what is stored.
#pragma once

#include <cstdint>

#include "annotation/render/background_analysis.h"
#include "annotation/render/shape_cache.h"

namespace vantle::annotation {

// Some entry holds an analysis made while its shape moved.
template <typename Entry>
bool provisional_analysis_pending(const ShapeCache<Entry>& cache) {
  return cache.any_of([](const Entry& entry) { return entry.has_analysis && entry.provisional; });
}

// Copies the shape's stored analysis to out (when not null); false when the shape has no entry.
template <typename Entry>
bool stored_analysis(ShapeCache<Entry>& cache, uint64_t shape_id, BackgroundStats* out) {
  const Entry* entry = cache.find(shape_id);
  if (entry == nullptr) return false;
  if (out != nullptr) *out = entry->analysis;
  return true;
}

}  // namespace vantle::annotation
