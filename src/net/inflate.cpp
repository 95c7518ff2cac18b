#include "net/inflate.h"

#include <zlib.h>

#include <algorithm>

namespace Halvorsk {

namespace {

// Inflates `in` into `out`, to at most `bound` bytes. windowBits as zlib takes them: 15 + 16
// a gzip stream (members one after another), 15 a zlib one, -15 a raw deflate stream.
Inflated InflateAs(const QByteArray& in, int windowBits, qint64 bound, QByteArray& out) {
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) return Inflated::Broken;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  stream.avail_in = uInt(in.size());  // within the bound, far below 4 GB
  // One byte past the bound is room enough to tell a body past it.
  out.resize(std::min<qint64>(bound + 1, std::max<qint64>(qint64(in.size()) * 4, 1 << 16)));
  qint64 size = 0;
  Inflated result = Inflated::Broken;
  for (;;) {
    if (size == out.size()) out.resize(std::min<qint64>(bound + 1, 2 * size));
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + size);
    stream.avail_out = uInt(std::min<qint64>(out.size() - size, qint64(1) << 30));
    const uInt room = stream.avail_out;
    const int rc = inflate(&stream, Z_NO_FLUSH);
    size += room - stream.avail_out;
    if (size > bound) {
      result = Inflated::TooLarge;
      break;
    }
    if (rc == Z_STREAM_END) {
      // A gzip body may hold several members, and zero bytes after the last to its end (a
      // padded block), as gzip(1) reads them; anything else after the end is damage.
      const bool gzip = windowBits > 15;
      const bool member = gzip && stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
      if (member && inflateReset(&stream) == Z_OK) continue;
      const Bytef* rest = stream.next_in;
      const bool padding = gzip && std::all_of(rest, rest + stream.avail_in, [](Bytef b) { return b == 0; });
      if (stream.avail_in == 0 || padding) result = Inflated::Whole;
      break;
    }
    // Z_BUF_ERROR with room left: the stream ended before its end (a body cut short).
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream.avail_out == 0)) break;
  }
  inflateEnd(&stream);
  out.resize(size);
  return result;
}

}  // namespace

Inflated Inflate(Encoding encoding, const QByteArray& in, qint64 bound, QByteArray& out) {
  if (encoding != Encoding::Gzip && encoding != Encoding::Deflate) return Inflated::Broken;
  // The service sends no bytes under its encoding header too, with any status.
  if (in.isEmpty()) {
    out.clear();
    return Inflated::Whole;
  }
  if (encoding == Encoding::Gzip) return InflateAs(in, 15 + 16, bound, out);
  const auto cmf = in.size() >= 2 ? uchar(in[0]) : 0;
  const auto flg = in.size() >= 2 ? uchar(in[1]) : 0;
  const bool zlibHead = (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
  if (zlibHead) {
    const Inflated wrapped = InflateAs(in, 15, bound, out);
    if (wrapped != Inflated::Broken) return wrapped;
  }
  return InflateAs(in, -15, bound, out);
}

}  // namespace Halvorsk
