/*
 * Turns a scanner's JSON report into the rows of its result lists, from a tree in memory or from a
 * saved file. Both routes pass items through Take, which has the derived class's AddRow write the
 * row and counts a refusal. Long reports are divided among sibling fills made by Another, and
 * JoinParts then moves their rows behind this fill's own in order. Finish runs last, since it
 * judges the report's shape and clears lists that have no valid array. Taking a list's rows leaves
 * it empty for the next fill.
 */
#include "scan/windows/report_cells.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

#include "platform/in_parts.h"
#include "platform/number_format.h"
#include "scan/market_loop.h"
#include "scan/scan_history.h"
#include "store/json_write.h"

namespace Quorvant {

QString ReportCellText(const Platform::Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (value.is_number_integer()) {
    // is_number_integer holds for unsigned values too, and these need their own branch:
    // 18446744073709551615 read as int64_t would show as -1.
    return value.is_number_unsigned() ? QString::number(value.get<uint64_t>()) : QString::number(value.get<int64_t>());
  }
  return QString::fromStdString(ReportText(value));
}

namespace {

using SetCell = void (ScanResultRows::*)(int, std::string_view);

// Shared by the text and tag writers, which differ only in the setters they pass: set takes UTF-8
// bytes, setText takes UTF-16 for the values that need ReportCellText.
void SetReportCell(ScanResultRows& rows, int column, const Platform::Json& value, SetCell set,
                   void (ScanResultRows::*setText)(int, QStringView)) {
  if (value.is_string()) {
    (rows.*set)(column, value.get_ref<const std::string&>());
    return;
  }
  if (value.is_number_integer()) {
    // The longest 64-bit integer takes 20 characters, sign included, so to_chars cannot run out of
    // room and its error code is not read. The view passed on points into this buffer and is valid
    // only during the call.
    char digits[24];
    const auto written = value.is_number_unsigned()
                             ? std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>())
                             : std::to_chars(digits, digits + sizeof digits, value.get<int64_t>());
    (rows.*set)(column, std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
    return;
  }
  (rows.*setText)(column, ReportCellText(value));
}

}  // namespace

void SetReportCellText(ScanResultRows& rows, int column, const Platform::Json& value) {
  SetReportCell(rows, column, value, &ScanResultRows::SetTextUtf8, &ScanResultRows::SetText);
}

void SetReportCellTag(ScanResultRows& rows, int column, const Platform::Json& value) {
  SetReportCell(rows, column, value, &ScanResultRows::SetTagUtf8, &ScanResultRows::SetTag);
}

QString ReportCellNumber(const Platform::Json& value, const QString& pattern) {
  double number = 0;
  Platform::ToDouble(value, number);
  return Platform::FormatNumber(number, pattern);
}

void SetReportCellNumber(ScanResultRows& rows, int column, const Platform::Json& value, const QString& pattern) {
  double number = 0;
  Platform::ToDouble(value, number);
  rows.SetTextNumber(column, number, pattern);
}

const Platform::Json* ReportValue(const Platform::Json& item, const char* key) {
  const auto it = item.find(key);
  // find gives end() for an item that is no object, so no type test is needed before it. A JSON
  // null is not structured and therefore counts as a present value.
  if (it == item.end() || it->is_structured() || it->is_discarded()) return nullptr;
  return &*it;
}

bool ReportValues(const Platform::Json& item, const char* const* keys, int count, const Platform::Json** values) {
  if (!item.is_object()) return false;
  for (int i = 0; i < count; ++i) {
    values[i] = ReportValue(item, keys[i]);
    // Stops at the first missing key, leaving the later entries of values unwritten, so they may
    // be read only after a true result.
    if (!values[i]) return false;
  }
  return true;
}

Platform::Json ReportTag(const Platform::Json& item, std::initializer_list<const char*> keys) {
  Platform::Json tag = Platform::Json::object();
  tag.get_ptr<Platform::Json::object_t*>()->reserve(keys.size());
  for (const char* key : keys)
    if (const Platform::Json* value = ReportValue(item, key)) JsonWrite::AppendNewMember(tag, key, *value);
  return tag;
}

// A report that is a bare array names no list but still needs list 0, hence the minimum of one.
// The size is read from mLayout because lists has been moved from by then, so mLayout must stay
// declared before mRows.
ReportFill::ReportFill(std::vector<std::string> lists, std::vector<std::string> members, int columns)
    : mLayout{std::move(lists), std::move(members)}, mColumns(columns), mRows(std::max<size_t>(1, mLayout.arrays.size())) {
  for (size_t list = 0; list < mRows.size(); ++list) ClearList(list);
}

ReportFill::~ReportFill() = default;

void ReportFill::ClearList(size_t list) {
  mRows[list].rows = ScanResultRows(mColumns);
  mRows[list].leftOut = 0;
}

// A discarded value is a signal, not an item: it restarts the list with no rows and a zero count.
void ReportFill::Take(size_t list, const Platform::Json& item) {
  if (item.is_discarded()) {
    ClearList(list);
  } else if (!AddRow(list, item, mRows[list].rows)) {
    ++mRows[list].leftOut;
  }
}

namespace {

// A list of this many items and more is filled in parts, each of at least kItemsAPart.
constexpr size_t kPartsFromItems = 4000;
// Half of kPartsFromItems, so the shortest list that is divided still fills two parts. 9,000 items
// allow at most four.
constexpr size_t kItemsAPart = 2000;

}  // namespace

void ReportFill::FillItems(size_t list, const Platform::Json::array_t& items, size_t from, size_t to) {
  // Room for one row per item; refused items merely leave some of it unused.
  mRows[list].rows.Reserve(to - from);
  for (size_t i = from; i < to; ++i) {
    ReadItemsAhead(items, i);
    Take(list, items[i]);
  }
}

void ReportFill::Fill(const Platform::Json& report) {
  const auto fillList = [this](size_t list, const Platform::Json& array) {
    // Clears the list before any part starts, so filling again does not add to the earlier rows.
    Take(list, Platform::Json(Platform::Json::value_t::discarded));
    const auto& items = array.get_ref<const Platform::Json::array_t&>();
    const size_t parts = items.size() < kPartsFromItems ? 1 : Platform::CoreParts();
    // A long list in parts: part 0 here, each other part into a fill of its own on a
    // thread of its own, whose rows then follow in the parts' order.
    std::vector<std::unique_ptr<ReportFill>> others = Platform::InParts(
        items.size(), kItemsAPart,
        [this, list, &items](size_t from, size_t to) {
          // The part that starts at 0 writes into this fill and returns null; each other part
          // writes only to its own fill, so no two threads share rows. Another is called on the
          // part's thread, so an override must tolerate simultaneous calls.
          std::unique_ptr<ReportFill> other = from == 0 ? nullptr : Another();
          (other ? *other : *this).FillItems(list, items, from, to);
          return other;
        },
        parts);
    // Drops the null entry of part 0, because JoinParts dereferences every fill it is given.
    others.erase(others.begin());
    JoinParts(others, others.size());
  };
  if (mLayout.arrays.empty()) {
    if (report.is_array()) fillList(0, report);
  } else if (report.is_object()) {
    for (size_t list = 0; list < mLayout.arrays.size(); ++list) {
      const auto items = report.find(mLayout.arrays[list]);
      if (items != report.end() && items->is_array()) fillList(list, *items);
    }
  }
  Finish(report);
}

void ReportFill::JoinParts(std::vector<std::unique_ptr<ReportFill>>& parts, size_t count) {
  for (size_t list = 0; list < mRows.size(); ++list) {
    // Room for every part's rows at once, so that no append grows the store past them.
    size_t rows = mRows[list].rows.size();
    for (size_t part = 0; part < count; ++part) rows += parts[part]->mRows[list].rows.size();
    // Reserve takes the number of additional rows: 4,000 here and parts of 3,900 and 4,000 ask for
    // 7,900.
    mRows[list].rows.Reserve(rows - mRows[list].rows.size());
  }
  // Parts form the outer loop so that each can be freed once all its lists are moved. Their
  // mReportLeftOut is not added, as Finish, which sets it, runs only on the joined fill.
  for (size_t part = 0; part < count; ++part) {
    for (size_t list = 0; list < mRows.size(); ++list) {
      ReportRows& rows = parts[part]->mRows[list];
      mRows[list].rows.Append(std::move(rows.rows));
      mRows[list].leftOut += rows.leftOut;
    }
    parts[part].reset();  // freed before the next is appended
  }
}

QString ReportFill::ReadSaved(const QString& path) {
  // A long report is read in parts, each on a thread of its own: part 0 fills this, each
  // other part a fill of its own, whose rows then follow in the parts' order.
  std::vector<std::unique_ptr<ReportFill>> others;
  const ReadScanReportResult read = ReadScanReport(path, mLayout, [&](size_t part) -> JsonRead::ArrayElementTake {
    ReportFill* fill = this;
    if (part > 0) {
      while (others.size() < part) others.push_back(Another());
      // Part n lives at others[n - 1]. The raw pointer survives growth of the vector, which moves
      // the unique_ptrs but not the fills.
      fill = others[part - 1].get();
    }
    return [fill](size_t list, Platform::Json&& item) { fill->Take(list, item); };
  });
  // Items may have been taken before the problem showed, so the rows made so far are dropped.
  if (!read.problem.isEmpty()) {
    for (size_t list = 0; list < mRows.size(); ++list) ClearList(list);
    mReportLeftOut = 0;
    return read.problem;
  }
  // read.parts includes part 0, so 3 parts join two fills. The test for 0 keeps the unsigned
  // subtraction from wrapping, and the minimum covers parts that never asked for a fill.
  JoinParts(others, std::min(others.size(), read.parts > 0 ? read.parts - 1 : 0));
  Finish(read.report);
  return QString();
}

void ReportFill::Finish(const Platform::Json& report) {
  mReportLeftOut = 0;
  if (mLayout.arrays.empty()) {
    if (report.is_array()) return;
    if (!(report.is_object() && report.empty()) && !report.is_null()) mReportLeftOut = 1;
    ClearList(0);
    return;
  }
  if (!report.is_object()) {
    if (!report.is_null()) mReportLeftOut = 1;
    for (size_t list = 0; list < mRows.size(); ++list) ClearList(list);
    return;
  }
  for (size_t list = 0; list < mLayout.arrays.size(); ++list) {
    const auto items = report.find(mLayout.arrays[list]);
    if (items != report.end() && items->is_array()) continue;
    ClearList(list);
    // Set after ClearList, which zeroes the count. For lists "a" and "b", a report with an array
    // in "a" and 5 in "b" keeps the rows of "a" and counts one for "b"; a missing "b" counts
    // nothing.
    if (items != report.end()) mRows[list].leftOut = 1;
  }
}

int ReportFill::LeftOut() const {
  int leftOut = mReportLeftOut;
  for (const ReportRows& list : mRows) leftOut += list.leftOut;
  return leftOut;
}

ReportRows ReportFill::TakeRows() {
  // Summed before TakeList, which resets the list's own count.
  const int leftOut = LeftOut();
  ReportRows rows = TakeList(0);
  rows.leftOut = leftOut;
  mReportLeftOut = 0;
  return rows;
}

ReportRows ReportFill::RowsOf(const Platform::Json& report) {
  Fill(report);
  return TakeRows();
}

ReportRows ReportFill::TakeList(size_t list) {
  ReportRows rows = std::move(mRows[list]);
  // Gives the moved-from list a fresh store with the right column count, so the fill can be used
  // again.
  ClearList(list);
  return rows;
}

}  // namespace Quorvant
