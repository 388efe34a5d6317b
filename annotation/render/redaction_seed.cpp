// Effective seed of a redaction shape.
#include "annotation/render/redaction_seed.h"

#include "annotation/random/splitmix64.h"

namespace vantle::annotation {

std::uint64_t redaction_seed(std::uint64_t shape_seed, std::uint64_t shape_id) {
  return shape_seed != 0 ? shape_seed : splitmix64(shape_id ^ kRedactionSeedSalt);
}

}  // namespace vantle::annotation
