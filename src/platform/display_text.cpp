#include "platform/display_text.h"

namespace Platform {

QString CutText(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  qsizetype keep = length;
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

QStringList ListForBox(const QStringList& items, qsizetype total) {
  if (total < items.size()) total = items.size();
  QStringList lines;
  const qsizetype shown = std::min(items.size(), kBoxListLength);
  lines.reserve(shown + 1);
  for (qsizetype i = 0; i < shown; ++i) lines.append(CutForBox(items.at(i)));
  if (total > shown) lines.append(QStringLiteral("\u2026 and %1 more.").arg(total - shown));
  return lines;
}

}  // namespace Platform
