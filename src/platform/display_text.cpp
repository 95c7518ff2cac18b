#include "platform/display_text.h"

#include <QStringDecoder>
#include <algorithm>

namespace Platform {
namespace {

// The part in front of a view's cut, then, when `left` characters are left out, a blank
// line and their count.
QString Noted(const QString& front, qsizetype left) {
  if (left <= 0) return front;
  return front + (left == 1 ? QStringLiteral("\n\n[1 more character not shown]")
                            : QStringLiteral("\n\n[%1 more characters not shown]").arg(left));
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The first place from `at` on where the decoder starts afresh, so that the bytes on each
// side decode alone as they do together: before a byte that continues no sequence (one left
// open there ends in the same replacements as at the end of the bytes), or after three that
// do (no sequence is longer than four bytes).
const char* FreshStart(const char* begin, const char* at, const char* end) {
  for (; at < end; ++at) {
    if (!IsContinuation(*at)) return at;
    if (at - begin >= 3 && IsContinuation(at[-1]) && IsContinuation(at[-2]) && IsContinuation(at[-3])) return at;
  }
  return end;
}

}  // namespace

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
  return Noted(text.left(cut), text.size() - cut);
}

QString Utf8ForView(QByteArrayView bytes, qsizetype part) {
  part = std::max<qsizetype>(part, 1);
  // The first part alone drops a byte order mark; it always holds a whole one.
  QStringDecoder first(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QStringDecoder later(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString front;  // the first kViewTextLength + 1 units at most, enough to place the cut
  qsizetype units = 0;
  QString buffer;
  const char* begin = bytes.data();
  const char* end = begin + bytes.size();
  for (const char* at = begin; at < end;) {
    const char* to = FreshStart(begin, at + std::min<qsizetype>(part, end - at), end);
    QStringDecoder& decoder = at == begin ? first : later;
    const qsizetype room = decoder.requiredSpace(to - at);
    if (buffer.size() < room) buffer.resize(room);
    const qsizetype made = decoder.appendToBuffer(buffer.data(), QByteArrayView(at, to)) - buffer.constData();
    if (front.size() <= kViewTextLength)
      front.append(buffer.constData(), std::min(made, kViewTextLength + 1 - front.size()));
    units += made;
    at = to;
  }
  const qsizetype cut = ViewCut(front);
  return Noted(front.left(cut), units - cut);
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
