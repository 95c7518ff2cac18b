#include "scan/windows/report_cells.h"

#include <charconv>

#include "platform/number_format.h"
#include "scan/market_loop.h"

namespace Quorvant {

QString ReportCellText(const Platform::Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  if (value.is_number_integer()) {
    return value.is_number_unsigned() ? QString::number(value.get<uint64_t>()) : QString::number(value.get<int64_t>());
  }
  return QString::fromStdString(ReportText(value));
}

namespace {

using SetCell = void (ScanResultRows::*)(int, std::string_view);

void SetReportCell(ScanResultRows& rows, int column, const Platform::Json& value, SetCell set,
                   void (ScanResultRows::*setText)(int, QStringView)) {
  if (value.is_string()) {
    (rows.*set)(column, value.get_ref<const std::string&>());
    return;
  }
  if (value.is_number_integer()) {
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

Platform::Json::array_t* ReportItems(Platform::Json& report, int& leftOut) {
  if (report.is_array()) return &report.get_ref<Platform::Json::array_t&>();
  if (!(report.is_object() && report.empty()) && !report.is_null()) ++leftOut;
  return nullptr;
}

}  // namespace Quorvant
