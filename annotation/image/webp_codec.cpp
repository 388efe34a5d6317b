// libwebp encoder with the engine's settings, and a first-frame decoder through the demuxer.
#include "annotation/image/webp_codec.h"

#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include "annotation/image/image_format.h"

namespace vantle::annotation {
namespace {

// Converts between premultiplied BGRA rows and WebP bytes. Encoding validates the geometry, fills
// a config, imports the pixels into a picture and runs the encoder into a growing memory buffer,
// which is copied out as the result. Decoding asks the demuxer for the canvas size and first
// frame, decodes that frame straight into its place on the canvas, then premultiplies it there.
// Small owners release the libwebp objects on every return path, and each failure yields an empty
// optional.
struct PictureGuard {
  WebPPicture* picture;
  ~PictureGuard() { WebPPictureFree(picture); }
};

struct WriterGuard {
  WebPMemoryWriter* writer;
  ~WriterGuard() { WebPMemoryWriterClear(writer); }
};

struct DemuxerDelete {
  void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// WebP stores straight alpha, so translucent pixels are unpremultiplied into a tightly packed
// copy, hence the stride of width * 4. Opaque pixels are the same either way and skip that copy.
bool import_pixels(WebPPicture& picture, const uint8_t* pixels, int32_t width, int32_t height,
                   int32_t stride) {
  if (bgra_is_opaque(pixels, width, height, stride)) return WebPPictureImportBGRX(&picture, pixels, stride) != 0;
  const std::vector<uint8_t> straight = unpremultiplied_bgra_copy(pixels, width, height, stride);
  return WebPPictureImportBGRA(&picture, straight.data(), width * 4) != 0;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_webp_bytes(const uint8_t* pixels, int32_t width, int32_t height,
                                                      int32_t stride, int32_t quality, bool lossless) {
  if (!bgra_geometry_valid(pixels, width, height, stride)) return std::nullopt;
  if (width > kMaxWebpSide || height > kMaxWebpSide) return std::nullopt;
  WebPConfig config;
  if (!WebPConfigInit(&config)) return std::nullopt;
  config.lossless = lossless ? 1 : 0;
  // In lossless mode libwebp reads quality as compression effort, not as loss.
  config.quality = webp_quality(quality, lossless);
  if (!WebPValidateConfig(&config)) return std::nullopt;

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return std::nullopt;
  PictureGuard picture_guard{&picture};
  // Must be set before the import, which converts to ARGB or YUV according to this flag.
  picture.use_argb = lossless ? 1 : 0;
  picture.width = width;
  picture.height = height;
  if (!import_pixels(picture, pixels, width, height, stride)) return std::nullopt;

  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  WriterGuard writer_guard{&writer};
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  if (!WebPEncode(&config, &picture)) return std::nullopt;
  // Copies the bytes out before the guard frees the writer's buffer.
  return std::vector<uint8_t>(writer.mem, writer.mem + writer.size);
}

std::optional<DecodedImage> decode_webp(const uint8_t* data, size_t size) {
  // The demuxer only refers to these bytes, so `data` must stay alive until decoding ends.
  const WebPData webp_data{data, size};
  std::unique_ptr<WebPDemuxer, DemuxerDelete> demuxer(WebPDemux(&webp_data));
  if (!demuxer) return std::nullopt;
  const int64_t canvas_width = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH);
  const int64_t canvas_height = WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT);
  std::optional<DecodedImage> decoded = allocate_decoded_image(canvas_width, canvas_height);
  if (!decoded) return std::nullopt;

  WebPIterator frame;
  // Frames count from 1; 0 would ask for the last one.
  if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame)) return std::nullopt;
  const int64_t x = frame.x_offset;
  const int64_t y = frame.y_offset;
  const int32_t frame_width = frame.width;
  const int32_t frame_height = frame.height;
  const bool fits = frame.complete && frame_width > 0 && frame_height > 0 && x + frame_width <= canvas_width &&
                    y + frame_height <= canvas_height;
  const int64_t row_bytes = canvas_width * 4;
  // On a canvas 10 wide, a frame at (2, 4) starts at byte 4 * 40 + 2 * 4 = 168.
  const int64_t origin_offset = y * row_bytes + x * 4;
  uint8_t* origin = decoded->pixels.data() + (fits ? origin_offset : 0);
  const bool decoded_frame =
      fits && WebPDecodeBGRAInto(frame.fragment.bytes, frame.fragment.size, origin,
                                 decoded->pixels.size() - static_cast<size_t>(origin_offset),
                                 static_cast<int>(row_bytes)) != nullptr;
  // Released before the result is tested, so a failed decode frees the iterator too.
  WebPDemuxReleaseIterator(&frame);
  if (!decoded_frame) return std::nullopt;
  for (int32_t row = 0; row < frame_height; ++row) premultiply_bgra_row(origin + row * row_bytes, frame_width);
  return decoded;
}

}  // namespace vantle::annotation
