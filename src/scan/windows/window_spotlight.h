#pragma once
// The Spotlight scanner window on the scanner frame: its form (the data groups, the
// description, the history; the positive and negative alert lists side by side), its
// "Analyse" command and its run, AnalyzeMarket, which hands the collected securities to
// the Spotlight engine with the fixed filters and the trend-factor periods and fills both
// alert lists from the report. The two lists share the window's width at every size
// (ResizeLayout). One instance at a time, reached through Get(); the main window's
// tool-bar command shows it.

#include "scan/windows/scanner_frame.h"

class QLabel;
class QTreeView;

namespace Quorvant {

class ScanResultModel;

class WindowSpotlight : public ScannerFrame {
  Q_OBJECT

 public:
  // The fixed filters of every run: the close minimum and the volume × close minimum.
  static constexpr double kCloseMinimum = 1.0;
  static constexpr double kVolumeCloseMinimum = 4000000.0;

  explicit WindowSpotlight(QWidget* parent = nullptr);

  static ScannerKind Description();
  // The open window, or a new one in front of parent (built, filled, not yet shown).
  static WindowSpotlight* Get(QWidget* parent = nullptr);

  // Control accessors, one per control of the form beyond the frame's own.
  QStackedWidget* pagAnalyst() const { return Pages(); }
  QTreeView* lstPositive() const { return mLstPositive; }
  QLabel* lblPositiveAlerts() const { return mLblPositiveAlerts; }
  QTreeView* lstNegative() const { return mLstNegative; }
  QLabel* lblNegativeAlerts() const { return mLblNegativeAlerts; }
  QLabel* canHalvorsk1() const { return mCanHalvorsk1; }
  QLabel* canHalvorsk2() const { return mCanHalvorsk2; }
  QLabel* lblDescription() const { return mLblDescription; }
  ScanResultModel* PositiveResults() const { return mPositive; }
  ScanResultModel* NegativeResults() const { return mNegative; }

  // "Analyse": a fresh run, whatever is ticked.
  void cmdAnalyse_Action(QPushButton* button) override;
  // The selected alert's security in the main window's chart.
  virtual void lstPositive_Change(QTreeView* list);
  virtual void lstNegative_Change(QTreeView* list);
  // The run: without a report a fresh analysis, with one the showing of a saved run.
  void AnalyzeMarket(const Json* report = nullptr) { Run(report); }

  // Open: the frame's data groups and history, then the alert lists laid out.
  void Event_Open() override;
  // After a size change, also while the user drags it: the alert lists laid out again.
  virtual void Event_Resized();
  // The two alert lists equally wide across the window: with L the left edge of the
  // positive list and W the window's width, each (W - 3L) / 2 wide (the fraction
  // dropped), the negative list and its label at L + that width + L.
  virtual void ResizeLayout();

 protected:
  ScanResult Analyse(Json securities, ScanHost& host) override;
  void ClearResults() override;
  std::unique_ptr<ReportFill> NewReportFill() const override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _CreateControls0();
  void ChartSelected(QTreeView* list, const ScanResultModel* model);

  QTreeView* mLstPositive = nullptr;
  QLabel* mLblPositiveAlerts = nullptr;
  QTreeView* mLstNegative = nullptr;
  QLabel* mLblNegativeAlerts = nullptr;
  QLabel* mCanHalvorsk1 = nullptr;
  QLabel* mCanHalvorsk2 = nullptr;
  QLabel* mLblDescription = nullptr;
  ScanResultModel* mPositive = nullptr;
  ScanResultModel* mNegative = nullptr;
};

}  // namespace Quorvant
