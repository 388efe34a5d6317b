// JSON forms of ToolColor; a decoding problem anywhere rejects the whole value.
#include "ToolColor.h"

#include "JsonNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace {

// In the order of ToolColor's members, since fromJson fills the channels by index.
const char *const channelKeys[] = {"r", "g", "b", "a"};

// Text that parses may hold an object or an array at its top, so each caller still checks for the
// one it needs.
std::optional<QJsonDocument> parse(const QByteArray &data)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

}

QJsonObject ToolColor::toJson() const
{
    return QJsonObject{{"r", r}, {"g", g}, {"b", b}, {"a", a}};
}

std::optional<ToolColor> ToolColor::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    quint8 channels[4];
    for (int i = 0; i < 4; ++i) {
        // A missing key yields an undefined value, which wholeNumber rejects like any other
        // non-number. 255 passes, while 256, -1 and 12.5 do not, so the cast below loses nothing.
        const auto channel = JsonNumbers::wholeNumber(object.value(QLatin1String(channelKeys[i])), 0, 255);
        if (!channel)
            return std::nullopt;
        channels[i] = static_cast<quint8>(*channel);
    }
    return ToolColor{channels[0], channels[1], channels[2], channels[3]};
}

QByteArray ToolColor::toJsonData() const
{
    // QJsonObject keeps its keys sorted, so the text runs a, b, g, r whatever order toJson lists
    // them in.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::optional<ToolColor> ToolColor::fromJsonData(const QByteArray &data)
{
    const auto document = parse(data);
    if (!document || !document->isObject())
        return std::nullopt;
    return fromJson(document->object());
}

QByteArray ToolColor::listToJsonData(const QList<ToolColor> &colors)
{
    QJsonArray array;
    for (const ToolColor &color : colors)
        array.append(color.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<ToolColor>> ToolColor::listFromJsonData(const QByteArray &data)
{
    const auto document = parse(data);
    if (!document || !document->isArray())
        return std::nullopt;
    // An empty array decodes to an empty list, which callers can tell from the nothing returned
    // for bad data.
    QList<ToolColor> colors;
    for (const QJsonValue &entry : document->array()) {
        const auto color = fromJson(entry);
        if (!color)
            return std::nullopt;
        colors.append(*color);
    }
    return colors;
}

std::optional<ToolColor> ToolColor::fromColor(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // Extended sRGB keeps components outside 0..1, which are clamped here rather than by the conversion.
    const QColor rgb = color.toExtendedRgb();
    const auto channel = [](float component) -> quint8 {
        // Negated so that a NaN component also gives 0, along with zero and negative ones.
        if (!(component > 0))
            return 0;
        // 0.5 gives 127.5 and so 128; 1.2 is cut to 1 first and gives 255, which keeps the result
        // within a byte.
        return quint8(std::round(std::min(component, 1.0f) * 255.0f));
    };
    return ToolColor{channel(rgb.redF()), channel(rgb.greenF()), channel(rgb.blueF()), 255};
}
