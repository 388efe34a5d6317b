// The frame sweep of the renderer's per-shape caches. Each cache joins the sweep when it is made
// (they are function-local statics of their drawers) and leaves it when destroyed; the scene
// renderer sweeps every cache at its step of each frame, so no cache can be forgotten.
#pragma once

#include <cstdint>

#include "annotation/document/snapshot.h"

namespace vantle::annotation {

// Where in the frame a cache is swept: redaction work right after the redactions are drawn, all
// other work once every shape has been drawn.
enum class SweepStep : uint8_t { kAfterRedactions, kAfterShapes };

// Whether the frame swept draws every shape of the snapshot, or only some of them.
enum class FrameScope : uint8_t { kWhole, kPart };

class SweptCache {
 public:
  explicit SweptCache(SweepStep step);
  virtual ~SweptCache();
  SweptCache(const SweptCache&) = delete;
  SweptCache& operator=(const SweptCache&) = delete;

  SweepStep sweep_step() const { return step_; }
  // Drops the entries this frame of the snapshot no longer needs. A frame drawn in parts (over a kept picture of
  // the shapes under the changing ones) does not draw every shape: it drops only the entries of shapes gone.
  virtual void sweep(const Snapshot& snapshot, FrameScope scope) = 0;

 private:
  SweepStep step_;
};

// Sweeps every cache of the step, in the order the caches were made.
void sweep_render_caches(SweepStep step, const Snapshot& snapshot, FrameScope scope = FrameScope::kWhole);

}  // namespace vantle::annotation
