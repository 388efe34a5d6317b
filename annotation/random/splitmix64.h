// SplitMix64, the one random generator of the engine: every seeded choice (redaction seeds, textures,
// filler words) goes through it so the same seed gives the same picture in every frame and every run.
#pragma once

#include <cstdint>

namespace vantle::annotation {

inline constexpr std::uint64_t kSplitMix64Increment = 0x9E3779B97F4A7C15ull;

// The generator's output mixing of an already advanced state.
constexpr std::uint64_t splitmix64_mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The output of one step taken from `state`: a stateless hash of a 64-bit value.
constexpr std::uint64_t splitmix64(std::uint64_t state) { return splitmix64_mix(state + kSplitMix64Increment); }

// A number in [0, 1) from the top 24 bits of a generator output; exact in a float.
constexpr float unit_from_bits(std::uint64_t value) {
  return static_cast<float>(value >> 40) * (1.0f / 16777216.0f);
}

// A running generator for callers that draw several numbers in a row.
class SplitMix64 {
 public:
  explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}

  constexpr std::uint64_t next() {
    state_ += kSplitMix64Increment;
    return splitmix64_mix(state_);
  }

  constexpr std::uint64_t state() const { return state_; }

 private:
  std::uint64_t state_;
};

}  // namespace vantle::annotation
