#pragma once
// The Voderov Izavar scanner window on the scanner frame: its form (the filter block, the
// data groups and history block, the 17-column result table), its "Analyse" command and
// its run, AnalyzeMarket, which hands the collected securities and its three filter
// fields to the Voderov Izavar engine and fills the table from the report. One instance
// at a time, reached through Get(); the main window's command shows it.

#include "scan/windows/scanner_frame.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace Quorvant {

class ResultCellDelegate;
class ScanResultModel;

class WindowVoderovIzavar : public ScannerFrame {
  Q_OBJECT

 public:
  explicit WindowVoderovIzavar(QWidget* parent = nullptr);

  static ScannerKind Description();
  // The open window, or a new one in front of parent (built, filled, not yet shown).
  static WindowVoderovIzavar* Get(QWidget* parent = nullptr);

  // Control accessors, one per control of the form.
  QStackedWidget* pagAnalyst() const { return Pages(); }
  QLabel* lblVCMin() const { return mLblVCMin; }
  QLineEdit* txtVCMin() const { return mTxtVCMin; }
  QLabel* lblCloseMin() const { return mLblCloseMin; }
  QLineEdit* txtCloseMin() const { return mTxtCloseMin; }
  QTreeView* lstSecurities() const { return mLstSecurities; }
  QLabel* lblHighLowPeriod() const { return mLblHighLowPeriod; }
  QLineEdit* txtHighLowPeriod() const { return mTxtHighLowPeriod; }
  QLabel* canQuorvant2() const { return mCanQuorvant2; }
  QLabel* canQuorvant() const { return mCanQuorvant; }
  QLabel* lblFilter() const { return mLblFilter; }
  ScanResultModel* Results() const { return mResults; }
  // The painting of lstSecurities' cells: bands and arrows.
  ResultCellDelegate* Cells() const { return mCells; }

  // "Analyse": a High/Low period whose whole number lies from 1 to below 2^63 starts a
  // fresh run; any other gets the "Invalid Parameter" box.
  void cmdAnalyse_Action(QPushButton* button) override;
  // The selected result row's security in the main window's chart.
  virtual void lstSecurities_Change(QTreeView* list);
  // The run: without a report a fresh analysis, with one the showing of a saved run.
  void AnalyzeMarket(const Json* report = nullptr) { Run(report); }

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
  QLabel* mLblHighLowPeriod = nullptr;
  QLineEdit* mTxtHighLowPeriod = nullptr;
  QLabel* mCanQuorvant2 = nullptr;
  QLabel* mCanQuorvant = nullptr;
  QLabel* mLblFilter = nullptr;
  ScanResultModel* mResults = nullptr;
  ResultCellDelegate* mCells = nullptr;
};

}  // namespace Quorvant
