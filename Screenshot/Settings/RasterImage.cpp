#include "RasterImage.h"

#include "Sources/Bridge/VantleImageUtilities.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstring>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds keptFor{2000};

struct RasterMemory {
    uchar *data;
    size_t bytes;
};

// The last large picture's memory, kept a moment after the picture goes: the overlay's darkened screen goes as
// the editor's first frame is made, and memory the process had a moment ago is mapped in already, where new
// memory is first touched while the user waits (on a virtual machine about as long as the rest of the frame).
struct KeptMemory {
    std::mutex mutex;
    RasterMemory memory{nullptr, 0};
    quint64 generation = 0;
};

KeptMemory &kept()
{
    static KeptMemory instance;
    return instance;
}

void freeKeptIf(quint64 generation)
{
    RasterMemory memory{nullptr, 0};
    {
        KeptMemory &state = kept();
        const std::lock_guard lock(state.mutex);
        if (generation != state.generation)
            return;
        memory = std::exchange(state.memory, RasterMemory{nullptr, 0});
    }
    vantle_raster_free(memory.data, memory.bytes);
}

// On whatever thread the last QImage over the memory went.
void keepForAMoment(RasterMemory memory)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (memory.bytes < largeRasterBytes || !application) {
        vantle_raster_free(memory.data, memory.bytes);
        return;
    }
    RasterMemory previous{nullptr, 0};
    quint64 generation = 0;
    {
        KeptMemory &state = kept();
        const std::lock_guard lock(state.mutex);
        previous = std::exchange(state.memory, memory);
        generation = ++state.generation;
    }
    vantle_raster_free(previous.data, previous.bytes);
    QMetaObject::invokeMethod(
        application, [generation] { QTimer::singleShot(keptFor, [generation] { freeKeptIf(generation); }); },
        Qt::QueuedConnection);
}

// The kept memory cut to the bytes and cleared, when it holds them and they make a large picture.
uchar *takeKept(size_t bytes)
{
    if (bytes < largeRasterBytes)
        return nullptr;
    RasterMemory memory{nullptr, 0};
    {
        KeptMemory &state = kept();
        const std::lock_guard lock(state.mutex);
        if (!state.memory.data || state.memory.bytes < bytes)
            return nullptr;
        memory = std::exchange(state.memory, RasterMemory{nullptr, 0});
        ++state.generation;
    }
    if (!vantle_raster_shrink(memory.data, memory.bytes, bytes)) {
        vantle_raster_free(memory.data, memory.bytes);
        return nullptr;
    }
    std::memset(memory.data, 0, bytes);
    return memory.data;
}

void releaseRasterMemory(void *info)
{
    const auto *memory = static_cast<RasterMemory *>(info);
    keepForAMoment(*memory);
    delete memory;
}

}

QImage rasterImage(int width, int height)
{
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(height);
    uchar *data = takeKept(bytes);
    if (!data && bytes > 0)
        data = vantle_raster_alloc(bytes);
    if (!data) {
        QImage ordinary(width, height, QImage::Format_ARGB32_Premultiplied);
        ordinary.fill(Qt::transparent);
        return ordinary;
    }
    return rasterImageOver(data, bytes, width, height);
}

QImage rasterImageOver(uchar *data, size_t bytes, int width, int height)
{
    return QImage(data, width, height, qsizetype(width) * 4, QImage::Format_ARGB32_Premultiplied, releaseRasterMemory,
                  new RasterMemory{data, bytes});
}

void keepRasterMemory(uchar *data, size_t bytes)
{
    keepForAMoment(RasterMemory{data, bytes});
}

void releaseKeptRasterMemory()
{
    quint64 generation = 0;
    {
        KeptMemory &state = kept();
        const std::lock_guard lock(state.mutex);
        generation = state.generation;
    }
    freeKeptIf(generation);
}
