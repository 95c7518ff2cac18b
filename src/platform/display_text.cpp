#include "platform/display_text.h"

#include <algorithm>

namespace Platform {

qsizetype ViewCut(const QString& text, qsizetype length) {
  if (text.size() <= length) return text.size();
  qsizetype keep = std::max<qsizetype>(length, 0);
  if (keep > 0 && text.at(keep - 1).isHighSurrogate()) --keep;
  return keep;
}

QString CutText(const QString& text, qsizetype length) {
  if (text.size() <= length) return text;
  return text.left(ViewCut(text, length)) + QChar(0x2026);
}

QString ShownInView(const QString& text, qsizetype cut) {
  if (cut >= text.size()) return text;
  const qsizetype left = text.size() - cut;
  return text.left(cut) + (left == 1 ? QStringLiteral("\n\n[1 more character not shown]")
                                     : QStringLiteral("\n\n[%1 more characters not shown]").arg(left));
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
