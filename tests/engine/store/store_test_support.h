// Shared pieces of the store tests: a temporary HOME and data folder per test, small file helpers, and a way
// to run a step in a forked child (for resource limits, another user, or a process that gets killed).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantle::test {

inline constexpr const char* kStoreFolder = "software.vantleworks.screenshot";

// Points HOME at a fresh folder and XDG_DATA_HOME at another for the life of the object, and puts both back.
class TemporaryHome {
 public:
  TemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantle-store-XXXXXX").string();
    base_ = mkdtemp(pattern.data());
    std::filesystem::create_directories(home());
    save("HOME");
    save("XDG_DATA_HOME");
    setenv("HOME", home().c_str(), 1);
    setenv("XDG_DATA_HOME", data_home().c_str(), 1);
  }
  ~TemporaryHome() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::error_code error;
    std::filesystem::remove_all(base_, error);
  }
  TemporaryHome(const TemporaryHome&) = delete;
  TemporaryHome& operator=(const TemporaryHome&) = delete;

  const std::filesystem::path& base() const { return base_; }
  std::filesystem::path home() const { return base_ / "home"; }
  std::filesystem::path data_home() const { return base_ / "data"; }
  // Where the store opened with kStoreFolder keeps its records.
  std::filesystem::path store_root() const { return data_home() / kStoreFolder / "recents"; }

 private:
  void save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  std::filesystem::path base_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline void write_text(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The whole file; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return {};
  std::string text(static_cast<size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

// Names of the entries of a folder, sorted; empty when it does not exist.
inline std::vector<std::string> entry_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The atomic writer's temporary form: "." + target name + "." + process id + "." + counter + ".tmp".
inline bool is_temporary_name(const std::string& name) {
  return name.size() > 5 && name.front() == '.' && name.ends_with(".tmp");
}

// Runs body in a forked child and returns its exit code, or -1 when it did not exit normally. The child
// leaves with _exit, so nothing of the test process runs twice.
inline int run_in_child(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vantle::test
