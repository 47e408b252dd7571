#ifndef VEMO_TESTS_GZ_SERVER_ZLIB_H
#define VEMO_TESTS_GZ_SERVER_ZLIB_H

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemo_test {

// Passes in through the fresh stream s with one sync flush (step is deflate
// or inflate) into at most out_size bytes: what came out.
inline std::string syncFlush(z_stream& s, const std::string& in, std::size_t out_size,
                             int (*step)(z_streamp, int)) {
  std::vector<unsigned char> out(out_size);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  step(&s, Z_SYNC_FLUSH);
  return std::string(reinterpret_cast<char*>(out.data()), s.total_out);
}

// Deflates text the way the server frames a datagram, with a zlib stream of
// its own: a fresh stream, a sync flush, no finish (so no trailer).
inline std::string serverDeflate(const std::string& text) {
  z_stream s;
  std::memset(&s, 0, sizeof(s));
  deflateInit(&s, Z_DEFAULT_COMPRESSION);
  const std::string block = syncFlush(s, text, deflateBound(&s, text.size()) + 64, deflate);
  deflateEnd(&s);
  return block;
}

// Inflates one block (of at most max_size bytes of text) with a fresh
// stream, as the server does.
inline std::string serverInflate(const std::string& block, std::size_t max_size) {
  z_stream s;
  std::memset(&s, 0, sizeof(s));
  inflateInit(&s);
  const std::string text = syncFlush(s, block, max_size + 64, inflate);
  inflateEnd(&s);
  return text;
}

}  // namespace vemo_test

#endif
