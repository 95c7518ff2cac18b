/*
 * Builds the Spotlight form with its two alert lists and supplies the scanner-specific steps of a
 * run to the frame. The constructor adds the controls and then opens the window. The Analyse
 * command goes through AnalyzeMarket to the frame's Run, for which the overrides here call the
 * engine, empty both lists and provide the fill that writes a report into them. Selecting a row in
 * either list leads through one shared path to the main window's chart. Each resize event lays the
 * lists out again from the window's current width.
 */
#include "scan/windows/window_spotlight.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/app.h"
#include "kit/dialog_frame.h"
#include "kit/single_window.h"
#include "scan/security_scan.h"
#include "scan/spotlight.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/spotlight_alerts.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {

// The rectangles in _CreateControls0 are measured against the first size: the progress bar ends at
// 20 + 920 = 940, which leaves a margin of 20 in a width of 960.
ScannerKind WindowSpotlight::Description() {
  return {QStringLiteral("Spotlight"), QSize(960, 400), QSize(640, 400), "slchecks",
          &AppContext::SLHistoryFolder, kSpotlightHistory};
}

WindowSpotlight::WindowSpotlight(QWidget* parent) : ScannerFrame(parent, Description()) {
  // The controls have to exist before Event_Open, whose last step measures and moves the two
  // lists. Called from a constructor, Event_Open resolves to this class's version, even if a
  // derived class overrides it.
  _CreateControls0();
  Event_Open();
}

WindowSpotlight* WindowSpotlight::Get(QWidget* parent) {
  // The parent counts only when the lambda runs and builds a window; a window that is already open
  // keeps the parent it has.
  return SingleWindow<WindowSpotlight>([parent] { return new WindowSpotlight(parent); });
}

