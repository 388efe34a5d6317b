// Shared pieces of the interface tests: a document that is destroyed with the test, hand-drained queues
// standing in for the application's utility and main threads, capture images and scene reading.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Sources/Bridge/VantleAnnotationBridge.h"
#include "Sources/Bridge/VantleDispatch.h"

namespace vantle::bridge_test {

struct DocDeleter {
  void operator()(VantleDocHandle* doc) const { vantle_doc_destroy(doc); }
};
using Doc = std::unique_ptr<VantleDocHandle, DocDeleter>;

inline Doc make_doc(float width = 400, float height = 300) { return Doc(vantle_doc_create(width, height)); }

// Tasks handed to a hook, run only when the test drains the queue.
struct TaskQueue {
  std::deque<std::pair<VantleTaskFn, void*>> tasks;
  void push(VantleTaskFn task, void* context) { tasks.emplace_back(task, context); }
  size_t drain() {
    size_t ran = 0;
    while (!tasks.empty()) {
      const auto [task, context] = tasks.front();
      tasks.pop_front();
      task(context);
      ++ran;
    }
    return ran;
  }
};

inline TaskQueue& utility_queue() {
  static TaskQueue queue;
  return queue;
}
inline TaskQueue& main_queue() {
  static TaskQueue queue;
  return queue;
}

// Installs both queues for the life of the fixture and leaves no task behind.
class QueuedDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    vantle_set_dispatch_hooks([](VantleTaskFn task, void* context) { utility_queue().push(task, context); },
                              [](VantleTaskFn task, void* context) { main_queue().push(task, context); });
  }
  void TearDown() override {
    drain_all();
    vantle_set_dispatch_hooks(nullptr, nullptr);
  }
  // Utility work first (it posts to main), then the main queue.
  void drain_all() {
    while (!utility_queue().tasks.empty() || !main_queue().tasks.empty()) {
      utility_queue().drain();
      main_queue().drain();
    }
  }
};

// Counts completions and remembers the last result.
struct Completion {
  int calls = 0;
  bool ok = false;
  VantleWriteFailure failure = VantleWriteFailureOther;
  static void callback(bool ok, VantleWriteFailure failure, void* context) {
    auto* self = static_cast<Completion*>(context);
    ++self->calls;
    self->ok = ok;
    self->failure = failure;
  }
};

// An opaque capture whose pixel (x, y) has blue x % 256, green y % 256 and red 0x80.
struct Capture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  std::vector<uint8_t> pixels;

  Capture(int32_t w, int32_t h) : width(w), height(h), stride(w * 4), pixels(size_t(w) * h * 4) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = &pixels[size_t(y) * stride + size_t(x) * 4];
        p[0] = uint8_t(x);
        p[1] = uint8_t(y);
        p[2] = 0x80;
        p[3] = 0xFF;
      }
  }
};

inline nlohmann::json scene_of(VantleDoc doc) {
  char* text = vantle_doc_get_scene_json(doc);
  EXPECT_NE(text, nullptr);
  nlohmann::json scene = nlohmann::json::parse(text ? text : "{}");
  vantle_free(text);
  return scene;
}

inline std::vector<uint16_t> utf16(const std::u16string& text) { return {text.begin(), text.end()}; }

// A fresh folder below the test program's own temp folder, which goes when the program ends.
std::string temp_folder(const std::string& name);

}  // namespace vantle::bridge_test
