// How long text measurement takes: layout measures every paragraph again on each caret move and
// frame, so shaping must stay far below a frame's time. Run with FONTCONFIG_FILE=tests/fonts.conf
// for figures comparable between machines.
#include "annotation/render/font_manager.h"
#include "annotation/render/text_shaper.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using vantle::annotation::shape_text;

// One paragraph as a user might type it into a text box.
const std::u16string kLatin =
    u"The quick brown fox jumps over the lazy dog while the build finishes; see "
    u"https://example.org/docs/getting-started for the next steps.";
const std::u16string kMixed = u"Release notes \u7B2C\u4E8C\u7248 are ready \U0001F389 "
                              u"\u65E5\u672C\u8A9E\u3082 \U0001F44D check them";

void shape_paragraph(benchmark::State& state, const std::u16string& text, const char* family) {
  for (auto _ : state) {
    auto shaped = shape_text(text.data(), text.size(), family, 52);
    benchmark::DoNotOptimize(shaped.caret_x.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ShapeLatin(benchmark::State& state) { shape_paragraph(state, kLatin, "Helvetica Neue"); }
void BM_ShapeMixedScripts(benchmark::State& state) { shape_paragraph(state, kMixed, nullptr); }

BENCHMARK(BM_ShapeLatin);
BENCHMARK(BM_ShapeMixedScripts);

// The first use pays for reading the font configuration and opening the faces.
void print_first_use() {
  const auto start = std::chrono::steady_clock::now();
  auto shaped = shape_text(kMixed.data(), kMixed.size(), "Helvetica Neue", 52);
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("first shaping (configuration, faces, fallback): %.1f ms, %zu runs\n",
              elapsed.count(), shaped.runs.size());
}

}  // namespace

int main(int argc, char** argv) {
  print_first_use();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
