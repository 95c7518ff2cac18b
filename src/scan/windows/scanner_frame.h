#pragma once
// The frame of the four scanner windows (Voderov Izavar, Spotlight, Swing Moves and
// Trend Triggers): everything they do alike, so that a scanner window holds only its
// form, its fields, its engine call and its result lists.
//
// The frame owns:
// - the window: a floating top-level window in front of its parent (the main window),
//   not modal, centred over the parent when it first shows, a close button only; its
//   size and smallest size from the ScannerKind; controls placed by their design
//   rectangles and anchors (src/kit/anchors.h) on the two pages of the paged panel
//   (page 0 set-up, page 1 results);
// - the data groups (LoadDataGroups: the catalogue's exchanges and the watchlists, ticked
//   from the scanner's DataGroupChecks) and, at a fresh run, their collection;
// - the history (LoadHistory, ViewSelectedReport, the history list's selection and
//   double-click, "View"), and the saving and pruning of each fresh run;
// - the run itself (Run): the set-up controls disabled, the progress bar shown, the
//   result lists emptied; for a fresh run the ticks written and saved, the securities
//   collected, the engine run through a host that drives the progress bar and lets
//   events run; then the results page and the fill while the report's files are
//   written, the run ending once they are on the disk. A save that fails (a pair that its
//   reader would refuse among them) is told once and leaves the rows shown. One run at a
//   time in all scanner windows; a run that fails otherwise brings the set-up page back
//   and says why once;
//   the securities the engine left out are named in one message;
// - the reopening of a saved report: read through the scanner's fill (ReportFill), which
//   keeps of each item only what its rows read;
// - "<< Back" (cmdBack_Action), the close (Event_Close) and the charting of a result row
//   in the main window (ChartResultRow).
//
// How a scanner window stands on it:
//   class WindowSwingMoves : public ScannerFrame {
//     WindowSwingMoves(QWidget* parent) : ScannerFrame(parent, Description()) {
//       AddPages("pagAnalyst");               // first: every control lies on a page
//       AddAnalyseButton(QRect(...), edges);  // then the controls in the form's order
//       ...                                   // AddDataGroups, AddHistoryList, AddProgress...
//       SetSetUpControls({...});              // in the order a run disables them
//       DialogFrame::TabOrder({...});        // the Tab key's order on each page
//       Event_Open();
//     }
//     static WindowSwingMoves* Get(QWidget* parent);  // SingleWindow<...> (src/kit/single_window.h)
//     void cmdAnalyse_Action(QPushButton*) override;  // checks its fields, then Run(nullptr)
//     ScanResult Analyse(Json securities, ScanHost& host) override;  // its engine
//     void ClearResults() override;                   // empties and prepares its lists
//     std::unique_ptr<ReportFill> NewReportFill() const override;  // its lists' rows from a report
//   };
// Its result lists are ScanResultModel lists (AddResultList), each row tagged with the
// members of its report item that are read after the fill; their selection handler calls ChartResultRow with the row's tag. What the
// result lists show beyond their texts belongs on those lists and models, the same for
// the four scanners: cell fills and arrows through a ResultCellDelegate with the list's
// rule (result_cell_delegate.h), sorting by the model's sort keys (AddResultList).
//
// The result-row menu comes with every list that AddResultList makes; a scanner writes
// nothing for it. A right-click shows "Add To Watchlist" with the user's watchlists while
// a row of that list is selected (ResultList_ConstructContextualMenu), and the choice adds
// the selected row's security (its "securityid", an integer from 1 up) through the main
// window's one routine (ResultList_ContextualMenuAction, MainWindow.AddToWatchlist), which
// saves the watchlist, sends the addition to the data service and refills the main list
// when it shows that watchlist. A test drives it as the user does:
//   QMenu menu;
//   scanner->ResultList_ConstructContextualMenu(scanner->lstSecurities(), &menu, 0, 0);
//   scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), <an "mnuWatchlistN" item>);
//
// The main window opens a scanner with its accessor, hands it the hooks it may call
// (MainWindow) and shows it (WindowMain::ShowScanner); the scanner windows never include
// the main window, and the main window's close closes them (CloseAll).