void WindowSpotlight::_CreateControls0() {
  AddPages("pagAnalyst");
  AddAnalyseButton(QRect(326, 189, 120, 29), kLeftBottom);
  AddBackButton(QRect(20, 351, 120, 29), kLeftBottom);
  AddProgress(QRect(20, 230, 920, 20), kWideBottom);
  AddDataGroups(QRect(20, 20, 294, 198), kTallLeft);
  AddHistoryList(QRect(20, 285, 785, 95), kWideBottom);
  AddHistoryLabel(QRect(20, 262, 237, 20), kLeftBottom);
  AddViewButton(QRect(817, 285, 123, 29), kRightBottom);

  // The two lists are placed across the window's width by ResizeLayout, not by anchors.
  const auto addAlertList = [this](const char* name, ScanResultModel*& model, const AlertSide& side, int left) {
    // model is a reference to the member pointer, so this one assignment sets mPositive or
    // mNegative, which the selection handlers and ClearResults use later.
    model = new ScanResultModel(AlertListHeaders());
    // Sorted as text, 10 would come before 9.
    model->SetColumnSortKey(kAlertTFColumn, ScanResultModel::SortKey::Number);
    QTreeView* list = AddResultList(kResultsPage, name, model, AlertListShares(), QRect(left, 43, 294, 296),
                                    kTallLeft, false, true);
    list->setItemDelegate(NewAlertListDelegate(side, list));
    return list;
  };
  mLstPositive = addAlertList("lstPositive", mPositive, PositiveAlerts(), 20);
  // Connected after AddResultList has been given the model: a Qt view gets a new selection model
  // with each model set on it, and a connection to the earlier one would no longer hear the view's
  // selection.
  connect(mLstPositive->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstPositive_Change(mLstPositive); });
  mLblPositiveAlerts = AddLabel(kResultsPage, "lblPositiveAlerts", QStringLiteral("Positive Alerts"),
                                QRect(20, 20, 149, 20), kLeftTop, Qt::AlignLeft, true);
  mLstNegative = addAlertList("lstNegative", mNegative, NegativeAlerts(), 328);
  connect(mLstNegative->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstNegative_Change(mLstNegative); });
  mLblNegativeAlerts = AddLabel(kResultsPage, "lblNegativeAlerts", QStringLiteral("Negative Alerts"),
                                QRect(328, 20, 149, 20), kLeftTop, Qt::AlignLeft, true);

  mCanHalvorsk1 = AddLogo(kSetUpPage, "canHalvorsk1", QRect(817, 348, 123, 32), kRightBottom);
  mCanHalvorsk2 = AddLogo(kResultsPage, "canHalvorsk2", QRect(817, 351, 123, 32), kRightBottom);
  mLblDescription = AddWrappedLabel(kSetUpPage, "lblDescription",
                                    QStringLiteral("The Spotlight detects cyclic signals: RQC1, RQC2 and Rudiruzirir "
                                                   "moving average breaks, as well as candlestick pattern triggers: "
                                                   "Engulfing Bull, Engulfing Bear and GAPS."),
                                    QRect(326, 20, 614, 108), kWideTop);

  SetSetUpControls({cmdAnalyse(), lstDataGroups(), lblHistory(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({cmdAnalyse(), lstDataGroups(), lstHistory(), cmdView()});
  DialogFrame::TabOrder({cmdBack(), mLstPositive, mLstNegative});
}

void WindowSpotlight::cmdAnalyse_Action(QPushButton*) { AnalyzeMarket(); }

void WindowSpotlight::ChartSelected(QTreeView* list, const ScanResultModel* model) {
  // Clearing a selection also raises selectionChanged, so a call without a selected row is normal
  // and leaves the chart as it is.
  const int row = SelectedRow(list);
  if (row < 0 || row >= model->Count()) return;
  ChartResultRow(model->RowTag(row));
}

void WindowSpotlight::lstPositive_Change(QTreeView*) { ChartSelected(mLstPositive, mPositive); }

void WindowSpotlight::lstNegative_Change(QTreeView*) { ChartSelected(mLstNegative, mNegative); }

void WindowSpotlight::Event_Open() {
  ScannerFrame::Event_Open();
  ResizeLayout();
}

void WindowSpotlight::Event_Resized() { ResizeLayout(); }

void WindowSpotlight::ResizeLayout() {
  // The pointer is null until _CreateControls0 has added the list; a resize before that has
  // nothing to lay out.
  if (!mLstPositive) return;
  // The left edge serves three times: as left margin, as gap between the lists and as right
  // margin. At width 960 and left 20 each list gets (960 - 60) / 2 = 450, so they span 20 to 470
  // and 490 to 940. At 961 the result 450.5 is cut to 450.
  const int left = mLstPositive->x();
  const int width = static_cast<int>(std::trunc(static_cast<double>(this->width() - 3 * left) * 0.5));
  // ShiftControl is given differences, not positions, so a repeated call at the same width passes
  // zeros. From the form's own numbers at width 960, the positive list grows by 450 - 294 = 156
  // and the negative one moves by 490 - 328 = 162.
  ShiftControl(kResultsPage, mLstPositive, 0, width - mLstPositive->width());
  ShiftControl(kResultsPage, mLstNegative, left + width + left - mLstNegative->x(), width - mLstNegative->width());
  // Comes after the negative list's shift, because it takes the list's new x as its target.
  ShiftControl(kResultsPage, mLblNegativeAlerts, mLstNegative->x() - mLblNegativeAlerts->x(), 0);
}

void WindowSpotlight::resizeEvent(QResizeEvent* event) {
  // The frame handles the event first, so that ResizeLayout measures the lists as the frame leaves
  // them.
  ScannerFrame::resizeEvent(event);
  Event_Resized();
}

ScanResult WindowSpotlight::Analyse(Json securities, ScanHost& host) {
  AppContext& app = App::Get();
  // Both pointers are dereferenced for the sources below, so a closed store has to end the run
  // here.
  if (!app.DataDriver() || !app.DB()) throw std::runtime_error("The market store is not open.");
  const TrendFactorPeriods p = TrendFactorPeriodSettings(app.Settings());
  const ScanSources sources(*app.DataDriver(), *app.DB(), app.Settings());
  // The two minimums are the class's constants, not form fields. The four periods keep the order
  // in which the settings return them, and securities is moved from and must not be read
  // afterwards.
  return AnalyseMarketSpotlight(sources, host, std::move(securities), kCloseMinimum, kVolumeCloseMinimum, p[0], p[1], p[2],
                                p[3]);
}

void WindowSpotlight::ClearResults() {
  mPositive->RemoveAllRows();
  mNegative->RemoveAllRows();
}

std::unique_ptr<ReportFill> WindowSpotlight::NewReportFill() const { return NewAlertListsFill(); }

}  // namespace Quorvant
