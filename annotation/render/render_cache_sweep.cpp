// The list of live caches. It is made before the first cache joins it, so it outlives them all.
#include "annotation/render/render_cache_sweep.h"

#include <algorithm>
#include <vector>

namespace vantle::annotation {
namespace {

std::vector<SweptCache*>& live_caches() {
  static std::vector<SweptCache*> caches;
  return caches;
}

}  // namespace

SweptCache::SweptCache(SweepStep step) : step_(step) { live_caches().push_back(this); }

SweptCache::~SweptCache() {
  std::vector<SweptCache*>& caches = live_caches();
  caches.erase(std::remove(caches.begin(), caches.end(), this), caches.end());
}

void sweep_render_caches(SweepStep step, const Snapshot& snapshot, FrameScope scope) {
  for (SweptCache* cache : live_caches()) {
    if (cache->sweep_step() == step) cache->sweep(snapshot, scope);
  }
}

}  // namespace vantle::annotation
