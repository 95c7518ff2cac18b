#pragma once
// Colour texts of overlays and drawings: six hexadecimal digits RRGGBB, no prefix.

#include <QString>
#include <cstdint>

namespace Quorvant {

// Transparency of a drawing's faded colour (its colour text with "aa" appended).
inline constexpr uint32_t kFadedTransparency = 0xAAu << 24;

// The opaque colour 0x00RRGGBB of text; false unless it is six hexadecimal digits.
inline bool ColorFromText(const QString& text, uint32_t& color) {
  if (text.size() != 6) return false;
  uint32_t value = 0;
  for (const QChar c : text) {
    const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    if (digit < 0) return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  color = value;
  return true;
}

// The colour text of 0x00RRGGBB: six upper-case hexadecimal digits; transparency is not written.
inline QString ColorToText(uint32_t color) {
  return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

}  // namespace Quorvant
