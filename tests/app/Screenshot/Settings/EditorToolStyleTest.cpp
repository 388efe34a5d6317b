// The stored tool style: JSON round trips, broken JSON, and what applying it gives at a capture's scale.
#include "CapturedImage.h"
#include "EditorToolStyle.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

EditorToolStyle threeColours()
{
    EditorToolStyle style;
    style.shape = {0, 213, 190, 255};
    style.text = {255, 255, 255, 255};
    style.highlight = {255, 204, 0, 128};
    return style;
}

EditorToolStyle everyField()
{
    EditorToolStyle style = threeColours();
    style.strokeWidthPt = 7;
    style.fontSizePt = 36.5f;
    style.fontFamily = QStringLiteral("Menlo");
    style.fillShapes = true;
    style.redactBox = false;
    style.redactColor = ToolColor{0, 0, 0, 255};
    style.textAlign = 2;
    return style;
}

const QByteArray validColours = R"("shape":{"r":1,"g":2,"b":3,"a":255},"text":{"r":4,"g":5,"b":6,"a":255},)"
                                R"("highlight":{"r":7,"g":8,"b":9,"a":255})";

}

TEST(EditorToolStyle, roundTripsWithEveryFieldAndWithOnlyTheColours)
{
    for (const EditorToolStyle &style : {everyField(), threeColours()})
        EXPECT_EQ(EditorToolStyle::fromJsonData(style.toJsonData()), style);
}

TEST(EditorToolStyle, writesOptionalKeysOnlyWhenSet)
{
    const QJsonObject minimal = QJsonDocument::fromJson(threeColours().toJsonData()).object();
    EXPECT_EQ(minimal.keys(), (QStringList{"highlight", "shape", "text"}));

    const QJsonObject full = QJsonDocument::fromJson(everyField().toJsonData()).object();
    EXPECT_EQ(full.size(), 10);
    EXPECT_EQ(full.value("strokeWidthPt"), QJsonValue(7));
    EXPECT_EQ(full.value("textAlign"), QJsonValue(2));
}

TEST(EditorToolStyle, floatsAreWrittenInTheirShortestForm)
{
    EditorToolStyle style = threeColours();
    style.strokeWidthPt = 0.1f;
    EXPECT_TRUE(style.toJsonData().contains("\"strokeWidthPt\":0.1"));
    EXPECT_EQ(EditorToolStyle::fromJsonData(style.toJsonData())->strokeWidthPt, 0.1f);
}

TEST(EditorToolStyle, absentNullAndUnknownKeysReadAsNotSet)
{
    const auto style = EditorToolStyle::fromJsonData("{" + validColours + R"(,"fontFamily":null,"future":[1]})");
    ASSERT_TRUE(style);
    EXPECT_FALSE(style->fontFamily);
    EXPECT_FALSE(style->strokeWidthPt);
    EXPECT_EQ(style->highlight, (ToolColor{7, 8, 9, 255}));
}

TEST(EditorToolStyle, undecodableStylesAreRejectedWhole)
{
    struct Case {
        const char *name;
        QByteArray json;
    } cases[] = {
        {"highlight missing", R"({"shape":{"r":1,"g":2,"b":3,"a":255},"text":{"r":4,"g":5,"b":6,"a":255}})"},
        {"colour channel out of range", "{" + validColours + R"(,"redactColor":{"r":1,"g":2,"b":3,"a":300}})"},
        {"stroke width as text", "{" + validColours + R"(,"strokeWidthPt":"4"})"},
        {"font size beyond a float", "{" + validColours + R"(,"fontSizePt":1e300})"},
        {"family as number", "{" + validColours + R"(,"fontFamily":12})"},
        {"fill as number", "{" + validColours + R"(,"fillShapes":1})"},
        {"redact box as text", "{" + validColours + R"(,"redactBox":"true"})"},
        {"alignment fractional", "{" + validColours + R"(,"textAlign":1.5})"},
        {"alignment beyond 32 bits", "{" + validColours + R"(,"textAlign":4294967296})"},
        {"truncated", "{" + validColours},
        {"not an object", "[]"},
        {"not JSON", "style"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(EditorToolStyle::fromJsonData(row.json));
    }
}

TEST(EditorToolStyle, onlyColoursApplyWithTheBuiltInDefaults)
{
    const EditorToolStyle style = threeColours();
    EXPECT_EQ(style.strokeWidthPixels(1), 4);
    EXPECT_EQ(style.fontSizePixels(1), 52);
    EXPECT_EQ(style.strokeWidthPixels(2), 8);
    EXPECT_EQ(style.fontSizePixels(2), 104);
    EXPECT_EQ(style.fontFamilyOrDefault(), "Helvetica Neue");
    EXPECT_EQ(style.textAlignOrDefault(), TextAlign::Left);
    EXPECT_FALSE(style.fillShapesOrDefault());
    EXPECT_FALSE(style.redactBoxOrDefault());
}

TEST(EditorToolStyle, emptyFamilyIsKeptAsTheEngineDefaultFont)
{
    EditorToolStyle style = threeColours();
    style.fontFamily = QString();
    EXPECT_EQ(style.fontFamilyOrDefault(), QString());
}

TEST(EditorToolStyle, unknownAlignmentNumberAppliesAsLeft)
{
    EditorToolStyle style = threeColours();
    style.textAlign = 7;
    EXPECT_EQ(style.textAlignOrDefault(), TextAlign::Left);
    style.textAlign = 1;
    EXPECT_EQ(style.textAlignOrDefault(), TextAlign::Center);
}

TEST(EditorToolStyle, sizesTravelInPointsBetweenCapturesOfDifferentScale)
{
    const CapturedImage retina(QImage(), 2.0);
    const CapturedImage plain(QImage(), 1.0);
    EditorToolStyle style = threeColours();

    style.strokeWidthPt = EditorToolStyle::pointsFromPixels(14, EditorToolStyle::scaleOf(&retina));

    EXPECT_EQ(style.strokeWidthPt, 7);
    EXPECT_EQ(style.strokeWidthPixels(EditorToolStyle::scaleOf(&plain)), 7);
}

TEST(EditorToolStyle, scaleIsOneWithoutACaptureAndNeverBelowAHundredth)
{
    const CapturedImage degenerate(QImage(), 0.0);
    EXPECT_EQ(EditorToolStyle::scaleOf(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(EditorToolStyle::scaleOf(&degenerate), 0.01f);
    EXPECT_FLOAT_EQ(EditorToolStyle::pointsFromPixels(1, 0), 100);
}

TEST(EditorToolStyle, equalityTellsAbsentFromSet)
{
    EditorToolStyle withFill = threeColours();
    withFill.fillShapes = false;
    EXPECT_NE(withFill, threeColours());
    EXPECT_EQ(everyField(), everyField());
}
