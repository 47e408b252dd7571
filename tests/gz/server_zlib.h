#ifndef VEMO_TESTS_GZ_SERVER_ZLIB_H
#define VEMO_TESTS_GZ_SERVER_ZLIB_H

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace vemo_test {

// Deflates text the way the server frames a datagram, with a zlib stream of
// its own: a fresh stream, a sync flush, no finish (so no trailer).
inline std::string serverDeflate(const std::string& text) {
  z_stream s;
  std::memset(&s, 0, sizeof(s));
  deflateInit(&s, Z_DEFAULT_COMPRESSION);
  std::vector<unsigned char> out(deflateBound(&s, text.size()) + 64);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  s.avail_in = static_cast<uInt>(text.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_SYNC_FLUSH);
  const std::string block(reinterpret_cast<char*>(out.data()), s.total_out);
  deflateEnd(&s);
  return block;
}

// Inflates one block (of at most max_size bytes of text) with a fresh
// stream, as the server does.
inline std::string serverInflate(const std::string& block, std::size_t max_size) {
  z_stream s;
  std::memset(&s, 0, sizeof(s));
  inflateInit(&s);
  std::vector<unsigned char> out(max_size + 64);
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
  s.avail_in = static_cast<uInt>(block.size());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  inflate(&s, Z_SYNC_FLUSH);
  const std::string text(reinterpret_cast<char*>(out.data()), s.total_out);
  inflateEnd(&s);
  return text;
}

}  // namespace vemo_test

#endif
