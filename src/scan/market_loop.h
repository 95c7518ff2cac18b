#pragma once
// The market loop that the four scanner engines share, and the pieces of their reports
// that are alike: the stable sort by a key, greatest first, and the print form of the
// single-precision readings.
//
// An engine plugs in its per-security analysis (which gives the rows of one security),
// then sorts its lists with SortRowsDescending by its key.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings.h"
#include "scan/scan_host.h"
#include "scan/security_scan.h"

namespace Quorvant {

// The JSON texts of a report's rows, each as dump() writes it, made by the workers that
// made the rows and kept in a few blocks of text rather than one string a row.
struct ReportRowTexts {
  struct Place {
    uint32_t block = 0;
    size_t start = 0;
    size_t size = 0;  // 0: no text was made (one that is no UTF-8)
  };
  std::vector<std::string> blocks;
  std::vector<Place> rows;  // by the row's place in the report
  // Each row's text, empty where none was made; valid while the blocks are.
  std::vector<std::string_view> Views() const;
};

// What a market run hands back: the engine's report, and beside it what the window
// reports once after the run (the securities left out, the drawing files and items
// that could not be read).
struct ScanResult {
  Platform::Json report = Platform::Json::array();
  std::vector<SkippedSecurity> skipped;
  int64_t drawingsLeftOut = 0;
  bool stopped = false;  // the stop flag ended the run before the list did
  // When the host KeepsRowTexts and the report is the run's one list: the texts of the
  // report's rows; else none. A row changed after the loop no longer matches its text:
  // the engines only reorder their rows, and their sort reorders the texts.
  ReportRowTexts reportRowTexts;
};

// One entry of the list as the loop hands it to the engine.
struct ListedSecurity {
  const Platform::Json& item;  // the security list item: "exchangesymbol", "securitysymbol",
                               // "securityname", "securityid"
  int64_t securityId = 0;      // its "securityid"
  std::string symbol;          // "exchangesymbol:securitysymbol", e.g. "XYZ:ABC"
};

// What the analysis of one list entry gives: the report rows it adds, each with the
// index of the engine's list it goes to, and the count of drawing files and items it
// could not read (kept also when the analysis throws after reading them).
struct EntryRows {
  std::vector<std::pair<size_t, Platform::Json>> rows;
  int64_t drawingsLeftOut = 0;
  void Add(Platform::Json row, size_t list = 0) { rows.emplace_back(list, std::move(row)); }
};

// The analysis of one entry as a worker runs it, with that worker's own sources.
using EntryAnalysis = std::function<void(const ListedSecurity&, EntryRows&)>;
// Makes a worker's analysis, on the worker's thread: the analysis keeps its readings and
// buffers from one security to the next of that worker.
using MakeEntryAnalysis = std::function<EntryAnalysis(const ScanSources& worker)>;

// Runs the analysis over the list as every scanner's market run does. The list is the
// run's own (a caller that keeps its list gives a copy); the entries are analysed on
// sources.Workers() threads (each with a copy of the sources of its own, and
// Platform::Settings::Get() answering from it), while this thread takes them in list
// order:
//   StartProgress(list size); one event pass; then for each entry, while the host's
//   Analyzing() holds: wait for its analysis, append its rows to `lists` (a row's list
//   index into it), one event pass, and AdvanceProgress() unless the flag was cleared in
//   that pass.
// So the report, the skipped entries and the counts are the same for any number of
// workers, and a stopped run (result.stopped set) keeps the entries taken before the
// stop, as one thread taking them in turn would. An entry that is no object or has no
// readable "securityid", and an entry whose analysis throws a std::exception (a price
// file that cannot be read, a failing step), is left out: it goes to result.skipped and
// to the host's NoteSkipped, and the run goes on. Such an entry still counts on the
// progress. Another exception from an analysis is thrown here when its entry is taken.
void RunMarketLoop(const ScanSources& sources, Platform::Json securities, ScanHost& host,
                   ScanResult& result, const std::vector<Platform::Json*>& lists,
                   const MakeEntryAnalysis& makeAnalysis);

// A report row opened with the list entry's three keys: "symbol", "title" (its
// "securityname" as listed, empty when absent) and "securityid" (as listed, 0 when
// absent); room for `keys` members in all, as a run builds thousands of rows.
Platform::Json ListedRow(const ListedSecurity& listed, size_t keys);

// Orders an array of row objects by the numeric value under `key`, greatest first; rows
// with equal values keep their order (the order of the exchange sort of the scanners'
// reports). A row whose value is missing or not a number sorts as the lowest.
void SortRowsDescending(Platform::Json& rows, const char* key);
// The same sort of a run's report, its row texts (when there is one per row) reordered
// alike; texts not one per row are dropped.
void SortRowsDescending(ScanResult& result, const char* key);

// The number a single-precision reading is written as: the double nearest to the
// float's shortest decimal form, so the JSON text shows 12.3 for the float 12.3, not
// 12.300000190734863. A value that is not finite is written as 0 (JSON holds no
// infinity or NaN; a reading that cannot be computed is 0).
double ReportFloat(float value);

// The member of an item under key; a null value when the item has none or is no object.
const Platform::Json& Member(const Platform::Json& item, const char* key);

// A JSON value as report text: a string as it is, a number or boolean in its plain
// form, anything else empty.
std::string ReportText(const Platform::Json& value);

}  // namespace Quorvant
