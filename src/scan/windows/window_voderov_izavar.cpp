/*
 * Builds the Voderov Izavar form with its filter fields and wide result table, and supplies the
 * frame with this scanner's part of a run. The Analyse command first checks the High/Low period
 * and only then enters the run through AnalyzeMarket. The analysis reads the fields itself and
 * adds the trend-factor periods from the settings before it calls the engine. The result reaches
 * the table through the fill object provided here, and a delegate paints its cells. A selected row
 * passes its tag on to the main window's chart.
 */
#include "scan/windows/window_voderov_izavar.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "kit/dialog_frame.h"
#include "kit/single_window.h"
#include "platform/number_format.h"
#include "platform/ui.h"
#include "scan/security_scan.h"
#include "scan/voderov_izavar.h"
#include "scan/windows/result_cell_delegate.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/voderov_izavar_table.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {
namespace {

// The High/Low period as the run takes it: the field's number cut to its whole number,
// which must be at least 1 and below 2^63; 0 when it is not.
uint64_t HighLowPeriod(const QLineEdit* field) {
  // The fraction is dropped before the range is tested: 200.9 becomes 200, while 0.9 becomes 0 and
  // is refused.
  const double whole = std::trunc(Platform::ParseNumber(field->text()));
  // The range has to be tested before the cast, since converting a double outside the target's
  // range is undefined in C++. The bound is 2^63, which a double holds exactly. A NaN fails both
  // comparisons and so also gives 0.
  return whole >= 1 && whole < 9223372036854775808.0 ? static_cast<uint64_t>(whole) : 0;
}

}  // namespace

// The first size is the one the rectangles are made for. The result table alone goes from edge to
// edge, 0 to 960; the progress bar keeps margins of 20.
ScannerKind WindowVoderovIzavar::Description() {
  return {QStringLiteral("Voderov Izavar"), QSize(960, 500), QSize(640, 450), "aechecks",
          &AppContext::AEHistoryFolder, kVoderovIzavarHistory};
}

WindowVoderovIzavar::WindowVoderovIzavar(QWidget* parent) : ScannerFrame(parent, Description()) {
  // Opening works on the data groups and the history, so they are added first.
  _CreateControls0();
  Event_Open();
}

WindowVoderovIzavar* WindowVoderovIzavar::Get(QWidget* parent) {
  return SingleWindow<WindowVoderovIzavar>([parent] { return new WindowVoderovIzavar(parent); });
}