#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/anchors.h"
#include "app/app_context.h"
#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/scan_history.h"
#include "scan/windows/report_cells.h"
#include "scan/windows/run_progress_bar.h"
#include "store/watchlist.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace Quorvant {

class DataGroupModel;
class HistoryModel;
class ScanResultModel;

// What tells one scanner from another to the frame.
struct ScannerKind {
  QString title;           // "Voderov Izavar"; a reopened run's title starts with it
  QSize size;              // of the content when the window opens, also the design size
  QSize minimumSize;       // the user cannot make the content smaller
  std::string checksKey;   // the settings key of its DataGroupChecks: "aechecks"
  const QString& (AppContext::*historyFolder)() const = &AppContext::AEHistoryFolder;
  ScanHistoryFormat history;  // report extension and companion separator
  bool resultsBeforeSave = false;  // a fresh run shows its results page before it saves
};

// What a scanner window may ask of the main window; the main window's command sets it
// each time it shows the scanner. An empty hook does nothing.
struct ScannerHooks {
  // Shows the security of that catalogue id in the main window's chart, then switches the
  // chart to the period row (0 daily, 1 weekly, 2 monthly); -1 keeps the chart's period.
  std::function<void(int64_t securityId, int periodRow)> SetChartSecurity;
  // Adds the security of that catalogue id to the user watchlist (the main window's
  // AddSecurityToWatchlist, with the main list refilled when it shows the watchlist).
  std::function<void(const WatchlistPtr& target, int64_t securityId)> AddToWatchlist;
};

class ScannerFrame : public QWidget {
  Q_OBJECT

 public:
  using Json = Platform::Json;

  static constexpr int kSetUpPage = 0;
  static constexpr int kResultsPage = 1;

  ScannerFrame(QWidget* parent, ScannerKind kind);
  ~ScannerFrame() override;

  const ScannerKind& Kind() const { return mKind; }
  ScannerHooks MainWindow;

  // The frame's controls, once the form has made them.
  QStackedWidget* Pages() const { return mPages; }
  QPushButton* cmdAnalyse() const { return mCmdAnalyse; }
  QPushButton* cmdBack() const { return mCmdBack; }
  QPushButton* cmdView() const { return mCmdView; }
  QTreeView* lstDataGroups() const { return mLstDataGroups; }
  QTreeView* lstHistory() const { return mLstHistory; }
  QLabel* lblHistory() const { return mLblHistory; }
  QProgressBar* progAnalysis() const { return mProgAnalysis; }
  DataGroupModel* DataGroups() const { return mDataGroups; }
  HistoryModel* History() const { return mHistory; }

  // True once the window has closed; a closed window is deleted once its run is over.
  bool IsClosed() const { return mClosed; }
  // Whether this window's run (or its showing of a saved report) is in progress.
  bool Running() const { return RunningWindow() == this; }
  // The scanner window whose run is in progress, or nullptr: one at a time.
  static ScannerFrame* RunningWindow();
  // Closes the scanner windows of owner (the main window, as it closes). One under its
  // run leaves the owner, so that the owner's going takes it along only once the run
  // has returned; its close stops the run.
  static void CloseAll(QWidget* owner);
  // The selected row of a list, -1 for none.
  static int SelectedRow(const QTreeView* list);
  // The security of a result row: its tag's "securityid" when that is an integer from 1
  // up (a reopened report is outside input), else 0.
  static int64_t ResultSecurityId(const Json& rowTag);

