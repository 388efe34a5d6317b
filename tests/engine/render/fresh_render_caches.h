// A test fixture that starts and ends every test with the renderer's per-shape caches empty, so
// what one test drew never decides what the next one sees.
#pragma once

#include <gtest/gtest.h>

#include "tests/engine/render/adaptive_scene.h"

namespace vantle::annotation::testing {

class FreshRenderCaches : public ::testing::Test {
 protected:
  void SetUp() override { clear_render_caches(); }
  void TearDown() override { clear_render_caches(); }
};

}  // namespace vantle::annotation::testing
