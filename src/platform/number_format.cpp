#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace Platform {
namespace {

// The exact decimal digits of a whole, non-negative double.
QString WholeDigits(double whole) {
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

QString FormatNumber(double value, const QString& pattern) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  const bool signedPattern = pattern.startsWith(QLatin1Char('-'));
  const QString body = signedPattern ? pattern.mid(1) : pattern;
  const qsizetype dot = body.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? body : body.left(dot);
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
  QString wholeText = WholeDigits(whole);
  QString frac = QString::number(places).rightJustified(decimals, QLatin1Char('0'));
  if (wholeText == QLatin1String("0") && minIntDigits == 0) wholeText.clear();
  while (wholeText.size() < minIntDigits) wholeText.prepend(QLatin1Char('0'));

  QString out = wholeText;
  if (decimals > 0) out += QLatin1Char('.') + frac;
  const bool isZero = whole == 0 && places == 0;
  if (negative && signedPattern && !isZero) out.prepend(QLatin1Char('-'));
  return out;
}

QString NumberText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
    return QString::number(static_cast<long long>(value));
  return QString::number(value, 'g', 7);
}

double ParseNumber(const QString& text, bool* ok) {
  const QString s = text.trimmed();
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
  bool parsed = false;
  const double v = s.left(i).toDouble(&parsed);
  if (ok) *ok = parsed;
  return parsed ? v : 0.0;
}

}  // namespace Platform
