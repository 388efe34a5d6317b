// The temp folders of the interface tests.
#include "bridge_test_support.h"

#include <unistd.h>

#include <filesystem>

namespace vantle::bridge_test {

std::string temp_folder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("vantle-bridge-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace vantle::bridge_test
