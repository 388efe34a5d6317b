// JSON form and point conversions of the stored tool style.
#include "EditorToolStyle.h"

#include "CapturedImage.h"
#include "JsonNumbers.h"

#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace {

// QJsonObject::value gives Undefined for a missing key, so a missing key and an explicit null both
// count as "not set" rather than as a bad value.
bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Reads an optional key into the field; false when the key is present but the value does not convert.
template <typename T, typename Convert>
bool readOptional(const QJsonObject &object, const char *key, std::optional<T> &field, Convert convert)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (isAbsent(value))
        return true;
    std::optional<T> converted = convert(value);
    if (!converted)
        return false;
    // Assigned only after the conversion succeeded, so a failed read leaves the field as it was.
    field = converted;
    return true;
}

std::optional<bool> boolean(const QJsonValue &value)
{
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<QString> string(const QJsonValue &value)
{
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<qint32> int32(const QJsonValue &value)
{
    // The qint32 limits go in as the bounds because the narrowing cast below does no range check
    // of its own.
    const auto number = JsonNumbers::wholeNumber(value, std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max());
    return number ? std::optional<qint32>(static_cast<qint32>(*number)) : std::nullopt;
}

}

QString EditorToolStyle::defaultFontFamily()
{
    return QStringLiteral("Helvetica Neue");
}

QJsonObject EditorToolStyle::toJson() const
{
    // The three colours are written unconditionally because fromJson rejects a style when one of
    // them does not convert. The other keys are left out when unset, so a style read back still
    // has them unset and the defaults are chosen at the time of use.
    QJsonObject object{{"shape", shape.toJson()}, {"text", text.toJson()}, {"highlight", highlight.toJson()}};
    if (strokeWidthPt)
        object.insert("strokeWidthPt", JsonNumbers::shortestFloat(*strokeWidthPt));
    if (fontSizePt)
        object.insert("fontSizePt", JsonNumbers::shortestFloat(*fontSizePt));
    if (fontFamily)
        object.insert("fontFamily", *fontFamily);
    if (fillShapes)
        object.insert("fillShapes", *fillShapes);
    if (redactBox)
        object.insert("redactBox", *redactBox);
    if (redactColor)
        object.insert("redactColor", redactColor->toJson());
    if (textAlign)
        object.insert("textAlign", *textAlign);
    return object;
}

QByteArray EditorToolStyle::toJsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<EditorToolStyle> EditorToolStyle::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto shape = ToolColor::fromJson(object.value("shape"));
    const auto text = ToolColor::fromJson(object.value("text"));
    const auto highlight = ToolColor::fromJson(object.value("highlight"));
    if (!shape || !text || !highlight)
        return std::nullopt;
    EditorToolStyle style;
    style.shape = *shape;
    style.text = *text;
    style.highlight = *highlight;
    // The chain stops at the first key that does not convert, and the partly filled style is then
    // dropped. With "strokeWidthPt": null and "fillShapes": 1, the width passes as unset, but 1 is
    // not a boolean, so the whole style is refused.
    const bool readable = readOptional(object, "strokeWidthPt", style.strokeWidthPt, JsonNumbers::singleFloat)
        && readOptional(object, "fontSizePt", style.fontSizePt, JsonNumbers::singleFloat)
        && readOptional(object, "fontFamily", style.fontFamily, string)
        && readOptional(object, "fillShapes", style.fillShapes, boolean)
        && readOptional(object, "redactBox", style.redactBox, boolean)
        && readOptional(object, "redactColor", style.redactColor, ToolColor::fromJson)
        && readOptional(object, "textAlign", style.textAlign, int32);
    if (!readable)
        return std::nullopt;
    return style;
}

std::optional<EditorToolStyle> EditorToolStyle::fromJsonData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON whose top level is an array parses without error, hence the second test. Empty
    // data already fails as a parse error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

float EditorToolStyle::scaleOf(const CapturedImage *image)
{
    return image ? static_cast<float>(image->scale()) : 1.0f;
}

float EditorToolStyle::pointsFromPixels(float pixels, float scale)
{
    // The floor keeps the division finite for a zero or negative scale; with 0.01f as the first
    // argument, std::max also returns it for NaN. 8 pixels at scale 2 give 4 points.
    return pixels / std::max(0.01f, scale);
}

float EditorToolStyle::pixelsFromPoints(float points, float scale)
{
    // Uses the same floor as pointsFromPixels, so the two stay inverses of each other even for a
    // scale below 0.01.
    return points * std::max(0.01f, scale);
}

float EditorToolStyle::strokeWidthPixels(float scale) const
{
    // An unset width at scale 2 gives 4 * 2 = 8 pixels.
    return pixelsFromPoints(strokeWidthPt.value_or(defaultStrokeWidthPoints), scale);
}

float EditorToolStyle::fontSizePixels(float scale) const
{
    return pixelsFromPoints(fontSizePt.value_or(defaultFontSizePoints), scale);
}

QString EditorToolStyle::fontFamilyOrDefault() const
{
    // Only an unset family falls back; a stored empty string counts as set and is returned as it
    // is.
    return fontFamily.value_or(defaultFontFamily());
}

bool EditorToolStyle::fillShapesOrDefault() const
{
    return fillShapes.value_or(false);
}

bool EditorToolStyle::redactBoxOrDefault() const
{
    return redactBox.value_or(false);
}

TextAlign EditorToolStyle::textAlignOrDefault() const
{
    // The number is matched against the known alignments instead of being cast, so an unknown one
    // cannot become an invalid enum value. The field itself keeps the number, and toJson writes it
    // back unchanged.
    const qint32 raw = textAlign.value_or(0);
    for (TextAlign align : allTextAligns) {
        if (static_cast<qint32>(align) == raw)
            return align;
    }
    return TextAlign::Left;
}
