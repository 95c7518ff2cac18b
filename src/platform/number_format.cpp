#include "platform/number_format.h"

#include <cmath>

namespace Platform {

QString FormatNumber(double value, const QString& pattern) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  const bool signedPattern = pattern.startsWith(QLatin1Char('-'));
  const QString body = signedPattern ? pattern.mid(1) : pattern;
  const qsizetype dot = body.indexOf(QLatin1Char('.'));
  const QString intPart = dot < 0 ? body : body.left(dot);
  const int decimals = dot < 0 ? 0 : static_cast<int>(body.size() - dot - 1);
  const int minIntDigits = static_cast<int>(intPart.count(QLatin1Char('0')));

  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return negative && signedPattern ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Round half away from zero at the pattern's places.
  const double scale = std::pow(10.0, decimals);
  double scaled = std::floor(magnitude * scale + 0.5);
  // Guard against representation error just below a half (2.675 -> 2.68).
  if (std::fabs((magnitude * scale) - (std::floor(magnitude * scale) + 0.5)) < 1e-9 * std::max(1.0, magnitude * scale))
    scaled = std::floor(magnitude * scale) + 1.0;
  QString digits = QString::number(scaled, 'f', 0);
  while (digits.size() <= decimals) digits.prepend(QLatin1Char('0'));
  QString whole = digits.left(digits.size() - decimals);
  const QString frac = digits.right(decimals);
  if (whole == QLatin1String("0") && minIntDigits == 0) whole.clear();
  while (whole.size() < minIntDigits) whole.prepend(QLatin1Char('0'));

  QString out = whole;
  if (decimals > 0) out += QLatin1Char('.') + frac;
  const bool isZero = scaled == 0;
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
