#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace Platform {
namespace {

// Appends the decimal digits of a whole, non-negative number (exactly, for a double).
template <class Number>
void AppendDigits(std::string& out, Number whole, std::chars_format fixed) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, fixed, 0);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

void AppendDigits(std::string& out, int64_t whole) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
  out.append(buffer, static_cast<size_t>(result.ptr - buffer));
}

// A plain decimal ("-12.50", "+3", ".5") as a double, read without Qt's general number
// reader: only ASCII digits, no exponent and too short to overflow or underflow, so the
// correctly rounded result is the one Qt's reader gives. False for any other text.
bool ReadPlainDecimal(QStringView text, double& value) {
  constexpr qsizetype kLongest = 40;
  if (text.isEmpty() || text.size() > kLongest) return false;
  char buffer[kLongest];
  qsizetype n = 0;
  for (qsizetype k = 0; k < text.size(); ++k) {
    const char16_t c = text[k].unicode();
    if (k == 0 && c == u'+') continue;
    if (!((c >= u'0' && c <= u'9') || c == u'.' || (k == 0 && c == u'-'))) return false;
    buffer[n++] = static_cast<char>(c);
  }
  const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == buffer + n;
}

}  // namespace

QString FormatNumber(double value, const QString& pattern) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  const bool signedPattern = pattern.startsWith(QLatin1Char('-'));
  const QStringView body = QStringView(pattern).mid(signedPattern ? 1 : 0);
  const qsizetype dot = body.indexOf(QLatin1Char('.'));
  const QStringView intPart = dot < 0 ? body : body.left(dot);
  const int decimals = dot < 0 ? 0 : static_cast<int>(body.size() - dot - 1);
  const int minIntDigits = static_cast<int>(intPart.count(QLatin1Char('0')));

  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return negative && signedPattern ? QStringLiteral("-INF") : QStringLiteral("INF");
  // The whole part is written exactly and only the fraction is scaled, so a large value
  // keeps every digit a double holds (m - floor(m) is exact).
  double whole = std::floor(magnitude);
  const double fraction = magnitude - whole;
  const auto scale = static_cast<int64_t>(std::llround(std::pow(10.0, decimals)));
  const double scaled = fraction * static_cast<double>(scale);
  auto places = static_cast<int64_t>(std::floor(scaled));
  const double below = scaled - static_cast<double>(places);
  // Round half away from zero. A decimal that binary cannot hold (2.675) is stored within
  // half a unit in the last place of the value, so a scaled fraction within one such
  // unit below the half counts as the half; one a whole unit or more below it stays.
  const double unit = std::nextafter(magnitude, INFINITY) - magnitude;
  if (below >= 0.5 || (below > 0 && 0.5 - below < unit * static_cast<double>(scale))) ++places;
  if (places >= scale) {
    whole += 1;
    places -= scale;
  }
  const bool isZero = whole == 0 && places == 0;
  std::string out;
  out.reserve(32);
  if (negative && signedPattern && !isZero) out.push_back('-');
  std::string wholeText;
  AppendDigits(wholeText, whole, std::chars_format::fixed);
  if (wholeText == "0" && minIntDigits == 0) wholeText.clear();
  if (static_cast<int>(wholeText.size()) < minIntDigits)
    out.append(static_cast<size_t>(minIntDigits) - wholeText.size(), '0');
  out += wholeText;
  if (decimals > 0) {
    out.push_back('.');
    std::string frac;
    AppendDigits(frac, places);
    if (static_cast<int>(frac.size()) < decimals) out.append(static_cast<size_t>(decimals) - frac.size(), '0');
    out += frac;
  }
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<long long>(value));
  return QString::number(value, 'g', 7);
}

namespace {

// Trailing zeros of the fraction, and a point left bare, dropped: "8.600" is "8.6".
void DropTrailingZeros(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
}

// value with decimals places after the point, its fraction's trailing zeros dropped.
std::string FixedText(double value, int decimals) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string digits(buffer, result.ptr);
  DropTrailingZeros(digits);
  return digits;
}

// value with significant digits in the short exponent form: "-1.7e-2", "5e9".
std::string ExponentText(double value, int significant) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, significant - 1);
  const std::string text(buffer, result.ptr);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  DropTrailingZeros(mantissa);
  return mantissa + "e" + std::to_string(std::stoi(text.substr(e + 1)));
}

}  // namespace

QString NumberTextWithin(double value, const QString& text, double width,
                         const std::function<double(const QString&)>& textWidth) {
  double narrowest = textWidth(text);
  if (narrowest <= width || value == 0 || !std::isfinite(value)) return text;
  QString best = text;
  std::vector<QString> tried = {text};
  // Whether digits fit; the narrowest form so far is kept in best either way.
  const auto fits = [&](const std::string& digits) {
    const QString form = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    // Never more characters than the text that did not fit, nor a form tried already.
    if (form.size() > text.size() || std::find(tried.begin(), tried.end(), form) != tried.end()) return false;
    tried.push_back(form);
    const double formWidth = textWidth(form);
    if (formWidth < narrowest) {
      narrowest = formWidth;
      best = form;
    }
    return formWidth <= width;
  };
  // The power of ten of the leading digit; 15 digits are all a double holds reliably.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  for (int significant = 15; significant >= 1; --significant) {
    const int decimals = significant - 1 - exponent;
    if (decimals >= 0 && decimals <= 20) {
      const std::string fixed = FixedText(value, decimals);
      // A value that rounds to no digit at all is not shown as 0.
      if (fixed != "0" && fixed != "-0" && fits(fixed)) return best;
    }
    if (fits(ExponentText(value, significant))) return best;
  }
  return best;
}

double ParseNumber(const QString& text, bool* ok) {
  const QStringView s = QStringView(text).trimmed();
  if (ok) *ok = false;
  qsizetype i = 0;
  if (s.startsWith(QLatin1String("&h"), Qt::CaseInsensitive)) {
    qsizetype j = 2;
    while (j < s.size() && QStringLiteral("0123456789abcdefABCDEF").contains(s[j])) ++j;
    bool hexOk = false;
    const qulonglong v = s.mid(2, j - 2).toULongLong(&hexOk, 16);
    if (ok) *ok = hexOk;
    return hexOk ? static_cast<double>(v) : 0.0;
  }
  if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
  qsizetype digitsStart = i;
  while (i < s.size() && s[i].isDigit()) ++i;
  if (i < s.size() && s[i] == QLatin1Char('.')) {
    ++i;
    while (i < s.size() && s[i].isDigit()) ++i;
  }
  const qsizetype mantissaEnd = i;
  bool anyDigit = false;
  for (qsizetype k = digitsStart; k < mantissaEnd; ++k) anyDigit = anyDigit || s[k].isDigit();
  if (!anyDigit) return 0.0;
  if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+'))) ++j;
    const qsizetype expDigits = j;
    while (j < s.size() && s[j].isDigit()) ++j;
    if (j > expDigits) i = j;
  }
  double v = 0;
  bool parsed = ReadPlainDecimal(s.left(i), v);
  if (!parsed) v = s.left(i).toDouble(&parsed);
  if (ok) *ok = parsed;
  return parsed ? v : 0.0;
}

}  // namespace Platform
