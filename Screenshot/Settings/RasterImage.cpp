#include "RasterImage.h"

#include "Sources/Bridge/VantleImageUtilities.h"

namespace {

struct RasterMemory {
    uchar *data;
    size_t bytes;
};

void releaseRasterMemory(void *info)
{
    const auto *memory = static_cast<RasterMemory *>(info);
    vantle_raster_free(memory->data, memory->bytes);
    delete memory;
}

}

QImage rasterImage(int width, int height)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    uchar *data = bytes > 0 ? vantle_raster_alloc(bytes) : nullptr;
    if (!data) {
        QImage ordinary(width, height, QImage::Format_ARGB32_Premultiplied);
        ordinary.fill(Qt::transparent);
        return ordinary;
    }
    return QImage(data, width, height, bytesPerLine, QImage::Format_ARGB32_Premultiplied, releaseRasterMemory,
                  new RasterMemory{data, bytes});
}
