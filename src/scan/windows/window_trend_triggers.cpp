/*
 * Builds the Trend Triggers form with its list of trendline breaks and supplies the frame with
 * this scanner's part of a run. ShowTriggers enters the frame's Run, and the overrides here call
 * the engine, empty the list and provide the fill for it. The run takes no filter from the form,
 * only the collected securities. A selected row gives the chart two things: the security from the
 * row's tag and the period from the text of one cell.
 */
#include "scan/windows/window_trend_triggers.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "kit/dialog_frame.h"
#include "kit/single_window.h"
#include "scan/security_scan.h"
#include "scan/trend_triggers.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/trend_triggers_list.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {
namespace {

// Counted from 0, so this is the fourth of the five columns. It has to follow the order of
// TriggerListHeaders: after a reordering, lstTriggers_Change would read its period from another
// cell.
constexpr int kPeriodColumn = 3;

}  // namespace

// The rectangles below fit the first size: the list ends at 20 + 760 = 780, 20 short of the width
// 800.
ScannerKind WindowTrendTriggers::Description() {
  return {QStringLiteral("Trend Triggers"), QSize(800, 500), QSize(640, 450), "ttchecks",
          &AppContext::TTHistoryFolder, kTrendTriggersHistory, true};
}

WindowTrendTriggers::WindowTrendTriggers(QWidget* parent) : ScannerFrame(parent, Description()) {
  // Controls before opening, since Event_Open works on the data groups and the history.
  _CreateControls0();
  Event_Open();
}

WindowTrendTriggers* WindowTrendTriggers::Get(QWidget* parent) {
  return SingleWindow<WindowTrendTriggers>([parent] { return new WindowTrendTriggers(parent); });
}

void WindowTrendTriggers::_CreateControls0() {
  AddPages("pagTriggers");
  AddDataGroups(QRect(20, 20, 294, 198), kTallLeft);
  AddAnalyseButton(QRect(326, 189, 120, 29), kLeftBottom);
  AddProgress(QRect(20, 230, 760, 20), kWideBottom);
  mResults = new ScanResultModel(TriggerListHeaders());
  mLstTriggers = AddResultList(kResultsPage, "lstTriggers", mResults, TriggerListShares(), QRect(20, 20, 760, 419),
                               Anchors::AllEdges, false);
  // A Qt view does not take ownership of its delegate; the list as parent is what deletes this
  // one.
  mLstTriggers->setItemDelegate(new ResultCellDelegate(&TriggerCellPaint, mLstTriggers));
  // Follows AddResultList because the view's selection model belongs to the model set there.
  connect(mLstTriggers->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstTriggers_Change(mLstTriggers); });
  AddBackButton(QRect(20, 451, 120, 29), kLeftBottom);
  AddHistoryList(QRect(20, 285, 625, 195), kWideBottom);
  AddHistoryLabel(QRect(20, 262, 237, 20), kLeftBottom);
  AddViewButton(QRect(657, 285, 123, 29), kRightBottom);
  mLblDescription = AddWrappedLabel(
      kSetUpPage, "lblDescription",
      QStringLiteral("Trend Triggers detects breaks through the trend lines that are added to your charts."),
      QRect(326, 20, 454, 108), kWideTop);
  mCanQuorvant = AddLogo(kSetUpPage, "canQuorvant", QRect(657, 448, 123, 32), kRightBottom);
  mCanQuorvant2 = AddLogo(kResultsPage, "canQuorvant2", QRect(657, 451, 123, 32), kRightBottom);

  SetSetUpControls({cmdAnalyse(), lstDataGroups(), lblHistory(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({lstDataGroups(), cmdAnalyse(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({mLstTriggers, cmdBack()});
}

void WindowTrendTriggers::cmdAnalyse_Action(QPushButton*) { ShowTriggers(); }

void WindowTrendTriggers::lstTriggers_Change(QTreeView*) {
  // A cleared selection also calls this, and then the chart stays unchanged.
  const int row = SelectedRow(mLstTriggers);
  if (row < 0 || row >= mResults->Count()) return;
  // The period is taken from the text shown in the row, so the wording of that cell matters:
  // "Weekly" opens the chart in weekly bars, while a text that names no known period keeps the
  // chart's own.
  ChartResultRow(mResults->RowTag(row), TriggerPeriodRow(mResults->CellText(row, kPeriodColumn)));
}

ScanResult WindowTrendTriggers::Analyse(Json securities, ScanHost& host) {
  AppContext& app = App::Get();
  // The sources need both objects by reference, so the run ends with an exception when either is
  // absent.
  if (!app.DataDriver() || !app.DB()) throw std::runtime_error("The market store is not open.");
  const ScanSources sources(*app.DataDriver(), *app.DB(), app.Settings());
  // No minimums or trend-factor periods go along here. The securities are moved into the call and
  // are not usable after it.
  return AnalyseTriggers(sources, host, std::move(securities));
}

void WindowTrendTriggers::ClearResults() { mResults->RemoveAllRows(); }

std::unique_ptr<ReportFill> WindowTrendTriggers::NewReportFill() const { return NewTriggerListFill(); }

}  // namespace Quorvant
