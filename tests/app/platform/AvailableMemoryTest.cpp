// The memory left for a picture that is opened: the kernel's estimate, read from /proc/meminfo, and a control
// group's own limit, from its files.
#include "platform/AvailableMemory.h"

#include <gtest/gtest.h>

using vantle::platform::AvailableMemory;

namespace {

TEST(AvailableMemoryTest, theKernelsEstimateIsReadInBytes)
{
    const struct {
        const char *name;
        QByteArray text;
        std::optional<qint64> bytes;
    } cases[] = {
        {"a whole file", "MemTotal:       24000000 kB\nMemFree:        17000000 kB\nMemAvailable:   20000000 kB\n"
                         "Buffers:          100 kB\n",
         qint64(20000000) * 1024},
        {"the last line without its end", "MemTotal: 8 kB\nMemAvailable: 3 kB", 3 * 1024},
        {"no estimate (an old kernel)", "MemTotal: 8 kB\nMemFree: 3 kB\n", std::nullopt},
        {"a unit that is not kB", "MemAvailable: 3 MB\n", std::nullopt},
        {"no number", "MemAvailable: lots kB\n", std::nullopt},
        {"a negative number", "MemAvailable: -3 kB\n", std::nullopt},
        {"a number too large for bytes", "MemAvailable: 99999999999999999 kB\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AvailableMemory::fromMeminfo(row.text), row.bytes);
    }
}

TEST(AvailableMemoryTest, aControlGroupsLimitLessItsUse)
{
    const struct {
        const char *name;
        QByteArray maximum;
        QByteArray current;
        std::optional<qint64> bytes;
    } cases[] = {
        {"a limit", "1073741824\n", "73741824\n", 1000000000},
        {"no limit", "max\n", "73741824\n", std::nullopt},
        {"over its limit", "100\n", "200\n", 0},
        {"unreadable files", "", "", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AvailableMemory::fromGroupFiles(row.maximum, row.current), row.bytes);
    }
}

TEST(AvailableMemoryTest, thisMachineSaysHowMuchIsLeft)
{
    const std::optional<qint64> left = AvailableMemory::bytes();
    ASSERT_TRUE(left.has_value());
    EXPECT_GT(*left, 0);
}

}
