// The temp folders of the interface tests.
#include "bridge_test_support.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace vantle::bridge_test {

namespace {

// One folder for the whole test program, removed with everything in it when the program ends.
class ProgramFolder {
 public:
  ProgramFolder()
      : path_(std::filesystem::temp_directory_path() / ("vantle-bridge-" + std::to_string(::getpid()))) {}
  ~ProgramFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::string temp_folder(const std::string& name) {
  static const ProgramFolder program;
  const std::filesystem::path folder = program.path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace vantle::bridge_test
