// How a compressed reply body is inflated: gzip members read as one body, and zero padding
// after them, as gzip(1) reads them; deflate zlib-wrapped or raw; anything else that zlib
// does not read to its end refused as damaged; the bound counted as the bytes come out. The bodies are compressed here by zlib itself.
#include "net/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <ostream>
#include <vector>

namespace Halvorsk {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Inflated; elsewhere a failed comparison would not print the name.
void PrintTo(Inflated result, std::ostream* out) {
  *out << (result == Inflated::Whole ? "Whole" : result == Inflated::TooLarge ? "TooLarge" : "Broken");
}

}  // namespace Halvorsk

namespace {

using Halvorsk::Encoding;
using Halvorsk::Inflate;
using Halvorsk::Inflated;

// body compressed in the format that windowBits names: 15 + 16 gzip, 15 zlib-wrapped
// deflate, -15 raw deflate.
QByteArray Compressed(const QByteArray& body, int windowBits) {
  // Zeroed members matter: deflateInit2 reads zalloc, zfree and opaque, and null there selects
  // zlib's own allocator.
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // The cast is needed because next_in is not a pointer to const by default; deflate only reads
  // the input.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  stream.avail_in = uInt(body.size());
  QByteArray out;
  int rc = Z_OK;
  // All input is handed over at once, so Z_FINISH returns Z_OK as long as a full chunk leaves more
  // to write, and Z_STREAM_END when done. An error also ends the loop and is caught by the check
  // after deflateEnd.
  while (rc == Z_OK) {
    char chunk[4096];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    rc = deflate(&stream, Z_FINISH);
    // avail_out is the room left over, so a last chunk with 4000 bytes free adds 96.
    out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
  }
  deflateEnd(&stream);
  EXPECT_EQ(rc, Z_STREAM_END);
  return out;
}
QByteArray Gzip(const QByteArray& body) { return Compressed(body, 15 + 16); }
QByteArray ZlibDeflate(const QByteArray& body) { return Compressed(body, 15); }
QByteArray RawDeflate(const QByteArray& body) { return Compressed(body, -15); }

// The bytes with one of them changed, counted from the end.
QByteArray Changed(QByteArray bytes, qsizetype fromEnd) {
  // fromEnd is 1 for the last byte and may be at most the size. XOR with a value other than zero
  // is sure to change the byte.
  bytes[bytes.size() - fromEnd] = char(bytes[bytes.size() - fromEnd] ^ 0x5a);
  return bytes;
}

// Text of exactly size bytes, compressing well but not to nothing.
QByteArray Text(qsizetype size, const char* row) {
  QByteArray text;
  // The running number makes each piece differ, as in "[7,20240103,1.5,0,[7,20240103,1.5,1,". The
  // loop may overshoot, and left cuts the text to the exact size, which the tests at the bound
  // depend on.
  for (int i = 0; text.size() < size; ++i) text += QByteArray(row) + QByteArray::number(i) + ',';
  return text.left(size);
}

// Limit on inflated bytes in every case. The first test inflates at most 50000, so only the second
// reaches it.
constexpr qint64 kBound = 200000;

struct InflateCase {
  const char* name;
  Encoding encoding;
  QByteArray body;
  Inflated result;
  QByteArray inflated;  // when Whole
};

// Each case gets a new output array. Its content is compared only when Whole was both expected and
// returned, so what a refused body leaves in it is not laid down here.
void ExpectInflated(const std::vector<InflateCase>& cases) {
  for (const InflateCase& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray out;
    const Inflated result = Inflate(c.encoding, c.body, kBound, out);
    EXPECT_EQ(result, c.result);
    if (result == Inflated::Whole && c.result == Inflated::Whole) {
      EXPECT_EQ(out, c.inflated);
    }
  }
}

TEST(Inflate, ReadsWhatZlibReadsToItsEnd) {
  // The two texts differ, so a member lost, repeated or put in the wrong order shows in a + b.
  const QByteArray a = Text(30000, "[101,20240102,12.34,12.5,12.1,12.3,");
  const QByteArray b = Text(20000, "{\"securityid\":");
  const QByteArray gzip = Gzip(a);
  // Both forms are passed as Encoding::Deflate, so Inflate has to tell them apart by their bytes.
  // Only the wrapped one ends in a check sum, hence no such case for raw.
  const QByteArray wrapped = ZlibDeflate(a);
  const QByteArray raw = RawDeflate(a);
  // A gzip trailer is a four-byte check sum and then a four-byte length. Changing byte 6 from the
  // end hits the first, byte 1 the second; chopping 8 removes both though the deflate data is
  // complete, and chopping 3 leaves one byte of the length. Zero padding is accepted after gzip
  // members only, and nothing but zeros may follow once it starts. An empty body is Whole and
  // empty under either compression.
  const std::vector<InflateCase> cases = {
      {"one gzip member", Encoding::Gzip, gzip, Inflated::Whole, a},
      {"two gzip members, read as one body", Encoding::Gzip, gzip + Gzip(b), Inflated::Whole, a + b},
      {"an empty member, then a real one", Encoding::Gzip, Gzip("") + Gzip(b), Inflated::Whole, b},
      {"a real member, then an empty one", Encoding::Gzip, gzip + Gzip(""), Inflated::Whole, a},
      {"an empty member alone", Encoding::Gzip, Gzip(""), Inflated::Whole, ""},
      {"an empty body told as gzip", Encoding::Gzip, "", Inflated::Whole, ""},
      {"an empty body told as deflate", Encoding::Deflate, "", Inflated::Whole, ""},
      {"zero padding after the last member", Encoding::Gzip, gzip + QByteArray(512, '\0'), Inflated::Whole, a},
      {"one zero byte after the last member", Encoding::Gzip, gzip + QByteArray(1, '\0'), Inflated::Whole, a},
      {"zero padding after two members", Encoding::Gzip, gzip + Gzip(b) + QByteArray(3, '\0'), Inflated::Whole,
       a + b},
      {"zero padding, then other bytes", Encoding::Gzip, gzip + QByteArray(512, '\0') + "x", Inflated::Broken, ""},
      {"zero padding, then a member", Encoding::Gzip, gzip + QByteArray(512, '\0') + Gzip(b), Inflated::Broken, ""},
      {"other bytes after the last member", Encoding::Gzip, gzip + "trailing", Inflated::Broken, ""},
      {"half a gzip magic after the last member", Encoding::Gzip, gzip + "\x1f", Inflated::Broken, ""},
      {"a damaged second member", Encoding::Gzip, gzip + "\x1f\x8b" + QByteArray(30, 'x'), Inflated::Broken, ""},
      {"a gzip stream cut in its middle", Encoding::Gzip, gzip.left(gzip.size() / 2), Inflated::Broken, ""},
      {"a gzip stream cut in its trailer", Encoding::Gzip, gzip.chopped(3), Inflated::Broken, ""},
      {"a gzip stream cut before its trailer", Encoding::Gzip, gzip.chopped(8), Inflated::Broken, ""},
      {"a gzip stream with a wrong check sum", Encoding::Gzip, Changed(gzip, 6), Inflated::Broken, ""},
      {"a gzip stream with a wrong length", Encoding::Gzip, Changed(gzip, 1), Inflated::Broken, ""},
      {"plain text told as gzip", Encoding::Gzip, a, Inflated::Broken, ""},
      {"zlib-wrapped deflate", Encoding::Deflate, wrapped, Inflated::Whole, a},
      {"raw deflate", Encoding::Deflate, raw, Inflated::Whole, a},
      {"zlib-wrapped deflate with a wrong check sum", Encoding::Deflate, Changed(wrapped, 2), Inflated::Broken, ""},
      {"zlib-wrapped deflate cut in its middle", Encoding::Deflate, wrapped.left(wrapped.size() / 2), Inflated::Broken,
       ""},
      {"raw deflate cut in its middle", Encoding::Deflate, raw.left(raw.size() / 2), Inflated::Broken, ""},
      {"raw deflate with bytes after its end", Encoding::Deflate, raw + "x", Inflated::Broken, ""},
      {"zlib-wrapped deflate with zero bytes after its end", Encoding::Deflate, wrapped + QByteArray(512, '\0'),
       Inflated::Broken, ""},
      {"plain text told as deflate", Encoding::Deflate, a, Inflated::Broken, ""},
      {"a body told as no compression", Encoding::Identity, gzip, Inflated::Broken, ""},
  };
  ExpectInflated(cases);
}

// The bound counts what comes out, however little goes in.
TEST(Inflate, CountsTheBoundAsTheBytesComeOut) {
  // Both texts use the same row, so they share their first 200000 bytes and differ only by the one
  // byte past the bound.
  const QByteArray atBound = Text(kBound, "[7,20240103,1.5,");
  const QByteArray pastBound = Text(kBound + 1, "[7,20240103,1.5,");
  // The bound covers the members' sum: 1000 + 199001 bytes is too large although each member alone
  // would fit. In the last case 16777216 zeros shrink to a body well below the bound, so the size
  // of the compressed input could not give the answer.
  const std::vector<InflateCase> cases = {
      {"gzip of exactly the bound", Encoding::Gzip, Gzip(atBound), Inflated::Whole, atBound},
      {"gzip one byte past the bound", Encoding::Gzip, Gzip(pastBound), Inflated::TooLarge, ""},
      {"two members of exactly the bound", Encoding::Gzip, Gzip(atBound.left(1000)) + Gzip(atBound.mid(1000)),
       Inflated::Whole, atBound},
      {"two members one byte past the bound", Encoding::Gzip, Gzip(pastBound.left(1000)) + Gzip(pastBound.mid(1000)),
       Inflated::TooLarge, ""},
      {"zlib-wrapped deflate of exactly the bound", Encoding::Deflate, ZlibDeflate(atBound), Inflated::Whole, atBound},
      {"zlib-wrapped deflate one byte past the bound", Encoding::Deflate, ZlibDeflate(pastBound), Inflated::TooLarge,
       ""},
      {"raw deflate of exactly the bound", Encoding::Deflate, RawDeflate(atBound), Inflated::Whole, atBound},
      {"raw deflate one byte past the bound", Encoding::Deflate, RawDeflate(pastBound), Inflated::TooLarge, ""},
      {"16 MB of zeros in some kilobytes", Encoding::Gzip, Gzip(QByteArray(16 << 20, '\0')), Inflated::TooLarge, ""},
  };
  ExpectInflated(cases);
}

}  // namespace
