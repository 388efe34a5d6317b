// The table is built and read on the GUI thread only.
#include "ArrowHeadPreviews.h"

#include "Sources/Bridge/VantleAnnotationBridge.h"

#include <QCoreApplication>
#include <array>
#include <map>
#include <utility>

namespace {

using Table = std::map<std::pair<bool, ArrowHeadStyle>, QImage>;

ArrowHeadPreviews::Renderer headPreviewRenderer = &vantle_export_arrow_head_preview;
std::optional<Table> table;

std::optional<QImage> render(ArrowHeadStyle style, uint32_t rgba)
{
    size_t length = 0;
    uint8_t *bytes = headPreviewRenderer(static_cast<int32_t>(style), ArrowHeadPreviews::pixelWidth,
                                         ArrowHeadPreviews::pixelHeight, ArrowHeadPreviews::strokePixels, rgba,
                                         &length);
    if (!bytes)
        return std::nullopt;
    QImage image = QImage::fromData(bytes, static_cast<int>(length), "PNG");
    vantle_free(bytes);
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(2);
    return image;
}

const Table &builtTable()
{
    if (!table) {
        table.emplace();
        for (const bool dark : {true, false}) {
            const uint32_t rgba = dark ? 0xFFFFFFFFu : 0x000000FFu;
            for (const ArrowHeadStyle style :
                 {ArrowHeadStyle::Sharp, ArrowHeadStyle::Stealth, ArrowHeadStyle::StealthSharp})
                if (std::optional<QImage> image = render(style, rgba))
                    table->emplace(std::pair(dark, style), *image);
        }
    }
    return *table;
}

}

std::optional<QImage> ArrowHeadPreviews::preview(ArrowHeadStyle style, bool dark)
{
    const Table &pictures = builtTable();
    const auto found = pictures.find(std::pair(dark, style));
    if (found == pictures.end())
        return std::nullopt;
    return found->second;
}

QString ArrowHeadPreviews::title(ArrowHeadStyle style)
{
    switch (style) {
    case ArrowHeadStyle::Sharp: return QCoreApplication::translate("ArrowHeadPicker", "Sharp");
    case ArrowHeadStyle::Stealth: return QCoreApplication::translate("ArrowHeadPicker", "Stealth");
    case ArrowHeadStyle::StealthSharp: return QCoreApplication::translate("ArrowHeadPicker", "Stealth (narrow)");
    }
    return {};
}

void ArrowHeadPreviews::setRenderer(Renderer replacement)
{
    headPreviewRenderer = replacement ? replacement : &vantle_export_arrow_head_preview;
    table.reset();
}
