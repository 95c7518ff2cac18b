#include "scan/windows/report_cells.h"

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

QString ReportCellNumber(const Platform::Json& value, const QString& pattern) {
  double number = 0;
  Platform::ToDouble(value, number);
  return Platform::FormatNumber(number, pattern);
}

Platform::Json::array_t* ReportItems(Platform::Json& report, int& leftOut) {
  if (report.is_array()) return &report.get_ref<Platform::Json::array_t&>();
  if (!(report.is_object() && report.empty()) && !report.is_null()) ++leftOut;
  return nullptr;
}

}  // namespace Quorvant
