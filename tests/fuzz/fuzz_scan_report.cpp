// A saved scanner report as each of the four scanner windows reads it back from its
// history: the file read, the rows of its lists, every cell's text, tag and paint, and
// each column sorted. The text read in parts, as a long report is, must give what it
// gives read whole, or the run stops.
#include "fuzz_support.h"
#include "store/whole_file.h"
#include "scan/scan_history.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/spotlight_alerts.h"
#include "scan/windows/swing_moves_list.h"
#include "scan/windows/trend_triggers_list.h"
#include "scan/windows/voderov_izavar_table.h"

namespace {

using Quorvant::ScanResultModel;

void Show(const QStringList& headers, Quorvant::ReportRows list, const std::vector<ScanResultModel::SortKey>& keys,
          Quorvant::CellPaint (*paint)(const ScanResultModel&, int, int)) {
  ScanResultModel model(headers);
  for (size_t c = 0; c < keys.size(); ++c) model.SetColumnSortKey(static_cast<int>(c), keys[c]);
  model.AppendRows(std::move(list.rows));
  for (int column = 0; column < model.ColumnCount(); ++column) {
    model.sort(column, Qt::AscendingOrder);
    model.sort(column, Qt::DescendingOrder);
  }
  for (int row = 0; row < model.Count(); ++row) {
    for (int column = 0; column < model.ColumnCount(); ++column) {
      const QModelIndex at = model.index(row, column);
      (void)model.data(at, Qt::DisplayRole);
      (void)model.data(at, ScanResultModel::CellTagRole);
      if (paint) (void)paint(model, row, column);
    }
  }
}

// Short texts are read whole by the report's reader; here they are cut in parts too, two
// to four by the input's length (a thread per part beyond the first costs the run dearly).
void ReadInParts(const QByteArray& text) {
  using Quorvant::WholeFile::ParseJsonInParts;
  const Platform::Json whole = ParseJsonInParts(text, 1);
  const Platform::Json read = ParseJsonInParts(text, 2 + static_cast<size_t>(text.size()) % 3);
  if (read.is_discarded() != whole.is_discarded()) std::abort();
  if (!whole.is_discarded() && read != whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Fuzz::EmptyFolder("history").filePath("20200101120000.aer");
  const QByteArray text = Fuzz::Bytes(data, size);
  ReadInParts(text);
  Fuzz::Put(path, text);
  const Quorvant::ReadScanReportResult read = Quorvant::ReadScanReport(path);
  if (!read.problem.isEmpty()) return 0;
  using namespace Quorvant;
  Show(ExpertTableHeaders(), ExpertTableRows(read.report), ExpertTableSortKeys(), &ExpertCellPaint);
  std::vector<ScanResultModel::SortKey> swingKeys(SwingListHeaders().size(), ScanResultModel::SortKey::Text);
  for (const int column : SwingNumberColumns()) swingKeys[static_cast<size_t>(column)] = ScanResultModel::SortKey::Number;
  Show(SwingListHeaders(), SwingListRows(read.report), swingKeys, nullptr);
  Show(TriggerListHeaders(), TriggerListRows(read.report), {}, &TriggerCellPaint);
  for (const AlertSide* side : {&PositiveAlerts(), &NegativeAlerts()}) {
    Platform::Json report = read.report;
    std::vector<ScanResultModel::SortKey> keys(AlertListHeaders().size(), ScanResultModel::SortKey::Text);
    keys[kAlertTFColumn] = ScanResultModel::SortKey::Number;
    Show(AlertListHeaders(), AlertListRows(report, *side), keys, nullptr);
    const auto alerts = report.is_object() ? report.find(side->reportKey) : report.end();
    if (alerts == report.end() || !alerts->is_array()) continue;
    for (const Platform::Json& alert : *alerts) {
      for (int column = 0; column < static_cast<int>(keys.size()); ++column) {
        (void)AlertCellFill(alert, column, *side);
        (void)AlertCellTextColour(alert, column, true, *side);
      }
    }
  }
  return 0;
}
