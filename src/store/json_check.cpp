// The check of a JSON text before the parser reads it: a walk over the bytes in place that
// holds the kind of each array or object open (kMaxJsonDepth at most), takes of each token
// what the parser accepts, byte by byte, and counts the SAX calls the parser would make.

#include "store/json_check.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "store/json_read.h"

namespace Quorvant::JsonRead {
namespace {

// What a byte is inside a string; a lead byte names what its continuation bytes must be.
enum StringByte : uint8_t {
  kPlain,  // printable ASCII but the quote and the backslash
  kQuote,
  kEscape,
  kBad,    // a control character, a continuation byte, C0, C1, F5-FF
  kTwo,    // C2-DF
  kThree,  // E1-EC, EE, EF
  kE0,
  kED,
  kFour,   // F1-F3
  kF0,
  kF4,
};

// By lead byte from kTwo on, the continuation bytes (80-BF) after it, and the range of the
// first of them, which keeps out overlong forms (E0, F0), surrogates (ED) and code points
// past U+10FFFF (F4).
struct Continuation {
  unsigned char low;
  unsigned char high;
  int count;
};
constexpr Continuation kContinuations[] = {{0x80, 0xBF, 1}, {0x80, 0xBF, 2}, {0xA0, 0xBF, 2}, {0x80, 0x9F, 2},
                                           {0x80, 0xBF, 3}, {0x90, 0xBF, 3}, {0x80, 0x8F, 3}};
static_assert(std::size(kContinuations) == kF4 - kTwo + 1);

constexpr std::array<uint8_t, 256> kStringBytes = [] {
  std::array<uint8_t, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    uint8_t kind = kBad;
    if (c >= 0x20 && c < 0x80) kind = kPlain;
    else if (c >= 0xC2 && c <= 0xDF) kind = kTwo;
    else if (c == 0xE0) kind = kE0;
    else if (c == 0xED) kind = kED;
    else if (c >= 0xE1 && c <= 0xEF) kind = kThree;
    else if (c == 0xF0) kind = kF0;
    else if (c >= 0xF1 && c <= 0xF3) kind = kFour;
    else if (c == 0xF4) kind = kF4;
    bytes[static_cast<size_t>(c)] = kind;
  }
  bytes['"'] = kQuote;
  bytes['\\'] = kEscape;
  return bytes;
}();

// The magnitude from which a number becomes an infinite double: halfway between the
// largest double and 2^1024, which rounds up, its digits from the first, of 10^308.
constexpr char kOverflowDigits[] =
    "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797758720709633028641669"
    "28879109465555478519404026306574886715058206819089020007083836762738548458177115317644757302700698555713669596228"
    "42914819860834936475292719074168444365510704342711559699508093042880177904174497792";
constexpr int64_t kOverflowExponent = 308;
static_assert(sizeof kOverflowDigits == 310);
// An exponent's digits past this are read as this (a number is then zero or infinite).
constexpr int64_t kExponentCap = 1000000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Checker {
 public:
  Checker(const char* begin, const char* end) : mAt(begin), mEnd(end) {}

  // elements: the text is the content of an array whose "[" and "]" it lacks.
  TextCheck Text(bool elements) {
    const bool json = Walk(elements);
    return {json, mCalls};
  }

 private:
  static constexpr int kEnd = -1;

  bool Walk(bool elements) {
    if (elements) {
      mClosing = true;
      Open(false);
    } else if (mAt < mEnd && static_cast<unsigned char>(*mAt) == 0xEF) {
      if (mEnd - mAt < 3 || std::memcmp(mAt, "\xEF\xBB\xBF", 3) != 0) return false;
      mAt += 3;
    }
    enum class At { Value, Opened, After };  // the next token starts a value, may close, follows a value
    At at = elements ? At::Opened : At::Value;
    for (;;) {
      switch (at) {
        case At::Opened:
          if (Next() == Closer()) {
            Take();
            Close();
            at = At::After;
          } else {
            if (mObject[mDepth] && !Key()) return false;
            at = At::Value;
          }
          break;
        case At::Value:
          switch (Next()) {
            case '{':
            case '[':
              if (!Open(*mAt == '{')) return false;
              Take();
              at = At::Opened;
              continue;
            case '"':
              Take();
              if (!String()) return false;
              break;
            case 't':
              if (!Literal("true")) return false;
              break;
            case 'f':
              if (!Literal("false")) return false;
              break;
            case 'n':
              if (!Literal("null")) return false;
              break;
            case '-':
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
              if (!Number()) return false;
              break;
            default:
              return false;
          }
          ++mCalls;
          at = At::After;
          break;
        case At::After: {
          if (mDepth == 0) return Next() == kEnd;
          const int c = Next();
          if (c == ',') {
            Take();
            if (mObject[mDepth] && !Key()) return false;
            at = At::Value;
          } else if (c == Closer()) {
            Take();
            Close();
          } else {
            return false;
          }
          break;
        }
      }
    }
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // The byte that starts the next token, not taken: kEnd at the end of the text or at a NUL
  // byte; past the end of elements their closing "]".
  int Next() {
    while (mAt < mEnd && IsSpace(*mAt)) ++mAt;
    if (mAt < mEnd) return *mAt == '\0' ? kEnd : static_cast<unsigned char>(*mAt);
    return mClosing ? ']' : kEnd;
  }
  void Take() {
    if (mAt < mEnd) ++mAt;
    else mClosing = false;
  }

  int Closer() const { return mObject[mDepth] ? '}' : ']'; }

  bool Open(bool object) {
    if (mDepth == static_cast<size_t>(kMaxJsonDepth)) return false;
    mObject[++mDepth] = object;
    ++mCalls;
    return true;
  }
  void Close() {
    --mDepth;
    ++mCalls;
  }

  // A member's key and its colon (the parser hands the key on before it reads the colon).
  bool Key() {
    if (Next() != '"') return false;
    Take();
    if (!String()) return false;
    ++mCalls;
    if (Next() != ':') return false;
    Take();
    return true;
  }

  bool Literal(const char* word) {
    const size_t length = std::strlen(word);
    if (static_cast<size_t>(mEnd - mAt) < length || std::memcmp(mAt, word, length) != 0) return false;
    mAt += length;
    return true;
  }

  // A string's bytes after its opening quote, to its closing one.
  bool String() {
    for (;;) {
      while (mAt < mEnd && kStringBytes[static_cast<unsigned char>(*mAt)] == kPlain) ++mAt;
      if (mAt == mEnd) return false;
      const uint8_t kind = kStringBytes[static_cast<unsigned char>(*mAt++)];
      if (kind == kQuote) return true;
      if (kind == kBad) return false;
      if (kind == kEscape ? !Escape() : !Continued(kContinuations[kind - kTwo])) return false;
    }
  }

  // The continuation bytes after a lead byte.
  bool Continued(const Continuation& next) {
    if (mEnd - mAt < next.count) return false;
    const auto byte = [this](int i) { return static_cast<unsigned char>(mAt[i]); };
    if (byte(0) < next.low || byte(0) > next.high) return false;
    for (int i = 1; i < next.count; ++i)
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    mAt += next.count;
    return true;
  }

  // An escape after its backslash.
  bool Escape() {
    if (mAt == mEnd) return false;
    switch (*mAt++) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
      case 'u': break;
      default: return false;
    }
    const int unit = Hex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate alone
    if (unit < 0xD800 || unit > 0xDBFF) return unit >= 0;
    if (mEnd - mAt < 2 || mAt[0] != '\\' || mAt[1] != 'u') return false;
    mAt += 2;
    const int low = Hex4();
    return low >= 0xDC00 && low <= 0xDFFF;
  }

  // The value of four hex digits, or -1.
  int Hex4() {
    if (mEnd - mAt < 4) return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *mAt++;
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return -1;
      value = value * 16 + digit;
    }
    return value;
  }

