#include "scan/windows/voderov_izavar_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/pictures.h"
#include "scan/windows/report_cells.h"
#include "store/json_write.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 17;
const QString kOneDecimal = QStringLiteral("-######0.0");

// The keys that the table reads, by the slot a row's values are gathered in; those from
// kEma8 on may be missing. The paint and the selection read those of kTagKeys from the row's
// tag, which holds no other.
enum Key { kTitle, kSymbol, kClose, kHlStatus, kVolumeClose, kPersDay, kPersWeek, kTrendFactor, kRqc1, kRqc1Signal,
           kRqc2, kRqc2Signal, kDTrends, kFrDivergence, kEma8, kFrMaBreak, kMacdBreak, kSecurityId, kKeys };
constexpr int kRequiredKeys = kEma8;
constexpr std::string_view kKeyNames[kKeys] = {
    "title",   "symbol",     "close", "hlstatus",     "volumeclose", "persday",   "persweek", "trendfactor", "rqc1",
    "rqc1signal", "rqc2", "rqc2signal", "dtrends", "frdivergence", "ema8",     "frmabreak", "macdbreak", "securityid"};
constexpr Key kTagKeys[] = {kHlStatus, kPersDay, kPersWeek, kTrendFactor, kRqc1, kRqc2, kDTrends, kEma8, kSecurityId};

