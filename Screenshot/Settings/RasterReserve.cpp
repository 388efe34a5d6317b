/*
 * Maps raster memory on a pool thread before a picture's size is known, then wraps it in a QImage
 * once it is. The reserve and its task share ownership of one Block, so either may finish first.
 * Under the Block's mutex the task either publishes its memory or, when the reserve was abandoned
 * meanwhile, passes it on for keeping itself.
 */
#include "RasterReserve.h"

#include "RasterImage.h"

#include "Sources/Bridge/VantleImageUtilities.h"

#include <QThreadPool>
#include <mutex>

// Shared by the reserve and the mapping task: memory the reserve no longer wants is kept by whichever of them has it.
struct RasterReserve::Block {
    size_t bytes = 0;
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;
    uchar *data = nullptr;
};

RasterReserve::~RasterReserve()
{
    drop();
}

void RasterReserve::prepare(size_t bytes)
{
    drop();
    if (bytes < largeRasterBytes)
        return;
    block = std::make_shared<Block>();
    block->bytes = bytes;
    QThreadPool::globalInstance()->start([block = block] {
        uchar *data = vantle_raster_alloc(block->bytes);
        {
            const std::lock_guard lock(block->mutex);
            if (!block->abandoned) {
                block->data = data;
                block->finished = true;
                return;
            }
        }
        if (data)
            keepRasterMemory(data, block->bytes);
    });
}

QImage RasterReserve::take(int width, int height)
{
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (!block || width <= 0 || height <= 0 || bytes < largeRasterBytes || bytes > block->bytes)
        return {};
    uchar *data = nullptr;
    {
        const std::lock_guard lock(block->mutex);
        if (!block->finished)
            return {};
        data = std::exchange(block->data, nullptr);
    }
    // Read before the reset, as shrinking and freeing need the size that was mapped, not the size
    // asked for.
    const size_t reserved = block->bytes;
    block.reset();
    // The mapping finished but gave no memory; the reserve is spent all the same.
    if (!data)
        return {};
    if (!vantle_raster_shrink(data, reserved, bytes)) {
        vantle_raster_free(data, reserved);
        return {};
    }
    return rasterImageOver(data, bytes, width, height);
}

void RasterReserve::drop()
{
    if (!block)
        return;
    uchar *data = nullptr;
    {
        const std::lock_guard lock(block->mutex);
        block->abandoned = true;
        data = std::exchange(block->data, nullptr);
    }
    if (data)
        keepRasterMemory(data, block->bytes);
    block.reset();
}
