// The edge between the C interface and the engine: no C++ exception may cross it, so every interface
// function runs its engine work through one of these and returns its failure value instead.
#pragma once

#include <utility>

namespace vantle::bridge {

template <typename Result, typename Work>
Result guarded(Result failure, Work&& work) noexcept {
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    return failure;
  }
}

template <typename Work>
void guarded(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
  } catch (...) {
  }
}

}  // namespace vantle::bridge
