#pragma once
// Files of the data folder in the shapes that cost a reader the most memory per byte: the
// most, smallest values a reader parses (or accepts), made to a given size. The memory
// tests read some megabytes of each; the file memory benchmark reads each kind at its bound.

#include <QByteArray>
#include <QString>
#include <cstring>
#include <vector>

#include "store/price_file.h"

namespace TestSupport {

// open, then elements joined by commas until the text holds about size bytes (never more),
// then close. element(i) gives the i-th element.
template <class Element>
QByteArray Repeated(const char* open, Element element, const char* close, qint64 size) {
  QByteArray text;
  text.reserve(size);
  text += open;
  const qint64 closing = static_cast<qint64>(std::strlen(close));
  for (qint64 i = 0;; ++i) {
    const QByteArray next = (i ? QByteArray(",") : QByteArray()) + element(i);
    if (text.size() + next.size() + closing > size) break;
    text += next;
  }
  text += close;
  return text;
}

inline QByteArray RepeatedText(const char* open, const char* element, const char* close, qint64 size) {
  return Repeated(open, [element](qint64) { return QByteArray(element); }, close, size);
}

// Empty texts, ["","",...]: a value each three bytes, each with a text of its own.
inline QByteArray ArrayOfEmptyTexts(qint64 size) { return RepeatedText("[", R"("")", "]", size); }
// Zeros, [0,0,...]: a value each two bytes.
inline QByteArray ArrayOfZeros(qint64 size) { return RepeatedText("[", "0", "]", size); }
// Empty arrays and empty objects: a container each three bytes.
inline QByteArray ArrayOfEmptyArrays(qint64 size) { return RepeatedText("[", "[]", "]", size); }
inline QByteArray ArrayOfEmptyObjects(qint64 size) { return RepeatedText("[", "{}", "]", size); }

// An object of many tiny members, {"0":0,"1":0,...}, as a settings file or an announcement
// list keeps it; past 100,000 members they go into members of their own ({"0":{...},...}),
// as an object holds at most JsonRead::kMaxJsonMembers.
inline QByteArray ObjectOfTinyMembers(qint64 size) {
  constexpr qint64 kGroup = 100000;
  QByteArray text;
  text.reserve(size);
  text += "{";
  for (qint64 group = 0;; ++group) {
    QByteArray members = (group ? "," : "") + ('"' + QByteArray::number(group) + "\":{");
    if (text.size() + members.size() + 3 > size) break;
    text += members;
    for (qint64 i = 0; i < kGroup; ++i) {
      const QByteArray member = (i ? "," : "") + ('"' + QByteArray::number(i) + "\":0");
      if (text.size() + member.size() + 2 > size) break;
      text += member;
    }
    text += "}";
  }
  text += "}";
  return text;
}

// A drawing file of notes at the origin, each with an empty member of its own, which the
// note keeps: the note that costs the reader the most per byte.
inline QByteArray DrawingFileOfNotes(qint64 size) {
  return RepeatedText("[", R"({"pos":{"x":0,"y":0},"":{}})", "]", size);
}
// A drawing file of the smallest trendlines: a start and an end point.
inline QByteArray DrawingFileOfTrendlines(qint64 size) {
  return RepeatedText("[", R"({"start":{"x":0,"y":0},"end":{"x":1,"y":0}})", "]", size);
}
// A watchlist of entries of one empty member each, which the entry keeps: the entry that
// costs the reader the most per byte (an empty object costs half as much).
inline QByteArray WatchlistOfSmallestEntries(qint64 size) {
  return RepeatedText(R"({"name":"W","watchlistid":0,"securities":[)", R"({"":{}})", "]}", size);
}

// A template of two panes whose overlay list holds only empty texts, each an overlay that
// the chart passes over: the template that costs the reader and the chart the most per byte.
inline QByteArray TemplateOfEmptyOverlays(qint64 size) {
  return RepeatedText(R"({"name":"Big","layout":[{"chart":"candlesticks","height":0.75},)"
                      R"({"chart":"volume","height":0.25}],"indicators":[)",
                      R"("")", "]}", size);
}

// The Voderov Izavar report row of the fewest bytes that its table shows: every member
// the table needs at its smallest, and the security its row's tag keeps.
inline constexpr const char* kSmallestVoderovRow =
    R"({"title":"","symbol":"","close":0,"hlstatus":"","volumeclose":0,"persday":0,"persweek":0,"trendfactor":0,)"
    R"("rqc1":0,"rqc1signal":"","rqc2":0,"rqc2signal":"","dtrends":0,"frdivergence":"","securityid":0})";
inline QByteArray VoderovReportOfSmallestRows(qint64 size) {
  return RepeatedText("[", kSmallestVoderovRow, "]", size);
}

// A price file of size / PriceRecordSize daily bars, one a day from 1 January 1900.
inline QByteArray PriceFileOfBars(qint64 size) {
  const qint64 bars = size / Quorvant::PriceRecordSize;
  QByteArray bytes(static_cast<qsizetype>(bars * Quorvant::PriceRecordSize), Qt::Uninitialized);
  int64_t date = 19000101;
  int day = 0;
  for (qint64 i = 0; i < bars; ++i) {
    // The 1st to the 28th of each month, so every date is real.
    date = 19000000 + (day / (12 * 28)) * 10000 + ((day / 28) % 12 + 1) * 100 + day % 28 + 1;
    ++day;
    const double price = 10 + static_cast<double>(i % 100) / 10;
    Quorvant::EncodePriceRecord({static_cast<uint32_t>(date), price, price + 1, price - 1, price, 1000},
                                bytes.data() + i * Quorvant::PriceRecordSize);
  }
  return bytes;
}

}  // namespace TestSupport
