/*
 * Builds the Swing Moves form with its filter fields and single result list, and supplies the
 * frame with this scanner's part of a run. The inputs take two routes: the zig-zag percentage is
 * read when the button is pressed and carried in a member, while the two minimums are read from
 * their fields when the analysis starts. The engine's result reaches the list through the fill
 * object provided here. A selected row passes its tag on to the main window's chart.
 */
#include "scan/windows/window_swing_moves.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "kit/dialog_frame.h"
#include "kit/single_window.h"
#include "platform/number_format.h"
#include "scan/security_scan.h"
#include "scan/swing_moves.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/swing_moves_list.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {

// The first size is the one the control rectangles are laid out for: the result list ends at 20 +
// 874 = 894, 20 short of the width 914.
ScannerKind WindowSwingMoves::Description() {
  return {QStringLiteral("Swing Moves"), QSize(914, 500), QSize(640, 450), "smchecks",
          &AppContext::SMHistoryFolder, kSwingMovesHistory};
}

WindowSwingMoves::WindowSwingMoves(QWidget* parent) : ScannerFrame(parent, Description()) {
  // The controls come first, since opening the window works on the data groups and the history
  // added here.
  _CreateControls0();
  Event_Open();
}

WindowSwingMoves* WindowSwingMoves::Get(QWidget* parent) {
  return SingleWindow<WindowSwingMoves>([parent] { return new WindowSwingMoves(parent); });
}

void WindowSwingMoves::_CreateControls0() {
  AddPages("pagAnalyst");
  AddAnalyseButton(QRect(497, 152, 120, 29), kLeftTop);
  mLblVCMin = AddLabel(kSetUpPage, "lblVCMin", QStringLiteral("Volume * Close Minimum"), QRect(326, 86, 159, 20),
                       kLeftTop, Qt::AlignRight);
  // The starting text is the only default of this filter, and Analyse parses whatever the field
  // then holds. 4000000 equals the fixed volume × close minimum of the Spotlight window.
  mTxtVCMin = AddTextField(kSetUpPage, "txtVCMin", QStringLiteral("4000000"), QRect(497, 85, 120, 22), kLeftTop);
  AddBackButton(QRect(20, 451, 120, 29), kLeftBottom);
  mLblCloseMin = AddLabel(kSetUpPage, "lblCloseMin", QStringLiteral("Close Minimum"), QRect(326, 53, 159, 20),
                          kLeftTop, Qt::AlignRight);
  mTxtCloseMin = AddTextField(kSetUpPage, "txtCloseMin", QStringLiteral("1"), QRect(497, 52, 56, 22), kLeftTop);
  mResults = new ScanResultModel(SwingListHeaders());
  // These columns compare as numbers; as text, 12.5 would sort before 3. ClearResults goes through
  // the same column list for the alignment, so a column added there gets both.
  for (int column : SwingNumberColumns()) mResults->SetColumnSortKey(column, ScanResultModel::SortKey::Number);
  mLstSecurities = AddResultList(kResultsPage, "lstSecurities", mResults, SwingListShares(),
                                 QRect(20, 17, 874, 419), Anchors::AllEdges, true, true);
  // The selection model comes with the model set on the view, so this has to follow AddResultList;
  // setting another model later would need a new connection.
  connect(mLstSecurities->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstSecurities_Change(mLstSecurities); });
  AddProgress(QRect(20, 230, 874, 20), kWideBottom);
  mLblZigZagPers = AddLabel(kSetUpPage, "lblZigZagPers", QStringLiteral("Zig Zag Percentage"),
                            QRect(326, 120, 159, 20), kLeftTop, Qt::AlignRight);
  mTxtZigZagPers = AddTextField(kSetUpPage, "txtZigZagPers", QStringLiteral("4"), QRect(497, 119, 120, 22), kLeftTop);
  AddDataGroups(QRect(20, 20, 294, 198), kTallLeft);
  AddHistoryList(QRect(20, 286, 739, 194), kWideBottom);
  AddViewButton(QRect(771, 286, 123, 29), kRightBottom);
  AddHistoryLabel(QRect(20, 262, 237, 20), kLeftBottom);
  mCanHalvorsk1 = AddLogo(kSetUpPage, "canHalvorsk1", QRect(771, 448, 123, 32), kRightBottom);
  mCanHalvorsk2 = AddLogo(kResultsPage, "canHalvorsk2", QRect(771, 448, 123, 32), kRightBottom);
  mLblFilter = AddLabel(kSetUpPage, "lblFilter", QStringLiteral("Filter"), QRect(497, 20, 160, 20), kLeftTop,
                        Qt::AlignLeft, true);

  SetSetUpControls({mLblCloseMin, mTxtCloseMin, mLblVCMin, mTxtVCMin, mLblZigZagPers, mTxtZigZagPers, cmdAnalyse(),
                    lstDataGroups(), lblHistory(), lstHistory(), cmdView()});
  DialogFrame::TabOrder(
      {mTxtCloseMin, mTxtVCMin, mTxtZigZagPers, cmdAnalyse(), lstDataGroups(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({mLstSecurities, cmdBack()});
}

void WindowSwingMoves::cmdAnalyse_Action(QPushButton*) {
  // The text is parsed once, at the press of the button; a later edit of the field does not reach
  // the run that starts here.
  AnalyzeMarketSwings(Platform::ParseNumber(mTxtZigZagPers->text()));
}

void WindowSwingMoves::AnalyzeMarketSwings(double zigZagPercent, const Json* report) {
  // Nothing starts while any scanner window's run is in progress: the percentage of the
  // run in progress stays its own.
  if (RunningWindow()) return;
  // Has to be set before Run, because Analyse has no parameter for the percentage and reads it
  // from this member.
  mZigZagPercent = zigZagPercent;
  Run(report);
}

void WindowSwingMoves::lstSecurities_Change(QTreeView*) {
  // A selection that is cleared also arrives here, with no row to chart.
  const int row = SelectedRow(mLstSecurities);
  if (row < 0 || row >= mResults->Count()) return;
  ChartResultRow(mResults->RowTag(row));
}

ScanResult WindowSwingMoves::Analyse(Json securities, ScanHost& host) {
  AppContext& app = App::Get();
  // Checked before the sources are built, since that dereferences both pointers.
  if (!app.DataDriver() || !app.DB()) throw std::runtime_error("The market store is not open.");
  // Unlike the percentage, the two minimums are not kept in members: they are what the fields hold
  // at this moment.
  const double closeMin = Platform::ParseNumber(mTxtCloseMin->text());
  const double vcMin = Platform::ParseNumber(mTxtVCMin->text());
  const ScanSources sources(*app.DataDriver(), *app.DB(), app.Settings());
  // The engine's function and this class's AnalyzeMarketSwings differ by one letter; the qualified
  // name marks the call as the engine's. The three numbers are all doubles, so swapped arguments
  // would still compile.
  return Quorvant::AnalyseMarketSwings(sources, host, std::move(securities), closeMin, vcMin, mZigZagPercent);
}

void WindowSwingMoves::ClearResults() {
  mResults->RemoveAllRows();
  // The alignment is set on each clearing; _CreateControls0 gives these columns only their sort
  // key.
  for (int column : SwingNumberColumns()) mResults->SetColumnAlignment(column, Qt::AlignRight);
}

std::unique_ptr<ReportFill> WindowSwingMoves::NewReportFill() const { return NewSwingListFill(); }

}  // namespace Quorvant
