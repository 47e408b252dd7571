#include "vemo/gz/gzcompressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vemo {

namespace {

// The largest output block kept from one message to the next: eight times
// the server's largest datagram.
constexpr std::size_t KEPT_BLOCK = 65536;

// The output block shared by both directions: allocated on the first
// message, grown by half when a message needs more, kept afterwards up to
// KEPT_BLOCK.
struct OutputBuffer {
  char* M_data = nullptr;
  std::size_t M_capacity = 0;

  ~OutputBuffer() { std::free(M_data); }

  bool allocate(std::size_t capacity) {
    // A zero-sized block could never grow by half.
    capacity = std::max<std::size_t>(capacity, 16);
    M_data = static_cast<char*>(std::malloc(capacity));
    if (!M_data) {
      return false;
    }
    M_capacity = capacity;
    return true;
  }

  // Gives back a block grown beyond what a normal message needs, so that
  // one outsized message does not hold its memory for the run; the next
  // message allocates afresh.
  void shrink() {
    if (M_capacity > KEPT_BLOCK) {
      std::free(M_data);
      M_data = nullptr;
      M_capacity = 0;
    }
  }

  // Keeps the old block when the system refuses a larger one.
  bool grow() {
    const std::size_t capacity = M_capacity + M_capacity / 2;
    char* data = static_cast<char*>(std::realloc(M_data, capacity));
    if (!data) {
      return false;
    }
    M_data = data;
    M_capacity = capacity;
    return true;
  }
};

// Runs one message through the stream with sync flushes, growing the
// output as needed; dest receives the produced bytes, or nothing when
// memory ran out. step is deflate or inflate.
template <typename Step>
int runStream(z_stream& stream, OutputBuffer& out, std::size_t first_capacity, const char* src,
              int len, std::string& dest, Step step) {
  dest.clear();
  if (len < 0 || (len > 0 && !src)) {
    return Z_STREAM_ERROR;
  }
  if (!out.M_data && !out.allocate(first_capacity)) {
    return Z_MEM_ERROR;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
  stream.avail_in = static_cast<uInt>(len);
  std::size_t produced = 0;
  int status = Z_OK;
  do {
    if (produced == out.M_capacity && !out.grow()) {
      return Z_MEM_ERROR;
    }
    // zlib counts space in uInt; a larger block is handed over in parts.
    stream.next_out = reinterpret_cast<Bytef*>(out.M_data + produced);
    stream.avail_out = static_cast<uInt>(
        std::min<std::size_t>(out.M_capacity - produced, std::numeric_limits<uInt>::max()));
    status = step(&stream, Z_SYNC_FLUSH);
    produced = reinterpret_cast<char*>(stream.next_out) - out.M_data;
  } while (status == Z_OK);

  dest.assign(out.M_data, produced);
  out.shrink();
  return status;
}

}  // namespace

struct GZCompressor::Impl {
  z_stream M_stream;
  OutputBuffer M_out;
  int M_init_status;

  explicit Impl(int level) {
    std::memset(&M_stream, 0, sizeof(M_stream));
    M_init_status = deflateInit(&M_stream, level);
  }
  ~Impl() {
    if (M_init_status == Z_OK) {
      deflateEnd(&M_stream);
    }
  }
};

namespace {

int clampLevel(int level) { return std::min(9, std::max(1, level)); }

}  // namespace

GZCompressor::GZCompressor(int level) : M_impl(new Impl(clampLevel(level))) {}

GZCompressor::~GZCompressor() = default;

int GZCompressor::setLevel(int level) {
  if (M_impl->M_init_status != Z_OK) {
    return M_impl->M_init_status;
  }
  return deflateParams(&M_impl->M_stream, clampLevel(level), Z_DEFAULT_STRATEGY);
}

int GZCompressor::compress(const char* src, int len, std::string& dest) {
  if (M_impl->M_init_status != Z_OK) {
    dest.clear();
    return M_impl->M_init_status;
  }
  const std::size_t first_capacity = static_cast<std::size_t>(std::max(len, 0) * 1.01 + 12);
  const int status = runStream(M_impl->M_stream, M_impl->M_out, first_capacity, src, len, dest,
                               [](z_stream* s, int flush) { return deflate(s, flush); });
  deflateReset(&M_impl->M_stream);
  return status;
}

struct GZDecompressor::Impl {
  z_stream M_stream;
  OutputBuffer M_out;
  int M_init_status;

  Impl() {
    std::memset(&M_stream, 0, sizeof(M_stream));
    M_init_status = inflateInit(&M_stream);
  }
  ~Impl() {
    if (M_init_status == Z_OK) {
      inflateEnd(&M_stream);
    }
  }
};

GZDecompressor::GZDecompressor() : M_impl(new Impl) {}

GZDecompressor::~GZDecompressor() = default;

int GZDecompressor::decompress(const char* src, int len, std::string& dest) {
  if (M_impl->M_init_status != Z_OK) {
    dest.clear();
    return M_impl->M_init_status;
  }
  const std::size_t first_capacity = static_cast<std::size_t>(std::max(len, 0)) * 2;
  const int status = runStream(M_impl->M_stream, M_impl->M_out, first_capacity, src, len, dest,
                               [](z_stream* s, int flush) { return inflate(s, flush); });
  inflateReset(&M_impl->M_stream);
  return status;
}

std::size_t GZDecompressor::bufferCapacity() const { return M_impl->M_out.M_capacity; }

int zlibHeaderLevel(const char* data, std::size_t len) {
  if (len < 2) {
    return 0;
  }
  const unsigned cmf = static_cast<unsigned char>(data[0]);
  const unsigned flg = static_cast<unsigned char>(data[1]);
  const bool deflate_method = (cmf & 0x0f) == 8 && (cmf >> 4) <= 7;
  const bool check = (cmf * 256 + flg) % 31 == 0;
  const bool preset_dictionary = (flg & 0x20) != 0;
  if (!deflate_method || !check || preset_dictionary) {
    return 0;
  }
  // The level field as zlib's deflate fills it: below 2, 2 to 5, 6, above 6.
  static const int S_levels[] = {1, 5, 6, 9};
  return S_levels[flg >> 6];
}

}  // namespace vemo
