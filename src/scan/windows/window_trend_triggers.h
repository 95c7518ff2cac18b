#pragma once
// The Trend Triggers scanner window on the scanner frame: its form (the data groups, the
// description, the history, the five-column list of trendline breaks), its "Analyse"
// command and its run, ShowTriggers, which hands the collected securities to the Trend
// Triggers engine and fills the list from the report. A selected break shows its security
// in the main window's chart, in the period its line was drawn in. One instance at a
// time, reached through Get(); the main window's command shows it.

#include "scan/windows/scanner_frame.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace Quorvant {

class ScanResultModel;

class WindowTrendTriggers : public ScannerFrame {
  Q_OBJECT

 public:
  explicit WindowTrendTriggers(QWidget* parent = nullptr);

  static ScannerKind Description();
  // The open window, or a new one in front of parent (built, filled, not yet shown).
  static WindowTrendTriggers* Get(QWidget* parent = nullptr);

  // Control accessors of the form's own controls (the frame's are the frame's).
  QStackedWidget* pagTriggers() const { return Pages(); }
  QTreeView* lstTriggers() const { return mLstTriggers; }
  QLabel* lblDescription() const { return mLblDescription; }
  QLabel* canQuorvant() const { return mCanQuorvant; }
  QLabel* canQuorvant2() const { return mCanQuorvant2; }
  ScanResultModel* Results() const { return mResults; }

  // "Analyse": a fresh run.
  void cmdAnalyse_Action(QPushButton* button) override;
  // The selected break's security in the main window's chart, in the period its Period
  // cell names ("Daily", "Weekly", "Monthly", letter case ignored; another text keeps the
  // chart's period).
  virtual void lstTriggers_Change(QTreeView* list);
  // The run: without a report a fresh analysis, with one the showing of a saved run.
  void ShowTriggers(const Json* report = nullptr) { Run(report); }
  // Reopens the run selected in the history.
  void ViewSelectedList() { ViewSelectedReport(); }

 protected:
  ScanResult Analyse(Json securities, ScanHost& host) override;
  void ClearResults() override;
  std::unique_ptr<ReportFill> NewReportFill() const override;

 private:
  void _CreateControls0();

  QTreeView* mLstTriggers = nullptr;
  QLabel* mLblDescription = nullptr;
  QLabel* mCanQuorvant = nullptr;
  QLabel* mCanQuorvant2 = nullptr;
  ScanResultModel* mResults = nullptr;
};

}  // namespace Quorvant
