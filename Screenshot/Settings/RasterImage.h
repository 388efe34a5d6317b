// A picture in the engine's raster memory, for the large ones written whole right after they are made (a canvas
// frame, the overlay's darkened screen): its pages are first touched as huge pages, in a fraction of the time the
// faults of ordinary memory take, and go back to the system when the last QImage over them goes.
#pragma once

#include <QImage>

// Premultiplied 32-bit pixels in rows of 4 × width bytes, cleared; in ordinary memory when the raster memory
// cannot be had.
QImage rasterImage(int width, int height);