  // A number, from its sign or first digit.
  bool Number() {
    if (*mAt == '-') ++mAt;
    const char* digits = mAt;
    if (mAt == mEnd || !IsDigit(*mAt)) return false;
    if (*mAt++ != '0')
      while (mAt < mEnd && IsDigit(*mAt)) ++mAt;
    const char* point = mAt;
    if (mAt < mEnd && *mAt == '.') {
      ++mAt;
      if (mAt == mEnd || !IsDigit(*mAt)) return false;
      while (mAt < mEnd && IsDigit(*mAt)) ++mAt;
    }
    const char* fractionEnd = mAt;
    int64_t exponent = 0;
    if (mAt < mEnd && (*mAt == 'e' || *mAt == 'E')) {
      ++mAt;
      bool negative = false;
      if (mAt < mEnd && (*mAt == '+' || *mAt == '-')) negative = *mAt++ == '-';
      if (mAt == mEnd || !IsDigit(*mAt)) return false;
      for (; mAt < mEnd && IsDigit(*mAt); ++mAt)
        if (exponent < kExponentCap) exponent = exponent * 10 + (*mAt - '0');
      if (negative) exponent = -exponent;
    }
    return !Overflows(digits, point, fractionEnd, exponent);
  }

  // Whether the number of the integer digits [digits, point), the fraction's up to
  // fractionEnd (after the point, when there is one) and the exponent is read as an
  // infinite double. Most numbers are told by their first digit's place alone.
  static bool Overflows(const char* digits, const char* point, const char* fractionEnd, int64_t exponent) {
    const char* first = digits;  // the first digit that is not 0
    int64_t place = 0;           // its power of ten
    if (*digits != '0') {
      place = (point - digits) - 1 + exponent;
    } else {
      if (exponent - 1 < kOverflowExponent) return false;
      first = point < fractionEnd ? point + 1 : fractionEnd;
      while (first < fractionEnd && *first == '0') ++first;
      if (first == fractionEnd) return false;  // zero
      place = exponent - (first - point);
    }
    if (place != kOverflowExponent) return place > kOverflowExponent;
    const char* at = first;
    for (const char* limit = kOverflowDigits; *limit != '\0'; ++limit) {
      if (at == point && point < fractionEnd) ++at;
      const char digit = at < fractionEnd ? *at++ : '0';
      if (digit != *limit) return digit > *limit;
    }
    return true;
  }

  const char* mAt;
  const char* mEnd;
  bool mClosing = false;  // elements whose closing "]" is still to come
  size_t mDepth = 0;      // the arrays and objects open
  size_t mCalls = 0;      // of a SAX handler, for the tokens taken
  // By depth from 1, whether what is open there is an object.
  std::array<bool, kMaxJsonDepth + 1> mObject{};
};

}  // namespace

TextCheck CheckJsonText(const char* begin, const char* end) { return Checker(begin, end).Text(false); }

TextCheck CheckJsonElements(const char* begin, const char* end) { return Checker(begin, end).Text(true); }

}  // namespace Quorvant::JsonRead
