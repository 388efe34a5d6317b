// Finding the engine's data files from a development build.
#include "annotation/render/resource_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace vantle::annotation {
namespace {

TEST(ResourceFolder, FindsTheAliasTableInTheSourceTree) {
  const auto path = find_resource("fontconfig/font-aliases.conf");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, std::string(VANTLE_SOURCE_DIR) + "/resources/fontconfig/font-aliases.conf");
}

TEST(ResourceFolder, RefusesWhatIsNotAResourceFile) {
  const char* cases[] = {
      "",                       // nothing named
      "fontconfig/none.conf",   // no such file
      "fontconfig",             // a folder, not a file
      "/etc/hostname",          // absolute paths never leave the resources folder
  };
  for (const char* relative : cases) {
    SCOPED_TRACE(relative);
    EXPECT_FALSE(find_resource(relative).has_value());
  }
}

}  // namespace
}  // namespace vantle::annotation