  // Handlers and methods of the frame, named as the scanners name them.
  virtual void cmdAnalyse_Action(QPushButton* button) = 0;
  virtual void cmdBack_Action(QPushButton* button);
  virtual void lstHistory_Change(QTreeView* list);
  virtual void lstHistory_DoubleClick(QTreeView* list);
  virtual void cmdView_Action(QPushButton* button);
  // The result-row menu of each result list. Both answer false. Building: "Add To
  // Watchlist" (AddWatchlistSubmenu, disabled without a user watchlist) only while a row
  // of the list is selected, whatever the pointer's place. The choice of a watchlist item
  // adds the selected row's security; any other item does nothing.
  virtual bool ResultList_ConstructContextualMenu(QTreeView* list, QMenu* base, int64_t x, int64_t y);
  virtual bool ResultList_ContextualMenuAction(QTreeView* list, QAction* chosen);
  // Open: the data groups, then the history.
  virtual void Event_Open();
  // Close: stops the window's own run (clears Analyzing), and only its own.
  virtual void Event_Close();
  virtual void LoadDataGroups();
  virtual void LoadHistory();
  // Reopens the run selected in the history: titles the window after it and shows its
  // report through Run. A report that cannot be read or is not JSON is named in a
  // message, and the window stays on its set-up page with its own title.
  virtual void ViewSelectedReport();

 protected:
  // The edges that the forms' controls are anchored to.
  static constexpr int kLeftTop = Anchors::Left | Anchors::Top;
  static constexpr int kLeftBottom = Anchors::Left | Anchors::Bottom;
  static constexpr int kRightBottom = Anchors::Right | Anchors::Bottom;
  static constexpr int kWideTop = Anchors::Left | Anchors::Right | Anchors::Top;
  static constexpr int kWideBottom = Anchors::Left | Anchors::Right | Anchors::Bottom;
  static constexpr int kTallLeft = Anchors::Left | Anchors::Top | Anchors::Bottom;

  // The run: a fresh one without a report, the showing of a given one with it (a copy of
  // it). Does nothing while any scanner window's run is in progress.
  void Run(const Json* report) { Run(report, nullptr); }
  // The scanner's engine over the collected securities, with its own fields; the host
  // drives the progress bar, lets events run and reads the stop flag.
  virtual ScanResult Analyse(Json securities, ScanHost& host) = 0;
  // Empties the result lists and prepares their columns (both kinds of run, before the
  // analysis). The run frees the rows removed once it no longer allocates much: during
  // the analysis, or after the fill.
  virtual void ClearResults() = 0;
  // A new fill of the result lists, which makes their rows from a report (that of a run,
  // given or saved) item by item.
  virtual std::unique_ptr<ReportFill> NewReportFill() const = 0;
  // Shows the rows of a fill (the results page is shown): by default each list of the
  // fill in the result list made in its place (AddResultList's order). Lets no events run.
  virtual void ShowRows(ReportFill& fill);

  // Shows a result row's security in the main window's chart: its "securityid", when it
  // is an integer from 1 up (a reopened report is outside input), in the period row given
  // (-1 keeps the chart's period).
  void ChartResultRow(const Json& rowTag, int periodRow = -1);

  // Form building, in the form's order. AddPages comes first; every other control lies on
  // a page (kSetUpPage or kResultsPage), placed by its design rectangle and anchors.
  QStackedWidget* AddPages(const char* name);
  QPushButton* AddButton(int page, const char* name, const QString& caption, QRect design, int edges);
  QLabel* AddLabel(int page, const char* name, const QString& text, QRect design, int edges,
                   Qt::Alignment alignment = Qt::AlignLeft, bool bold = false);
  // A text wrapped over the lines of its box, from its top left; the box keeps its size.
  QLabel* AddWrappedLabel(int page, const char* name, const QString& text, QRect design, int edges);
  QLineEdit* AddTextField(int page, const char* name, const QString& text, QRect design, int edges);
  QLabel* AddLogo(int page, const char* name, QRect design, int edges);
  // A result list of the headers and column shares (percentages), the user may drag its
  // column borders and, when reorderable, its rows; when sortable a header click sorts it
  // by that column (ScanResultModel::sort, by the model's sort keys), and each run shows
  // its rows in the report's order again. It has the result-row menu. The model is the
  // list's.
  QTreeView* AddResultList(int page, const char* name, ScanResultModel* model, std::vector<int> shares,
                           QRect design, int edges, bool reorderable, bool sortable = false);
  // The frame's own controls, each with its handler.
  QPushButton* AddAnalyseButton(QRect design, int edges);
  QPushButton* AddBackButton(QRect design, int edges);
  QPushButton* AddViewButton(QRect design, int edges);
  QProgressBar* AddProgress(QRect design, int edges);
  QTreeView* AddDataGroups(QRect design, int edges);
  QTreeView* AddHistoryList(QRect design, int edges);
  QLabel* AddHistoryLabel(QRect design, int edges);
  // The controls a run disables, in that order ("View" last); "<< Back" enables them.
  void SetSetUpControls(std::vector<QWidget*> controls) { mSetUpControls = std::move(controls); }
  QWidget* Page(int page) const;
  // Moves a control's design left edge by dx and widens its design width by dWidth, and
  // places it again; later resizes keep the change.
  void ShiftControl(int page, QWidget* control, int dx, int dWidth);

  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // What a run ended in.
  struct RunOutcome {
    QString failure;      // the run failed: the set-up page comes back
    QString saveFailure;  // the report could not be saved: the rows stay
    bool filled = false;  // the result lists were filled
    int notShown = 0;     // the report items the lists do not show
  };

