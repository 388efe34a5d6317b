// Numbers read from and written to the stored JSON forms: whole numbers in a range, 32-bit floats, and floats
// written in their shortest form so the settings file shows 0.1 rather than 0.10000000149011612.
#pragma once

#include <QJsonValue>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace JsonNumbers {

inline std::optional<qint64> wholeNumber(const QJsonValue &value, qint64 minimum, qint64 maximum)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < double(minimum) || number > double(maximum))
        return std::nullopt;
    return static_cast<qint64>(number);
}

inline std::optional<float> singleFloat(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::abs(number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(number);
}

inline QJsonValue shortestFloat(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return QJsonValue(std::strtod(text, nullptr));
}

}
