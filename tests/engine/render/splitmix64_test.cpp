// SplitMix64 must match the published generator bit for bit: stored redactions are drawn from its outputs.
#include "annotation/random/splitmix64.h"

#include <gtest/gtest.h>

namespace vantle::annotation {
namespace {

TEST(SplitMix64, FirstOutputsOfSeedZeroMatchThePublishedSequence) {
  SplitMix64 generator(0);
  EXPECT_EQ(generator.next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(generator.next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(generator.next(), 0x06C45D188009454Full);
}

TEST(SplitMix64, StatelessStepEqualsOneGeneratorStepFromThatState) {
  SplitMix64 generator(0);
  generator.next();
  const std::uint64_t state = generator.state();
  EXPECT_EQ(splitmix64(0), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(splitmix64(state), generator.next());
}

TEST(SplitMix64, UnitFromBitsUsesTheTopTwentyFourBits) {
  EXPECT_EQ(unit_from_bits(0), 0.0f);
  EXPECT_EQ(unit_from_bits(0x8000000000000000ull), 0.5f);
  EXPECT_EQ(unit_from_bits(0x000000FFFFFFFFFFull), 0.0f);
  EXPECT_LT(unit_from_bits(~0ull), 1.0f);
}

}  // namespace
}  // namespace vantle::annotation