  // The run, showing the rows of a saved report when saved is given (read beforehand).
  void Run(const Json* report, ReportFill* saved);
  // The run begun: this window's run is the one in progress, its set-up controls disabled
  // and its progress shown.
  void StartRun();
  // A fresh run's analysis over the ticked data groups: its result and report, whose pair
  // saving starts to make and write from where the report lies (kept there until saving
  // has been given up).
  void AnalyseAndSave(const QDateTime& runTime, ScanResult& result, Json& report, ScanReportSave& saving);
  // The results page with the rows of the report (of saved when given, already filled);
  // the report items not shown. A failure is thrown, after that of the save when both fail.
  int FillResults(const Json& report, ReportFill* saved, ScanReportSave& saving);
  // The run ended: no run in progress, the set-up page back when it failed, and the
  // messages of its failure, or of a failed save and the items left out.
  void TellOutcome(const RunOutcome& outcome, const ScanResult& result, bool reportGiven);
  // Places a control on its page.
  void Place(int page, QWidget* control, QRect design, int edges);
  // The result-row menu at a point of the list's viewport.
  void ShowResultMenu(QTreeView* list, const QPoint& pos);
  // The set-up page back: title, set-up controls enabled, history read again, progress
  // hidden, page 0.
  void RestoreSetUp();
  // "Analyse" and "View" while another window's run is in progress: blocked; after it,
  // each window's own state again.
  void ApplyRunBlock();
  static void RunChanged();
  bool BlockedByOtherRun() const;
  // The messages after a run: the securities left out, the report items not shown.
  void TellLeftOut(const ScanResult& result, int itemsNotShown) const;
  // Frees a run's report on a thread of its own (its items are thousands of blocks),
  // joined as the next run starts and at the window's end.
  void FreeLater(Json&& report);

  ScannerKind mKind;
  Anchors* mWindowAnchors = nullptr;
  QStackedWidget* mPages = nullptr;
  std::vector<QWidget*> mPageWidgets;
  std::vector<Anchors*> mPageAnchors;

  QPushButton* mCmdAnalyse = nullptr;
  QPushButton* mCmdBack = nullptr;
  QPushButton* mCmdView = nullptr;
  QTreeView* mLstDataGroups = nullptr;
  QTreeView* mLstHistory = nullptr;
  QLabel* mLblHistory = nullptr;
  RunProgressBar* mProgAnalysis = nullptr;
  DataGroupModel* mDataGroups = nullptr;
  HistoryModel* mHistory = nullptr;
  std::vector<QWidget*> mSetUpControls;
  std::vector<QTreeView*> mSortableLists;
  std::vector<ScanResultModel*> mResultModels;

  std::thread mFreeing;  // frees the last run's report

  bool mSetUpEnabled = true;  // the set-up state: its controls are the window's own
  int mBusy = 0;              // inside Run: the window is not deleted before it returns
  bool mClosed = false;
  bool mDeleteAfterRun = false;
  bool mPlaced = false;
};

}  // namespace Quorvant
