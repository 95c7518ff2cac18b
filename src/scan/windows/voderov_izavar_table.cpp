#include "scan/windows/voderov_izavar_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "app/pictures.h"
#include "scan/windows/report_cells.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 17;
const QString kOneDecimal = QStringLiteral("-######0.0");

// The keys that the table reads, by the slot a row's values are gathered in; the last
// three may be missing.
enum Key { kTitle, kSymbol, kClose, kHlStatus, kVolumeClose, kPersDay, kPersWeek, kTrendFactor, kRqc1, kRqc1Signal,
           kRqc2, kRqc2Signal, kDTrends, kFrDivergence, kEma8, kFrMaBreak, kMacdBreak, kKeys };
constexpr int kRequiredKeys = kEma8;
constexpr std::string_view kKeyNames[kKeys] = {
    "title",   "symbol",     "close", "hlstatus",     "volumeclose", "persday",   "persweek", "trendfactor", "rqc1",
    "rqc1signal", "rqc2", "rqc2signal", "dtrends", "frdivergence", "ema8",     "frmabreak", "macdbreak"};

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
QString SymbolPart(const Json& value) {
  const QString symbol = ReportCellText(value);
  const qsizetype colon = symbol.indexOf(u':');
  if (colon < 0) return symbol;
  const qsizetype next = symbol.indexOf(u':', colon + 1);
  return symbol.mid(colon + 1, next < 0 ? -1 : next - colon - 1);
}

QString Direction(const Json* value) {
  int64_t number = 0;
  if (!value || !Platform::ToInt64(*value, number)) return QString();
  return number > 0 ? QStringLiteral("u") : number < 0 ? QStringLiteral("d") : QString();
}

// The values of the keys the table reads, each found in one pass over the item; false
// when the item is no object or lacks a key that must be there.
bool Gather(const Json& item, const Json* (&values)[kKeys]) {
  if (!item.is_object()) return false;
  std::fill(std::begin(values), std::end(values), nullptr);
  for (auto it = item.begin(); it != item.end(); ++it) {
    const int key = KeyOf(it.key());
    if (key >= 0) values[key] = &it.value();
  }
  return std::all_of(values, values + kRequiredKeys, [](const Json* v) { return v != nullptr; });
}

void FillRow(ScanResultModel::Row& row, const Json* (&v)[kKeys]) {
  auto& text = row.texts;
  auto& tag = row.tags;
  text[0] = ReportCellText(*v[kTitle]);
  text[1] = SymbolPart(*v[kSymbol]);
  text[2] = ReportCellText(*v[kClose]);
  text[3] = ReportCellText(*v[kHlStatus]);
  text[4] = ReportCellText(*v[kVolumeClose]);
  text[5] = ReportCellNumber(*v[kPersDay], kOneDecimal);
  text[6] = ReportCellNumber(*v[kPersWeek], kOneDecimal);
  text[7] = ReportCellNumber(*v[kTrendFactor], kOneDecimal);
  text[8] = ReportCellNumber(*v[kRqc1], kOneDecimal);
  tag[9] = ReportCellText(*v[kRqc1Signal]);
  text[10] = ReportCellNumber(*v[kRqc2], kOneDecimal);
  tag[11] = ReportCellText(*v[kRqc2Signal]);
  text[12] = QStringLiteral(" ");
  tag[12] = Direction(v[kEma8]);
  text[13] = ReportCellText(*v[kDTrends]);
  tag[14] = Direction(v[kFrMaBreak]);
  tag[15] = Direction(v[kMacdBreak]);
  const QString divergence = ReportCellText(*v[kFrDivergence]);
  if (divergence.compare(QStringLiteral("buy"), Qt::CaseInsensitive) == 0 ||
      divergence.compare(QStringLiteral("sell"), Qt::CaseInsensitive) == 0) {
    text[16] = QStringLiteral("FR");
    tag[16] = divergence;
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
      return CellPaint::Arrow(n > 0 ? &imgUpArrow : &imgDownArrow);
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

ExpertTable ExpertTableRows(Json report) {
  ExpertTable table;
  Json::array_t* items = ReportItems(report, table.leftOut);
  if (!items) return table;
  table.rows.reserve(items->size());
  const Json* values[kKeys];
  for (Json& item : *items) {
    if (!Gather(item, values)) {
      ++table.leftOut;
      continue;
    }
    ScanResultModel::Row row;
    row.texts.resize(kColumns);
    row.tags.resize(kColumns);
    FillRow(row, values);
    row.tag = std::move(item);
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace Quorvant
