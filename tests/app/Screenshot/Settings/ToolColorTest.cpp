// Word forms and the JSON form of ToolColor.
#include "ToolColor.h"

#include <gtest/gtest.h>

TEST(ToolColor, engineWordIsReversedIntoChannels)
{
    const ToolColor color = ToolColor::fromRgba(0x00D5BEFF);
    EXPECT_EQ(color, (ToolColor{0, 213, 190, 255}));
    EXPECT_EQ(color.rgba(), 0x00D5BEFFu);
    EXPECT_EQ(color.memoryWord(), 0xFFBED500u);
}

TEST(ToolColor, equalityComparesAllFourChannelsAndSameRgbOnlyThree)
{
    const ToolColor opaque{10, 20, 30, 255};
    const ToolColor translucent{10, 20, 30, 128};
    EXPECT_NE(opaque, translucent);
    EXPECT_TRUE(opaque.sameRgb(translucent));
    EXPECT_EQ(translucent.opaque(), opaque);
}

TEST(ToolColor, jsonRoundTrip)
{
    const ToolColor color{1, 2, 3, 4};
    EXPECT_EQ(ToolColor::fromJsonData(color.toJsonData()), color);
    const QList<ToolColor> list{{255, 0, 0, 255}, {0, 0, 0, 0}};
    EXPECT_EQ(ToolColor::listFromJsonData(ToolColor::listToJsonData(list)), list);
    EXPECT_EQ(ToolColor::listFromJsonData("[]"), QList<ToolColor>());
}

TEST(ToolColor, keyOrderAndUnknownKeysDoNotMatter)
{
    EXPECT_EQ(ToolColor::fromJsonData(R"({"a": 255, "b": 3, "note": "x", "g": 2, "r": 1})"),
              (ToolColor{1, 2, 3, 255}));
}

TEST(ToolColor, undecodableJsonIsRejectedWhole)
{
    struct Case {
        const char *name;
        const char *json;
    } cases[] = {
        {"missing alpha", R"({"r": 1, "g": 2, "b": 3})"},
        {"channel above 255", R"({"r": 256, "g": 2, "b": 3, "a": 4})"},
        {"negative channel", R"({"r": -1, "g": 2, "b": 3, "a": 4})"},
        {"fractional channel", R"({"r": 1.5, "g": 2, "b": 3, "a": 4})"},
        {"channel as text", R"({"r": "1", "g": 2, "b": 3, "a": 4})"},
        {"channel as Boolean", R"({"r": true, "g": 2, "b": 3, "a": 4})"},
        {"array instead of object", R"([1, 2, 3, 4])"},
        {"not JSON", "red"},
        {"truncated", R"({"r": 1, "g": 2)"},
        {"empty", ""},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ToolColor::fromJsonData(row.json));
    }
}

TEST(ToolColor, listWithOneBadEntryIsRejectedWhole)
{
    EXPECT_FALSE(ToolColor::listFromJsonData(R"([{"r":1,"g":2,"b":3,"a":4}, {"r":1,"g":2,"b":3}])"));
    EXPECT_FALSE(ToolColor::listFromJsonData(R"({"r":1,"g":2,"b":3,"a":4})"));
}
