// The bands share one job; helpers hold it through a shared pointer, so one that starts after the encode has
// finished finds no band left and touches nothing else. The pixels are read only while a band is claimed, and
// the encoding thread returns only after every claimed band is done.
#include "annotation/image/png_band_encoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <zlib.h>

#include "annotation/image/pixel_buffer.h"

namespace vantle::annotation {
namespace {

// Cuts an image into bands, compresses them on whichever threads turn up and joins the results
// into one PNG. encode_png_in_bands offers helper_task to the hook, then runs work itself, so it
// never depends on a helper starting. Each claimed index goes through deflate_band, which filters,
// checksums and compresses the rows into that band's own slot. The last band done wakes the
// encoding thread, and assemble joins the slots in index order. The atomic next hands out bands;
// the mutex guards done.
std::atomic<PngHelperHook> helper_hook{nullptr};

// The farthest back deflate can refer, so a longer dictionary would gain nothing.
constexpr size_t dictionary_bytes = 32 * 1024;

// Leaves new elements uninitialised: a band's buffers are written whole before they are read, and clearing
// them first would cost about as much as filtering the rows.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  // No parentheses after U: a byte is then left as it is, where U() would zero it.
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Written only by the thread that claimed its index, and read by the encoding thread once done has
// reached band_count.
struct Band {
  Bytes deflated;
  uint32_t adler = 1;
  size_t filtered_length = 0;
  bool ok = false;
};

// Everything up to bands is set before a helper can see the job. The vector must not be resized
// after that, since workers hold references into it.
struct BandJob {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  int32_t channels = 4;
  int32_t rows_per_band = 0;
  int32_t band_count = 0;
  std::vector<Band> bands;
  // Runs past band_count, because each worker stops on an index that is too high.
  std::atomic<int32_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  int32_t done = 0;

