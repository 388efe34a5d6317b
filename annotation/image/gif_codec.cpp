// giflib decoder for the first frame; reads from memory through giflib's input callback.
#include "annotation/image/gif_codec.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace vantle::annotation {
namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

int read_from_memory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t count = std::min(static_cast<size_t>(std::max(length, 0)), reader->size - reader->position);
  std::memcpy(buffer, reader->data + reader->position, count);
  reader->position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Skips extensions up to the first image descriptor, keeping the transparent colour of a graphics
// control block on the way. False when the file ends or is damaged first.
bool advance_to_first_image(GifFileType* gif, int& transparent_index) {
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) != GIF_ERROR;
    if (record != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock control;
      if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent_index = control.TransparentColor;
    }
    while (block != nullptr)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
}

// Row order of the frame as stored: the four passes of an interlaced frame, else top to bottom.
std::vector<int32_t> stored_row_order(int32_t height, bool interlaced) {
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(height));
  if (!interlaced) {
    for (int32_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int32_t kStart[] = {0, 4, 2, 1};
  constexpr int32_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int32_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

void put_row(const GifPixelType* indices, int32_t count, const ColorMapObject& colors, int transparent_index,
             uint8_t* bgra) {
  for (int32_t x = 0; x < count; ++x, bgra += 4) {
    const int index = indices[x];
    if (index == transparent_index || index >= colors.ColorCount) continue;
    const GifColorType& color = colors.Colors[index];
    bgra[0] = color.Blue;
    bgra[1] = color.Green;
    bgra[2] = color.Red;
    bgra[3] = 255;
  }
}

}  // namespace

std::optional<DecodedImage> decode_gif(const uint8_t* data, size_t size) {
  MemoryReader reader{data, size, 0};
  int error = 0;
  GifHandle gif(DGifOpen(&reader, read_from_memory, &error));
  if (!gif) return std::nullopt;
  int transparent_index = NO_TRANSPARENT_COLOR;
  if (!advance_to_first_image(gif.get(), transparent_index)) return std::nullopt;

  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colors = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colors == nullptr || frame.Width <= 0 || frame.Height <= 0) return std::nullopt;
  // A file that declares no screen is shown at the size of its frame.
  const int64_t canvas_width = gif->SWidth > 0 ? gif->SWidth : int64_t{frame.Left} + frame.Width;
  const int64_t canvas_height = gif->SHeight > 0 ? gif->SHeight : int64_t{frame.Top} + frame.Height;
  // The frame's rows are decoded even where they fall outside the screen, so its size counts too.
  if (!decoded_size_allowed(frame.Width, frame.Height)) return std::nullopt;
  std::optional<DecodedImage> decoded = allocate_decoded_image(canvas_width, canvas_height);
  if (!decoded) return std::nullopt;

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  const int64_t visible_width = std::clamp<int64_t>(canvas_width - frame.Left, 0, frame.Width);
  for (int32_t y : stored_row_order(frame.Height, frame.Interlace)) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return std::nullopt;
    const int64_t canvas_y = int64_t{frame.Top} + y;
    if (canvas_y >= canvas_height || visible_width == 0) continue;
    uint8_t* row = decoded->pixels.data() + (canvas_y * canvas_width + frame.Left) * 4;
    put_row(line.data(), static_cast<int32_t>(visible_width), *colors, transparent_index, row);
  }
  return decoded;
}

}  // namespace vantle::annotation
