// A picture in the engine's raster memory, for the large ones written whole right after they are made (a canvas
// frame, the overlay's darkened screen): its pages are first touched as huge pages, in a fraction of the time the
// faults of ordinary memory take, and go back to the system two seconds after the last QImage over them goes
// (the last large one's are kept that long, for the next large picture to take).
#pragma once

#include <QImage>

// From this size on a picture's memory is mapped on its own, in huge pages; smaller ones come from the heap.
constexpr size_t largeRasterBytes = size_t{2} << 20;

// Premultiplied 32-bit pixels in rows of 4 × width bytes, cleared; in ordinary memory when the raster memory
// cannot be had.
QImage rasterImage(int width, int height);
// A picture over raster memory of the bytes (from vantle_raster_alloc, or shrunk to them), which it then owns and
// frees when the last QImage over it goes.
QImage rasterImageOver(uchar *data, size_t bytes, int width, int height);
// Keeps raster memory no picture holds (from vantle_raster_alloc) for the next large picture to take, as the
// memory of a large picture gone is kept, in its place.
void keepRasterMemory(uchar *data, size_t bytes);
// Gives back at once the memory of the last large picture gone, which is otherwise kept for a moment.
void releaseKeptRasterMemory();
