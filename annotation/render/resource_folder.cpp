// Candidate resources folders, most specific first: the source tree this build came from (so
// tests and development builds read the files they are built with), the data folder next to the
// installed executable (a relocated install), and the configured install prefix.
#include "annotation/render/resource_folder.h"

#include <array>
#include <filesystem>
#include <system_error>

#ifndef VANTLE_RESOURCE_SOURCE_DIR
#define VANTLE_RESOURCE_SOURCE_DIR ""
#endif
#ifndef VANTLE_RESOURCE_INSTALL_DIR
#define VANTLE_RESOURCE_INSTALL_DIR ""
#endif
#ifndef VANTLE_RESOURCE_INSTALL_SUBDIR
#define VANTLE_RESOURCE_INSTALL_SUBDIR "share/software.vantleworks.screenshot"
#endif

namespace vantle::annotation {
namespace {

namespace fs = std::filesystem;

fs::path folder_beside_executable() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return {};
  return executable.parent_path().parent_path() / VANTLE_RESOURCE_INSTALL_SUBDIR;
}

}  // namespace

std::optional<std::string> find_resource(std::string_view relative_path) {
  const fs::path relative(relative_path);
  if (relative.empty() || relative.is_absolute()) return std::nullopt;
  const std::array<fs::path, 3> folders = {fs::path(VANTLE_RESOURCE_SOURCE_DIR),
                                           folder_beside_executable(),
                                           fs::path(VANTLE_RESOURCE_INSTALL_DIR)};
  for (const fs::path& folder : folders) {
    if (folder.empty()) continue;
    const fs::path candidate = folder / relative;
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.string();
  }
  return std::nullopt;
}

}  // namespace vantle::annotation
