// The tool style the editor saves after every style change and applies to each new capture, so the next
// capture starts with the colours, sizes, font, fill, redaction and alignment last used. Sizes are kept in
// points, so a style saved from a 2x capture gives the same visual size on a 1x one.
#pragma once

#include "TextAlign.h"
#include "ToolColor.h"

#include <QString>
#include <optional>

class CapturedImage;

struct EditorToolStyle {
    ToolColor shape;
    ToolColor text;
    ToolColor highlight;
    std::optional<float> strokeWidthPt;
    std::optional<float> fontSizePt;
    std::optional<QString> fontFamily;
    std::optional<bool> fillShapes;
    std::optional<bool> redactBox;
    std::optional<ToolColor> redactColor;
    std::optional<qint32> textAlign;

    friend bool operator==(const EditorToolStyle &, const EditorToolStyle &) = default;

    static constexpr float defaultStrokeWidthPoints = 4;
    static constexpr float defaultFontSizePoints = 52;
    static QString defaultFontFamily();

    // Optional keys are written only when set; on reading, an absent key (or null) is not set, unknown keys are
    // ignored, and any other problem rejects the whole style.
    QJsonObject toJson() const;
    QByteArray toJsonData() const;
    static std::optional<EditorToolStyle> fromJson(const QJsonValue &value);
    static std::optional<EditorToolStyle> fromJsonData(const QByteArray &data);

    // Pixels per point of the capture a style is taken from or applied to: its scale, or 1 without a capture.
    static float scaleOf(const CapturedImage *image);
    static float pointsFromPixels(float pixels, float scale);
    static float pixelsFromPoints(float points, float scale);

    // What applying the style gives, with the defaults of unset fields; sizes in pixels of a capture of that scale.
    float strokeWidthPixels(float scale) const;
    float fontSizePixels(float scale) const;
    QString fontFamilyOrDefault() const;
    bool fillShapesOrDefault() const;
    bool redactBoxOrDefault() const;
    // An alignment number the engine does not know counts as left.
    TextAlign textAlignOrDefault() const;
};