  size_t row_bytes() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
};

void convert_row(const BandJob& job, int32_t y, uint8_t* out) {
  const uint8_t* row = job.pixels + int64_t{y} * job.stride;
  if (job.channels == 3)
    unpremultiply_row_to_rgb(row, job.width, out);
  else
    unpremultiply_row_to_rgba(row, job.width, out);
}

// Picks the neighbour nearest to a + b - c: left 100, above 120 and above-left 110 give 110, so c
// wins. Ties must go to a, then b, as the decoder repeats the same choice.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Bytes count as signed, so 255 is a step of -1 and adds 1, not 255.
uint64_t sum_of_absolutes(const uint8_t* bytes, size_t length) {
  uint64_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum += static_cast<uint64_t>(std::abs(static_cast<int8_t>(bytes[i])));
  return sum;
}

// The five filters of one row, each in a loop of its own so the simple ones vectorise; a missing row above
// reads as zeros.
void filter_candidates(const uint8_t* row, const uint8_t* above, size_t length, size_t bpp, uint8_t* const out[5]) {
  std::memcpy(out[0], row, length);
  for (size_t i = 0; i < std::min(bpp, length); ++i) out[1][i] = row[i];
  for (size_t i = bpp; i < length; ++i) out[1][i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
  if (above) {
    for (size_t i = 0; i < length; ++i) out[2][i] = static_cast<uint8_t>(row[i] - above[i]);
    for (size_t i = 0; i < std::min(bpp, length); ++i) {
      out[3][i] = static_cast<uint8_t>(row[i] - above[i] / 2);
      // Left of the first pixel all is zero, and paeth(0, b, 0) is b.
      out[4][i] = static_cast<uint8_t>(row[i] - above[i]);
    }
    for (size_t i = bpp; i < length; ++i) {
      // The sum is taken in int: 200 + 100 halves to 150, where a byte sum would wrap to 44 and
      // give 22.
      out[3][i] = static_cast<uint8_t>(row[i] - (row[i - bpp] + above[i]) / 2);
      out[4][i] = static_cast<uint8_t>(row[i] - paeth(row[i - bpp], above[i], above[i - bpp]));
    }
  } else {
    std::memcpy(out[2], row, length);
    for (size_t i = 0; i < std::min(bpp, length); ++i) out[3][i] = row[i];
    for (size_t i = bpp; i < length; ++i) out[3][i] = static_cast<uint8_t>(row[i] - row[i - bpp] / 2);
    // With nothing above, paeth(a, 0, 0) is a, so this equals the left difference.
    std::memcpy(out[4], out[1], length);
  }
}

// One filtered row (its filter byte first) into out, the filter with the smallest sum of absolute values.
void filter_row(const uint8_t* row, const uint8_t* above, size_t length, int32_t bpp, uint8_t* out,
                std::vector<uint8_t>& scratch) {
  scratch.resize(length * 5);
  uint8_t* const candidates[5] = {scratch.data(), scratch.data() + length, scratch.data() + 2 * length,
                                  scratch.data() + 3 * length, scratch.data() + 4 * length};
  filter_candidates(row, above, length, static_cast<size_t>(bpp), candidates);
  uint64_t best_sum = UINT64_MAX;
  int best = 0;
  for (int filter = 0; filter < 5; ++filter) {
    const uint64_t sum = sum_of_absolutes(candidates[filter], length);
    // Strictly less, so a tie keeps the lower filter number.
    if (sum < best_sum) {
      best_sum = sum;
      best = filter;
    }
  }
  // The candidates stand in the order of PNG's filter types 0 to 4, so the index is the filter
  // byte.
  out[0] = static_cast<uint8_t>(best);
  std::memcpy(out + 1, candidates[best], length);
}

// The filtered bytes of rows [first, last): each row as the decoder will see it.
Bytes filter_rows(const BandJob& job, int32_t first, int32_t last) {
  const size_t length = job.row_bytes();
  Bytes filtered(static_cast<size_t>(last - first) * (length + 1));
  std::vector<uint8_t> previous(length);
  std::vector<uint8_t> current(length);
  std::vector<uint8_t> scratch;
  // Filters refer to the unfiltered row above, so a band can start from the pixels without waiting
  // for the band before it.
  if (first > 0) convert_row(job, first - 1, previous.data());
  for (int32_t y = first; y < last; ++y) {
    convert_row(job, y, current.data());
    // Tests y > 0, not y > first: only the top row of the image has nothing above it.
    filter_row(current.data(), y > 0 ? previous.data() : nullptr, length, job.channels,
               filtered.data() + static_cast<size_t>(y - first) * (length + 1), scratch);
    std::swap(previous, current);
  }
  return filtered;
}

bool deflate_band(const BandJob& job, int32_t index, Band& band) {
  const int32_t first = index * job.rows_per_band;
  const int32_t last = std::min(job.height, first + job.rows_per_band);
  const Bytes filtered = filter_rows(job, first, last);
  band.filtered_length = filtered.size();
  band.adler = static_cast<uint32_t>(adler32(1, filtered.data(), static_cast<uInt>(filtered.size())));

  z_stream stream{};
  // Negative window bits give raw deflate without header or checksum; assemble writes one of each
  // for the whole stream.
  if (deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  bool ok = true;
  if (index > 0) {
    // The previous band's tail, as the decoder will hold it in its window.
    const size_t row_length = job.row_bytes() + 1;
    // Rounded up to cover 32 KiB: 1000 RGB pixels make rows of 3001 bytes, and 11 rows give 33011.
    const int32_t rows = static_cast<int32_t>((dictionary_bytes + row_length - 1) / row_length);
    // Filtered again here rather than taken from the other band, which may not be done. Both runs
    // must yield identical bytes, or references into the dictionary would decode wrongly.
    const Bytes before = filter_rows(job, std::max(0, first - rows), first);
    const size_t take = std::min(before.size(), dictionary_bytes);
    ok = deflateSetDictionary(&stream, before.data() + before.size() - take, static_cast<uInt>(take)) == Z_OK;
  }
  const bool final_band = index == job.band_count - 1;
  band.deflated.resize(deflateBound(&stream, static_cast<uLong>(filtered.size())) + 64);
  stream.next_in = const_cast<Bytef*>(filtered.data());
  stream.avail_in = static_cast<uInt>(filtered.size());
  stream.next_out = band.deflated.data();
  stream.avail_out = static_cast<uInt>(band.deflated.size());
  int status = Z_OK;
  while (ok) {
    // A sync flush ends on a byte boundary without closing the stream, so the next band can follow
    // directly. Only the last band may finish it.
    status = deflate(&stream, final_band ? Z_FINISH : Z_SYNC_FLUSH);
    // Input used up is not enough when the output is full, since zlib may still hold bytes to
    // write.
    const bool complete = final_band ? status == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out > 0);
    if (complete) break;
    if (status != Z_OK && status != Z_BUF_ERROR) {
      ok = false;
      break;
    }
    // Growing may move the buffer, so next_out is rebuilt from the count of bytes written.
    const size_t used = band.deflated.size() - stream.avail_out;
    band.deflated.resize(band.deflated.size() * 2);
    stream.next_out = band.deflated.data() + used;
    stream.avail_out = static_cast<uInt>(band.deflated.size() - used);
  }
  band.deflated.resize(band.deflated.size() - stream.avail_out);
  deflateEnd(&stream);
  return ok;
}

// Claims and encodes bands until none is left.
void work(BandJob& job) {
  for (int32_t index = job.next.fetch_add(1); index < job.band_count; index = job.next.fetch_add(1)) {
    Band& band = job.bands[static_cast<size_t>(index)];
    try {
      band.ok = deflate_band(job, index, band);
    } catch (...) {
      // A failed band still counts as done below; otherwise the encoding thread would wait
      // forever.
      band.ok = false;
    }
    const std::lock_guard lock(job.mutex);
    if (++job.done == job.band_count) job.finished.notify_all();
  }
}

void helper_task(void* context) {
  // Takes over the heap-allocated shared pointer and deletes it on return, so each context must be
  // run exactly once.
  const std::unique_ptr<std::shared_ptr<BandJob>> job(static_cast<std::shared_ptr<BandJob>*>(context));
  work(**job);
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t length) {
  put_u32(out, static_cast<uint32_t>(length));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), data, data + length);
  // The CRC covers the type and the data but not the length, hence start is taken after the length
  // is written.
  put_u32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(length + 4))));
}