void WindowVoderovIzavar::_CreateControls0() {
  AddPages("pagAnalyst");
  AddAnalyseButton(QRect(487, 152, 120, 29), kLeftTop);
  mLblVCMin = AddLabel(kSetUpPage, "lblVCMin", QStringLiteral("Volume * Close Minimum"), QRect(326, 86, 149, 20),
                       kLeftTop, Qt::AlignRight);
  mTxtVCMin = AddTextField(kSetUpPage, "txtVCMin", QStringLiteral("4000000"), QRect(487, 86, 120, 22), kLeftTop);
  AddBackButton(QRect(20, 451, 120, 29), kLeftBottom);
  mLblCloseMin = AddLabel(kSetUpPage, "lblCloseMin", QStringLiteral("Close Minimum"), QRect(326, 53, 149, 20),
                          kLeftTop, Qt::AlignRight);
  mTxtCloseMin = AddTextField(kSetUpPage, "txtCloseMin", QStringLiteral("1"), QRect(487, 52, 56, 22), kLeftTop);
  mResults = new ScanResultModel(ExpertTableHeaders());
  const std::vector<ScanResultModel::SortKey> sortKeys = ExpertTableSortKeys();
  // The key at index i goes to column i, so the key list has to keep the order of the headers. A
  // column beyond the end of the list gets no key here.
  for (int column = 0; column < static_cast<int>(sortKeys.size()); ++column)
    mResults->SetColumnSortKey(column, sortKeys[static_cast<size_t>(column)]);
  mLstSecurities = AddResultList(kResultsPage, "lstSecurities", mResults, ExpertTableShares(),
                                 QRect(0, 0, 960, 439), Anchors::AllEdges, true, true);
  // The list is the delegate's parent and deletes it, as a Qt view does not own the delegate set
  // on it. mCells is a plain pointer for Cells() and is valid only as long as the list.
  mCells = new ResultCellDelegate(&ExpertCellPaint, mLstSecurities);
  mLstSecurities->setItemDelegate(mCells);
  // Made once the model is on the view, because the selection model is created for that model.
  connect(mLstSecurities->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstSecurities_Change(mLstSecurities); });
  mLblHighLowPeriod = AddLabel(kSetUpPage, "lblHighLowPeriod", QStringLiteral("High/Low Period"),
                               QRect(326, 119, 149, 20), kLeftTop, Qt::AlignRight);
  mTxtHighLowPeriod =
      AddTextField(kSetUpPage, "txtHighLowPeriod", QStringLiteral("200"), QRect(487, 118, 56, 22), kLeftTop);
  AddProgress(QRect(20, 230, 920, 20), kWideBottom);
  AddDataGroups(QRect(20, 20, 294, 198), kTallLeft);
  AddHistoryList(QRect(20, 286, 785, 194), kWideBottom);
  AddHistoryLabel(QRect(20, 262, 237, 20), kLeftBottom);
  AddViewButton(QRect(817, 286, 123, 29), kRightBottom);
  mCanQuorvant2 = AddLogo(kResultsPage, "canQuorvant2", QRect(817, 451, 123, 32), kRightBottom);
  mCanQuorvant = AddLogo(kSetUpPage, "canQuorvant", QRect(817, 448, 123, 32), kRightBottom);
  mLblFilter = AddLabel(kSetUpPage, "lblFilter", QStringLiteral("Filter"), QRect(487, 20, 160, 20), kLeftTop,
                        Qt::AlignLeft, true);

  SetSetUpControls({mLblCloseMin, mTxtCloseMin, mLblVCMin, mTxtVCMin, mLblHighLowPeriod, mTxtHighLowPeriod,
                    cmdAnalyse(), lstDataGroups(), lblHistory(), lstHistory(), cmdView()});
  // Each page has its own chain. On this one the Analyse button comes ahead of the filter fields,
  // unlike in the Swing Moves window.
  DialogFrame::TabOrder(
      {cmdAnalyse(), mTxtCloseMin, mTxtVCMin, mTxtHighLowPeriod, lstDataGroups(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({mLstSecurities, cmdBack()});
}

void WindowVoderovIzavar::cmdAnalyse_Action(QPushButton*) {
  // 0 is the helper's mark for a refused period, so texts such as "0", "-5" and "0.5" all end in
  // the message box, and no run starts. The check belongs to the command and not to AnalyzeMarket,
  // which also shows saved runs, where the field plays no part.
  if (HighLowPeriod(mTxtHighLowPeriod) == 0) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Parameter"),
                       QStringLiteral("High/Low period needs to be greater than zero."));
    return;
  }
  AnalyzeMarket();
}

void WindowVoderovIzavar::lstSecurities_Change(QTreeView*) {
  // With the selection cleared there is no row, and the chart is left alone.
  const int row = SelectedRow(mLstSecurities);
  if (row < 0 || row >= mResults->Count()) return;
  ChartResultRow(mResults->RowTag(row));
}

ScanResult WindowVoderovIzavar::Analyse(Json securities, ScanHost& host) {
  AppContext& app = App::Get();
  // The store's two parts are dereferenced below; without either one the run ends here.
  if (!app.DataDriver() || !app.DB()) throw std::runtime_error("The market store is not open.");
  const double closeMin = Platform::ParseNumber(mTxtCloseMin->text());
  const double vcMin = Platform::ParseNumber(mTxtVCMin->text());
  const TrendFactorPeriods p = TrendFactorPeriodSettings(app.Settings());
  // Read from the field again through the same helper, so the command and the run apply the same
  // cut and the same limits: "200.9" passes the check and runs as 200.
  const uint64_t highLowPeriod = HighLowPeriod(mTxtHighLowPeriod);
  const ScanSources sources(*app.DataDriver(), *app.DB(), app.Settings());
  // The order of the arguments matters, as the compiler would not notice a swap of the two
  // minimums, both doubles. The periods p[0] to p[3] go in as the settings return them, and
  // securities is given up to the call.
  return AnalyseMarket(sources, host, std::move(securities), closeMin, vcMin, p[0], p[1], p[2], p[3], highLowPeriod);
}

void WindowVoderovIzavar::ClearResults() {
  mResults->RemoveAllRows();
  // Alignment is applied again with each clearing and is set nowhere else in this class.
  for (int column : ExpertRightAlignedColumns()) mResults->SetColumnAlignment(column, Qt::AlignRight);
}

// Each call makes a new fill object and hands its ownership to the caller.
std::unique_ptr<ReportFill> WindowVoderovIzavar::NewReportFill() const { return NewExpertTableFill(); }

}  // namespace Quorvant
