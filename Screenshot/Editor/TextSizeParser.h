// Reads a typed text size in points: a decimal comma is taken for a point, the whole text must be one C-locale
// number (sign, decimal or hexadecimal digits, exponent, "inf", "nan"), with no white space before it and
// nothing after it. The value is rounded half away from zero and kept within 12 to 200.
#pragma once

#include <QString>
#include <optional>

class TextSizeParser {
public:
    static constexpr int minimumPoints = 12;
    static constexpr int maximumPoints = 200;

    // Nothing for text that is no number.
    static std::optional<int> points(const QString &text);
};
