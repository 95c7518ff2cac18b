#pragma once
// Outside text (files, the data service, the user) can be any length: these cut it where it
// is shown, never where it is stored.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Platform {

// Characters kept of outside text quoted in a message box.
inline constexpr qsizetype kBoxTextLength = 100;
// Characters kept of outside text in a list, table, label, header or read-out.
inline constexpr qsizetype kDisplayTextLength = 256;
// Items named in a box that reports many of one kind.
inline constexpr qsizetype kBoxListLength = 5;
// Characters of outside text laid out in a read-only text view (an announcement, a reply
// body). The view lays out a line at once, and a line without a break opportunity in time
// that grows with the square of its length: 20,000 such characters take tens of
// milliseconds, 300,000 take seconds.
inline constexpr qsizetype kViewTextLength = 20000;

// The first `length` characters and "…" when the text is longer; never splits a surrogate pair.
QString CutText(const QString& text, qsizetype length);
inline QString CutForBox(const QString& text) { return CutText(text, kBoxTextLength); }
inline QString CutForDisplay(const QString& text) { return CutText(text, kDisplayTextLength); }

// Where a text view cuts `text`: at `length`, one unit earlier where that would split a
// surrogate pair; text.size() when the text fits.
qsizetype ViewCut(const QString& text, qsizetype length = kViewTextLength);
// What a text view shows of `text` cut at `cut` (at most text.size()): the part in front of
// the cut, then, when anything is left out, a blank line and "[N more characters not shown]".
QString ShownInView(const QString& text, qsizetype cut);
inline QString CutForView(const QString& text) { return ShownInView(text, ViewCut(text)); }
// CutForView of the text that QStringDecoder's stateless Utf8 decoder makes of `bytes`
// (invalid sequences replaced, a leading byte order mark dropped), without the whole text:
// the bytes are decoded in parts of about `part` bytes, and past the cut only counted.
QString Utf8ForView(QByteArrayView bytes, qsizetype part = 1 << 16);

// Lines for a box about many items of one kind: the first five, each cut for a box, then
// "… and N more." when `total` (the number of items found; at least items.size()) is larger.
QStringList ListForBox(const QStringList& items, qsizetype total = -1);

}  // namespace Platform