int KeyOf(std::string_view name) {
  static const std::unordered_map<std::string_view, int> index = [] {
    std::unordered_map<std::string_view, int> map;
    for (int k = 0; k < kKeys; ++k) map.emplace(kKeyNames[k], k);
    return map;
  }();
  const auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// The security's own symbol: "XSE:ABC" gives "ABC", "XSE:AB:C" gives "AB"; a symbol
// without ":" is shown whole.
void SetSymbolPart(ScanResultRows& rows, int column, const Json& value) {
  if (value.is_string()) {
    // A ":" byte is a ":" of the decoded text too: UTF-8 gives no other character a byte below 0x80.
    std::string_view symbol = value.get_ref<const std::string&>();
    const size_t colon = symbol.find(':');
    if (colon != std::string_view::npos) {
      symbol.remove_prefix(colon + 1);
      symbol = symbol.substr(0, symbol.find(':'));
    }
    rows.SetTextUtf8(column, symbol);
    return;
  }
  SetReportCellText(rows, column, value);
}

std::u16string_view Direction(const Json* value) {
  int64_t number = 0;
  if (!value || !Platform::ToInt64(*value, number)) return {};
  return number > 0 ? u"u" : number < 0 ? u"d" : u"";
}

// The values of the keys the table reads, each found in one pass over the item; false
// when the item is no object or lacks a key that must be there. The items of a report
// share their keys' order, so each member's key is first compared with the key of the
// member at its place in the item before.
class Gatherer {
 public:
  bool Gather(const Json& item, const Json* (&values)[kKeys]) {
    if (!item.is_object()) return false;
    std::fill(std::begin(values), std::end(values), nullptr);
    size_t place = 0;
    for (auto it = item.begin(); it != item.end(); ++it, ++place) {
      const std::string& name = it.key();
      int key;
      if (place < kPlaces && mKnown[place] && mNames[place] == name) {
        key = mKeys[place];
      } else {
        key = KeyOf(name);
        if (place < kPlaces) {
          mNames[place] = name;
          mKeys[place] = key;
          mKnown[place] = true;
        }
      }
      // An array or object counts as missing: no cell shows one.
      if (key >= 0 && !it.value().is_structured() && !it.value().is_discarded()) values[key] = &it.value();
    }
    return std::all_of(values, values + kRequiredKeys, [](const Json* v) { return v != nullptr; });
  }

 private:
  static constexpr size_t kPlaces = 32;
  std::string mNames[kPlaces];
  int mKeys[kPlaces] = {};
  bool mKnown[kPlaces] = {};
};

void FillRow(ScanResultRows& rows, const Json* (&v)[kKeys]) {
  Json tag = Json::object();
  tag.get_ptr<Json::object_t*>()->reserve(std::size(kTagKeys));
  for (const Key key : kTagKeys)
    if (v[key]) JsonWrite::AppendNewMember(tag, std::string(kKeyNames[key]), *v[key]);
  rows.AddRow(std::move(tag));
  SetReportCellText(rows, 0, *v[kTitle]);
  SetSymbolPart(rows, 1, *v[kSymbol]);
  SetReportCellText(rows, 2, *v[kClose]);
  SetReportCellText(rows, 3, *v[kHlStatus]);
  SetReportCellText(rows, 4, *v[kVolumeClose]);
  SetReportCellNumber(rows, 5, *v[kPersDay], kOneDecimal);
  SetReportCellNumber(rows, 6, *v[kPersWeek], kOneDecimal);
  SetReportCellNumber(rows, 7, *v[kTrendFactor], kOneDecimal);
  SetReportCellNumber(rows, 8, *v[kRqc1], kOneDecimal);
  SetReportCellTag(rows, 9, *v[kRqc1Signal]);
  SetReportCellNumber(rows, 10, *v[kRqc2], kOneDecimal);
  SetReportCellTag(rows, 11, *v[kRqc2Signal]);
  rows.SetText(12, u" ");
  rows.SetTag(12, Direction(v[kEma8]));
  SetReportCellText(rows, 13, *v[kDTrends]);
  rows.SetTag(14, Direction(v[kFrMaBreak]));
  rows.SetTag(15, Direction(v[kMacdBreak]));
  const Json& divergenceValue = *v[kFrDivergence];
  // Mostly empty: read as a text only where it may name one.
  if (divergenceValue.is_string() && divergenceValue.get_ref<const std::string&>().empty()) return;
  const QString divergence = ReportCellText(divergenceValue);
  if (divergence.compare(QStringLiteral("buy"), Qt::CaseInsensitive) == 0 ||
      divergence.compare(QStringLiteral("sell"), Qt::CaseInsensitive) == 0) {
    rows.SetText(16, u"FR");
    rows.SetTag(16, divergence);
  }
}

const QColor kDarkGreen(0, 150, 0);
const QColor kGreen(0, 200, 0);
const QColor kYellow(200, 200, 0);
const QColor kRed(200, 0, 0);
const QColor kDarkRed(150, 0, 0);

bool Is(const QString& text, const char* word) {
  return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The value of the row item's key, nullptr when the item is no object or lacks it.
const Json* ItemValue(const ScanResultModel& model, int row, const char* key) {
  const Json& item = model.RowTag(row);
  if (!item.is_object()) return nullptr;
  const auto it = item.find(key);
  return it == item.end() ? nullptr : &*it;
}

// The item's value truncated toward zero, within the 64-bit range; false when it is no
// finite number.
bool WholeValue(const ScanResultModel& model, int row, const char* key, int64_t& n) {
  const Json* value = ItemValue(model, row, key);
  if (!value) return false;
  if (value->is_number_unsigned()) {
    const auto u = value->get<uint64_t>();
    n = u > uint64_t(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max() : int64_t(u);
    return true;
  }
  if (value->is_number_integer()) {
    n = value->get<int64_t>();
    return true;
  }
  double d = 0;
  if (!Platform::ToDouble(*value, d) || !std::isfinite(d)) return false;
  d = std::trunc(d);
  constexpr double kTop = 9223372036854775807.0;
  n = d >= kTop ? std::numeric_limits<int64_t>::max() : d <= -kTop ? std::numeric_limits<int64_t>::min() : int64_t(d);
  return true;
}

// The bands of a value, from its highest bound down: at or above bounds[i] takes
// colours[i], below the last bound the last colour.
CellPaint Band(const ScanResultModel& model, int row, const char* key, const std::array<int64_t, 4>& bounds,
               const std::array<QColor, 5>& colours) {
  int64_t n = 0;
  if (!WholeValue(model, row, key, n)) return {};
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (n >= bounds[i]) return CellPaint::Filled(colours[i]);
  }
  return CellPaint::Filled(colours.back());
}

// Rising is green: the day's and the week's moves, the trend factor.
CellPaint Rising(const ScanResultModel& model, int row, const char* key, const std::array<int64_t, 4>& bounds) {
  return Band(model, row, key, bounds, {kDarkGreen, kGreen, kYellow, kRed, kDarkRed});
}

// High is red: the RQC readings on their 0 to 100 scale.
CellPaint Reading(const ScanResultModel& model, int row, const char* key) {
  return Band(model, row, key, {85, 70, 30, 15}, {kDarkRed, kRed, kYellow, kGreen, kDarkGreen});
}

CellPaint Signal(const QString& tag, PicturePtr (*up)(), PicturePtr (*down)()) {
  if (Is(tag, "u")) return CellPaint::Arrow(up);
  if (Is(tag, "d")) return CellPaint::Arrow(down);
  return {};
}

}  // namespace

QStringList ExpertTableHeaders() {
  return {QStringLiteral("Security"), QStringLiteral("Symbol"), QStringLiteral("Close"), QStringLiteral("HL"),
          QStringLiteral("Volume * Close"), QStringLiteral("Day %"), QStringLiteral("Week %"),
          QStringLiteral("Trend"), QStringLiteral("RQC1"), QStringLiteral("Signal"), QStringLiteral("RQC2"),
          QStringLiteral("Signal"), QStringLiteral("EMA8"), QStringLiteral("DTrends"), QStringLiteral("FR"),
          QStringLiteral("MACD"), QStringLiteral("Div")};
}

std::vector<int> ExpertTableShares() { return {9, 6, 6, 4, 11, 6, 7, 5, 5, 5, 5, 5, 5, 6, 5, 5, 5}; }

std::vector<int> ExpertRightAlignedColumns() { return {2, 4, 5, 6, 7, 8, 10, 12, 13}; }

std::vector<ScanResultModel::SortKey> ExpertTableSortKeys() {
  using Key = ScanResultModel::SortKey;
  std::vector<Key> keys(kColumns, Key::Number);
  for (int column : {0, 1, 3}) keys[column] = Key::Text;
  for (int column : {9, 11, 12, 14, 15, 16}) keys[column] = Key::Tag;
  return keys;
}

CellPaint ExpertCellPaint(const ScanResultModel& model, int row, int column) {
  if (row < 0 || row >= model.Count() || column < 0 || column >= model.ColumnCount()) return {};
  switch (column) {
    case 3: {
      const Json* status = ItemValue(model, row, "hlstatus");
      if (!status) return {};
      const QString text = ReportCellText(*status);
      return CellPaint::Filled(Is(text, "H") ? kDarkGreen : Is(text, "L") ? kDarkRed : kYellow);
    }
    case 5: return Rising(model, row, "persday", {2, 1, 0, -4});
    case 6: return Rising(model, row, "persweek", {2, 1, 0, -4});
    case 7: return Rising(model, row, "trendfactor", {40, 20, 0, -10});
    case 8: return Reading(model, row, "rqc1");
    case 9: return Signal(model.CellTag(row, column), &imgBuyArrow, &imgSellArrow);
    case 10: return Reading(model, row, "rqc2");
    case 11: return Signal(model.CellTag(row, column), &imgBuyArrow2, &imgSellArrow2);
    case 12: {
      int64_t n = 0;
      if (!WholeValue(model, row, "ema8", n) || n == 0) return {};
      return n > 0 ? CellPaint::Arrow(imgUpArrow) : CellPaint::Arrow(imgDownArrow);
    }
    case 13: {
      int64_t n = 0;
      if (!WholeValue(model, row, "dtrends", n)) return {};
      return CellPaint::Filled(n > 0 ? kDarkGreen : n < 0 ? kDarkRed : kYellow);
    }
    case 14:
    case 15: return Signal(model.CellTag(row, column), &imgUpArrow, &imgDownArrow);
    case 16: {
      const QString& tag = model.CellTag(row, column);
      if (Is(tag, "Buy")) return CellPaint::Filled(kGreen);
      if (Is(tag, "Sell")) return CellPaint::Filled(kRed);
      return {};
    }
    default: return {};
  }
}

namespace {

// The table's one list, the report an array of its items.
class ExpertTableFill : public ReportFill {
 public:
  ExpertTableFill() : ReportFill({}, std::vector<std::string>(std::begin(kKeyNames), std::end(kKeyNames)), kColumns) {}

 protected:
  std::unique_ptr<ReportFill> Another() const override { return std::make_unique<ExpertTableFill>(); }
  bool AddRow(size_t, const Json& item, ScanResultRows& rows) override {
    const Json* values[kKeys];
    if (!mGatherer.Gather(item, values)) return false;
    FillRow(rows, values);
    return true;
  }

 private:
  Gatherer mGatherer;
};

}  // namespace

std::unique_ptr<ReportFill> NewExpertTableFill() { return std::make_unique<ExpertTableFill>(); }

ExpertTable ExpertTableRows(const Json& report) { return ExpertTableFill().RowsOf(report); }

}  // namespace Quorvant
