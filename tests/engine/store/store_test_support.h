// Shared pieces of the store tests: a temporary HOME and data folder per test, small file helpers, and a way
// to run a step in a forked child (for resource limits, another user, or a process that gets killed).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// A record id, in the UUID form the store takes, that spells a label of at most 16 bytes in hexadecimal, so a test
// names its records by label; ids sort as their labels do. The empty label gives the empty id ("no record"), and a
// label that is a record id already stands for itself.
inline std::string record_id(std::string_view label) {
  if (label.empty()) return {};
  if (label.size() == 36 && label[8] == '-' && label[13] == '-' && label[18] == '-' && label[23] == '-') {
    return std::string(label);
  }
  if (label.size() > 16) std::abort();
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : label) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  hex.resize(32, '0');
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

// The label of an id made by record_id; any other name as it is.
inline std::string record_label(const std::string& name) {
  std::string hex;
  for (const char c : name) {
    if (c == '-') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return name;
    hex += c;
  }
  if (name.size() != 36 || hex.size() != 32) return name;
  std::string label;
  for (size_t at = 0; at < hex.size(); at += 2) {
    const int byte = std::stoi(hex.substr(at, 2), nullptr, 16);
    if (byte == 0) break;
    if (byte < 0x20 || byte > 0x7E) return name;
    label += static_cast<char>(byte);
  }
  return record_id(label) == name ? label : name;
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
