#include "scan/windows/voderov_izavar_table.h"

#include "platform/number_format.h"
#include "scan/market_loop.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

constexpr int kColumns = 17;
const QString kOneDecimal = QStringLiteral("-######0.0");

// The keys every row needs.
constexpr const char* kRequired[] = {"title",       "symbol", "close",      "hlstatus", "volumeclose",
                                     "persday",     "persweek", "trendfactor", "rqc1",   "rqc1signal",
                                     "rqc2",        "rqc2signal", "dtrends",  "frdivergence"};

QString Text(const Json& value) { return QString::fromStdString(ReportText(value)); }

QString OneDecimal(const Json& value) {
  double number = 0;
  Platform::ToDouble(value, number);
  return Platform::FormatNumber(number, kOneDecimal);
}

// The security's own symbol: "XSE:ABC" gives "ABC", "XSE:AB:C" gives "AB"; a symbol
// without ":" is shown whole.
QString SymbolPart(const Json& value) {
  const QString symbol = Text(value);
  const qsizetype colon = symbol.indexOf(u':');
  if (colon < 0) return symbol;
  const qsizetype next = symbol.indexOf(u':', colon + 1);
  return symbol.mid(colon + 1, next < 0 ? -1 : next - colon - 1);
}

QString Direction(const Json& item, const char* key) {
  const auto it = item.find(key);
  int64_t value = 0;
  if (it == item.end() || !Platform::ToInt64(*it, value)) return QString();
  return value > 0 ? QStringLiteral("u") : value < 0 ? QStringLiteral("d") : QString();
}

void FillRow(ScanResultModel::Row& row, const Json& item) {
  auto& text = row.texts;
  auto& tag = row.tags;
  text[0] = Text(item["title"]);
  text[1] = SymbolPart(item["symbol"]);
  text[2] = Text(item["close"]);
  text[3] = Text(item["hlstatus"]);
  text[4] = Text(item["volumeclose"]);
  text[5] = OneDecimal(item["persday"]);
  text[6] = OneDecimal(item["persweek"]);
  text[7] = OneDecimal(item["trendfactor"]);
  text[8] = OneDecimal(item["rqc1"]);
  tag[9] = Text(item["rqc1signal"]);
  text[10] = OneDecimal(item["rqc2"]);
  tag[11] = Text(item["rqc2signal"]);
  text[12] = QStringLiteral(" ");
  tag[12] = Direction(item, "ema8");
  text[13] = Text(item["dtrends"]);
  tag[14] = Direction(item, "frmabreak");
  tag[15] = Direction(item, "macdbreak");
  const QString divergence = Text(item["frdivergence"]);
  if (divergence.compare(QStringLiteral("buy"), Qt::CaseInsensitive) == 0 ||
      divergence.compare(QStringLiteral("sell"), Qt::CaseInsensitive) == 0) {
    text[16] = QStringLiteral("FR");
    tag[16] = divergence;
  }
}

bool IsRow(const Json& item) {
  if (!item.is_object()) return false;
  for (const char* key : kRequired) {
    if (item.find(key) == item.end()) return false;
  }
  return true;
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
  if (!report.is_array()) {
    if (!(report.is_object() && report.empty()) && !report.is_null()) table.leftOut = 1;
    return table;
  }
  auto& items = report.get_ref<Json::array_t&>();
  table.rows.reserve(items.size());
  for (Json& item : items) {
    if (!IsRow(item)) {
      ++table.leftOut;
      continue;
    }
    ScanResultModel::Row row;
    row.texts.resize(kColumns);
    row.tags.resize(kColumns);
    FillRow(row, item);
    row.tag = std::move(item);
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace Quorvant
