// The random streams of a secure redaction: the effective seed of a shape and the salts that keep the
// palette jitter, the second noise octave and the filler words apart. The salts must never change once
// redactions have been drawn, or every stored redaction would look different on its next draw.
#pragma once

#include <cstdint>

namespace vantle::annotation {

inline constexpr std::uint64_t kRedactionSeedSalt = 0x5EED0B1Du;
inline constexpr std::uint64_t kRedactionPaletteSalt = 0xC0105A17u;
inline constexpr std::uint64_t kRedactionOctaveSalt = 0x0C7A7E02u;
inline constexpr std::uint64_t kRedactionWordSalt = 0x70D5A1E5u;

// The shape's own seed, or for a shape without one (seed 0) a seed derived from its id.
std::uint64_t redaction_seed(std::uint64_t shape_seed, std::uint64_t shape_id);

}  // namespace vantle::annotation
