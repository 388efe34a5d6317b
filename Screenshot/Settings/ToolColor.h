// An annotation colour as the application talks about it: four 8-bit channels, its two word forms (the engine's
// 0xRRGGBBAA and the memory word 0xAABBGGRR) and its JSON form {"r", "g", "b", "a"} in the settings.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <optional>

struct ToolColor {
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;
    quint8 a = 255;

    // From the engine's word 0xRRGGBBAA: the four bytes reversed into r, g, b, a.
    static constexpr ToolColor fromRgba(quint32 rgba)
    {
        return {quint8(rgba >> 24), quint8(rgba >> 16), quint8(rgba >> 8), quint8(rgba)};
    }
    // An opaque colour from 0xRRGGBB, as colours are written in tables.
    static constexpr ToolColor fromRgb(quint32 rgb) { return {quint8(rgb >> 16), quint8(rgb >> 8), quint8(rgb), 255}; }

    // The word the engine's style setters take, 0xRRGGBBAA.
    constexpr quint32 rgba() const { return quint32(r) << 24 | quint32(g) << 16 | quint32(b) << 8 | a; }
    // The colour's four bytes read as one word in memory order, 0xAABBGGRR.
    constexpr quint32 memoryWord() const { return quint32(a) << 24 | quint32(b) << 16 | quint32(g) << 8 | r; }

    constexpr bool sameRgb(const ToolColor &other) const { return r == other.r && g == other.g && b == other.b; }
    constexpr ToolColor opaque() const { return {r, g, b, 255}; }

    friend constexpr bool operator==(const ToolColor &, const ToolColor &) = default;

    QJsonObject toJson() const;
    // Nothing unless the value is an object whose "r", "g", "b" and "a" are all whole numbers from 0 to 255.
    static std::optional<ToolColor> fromJson(const QJsonValue &value);

    // The stored forms: UTF-8 JSON text of one colour, or of an array of colours.
    QByteArray toJsonData() const;
    static std::optional<ToolColor> fromJsonData(const QByteArray &data);
    static QByteArray listToJsonData(const QList<ToolColor> &colors);
    // Nothing when any entry does not decode.
    static std::optional<QList<ToolColor>> listFromJsonData(const QByteArray &data);

    // A colour picked in a colour dialog or on the screen: red, green and blue clamped to 0..1 and rounded to
    // bytes, halves away from zero; always opaque, whatever the colour's alpha. Nothing for an invalid colour.
    static std::optional<ToolColor> fromColor(const QColor &color);
};

Q_DECLARE_METATYPE(ToolColor)
