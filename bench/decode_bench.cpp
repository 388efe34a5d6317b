// Prints the peak resident memory and time of a preview (longer side 512) of an 8000 × 8000 interlaced PNG
// against its whole decode, and how long a decode within a thumbnail's budget takes to refuse a PNG of a few
// dozen bytes declaring 16000 × 16000 pixels. Each decode runs in a process of its own, so each peak is its own.
#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "annotation/image/image_decode.h"

using vantle::annotation::DecodeStatus;
using vantle::annotation::decode_image_bytes_budgeted;
using vantle::annotation::decode_image_file;
using vantle::annotation::decode_image_file_reduced;

namespace {

constexpr int32_t kSide = 8000;
constexpr int32_t kPreviewSide = 512;
constexpr int64_t kThumbnailPixels = 1024 * 1024;

// libpng reports errors by longjmp: nothing with a destructor lives across its calls here.
bool write_rows(png_structp png, png_infop info, FILE* file, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

bool write_interlaced_png(const std::string& path) {
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
  for (size_t at = 0; at < pixels.size(); ++at) pixels[at] = uint8_t((at * 31) >> 4);
  std::vector<png_bytep> rows(kSide);
  for (int32_t y = 0; y < kSide; ++y) rows[size_t(y)] = pixels.data() + size_t(y) * kSide * 4;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  const bool written = write_rows(png, info, file, rows.data());
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && written;
}

void append_be32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// A 16000 × 16000 RGBA PNG in a few dozen bytes: its header chunk, a scrap of data and its end.
std::vector<uint8_t> bomb_png() {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
    append_be32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    append_be32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
  };
  std::vector<uint8_t> header;
  append_be32(header, 16000);
  append_be32(header, 16000);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  // libpng reads up to the first data chunk before it tells the size: a zlib stream of one zero byte.
  chunk("IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  chunk("IEND", {});
  return out;
}

struct Measure {
  double milliseconds = -1;
  double peak_mb = -1;
  bool ok = false;
};

// Runs work in a child process and reads back its time and peak resident memory.
template <typename Work>
Measure in_child(Work work) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const auto start = std::chrono::steady_clock::now();
    Measure measure;
    measure.ok = work();
    measure.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    measure.peak_mb = double(usage.ru_maxrss) / 1024.0;
    const bool sent = write(channel[1], &measure, sizeof measure) == ssize_t(sizeof measure);
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  Measure measure;
  if (child < 0 || read(channel[0], &measure, sizeof measure) != ssize_t(sizeof measure)) measure = {};
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return measure;
}

}  // namespace

int main() {
  char folder[] = "/tmp/decode-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string path = std::string(folder) + "/interlaced.png";
  if (!in_child([&] { return write_interlaced_png(path); }).ok) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return 1;
  }
  const Measure preview = in_child([&] {
    int32_t width = 0, height = 0;
    return decode_image_file_reduced(path.c_str(), kPreviewSide, &width, &height).has_value();
  });
  const Measure whole = in_child([&] { return decode_image_file(path.c_str(), nullptr, nullptr).has_value(); });
  const std::vector<uint8_t> bomb = bomb_png();
  const Measure refusal = in_child([&] {
    return decode_image_bytes_budgeted(bomb.data(), bomb.size(), kThumbnailPixels).status == DecodeStatus::too_large;
  });
  unlink(path.c_str());
  rmdir(folder);

  std::printf("%-40s %10s %12s %s\n", "decode", "ms", "peak MB", "");
  std::printf("%-40s %10.1f %12.1f %s\n", "interlaced 8000x8000, preview 512", preview.milliseconds, preview.peak_mb,
              preview.ok ? "" : "(failed)");
  std::printf("%-40s %10.1f %12.1f %s\n", "interlaced 8000x8000, whole", whole.milliseconds, whole.peak_mb,
              whole.ok ? "" : "(failed)");
  std::printf("%-40s %10.3f %12.1f %s\n", "16000x16000 bomb, thumbnail budget", refusal.milliseconds, refusal.peak_mb,
              refusal.ok ? "" : "(not refused as too large)");
  std::printf("decoded size of the interlaced picture: %.1f MB\n", double(kSide) * kSide * 4 / (1024.0 * 1024.0));
  std::printf("\nfigure: interlaced_preview_peak_mb_8000x8000 = %.1f MB\n", preview.peak_mb);
  return preview.ok && whole.ok && refusal.ok ? 0 : 1;
}
