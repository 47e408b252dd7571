// The decompressor on arbitrary datagrams, and a round trip through the
// compressor that must give back every byte. One stream of each direction is
// kept across inputs, as the client keeps them across datagrams.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vemo/gz/gzcompressor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vemo::GZCompressor S_compressor(6);
  static vemo::GZDecompressor S_decompressor;

  const char* src = reinterpret_cast<const char*>(data);
  const int len = static_cast<int>(size);

  std::string inflated;
  S_decompressor.decompress(src, len, inflated);

  if (size > 0) {
    S_compressor.setLevel(data[0] % 10);
  }
  std::string compressed;
  S_compressor.compress(src, len, compressed);
  std::string restored;
  S_decompressor.decompress(compressed.data(), static_cast<int>(compressed.size()), restored);
  if (restored != std::string(src, size)) {
    std::abort();  // a message that does not survive the round trip is lost data
  }
  return 0;
}
