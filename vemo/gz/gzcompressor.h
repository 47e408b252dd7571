#ifndef VEMO_GZ_GZCOMPRESSOR_H
#define VEMO_GZ_GZCOMPRESSOR_H

#include <cstddef>
#include <memory>
#include <string>

namespace vemo {

// Compresses one message at a time into a zlib block ended by a sync flush,
// with no trailer; the stream is reset after every message so each block
// decodes on its own. The output buffer is kept and grown for later messages,
// up to 64 KiB.
// Not copyable: it owns its zlib stream (through M_impl).
class GZCompressor {
 public:
  // level is clamped to 1..9.
  explicit GZCompressor(int level);
  ~GZCompressor();

  // Changes the level (clamped to 1..9) of the stream; returns zlib's status.
  int setLevel(int level);

  // dest receives the compressed block of src[0, len). Returns the last zlib
  // status: Z_BUF_ERROR is the normal end; Z_MEM_ERROR or Z_STREAM_ERROR
  // leave dest empty.
  int compress(const char* src, int len, std::string& dest);

 private:
  struct Impl;
  std::unique_ptr<Impl> M_impl;
};

// Inflates one compressed block at a time (each from a reset stream). Not
// copyable: it owns its zlib stream (through M_impl).
class GZDecompressor {
 public:
  GZDecompressor();
  ~GZDecompressor();

  // dest receives whatever src[0, len) inflates to. Returns the last zlib
  // status: Z_BUF_ERROR or Z_STREAM_END when the block was whole, an error
  // status (dest then holds only what came before the fault) otherwise.
  int decompress(const char* src, int len, std::string& dest);
  // The bytes of the output block kept for the next message (at most 64
  // KiB: a larger one is given back after its message).
  std::size_t bufferCapacity() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> M_impl;
};

// When data[0, len) starts with a zlib stream header (RFC 1950: deflate, a
// window of at most 32 KiB, a valid check, no preset dictionary), the
// compression level its level field names: 1, 5, 6 or 9 (the field names a
// band: 1, 2 to 5, 6, 7 to 9). Otherwise 0.
int zlibHeaderLevel(const char* data, std::size_t len);

}  // namespace vemo

#endif
