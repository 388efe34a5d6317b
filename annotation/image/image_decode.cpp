// Format recognition and the shared decoding core. Files are read rather than mapped, so a file that
// another program shortens while we decode cannot fault the process.
#include "annotation/image/image_decode.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "annotation/image/bmp_codec.h"
#include "annotation/image/decoded_image.h"
#include "annotation/image/box_reducer.h"
#include "annotation/image/gif_codec.h"
#include "annotation/image/jpeg_codec.h"
#include "annotation/image/png_codec.h"
#include "annotation/image/webp_codec.h"

namespace vantle::annotation {
namespace {

bool starts_with(const uint8_t* data, size_t size, std::string_view prefix, size_t at = 0) {
  return size >= at + prefix.size() && std::memcmp(data + at, prefix.data(), prefix.size()) == 0;
}

std::optional<DecodedImage> decode_by_content(const uint8_t* data, size_t size) {
  using namespace std::string_view_literals;
  if (starts_with(data, size, "\x89PNG\r\n\x1a\n"sv)) return decode_png(data, size);
  if (starts_with(data, size, "\xFF\xD8\xFF"sv)) return decode_jpeg(data, size);
  if (starts_with(data, size, "RIFF"sv) && starts_with(data, size, "WEBP"sv, 8)) return decode_webp(data, size);
  if (starts_with(data, size, "GIF87a"sv) || starts_with(data, size, "GIF89a"sv)) return decode_gif(data, size);
  if (starts_with(data, size, "BM"sv)) return decode_bmp(data, size);
  return std::nullopt;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::vector<uint8_t>> read_whole_file(const char* path) {
  // Non-blocking, so that a named pipe given as an image is refused below instead of waiting for a writer.
  FileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return std::nullopt;
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxEncodedImageBytes)
    return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(status.st_size));
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t count = read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    filled += static_cast<size_t>(count);
  }
  bytes.resize(filled);
  return bytes;
}

// Decodes made whole only to be shrunk for a preview take turns.
std::mutex whole_preview_decode_turn;

int32_t clamped_side(int64_t side) { return static_cast<int32_t>(std::min<int64_t>(side, INT32_MAX)); }

template <typename Decode>
BudgetedDecode decode_within_budget(int64_t max_pixels, Decode decode) {
  const DecodeBudget budget(max_pixels);
  BudgetedDecode result;
  result.pixels = decode(&result.width, &result.height);
  if (result.pixels) {
    result.status = DecodeStatus::decoded;
  } else if (budget.exceeded()) {
    result.status = DecodeStatus::too_large;
    result.width = clamped_side(budget.declared_width());
    result.height = clamped_side(budget.declared_height());
  }
  return result;
}

}  // namespace

std::optional<std::vector<uint8_t>> decode_image_data(const uint8_t* data, size_t size, int32_t* out_width,
                                                      int32_t* out_height) {
  if (data == nullptr || size == 0) return std::nullopt;
  try {
    std::optional<DecodedImage> image = decode_by_content(data, size);
    if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
    if (out_width != nullptr) *out_width = image->width;
    if (out_height != nullptr) *out_height = image->height;
    return std::move(image->pixels);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> decode_image_file(const char* path, int32_t* out_width, int32_t* out_height) {
  if (path == nullptr) return std::nullopt;
  try {
    const std::optional<std::vector<uint8_t>> bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;
    return decode_image_data(bytes->data(), bytes->size(), out_width, out_height);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> decode_image_file_within(const char* path, int64_t max_pixel_bytes,
                                                             int32_t* out_width, int32_t* out_height) {
  const DecodeBudget budget(max_pixel_bytes < 0 ? 0 : max_pixel_bytes / 4);
  return decode_image_file(path, out_width, out_height);
}

BudgetedDecode decode_image_file_budgeted(const char* path, int64_t max_pixels, int32_t side) {
  return decode_within_budget(max_pixels, [&](int32_t* width, int32_t* height) {
    return side > 0 ? decode_image_file_reduced(path, side, width, height) : decode_image_file(path, width, height);
  });
}

BudgetedDecode decode_image_bytes_budgeted(const void* bytes, size_t count, int64_t max_pixels) {
  return decode_within_budget(max_pixels, [&](int32_t* width, int32_t* height) {
    return decode_image_bytes(bytes, count, width, height);
  });
}

std::optional<std::vector<uint8_t>> decode_image_bytes(const void* bytes, size_t count, int32_t* out_width,
                                                       int32_t* out_height) {
  if (bytes == nullptr || count == 0) return std::nullopt;
  return decode_image_data(static_cast<const uint8_t*>(bytes), count, out_width, out_height);
}

std::optional<std::vector<uint8_t>> decode_image_file_reduced(const char* path, int32_t side, int32_t* out_width,
                                                              int32_t* out_height) {
  if (path == nullptr) return std::nullopt;
  try {
    const std::optional<std::vector<uint8_t>> bytes = read_whole_file(path);
    if (!bytes || bytes->empty()) return std::nullopt;
    using namespace std::string_view_literals;
    std::optional<DecodedImage> image;
    if (starts_with(bytes->data(), bytes->size(), "\x89PNG\r\n\x1a\n"sv)) {
      image = decode_png_reduced(bytes->data(), bytes->size(), side);
    } else {
      const std::lock_guard turn(whole_preview_decode_turn);
      if (std::optional<DecodedImage> whole = decode_by_content(bytes->data(), bytes->size()))
        image = box_reduce(*whole, BoxReducer::factor_for(whole->width, whole->height, side));
    }
    if (!image || image->width <= 0 || image->height <= 0) return std::nullopt;
    if (out_width != nullptr) *out_width = image->width;
    if (out_height != nullptr) *out_height = image->height;
    return std::move(image->pixels);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vantle::annotation
