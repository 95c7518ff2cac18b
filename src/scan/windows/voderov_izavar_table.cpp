#include "scan/windows/voderov_izavar_table.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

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
