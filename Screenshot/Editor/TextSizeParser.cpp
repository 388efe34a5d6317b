// strtof_l with a C locale of our own, so the desktop's locale cannot change what a decimal point is. The
// value is checked for being finite before it is rounded: rounding NaN or an infinity into an integer is
// undefined.
#include "TextSizeParser.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

}

std::optional<int> TextSizeParser::points(const QString &text)
{
    QString normalised = text;
    normalised.replace(QLatin1Char(','), QLatin1Char('.'));
    if (normalised.isEmpty() || normalised.front().isSpace())
        return std::nullopt;
    const QByteArray bytes = normalised.toUtf8();
    char *end = nullptr;
    const float value = strtof_l(bytes.constData(), &end, cLocale());
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    if (std::isnan(value))
        return minimumPoints;
    if (std::isinf(value))
        return value > 0 ? maximumPoints : minimumPoints;
    const float rounded = std::round(value);
    if (rounded < float(minimumPoints))
        return minimumPoints;
    if (rounded > float(maximumPoints))
        return maximumPoints;
    return int(rounded);
}
