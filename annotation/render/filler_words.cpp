// Seeded filler text for redacted lines.
#include "annotation/render/filler_words.h"

#include <algorithm>

#include "annotation/random/splitmix64.h"
#include "annotation/render/redaction_seed.h"

namespace vantle::annotation {
namespace {

// A line is never wider than the largest raster; past this budget more words could never be shown.
constexpr std::int64_t kMaxBudget = 1 << 20;

}  // namespace

std::string filler_words(std::uint64_t seed, std::int64_t budget) {
  const std::int64_t limit = std::min(budget, kMaxBudget);
  std::string text;
  std::uint64_t v = splitmix64(seed ^ kRedactionWordSalt);
  while (static_cast<std::int64_t>(text.size()) < limit) {
    if (!text.empty()) text += ' ';
    v = splitmix64(v);
    text += kFillerWords[v % kFillerWords.size()];
  }
  if (!text.empty()) text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace vantle::annotation
