#pragma once
// The Swing Moves scanner window on the scanner frame: its form (the filter block with the
// zig-zag percentage, the data groups and history block, the six-column result list), its
// "Analyse" command and its run, AnalyzeMarketSwings, which hands the collected securities,
// its two filter fields and the zig-zag percentage to the Swing Moves engine and fills the
// list from the report. One instance at a time, reached through Get(); the main window's
// command shows it.

#include "scan/windows/scanner_frame.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace Quorvant {

class ScanResultModel;

class WindowSwingMoves : public ScannerFrame {
  Q_OBJECT

 public:
  explicit WindowSwingMoves(QWidget* parent = nullptr);

  static ScannerKind Description();
  // The open window, or a new one in front of parent (built, filled, not yet shown).
  static WindowSwingMoves* Get(QWidget* parent = nullptr);

  // Control accessors, one per control of the form.
  QStackedWidget* pagAnalyst() const { return Pages(); }
  QLabel* lblVCMin() const { return mLblVCMin; }
  QLineEdit* txtVCMin() const { return mTxtVCMin; }
  QLabel* lblCloseMin() const { return mLblCloseMin; }
  QLineEdit* txtCloseMin() const { return mTxtCloseMin; }
  QTreeView* lstSecurities() const { return mLstSecurities; }
  QLabel* lblZigZagPers() const { return mLblZigZagPers; }
  QLineEdit* txtZigZagPers() const { return mTxtZigZagPers; }
  QLabel* canHalvorsk1() const { return mCanHalvorsk1; }
  QLabel* canHalvorsk2() const { return mCanHalvorsk2; }
  QLabel* lblFilter() const { return mLblFilter; }
  ScanResultModel* Results() const { return mResults; }

  // "Analyse": a fresh run with the zig-zag percentage as the field's text reads
  // (Platform::ParseNumber; no range is checked).
  void cmdAnalyse_Action(QPushButton* button) override;
  // The selected result row's security in the main window's chart.
  virtual void lstSecurities_Change(QTreeView* list);
  // The run: without a report a fresh analysis at that zig-zag percentage, with one the
  // showing of a saved run (the percentage is then not used).
  void AnalyzeMarketSwings(double zigZagPercent, const Json* report = nullptr);

 protected:
  ScanResult Analyse(Json securities, ScanHost& host) override;
  void ClearResults() override;
  std::unique_ptr<ReportFill> NewReportFill() const override;

 private:
  void _CreateControls0();

  QLabel* mLblVCMin = nullptr;
  QLineEdit* mTxtVCMin = nullptr;
  QLabel* mLblCloseMin = nullptr;
  QLineEdit* mTxtCloseMin = nullptr;
  QTreeView* mLstSecurities = nullptr;
  QLabel* mLblZigZagPers = nullptr;
  QLineEdit* mTxtZigZagPers = nullptr;
  QLabel* mCanHalvorsk1 = nullptr;
  QLabel* mCanHalvorsk2 = nullptr;
  QLabel* mLblFilter = nullptr;
  ScanResultModel* mResults = nullptr;
  double mZigZagPercent = 0;  // of the run in progress
};

}  // namespace Quorvant
