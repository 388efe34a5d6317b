/* Raw image operations on premultiplied BGRA buffers (4 bytes a pixel, rows of stride bytes). They keep no
 * state and may be called from any thread; bad arguments give false or null. */
#ifndef VANTLE_IMAGE_UTILITIES_H
#define VANTLE_IMAGE_UTILITIES_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Copies the rectangle (x, y, w, h), which must lie inside the source, into h rows of dst_stride bytes. */
bool vantle_image_copy_rect(const uint8_t *src, int32_t src_width, int32_t src_height, int32_t src_stride, int32_t x,
                            int32_t y, int32_t w, int32_t h, uint8_t *dst, int32_t dst_stride);
/* Encodes at full quality (lossless where the format allows) in the format of the path's extension, atomically. */
bool vantle_image_write_file(const uint8_t *bgra, int32_t width, int32_t height, int32_t stride, const char *path);
/* Packed pixels (stride 4 × width), released with vantle_free; null, writing no out-parameter, on failure. */
uint8_t *vantle_image_decode_file(const char *path, int32_t *out_width, int32_t *out_height, int32_t *out_stride);
/* The same, but null, before any pixels are allocated, for an image whose decoded pixels (4 × width × height
 * bytes) would take more than max_pixel_bytes; a negative limit counts as 0. For files from outside, whose few
 * bytes can declare a picture larger than the memory that is left. */
uint8_t *vantle_image_decode_file_within(const char *path, int64_t max_pixel_bytes, int32_t *out_width,
                                         int32_t *out_height, int32_t *out_stride);
/* Why a decode within a pixel budget gave no pixels. */
typedef enum VantleDecodeResult {
  VantleDecodeDecoded = 0,
  VantleDecodeUnreadable = 1, /* no such file, not a regular file, not an image, damaged or truncated */
  VantleDecodeTooLarge = 2    /* the header declares more pixels than the budget, or over 32767 a side or 2^28
                                 pixels: refused from the header, before any pixels are allocated */
} VantleDecodeResult;
/* The file's pixels as vantle_image_decode_file gives them, or with side > 0 its preview as
 * vantle_image_decode_file_reduced makes it, for a picture of at most max_pixels pixels (width × height as its header
 * declares them; a negative budget leaves only the decoder limits). The optional out_result receives a
 * VantleDecodeResult; on VantleDecodeTooLarge the declared width and height are written (the stride is not). For
 * stored pictures whose kind bounds their size, such as a thumbnail or a capture. */
uint8_t *vantle_image_decode_file_budgeted(const char *path, int64_t max_pixels, int32_t side, int32_t *out_width,
                                           int32_t *out_height, int32_t *out_stride, int32_t *out_result);
/* The same from encoded bytes held in memory, at full size. */
uint8_t *vantle_image_decode_bytes_budgeted(const uint8_t *bytes, size_t count, int64_t max_pixels,
                                            int32_t *out_width, int32_t *out_height, int32_t *out_stride,
                                            int32_t *out_result);
/* The same from encoded bytes held in memory (count of them), the format told from the content. */
uint8_t *vantle_image_decode_bytes(const uint8_t *bytes, size_t count, int32_t *out_width, int32_t *out_height,
                                   int32_t *out_stride);
/* The same, shrunk for a preview by the largest whole factor that keeps the longer side at least `side` pixels
 * (each pixel the mean of its block); a PNG is shrunk while it is decoded, never held at full size. */
uint8_t *vantle_image_decode_file_reduced(const char *path, int32_t side, int32_t *out_width, int32_t *out_height,
                                          int32_t *out_stride);
/* Cleared memory for a raster of the size, on huge pages when it is large (see the engine's RasterMemory): the
 * first touch of a large buffer is far cheaper. Released with vantle_raster_free and the same size; null when
 * it cannot be had. */
uint8_t *vantle_raster_alloc(size_t bytes);
void vantle_raster_free(uint8_t *memory, size_t bytes);
/* Gives back what a buffer of `bytes` holds past its first `new_bytes`, which it keeps as they are; it is then
 * released with the new size. False, with nothing changed, unless both sizes are 2 MiB or more and the new one is
 * no larger. */
bool vantle_raster_shrink(uint8_t *memory, size_t bytes, size_t new_bytes);
/* Maps in at once, writable, every page of the memory, keeping its contents: one call into the kernel in place of
 * a fault a page, for a large buffer about to be written whole. Only advice: false where the kernel cannot. */
bool vantle_raster_prefault(void *memory, size_t bytes);
/* A PNG with straight alpha through stb_image_write. */
bool vantle_image_write_png(const char *path, int32_t width, int32_t height, const uint8_t *bgra, int32_t stride);

#ifdef __cplusplus
}
#endif

#endif
