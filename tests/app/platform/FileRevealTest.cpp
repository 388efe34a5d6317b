// What the file manager is asked for: file URLs of the absolute paths only, and for the fallback the first
// path's folder as a URL, which no odd folder name can turn into an option of xdg-open.
#include "platform/FileReveal.h"

#include <gtest/gtest.h>

using vantle::platform::DesktopFileReveal;

TEST(FileRevealTest, asksForFileUrlsOfAbsolutePathsOnly)
{
    EXPECT_EQ(DesktopFileReveal::itemUris({"/opt/Vantle Screenshot/vantle-screenshot", "relative/copy", "",
                                           "/home/u/.local/bin/../bin/vantle-screenshot"}),
              (QStringList{"file:///opt/Vantle%20Screenshot/vantle-screenshot",
                           "file:///home/u/.local/bin/vantle-screenshot"}));
    EXPECT_TRUE(DesktopFileReveal::itemUris({"relative"}).isEmpty());
}

TEST(FileRevealTest, theFallbackOpensTheFirstCopysFolderAsAUrl)
{
    struct Case {
        QStringList paths;
        std::optional<QStringList> arguments;
    } cases[] = {
        {{"/opt/vantle/vantle-screenshot", "/usr/bin/vantle-screenshot"}, QStringList{"file:///opt/vantle"}},
        {{"relative/x", "/-n/vantle-screenshot"}, QStringList{"file:///-n"}},
        {{"/vantle-screenshot"}, QStringList{"file:///"}},
        {{"/tmp/$(date)/`id`/copy"}, QStringList{"file:///tmp/$(date)/%60id%60"}},
        {{}, std::nullopt},
        {{"relative"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopFileReveal::folderOpenArguments(c.paths), c.arguments) << c.paths.join(',').toStdString();
}
