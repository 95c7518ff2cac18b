#pragma once
// Outside text (files, the data service, the user) can be any length: these cut it where it
// is shown, never where it is stored.

#include <QString>
#include <QStringList>

namespace Platform {

// Characters kept of outside text quoted in a message box.
inline constexpr qsizetype kBoxTextLength = 100;
// Characters kept of outside text in a list, table, label, header or read-out.
inline constexpr qsizetype kDisplayTextLength = 256;
// Items named in a box that reports many of one kind.
inline constexpr qsizetype kBoxListLength = 5;

// The first `length` characters and "…" when the text is longer; never splits a surrogate pair.
QString CutText(const QString& text, qsizetype length);
inline QString CutForBox(const QString& text) { return CutText(text, kBoxTextLength); }
inline QString CutForDisplay(const QString& text) { return CutText(text, kDisplayTextLength); }

// Lines for a box about many items of one kind: the first five, each cut for a box, then
// "… and N more." when `total` (the number of items found; at least items.size()) is larger.
QStringList ListForBox(const QStringList& items, qsizetype total = -1);

}  // namespace Platform
