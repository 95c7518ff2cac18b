// A saved scanner report as each of the four scanner windows reads it back from its
// history: the file read through each scanner's fill, which keeps of each item only what
// its rows read, the rows of its lists, every cell's text, tag and paint, and each column
// sorted. The rows read from the file must be those the fill makes of the whole report
// parsed, and the text read in parts, as a long report is, must give what it gives read
// whole, or the run stops. The input's first byte picks the parts (1 to 16), the rest is
// the report's text.
#include <map>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/spotlight_alerts.h"
#include "scan/windows/swing_moves_list.h"
#include "scan/windows/trend_triggers_list.h"
#include "scan/windows/voderov_izavar_table.h"
#include "store/json_read.h"
#include "store/json_write.h"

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

// Short texts are read whole by the report's reader; here they are cut in `parts` parts
// too. The values read must dump alike: a weaker comparison would take 1 for 1.0.
void ReadInParts(const QByteArray& text, size_t parts) {
  using Quorvant::JsonWrite::DumpJson;
  using Quorvant::JsonRead::ParseJsonInParts;
  const Platform::Json whole = ParseJsonInParts(text, 1);
  const Platform::Json read = ParseJsonInParts(text, parts);
  if (read.is_discarded() != whole.is_discarded()) std::abort();
  if (!whole.is_discarded() && DumpJson(read) != DumpJson(whole)) std::abort();
  // The same for the read that keeps a few members of each element: the elements the parts
  // hand on, in order, are those handed on read whole (each dumped as it is: DumpJson asks
  // for the cores on every call, too dear per element).
  using Quorvant::JsonRead::KeptElements;
  const KeptElements kept{{}, {"title", "symbol", "securityid"}};
  std::vector<std::string> handed;
  const Platform::Json kept1 = Quorvant::JsonRead::ParseJsonKeeping(text, kept, [&](size_t, Platform::Json&& e) {
    if (!e.is_discarded()) handed.push_back(e.dump());
  });
  std::map<size_t, std::vector<std::string>> elementsOf;
  size_t partsRead = 0;
  const Platform::Json kept2 = Quorvant::JsonRead::ParseJsonKeepingInParts(
      text, kept,
      [&](size_t part) {
        std::vector<std::string>* elements = &elementsOf[part];
        return [elements](size_t, Platform::Json&& e) {
          if (e.is_discarded()) elements->clear();
          if (!e.is_discarded()) elements->push_back(e.dump());
        };
      },
      parts, &partsRead);
  if (kept1.is_discarded() != kept2.is_discarded()) std::abort();
  if (kept1.is_discarded()) return;
  std::vector<std::string> joined;
  for (size_t part = 0; part < partsRead; ++part) joined.insert(joined.end(), elementsOf[part].begin(), elementsOf[part].end());
  if (DumpJson(kept1) != DumpJson(kept2) || joined != handed) std::abort();
}

// The rows of two fills alike, list by list, and their items left out.
bool SameRows(Quorvant::ReportFill& a, Quorvant::ReportFill& b) {
  if (a.LeftOut() != b.LeftOut() || a.Lists() != b.Lists()) return false;
  for (size_t list = 0; list < a.Lists(); ++list) {
    const Quorvant::ReportRows x = a.TakeList(list);
    const Quorvant::ReportRows y = b.TakeList(list);
    if (x.leftOut != y.leftOut || x.rows.size() != y.rows.size()) return false;
    for (size_t row = 0; row < x.rows.size(); ++row) {
      if (x.rows[row].tag != y.rows[row].tag) return false;
      for (int column = 0; column < x.rows.Columns(); ++column)
        if (x.rows.Text(row, column) != y.rows.Text(row, column) || x.rows.Tag(row, column) != y.rows.Tag(row, column))
          return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Fuzz::EmptyFolder("history").filePath("20200101120000.aer");
  const size_t parts = size > 0 ? 1 + data[0] % 16 : 1;
  const QByteArray text = size > 0 ? Fuzz::Bytes(data + 1, size - 1) : QByteArray();
  ReadInParts(text, parts);
  Fuzz::Put(path, text);
  using namespace Quorvant;
  const QByteArray trimmed = text.trimmed();
  const Platform::Json whole = trimmed.isEmpty() ? Platform::Json::object() : JsonRead::ParseJson(trimmed);
  for (auto* make : {&NewExpertTableFill, &NewSwingListFill, &NewTriggerListFill, &NewAlertListsFill}) {
    const std::unique_ptr<ReportFill> saved = make();
    if (!saved->ReadSaved(path).isEmpty()) {
      if (!whole.is_discarded()) std::abort();
      continue;
    }
    if (!whole.is_discarded()) {
      const std::unique_ptr<ReportFill> memory = make();
      memory->Fill(whole);
      const std::unique_ptr<ReportFill> again = make();
      if (!again->ReadSaved(path).isEmpty() || !SameRows(*memory, *again)) std::abort();
    }
    if (make == &NewExpertTableFill) {
      Show(ExpertTableHeaders(), saved->TakeList(0), ExpertTableSortKeys(), &ExpertCellPaint);
    } else if (make == &NewSwingListFill) {
      std::vector<ScanResultModel::SortKey> keys(SwingListHeaders().size(), ScanResultModel::SortKey::Text);
      for (const int column : SwingNumberColumns()) keys[static_cast<size_t>(column)] = ScanResultModel::SortKey::Number;
      Show(SwingListHeaders(), saved->TakeList(0), keys, nullptr);
    } else if (make == &NewTriggerListFill) {
      Show(TriggerListHeaders(), saved->TakeList(0), {}, &TriggerCellPaint);
    } else {
      for (size_t list = 0; list < 2; ++list) {
        const AlertSide& side = list == 0 ? PositiveAlerts() : NegativeAlerts();
        ReportRows rows = saved->TakeList(list);
        for (const auto& row : rows.rows) {
          for (int column = 0; column < rows.rows.Columns(); ++column) {
            (void)AlertCellFill(row.tag, column, side);
            (void)AlertCellTextColour(row.tag, column, true, side);
          }
        }
        std::vector<ScanResultModel::SortKey> keys(AlertListHeaders().size(), ScanResultModel::SortKey::Text);
        keys[kAlertTFColumn] = ScanResultModel::SortKey::Number;
        Show(AlertListHeaders(), std::move(rows), keys, nullptr);
      }
    }
  }
  return 0;
}
