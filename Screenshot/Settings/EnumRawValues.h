// Enumerations stored as raw strings: each type lists its cases once, in their fixed order, with their strings,
// and every conversion reads that one table.
#pragma once

#include <QLatin1String>
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

// Each stored enumeration specialises this with
//   static constexpr std::array<std::pair<Enum, std::string_view>, N> cases;
template <typename Enum>
struct EnumRawValues;

template <typename Enum>
QString rawValue(Enum value)
{
    for (const auto &[candidate, raw] : EnumRawValues<Enum>::cases) {
        if (candidate == value)
            return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
    }
    return {};
}

// The case whose raw string equals the text exactly (letter case counts); nothing for any other text.
template <typename Enum>
std::optional<Enum> enumFromRawValue(const QString &text)
{
    for (const auto &[candidate, raw] : EnumRawValues<Enum>::cases) {
        if (text == QLatin1String(raw.data(), static_cast<qsizetype>(raw.size())))
            return candidate;
    }
    return std::nullopt;
}

// Every case in its fixed order.
template <typename Enum>
constexpr auto allCases()
{
    constexpr auto &table = EnumRawValues<Enum>::cases;
    std::array<Enum, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i)
        cases[i] = table[i].first;
    return cases;
}

// The case's position in that order, which is also the number the engine takes where it takes one.
template <typename Enum>
constexpr int caseIndex(Enum value)
{
    constexpr auto &table = EnumRawValues<Enum>::cases;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].first == value)
            return static_cast<int>(i);
    }
    return -1;
}