std::vector<uint8_t> assemble(const BandJob& job) {
  size_t deflated = 0;
  for (const Band& band : job.bands) deflated += band.deflated.size();
  std::vector<uint8_t> stream{0x78, 0x9C};
  stream.reserve(deflated + 6);
  uint32_t adler = 1;
  for (const Band& band : job.bands) {
    stream.insert(stream.end(), band.deflated.begin(), band.deflated.end());
    // Joins checksums without rereading the bytes; it needs the filtered length, not the deflated
    // one, and the bands in order.
    adler = static_cast<uint32_t>(adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered_length)));
  }
  put_u32(stream, adler);

  std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(header, static_cast<uint32_t>(job.width));
  put_u32(header, static_cast<uint32_t>(job.height));
  // Eight bits a channel, then colour type 2 for RGB or 6 for RGBA.
  header.insert(header.end(), {8, static_cast<uint8_t>(job.channels == 3 ? 2 : 6), 0, 0, 0});
  png.reserve(stream.size() + 64 + stream.size() / (1 << 20) * 12);
  put_chunk(png, "IHDR", header.data(), header.size());
  constexpr size_t chunk_limit = size_t{1} << 20;
  for (size_t offset = 0; offset < stream.size(); offset += chunk_limit)
    put_chunk(png, "IDAT", stream.data() + offset, std::min(chunk_limit, stream.size() - offset));
  put_chunk(png, "IEND", nullptr, 0);
  return png;
}

}  // namespace

void set_png_helper_hook(PngHelperHook hook) { helper_hook.store(hook); }

std::optional<std::vector<uint8_t>> encode_png_in_bands(const uint8_t* pixels, int32_t width, int32_t height,
                                                        int32_t stride, int32_t helpers) {
  if (!bgra_geometry_valid(pixels, width, height, stride)) return std::nullopt;
  auto job = std::make_shared<BandJob>();
  job->pixels = pixels;
  job->width = width;
  job->height = height;
  job->stride = stride;
  job->channels = bgra_is_opaque(pixels, width, height, stride) ? 3 : 4;
  // Height 4000 gives 63 rows a band and 64 bands, the last with 31 rows. Height 100 gives 16 rows
  // and 7 bands, the last with 4.
  job->rows_per_band = std::max(minimum_png_band_rows, (height + maximum_png_bands - 1) / maximum_png_bands);
  job->band_count = (height + job->rows_per_band - 1) / job->rows_per_band;
  job->bands.resize(static_cast<size_t>(job->band_count));

  if (const PngHelperHook hook = helper_hook.load()) {
    // One band is left for this thread, so a single-band image asks for no helpers.
    const int32_t wanted = std::min(helpers, job->band_count - 1);
    for (int32_t i = 0; i < wanted; ++i) hook(helper_task, new std::shared_ptr<BandJob>(job));
  }
  work(*job);
  {
    std::unique_lock lock(job->mutex);
    // work returns when nothing is left to claim, while helpers may still be reading the pixels.
    job->finished.wait(lock, [&] { return job->done == job->band_count; });
  }
  for (const Band& band : job->bands)
    if (!band.ok) return std::nullopt;
  return assemble(*job);
}

}  // namespace vantle::annotation
