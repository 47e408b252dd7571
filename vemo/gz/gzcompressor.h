#ifndef VEMO_GZ_GZCOMPRESSOR_H
#define VEMO_GZ_GZCOMPRESSOR_H

#include <memory>
#include <string>

namespace vemo {

// Compresses one message at a time into a zlib block ended by a sync flush,
// with no trailer; the stream is reset after every message so each block
// decodes on its own. The output buffer is kept and grown for later messages.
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

 private:
  struct Impl;
  std::unique_ptr<Impl> M_impl;
};

}  // namespace vemo

#endif
