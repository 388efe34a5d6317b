// The image formats a capture is saved in, with the file extension each one writes.
#pragma once

#include "EnumRawValues.h"

enum class ExportFormat { Png, Jpeg, WebpLossless, WebpLossy };

template <>
struct EnumRawValues<ExportFormat> {
    static constexpr std::array<std::pair<ExportFormat, std::string_view>, 4> cases{{
        {ExportFormat::Png, "png"},
        {ExportFormat::Jpeg, "jpeg"},
        {ExportFormat::WebpLossless, "webpLossless"},
        {ExportFormat::WebpLossy, "webpLossy"},
    }};
};

inline QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Png: return QStringLiteral("png");
    case ExportFormat::Jpeg: return QStringLiteral("jpg");
    case ExportFormat::WebpLossless:
    case ExportFormat::WebpLossy: return QStringLiteral("webp");
    }
    return QStringLiteral("png");
}
