/*
 * Builds a scanner window of two stacked pages, set-up and results, and carries one run through
 * them. Run is the single path for a new analysis, a report handed in and a saved one: StartRun
 * claims the application-wide run, the report is made and its save begun, FillResults moves its
 * rows into the lists, and TellOutcome releases the run and shows any messages. All open windows
 * share the frame list and the running-window pointer, which decide whose Analyse and View buttons
 * are enabled. A run processes events, so its window can be closed beneath it: mClosed stops
 * further steps, and mBusy puts off deletion until Run has returned. The form-building methods
 * need AddPages called first.
 */
#include "scan/windows/scanner_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

#include <algorithm>
#include <future>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "app/app.h"
#include "kit/column_shares.h"
#include "kit/form_controls.h"
#include "kit/multi_column_list.h"
#include "platform/pictures.h"
#include "app/watchlist_menu.h"
#include "platform/clock.h"
#include "platform/display_text.h"
#include "platform/ui.h"
#include "scan/data_groups.h"
#include "scan/scan_history.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/scanner_lists.h"
#include "scan/windows/window_scan_host.h"
#include "store/data_driver.h"

namespace Quorvant {
namespace {

// The open scanner windows, and the one whose run is in progress.
std::vector<ScannerFrame*>& OpenFrames() {
  // Made at first use. The list doesn't own its frames: the constructor adds each one and the
  // destructor takes it out, so a pointer here is valid for as long as it is listed.
  static std::vector<ScannerFrame*> frames;
  return frames;
}
// Null when no run is in progress. StartRun sets it, TellOutcome clears it before showing
// messages, and the destructor clears it if it still points at the window going away.
ScannerFrame* gRunning = nullptr;

// Names listed in a message before "and N more".
constexpr int kNamesShown = 5;

// The singular is used for exactly 1: "1 item", but "0 items" and "3 items".
QString Counted(int64_t count, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(count).arg(QString::fromLatin1(count == 1 ? one : many));
}

// An exception's text for a message box, never empty.
QString ErrorText(const std::exception& e) {
  const QString text = QString::fromUtf8(e.what());
  return text.isEmpty() ? QStringLiteral("An unknown error occurred.") : text;
}

// Waits for a run's report pair to be made and written: the reason it could not be saved,
// empty when it was (or when there was nothing to save).
QString WaitForSave(ScanReportSave& saving) {
  // The future is invalid when no save was started and also when FillResults has already taken its
  // result, so neither case yields a reason here. Otherwise get waits for the files and rethrows
  // what stopped them.
  QString failure;
  if (saving.saved.valid()) {
    try {
      saving.saved.get();
    } catch (const std::exception& e) {
      failure = ErrorText(e);
    }
  }
  // Waited for even after a failed save, because the text is made from the caller's report, which
  // Run moves away soon afterwards.
  if (saving.textMade.valid()) saving.textMade.wait();
  return failure;
}

}  // namespace

ScannerFrame::ScannerFrame(QWidget* parent, ScannerKind kind) : QWidget(parent, Qt::Tool), mKind(std::move(kind)) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(mKind.title);
  resize(mKind.size);
  setMinimumSize(mKind.minimumSize);
  setMaximumSize(32000, 32000);
  mWindowAnchors = new Anchors(this, mKind.size);
  OpenFrames().push_back(this);
}

ScannerFrame::~ScannerFrame() {
  // Destroying a thread that is still joinable would end the program, so the window waits for the
  // last report to be freed.
  if (mFreeing.joinable()) mFreeing.join();
  auto& frames = OpenFrames();
  frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
  if (gRunning == this) {
    gRunning = nullptr;
    App::Get().Analyzing() = false;
  }
}

ScannerFrame* ScannerFrame::RunningWindow() { return gRunning; }

// Closes the scanner windows that belong to one owner. It walks a copy, so that a frame leaving
// the list during a close doesn't disturb the loop.
void ScannerFrame::CloseAll(QWidget* owner) {
  const std::vector<ScannerFrame*> frames = OpenFrames();
  for (ScannerFrame* frame : frames) {
    if (frame->parentWidget() != owner) continue;
    // A child is destroyed with its parent, and this one's Run is still on the call stack, so it
    // is detached before the owner can go. The flags are passed along because setParent would
    // otherwise reset them.
    if (frame->mBusy > 0) frame->setParent(nullptr, frame->windowFlags());
    frame->close();
  }
}

// Gives -1 for no list, no selection model or no selection, so callers test for a negative row.
// The row is the one shown in the list, not a stored index.
int ScannerFrame::SelectedRow(const QTreeView* list) {
  if (!list || !list->selectionModel()) return -1;
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

// Form building.

QStackedWidget* ScannerFrame::AddPages(const char* name) {
  mPages = new QStackedWidget(this);
  mPages->setObjectName(QString::fromLatin1(name));
  // Both vectors grow together, so one page number finds a page and its anchors. Until this has
  // run they are empty, and Page, Place and ShiftControl throw from at().
  for (int page = 0; page < 2; ++page) {
    auto* widget = new QWidget(mPages);
    widget->resize(mKind.size);
    mPages->addWidget(widget);
    mPageWidgets.push_back(widget);
    mPageAnchors.push_back(new Anchors(widget, mKind.size));
  }
  mWindowAnchors->Add(mPages, QRect(QPoint(0, 0), mKind.size), Anchors::AllEdges);
  mPages->setCurrentIndex(kSetUpPage);
  return mPages;
}

QWidget* ScannerFrame::Page(int page) const { return mPageWidgets.at(static_cast<size_t>(page)); }

void ScannerFrame::Place(int page, QWidget* control, QRect design, int edges) {
  mPageAnchors.at(static_cast<size_t>(page))->Add(control, design, edges);
}

void ScannerFrame::ShiftControl(int page, QWidget* control, int dx, int dWidth) {
  mPageAnchors.at(static_cast<size_t>(page))->Shift(control, dx, dWidth);
}

QPushButton* ScannerFrame::AddButton(int page, const char* name, const QString& caption, QRect design, int edges) {
  QPushButton* button = NewPushButton(Page(page), name, caption);
  Place(page, button, design, edges);
  return button;
}

QLabel* ScannerFrame::AddLabel(int page, const char* name, const QString& text, QRect design, int edges,
                               Qt::Alignment alignment, bool bold) {
  QLabel* label = NewLabel(Page(page), name, text, alignment);
  // The font is set before the label is fitted, since the rectangle is worked out from the label
  // and bold text is wider.
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  Place(page, label, FittedLabelRect(label, design, alignment), edges);
  return label;
}

QLabel* ScannerFrame::AddWrappedLabel(int page, const char* name, const QString& text, QRect design, int edges) {
  QLabel* label = NewLabel(Page(page), name, text, Qt::AlignLeft);
  // A QLabel centres its text vertically by default; text that wraps has to start at the top of
  // its rectangle instead.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  Place(page, label, design, edges);
  return label;
}

QLineEdit* ScannerFrame::AddTextField(int page, const char* name, const QString& text, QRect design, int edges) {
  QLineEdit* field = NewTextField(Page(page), name, text);
  Place(page, field, design, edges);
  return field;
}

QLabel* ScannerFrame::AddLogo(int page, const char* name, QRect design, int edges) {
  QLabel* logo = NewPictureCanvas(Page(page), name, imgQuorvantLogo);
  Place(page, logo, design, edges);
  return logo;
}

// The order of calls matters: each call adds its model to mResultModels, and ShowRows gives the
// report's first list to the first model added, its second to the second, and so on.
QTreeView* ScannerFrame::AddResultList(int page, const char* name, ScanResultModel* model, std::vector<int> shares,
                                       QRect design, int edges, bool reorderable, bool sortable) {
  QTreeView* list = NewMultiColumnList(Page(page), QString::fromLatin1(name), model);
  list->header()->setSectionsClickable(false);
  if (sortable) {
    // No column sorted at first: the rows stand in the report's order.
    list->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting makes the header clickable again and sorts at once by the indicator's
    // column, which is why the indicator is set to -1 beforehand.
    list->setSortingEnabled(true);
    mSortableLists.push_back(list);
  }
  mResultModels.push_back(model);
  new ColumnShares(list, std::move(shares), true);
  if (reorderable) {
    model->SetReorderable(true);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDropIndicatorShown(false);
  }
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The list is captured because one window may have several result lists sharing this handler.
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) { ShowResultMenu(list, pos); });
  Place(page, list, design, edges);
  return list;
}

QPushButton* ScannerFrame::AddAnalyseButton(QRect design, int edges) {
  mCmdAnalyse = AddButton(kSetUpPage, "cmdAnalyse", QStringLiteral("Analyse"), design, edges);
  connect(mCmdAnalyse, &QPushButton::clicked, this, [this] { cmdAnalyse_Action(mCmdAnalyse); });
  return mCmdAnalyse;
}

QPushButton* ScannerFrame::AddBackButton(QRect design, int edges) {
  mCmdBack = AddButton(kResultsPage, "cmdBack", QStringLiteral("<< Back"), design, edges);
  connect(mCmdBack, &QPushButton::clicked, this, [this] { cmdBack_Action(mCmdBack); });
  return mCmdBack;
}

QPushButton* ScannerFrame::AddViewButton(QRect design, int edges) {
  mCmdView = AddButton(kSetUpPage, "cmdView", QStringLiteral("View"), design, edges);
  connect(mCmdView, &QPushButton::clicked, this, [this] { cmdView_Action(mCmdView); });
  return mCmdView;
}

QProgressBar* ScannerFrame::AddProgress(QRect design, int edges) {
  mProgAnalysis = new RunProgressBar(Page(kSetUpPage));
  mProgAnalysis->setObjectName(QStringLiteral("progAnalysis"));
  mProgAnalysis->setRange(0, 100);
  mProgAnalysis->setValue(0);
  mProgAnalysis->setTextVisible(false);
  Place(kSetUpPage, mProgAnalysis, design, edges);
  mProgAnalysis->setVisible(false);
  return mProgAnalysis;
}

QTreeView* ScannerFrame::AddDataGroups(QRect design, int edges) {
  mDataGroups = new DataGroupModel();
  mLstDataGroups = NewMultiColumnList(Page(kSetUpPage), QStringLiteral("lstDataGroups"), mDataGroups);
  mLstDataGroups->header()->setSectionsClickable(false);
  new ColumnShares(mLstDataGroups, {20, 80}, false);
  Place(kSetUpPage, mLstDataGroups, design, edges);
  return mLstDataGroups;
}

QTreeView* ScannerFrame::AddHistoryList(QRect design, int edges) {
  mHistory = new HistoryModel();
  mLstHistory = NewMultiColumnList(Page(kSetUpPage), QStringLiteral("lstHistory"), mHistory);
  mLstHistory->header()->setSectionsClickable(false);
  new ColumnShares(mLstHistory, {30, 20, 50}, true);
  // The connection is to the selection model the list has now. Giving the list another model would
  // replace it, and View would no longer follow the selection.
  connect(mLstHistory->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstHistory_Change(mLstHistory); });
  connect(mLstHistory, &QAbstractItemView::doubleClicked, this, [this] { lstHistory_DoubleClick(mLstHistory); });
  Place(kSetUpPage, mLstHistory, design, edges);
  return mLstHistory;
}

QLabel* ScannerFrame::AddHistoryLabel(QRect design, int edges) {
  mLblHistory = AddLabel(kSetUpPage, "lblHistory", QStringLiteral("Analysis History"), design, edges);
  return mLblHistory;
}

// Window events.

void ScannerFrame::showEvent(QShowEvent* event) {
  // Only the first show centres the window over its parent's window; later shows leave it where
  // the user put it. A window 400 by 300 goes 200 left of and 150 above the parent's centre.
  if (!mPlaced) {
    mPlaced = true;
    if (QWidget* parent = parentWidget()) {
      const QRect over = parent->window()->frameGeometry();
      move(over.center() - QPoint(width() / 2, height() / 2));
    }
  }
  QWidget::showEvent(event);
}

void ScannerFrame::closeEvent(QCloseEvent* event) {
  // Event_Close runs once, however often the window is closed. mClosed is never reset, so a closed
  // window starts no further run.
  if (!mClosed) {
    mClosed = true;
    Event_Close();
  }
  QWidget::closeEvent(event);
  // A window under a run that is still going on goes only once the run has returned.
  if (mBusy > 0) {
    mDeleteAfterRun = true;
  } else {
    deleteLater();
  }
}

bool ScannerFrame::event(QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && mBusy > 0) {
    // Held off until the run has returned (DeleteLater). Qt posts one deferred delete per
    // object: the mark that one is under way goes with the one held off.
    d_ptr->deleteLaterCalled = false;
    // Returning true without calling the base class keeps the window alive under its own Run,
    // whose last step posts the delete again once mBusy is back to 0.
    mDeleteAfterRun = true;
    return true;
  }
  return QWidget::event(event);
}

// The block is applied last, because a window opened during another window's run must start with
// Analyse and View disabled.
void ScannerFrame::Event_Open() {
  LoadDataGroups();
  LoadHistory();
  ApplyRunBlock();
}

void ScannerFrame::Event_Close() {
  // Only the application's flag is cleared here. gRunning stays set until the run has returned, so
  // no other window can start one in between.
  if (Running()) App::Get().Analyzing() = false;
}

// Data groups and history.

void ScannerFrame::LoadDataGroups() {
  AppContext& app = App::Get();
  const Json& checks = DataGroupChecks(app.Settings(), mKind.checksKey);
  std::vector<DataGroup> groups;
  // Without an open data driver the list is emptied rather than left with groups that can't be
  // read.
  if (app.DataDriver()) groups = ListDataGroups(*app.DataDriver(), app.Watchlists(), checks);
  mDataGroups->SetGroups(std::move(groups));
}

void ScannerFrame::LoadHistory() {
  // The kind holds a pointer to the member function that gives its folder, so each kind of scanner
  // lists its own reports. An empty folder name gives an empty history.
  const QString& folder = (App::Get().*mKind.historyFolder)();
  std::vector<ScanHistoryEntry> entries;
  if (!folder.isEmpty()) entries = ListScanHistory(folder, mKind.history.reportExtension);
  mHistory->SetEntries(std::move(entries));
  mCmdView->setEnabled(false);
}

void ScannerFrame::lstHistory_Change(QTreeView*) {
  // Needs all three: the set-up page in use, no run in another window and a selected row.
  // ApplyRunBlock applies the same rule when a run starts or ends.
  mCmdView->setEnabled(mSetUpEnabled && !BlockedByOtherRun() && SelectedRow(mLstHistory) >= 0);
}

void ScannerFrame::lstHistory_DoubleClick(QTreeView*) {
  if (BlockedByOtherRun()) return;
  ViewSelectedReport();
}

void ScannerFrame::cmdView_Action(QPushButton*) {
  if (BlockedByOtherRun()) return;
  ViewSelectedReport();
}

// Shows a report from the history without analysing or saving anything. It also refuses while this
// window itself is running, which BlockedByOtherRun doesn't cover.
void ScannerFrame::ViewSelectedReport() {
  if (RunningWindow()) return;
  const int row = SelectedRow(mLstHistory);
  if (row < 0 || row >= mHistory->Count()) return;
  const HistoryModel::Row selected = mHistory->RowAt(row);
  setWindowTitle(mKind.title + QStringLiteral(" - ") + selected.date + QStringLiteral(", ") + selected.time +
                 QStringLiteral(", ") + Platform::CutForDisplay(selected.entry.exchanges));
  // The file is read before Run is entered, so an unreadable report leaves the set-up page and the
  // earlier results as they were; only the title has to be put back. The fill lives until Run
  // returns, which merely borrows it.
  const std::unique_ptr<ReportFill> fill = NewReportFill();
  const QString problem = fill->ReadSaved(selected.entry.reportPath);
  if (!problem.isEmpty()) {
    setWindowTitle(mKind.title);
    Platform::Ui::Show(Platform::MessageIcon::Stop, mKind.title, problem);
    return;
  }
  Run(nullptr, fill.get());
}

void ScannerFrame::ShowRows(ReportFill& fill) {
  // Lists and models are paired by position up to the shorter count. The rows are moved out, so a
  // fill can be shown only once.
  for (size_t list = 0; list < fill.Lists() && list < mResultModels.size(); ++list)
    mResultModels[list]->AppendRows(std::move(fill.TakeList(list).rows));
}

void ScannerFrame::cmdBack_Action(QPushButton*) { RestoreSetUp(); }

// Brings the window back to a usable set-up page after Back or a failed run. LoadHistory reads the
// folder again, so a report just saved appears in the list.
void ScannerFrame::RestoreSetUp() {
  setWindowTitle(mKind.title);
  for (QWidget* control : mSetUpControls) control->setEnabled(true);
  mSetUpEnabled = true;
  mCmdView->setEnabled(false);
  LoadHistory();
  mProgAnalysis->setVisible(false);
  mPages->setCurrentIndex(kSetUpPage);
  // Must follow the loop above, which enables every set-up control, and the setting of
  // mSetUpEnabled, without which this returns at once. It disables Analyse again if another window
  // is running.
  ApplyRunBlock();
}

// One run at a time.

bool ScannerFrame::BlockedByOtherRun() const { return gRunning && gRunning != this; }

void ScannerFrame::ApplyRunBlock() {
  // A window showing its own results keeps what its run left; the others follow the run.
  if (!mSetUpEnabled || !mCmdAnalyse || !mCmdView) return;
  const bool blocked = BlockedByOtherRun();
  mCmdAnalyse->setEnabled(!blocked);
  mCmdView->setEnabled(!blocked && SelectedRow(mLstHistory) >= 0);
}

void ScannerFrame::RunChanged() {
  // A copy: a window may close, and so leave the list, while another is told.
  const std::vector<ScannerFrame*> frames = OpenFrames();
  for (ScannerFrame* frame : frames) frame->ApplyRunBlock();
}

// The run.

void ScannerFrame::Run(const Json* given, ReportFill* saved) {
  // Does nothing if any window is running or this one is closed. With given it shows a copy of
  // that report, with saved the lists already read, and with neither it analyses and saves.
  if (gRunning || mClosed) return;
  // Raised before StartRun, which processes events: a close arriving there must already find the
  // window busy and put off its deletion.
  ++mBusy;
  // Taken before the analysis, so the save is given the moment the run began and not when it
  // ended.
  const QDateTime runTime = Platform::Clock::Now();
  StartRun();
  // The last run's report freed before this run allocates, as the lists' removed rows are.
  if (mFreeing.joinable()) mFreeing.join();
  ScanResult result;
  RunOutcome outcome;
  Json report;
  // The run's report pair, its text made and its files written while the lists fill (the
  // fill only reads the report); the run ends once it is on the disk or has failed.
  // Declared after the report, which it reads: it is given up first, waiting for its thread.
  ScanReportSave saving;
  try {
    // A window closed in that first pass ran nothing: there is nothing to save or show.
    if (!mClosed) {
      for (QTreeView* list : mSortableLists) list->header()->setSortIndicator(-1, Qt::AscendingOrder);
      ClearResults();
      if (given) {
        report = *given;
      } else if (!saved) {
        AnalyseAndSave(runTime, result, report, saving);
      }
      if (!mClosed) {
        outcome.notShown = FillResults(report, saved, saving);
        outcome.filled = true;
      }
    }
  } catch (const std::exception& e) {
    outcome.failure = ErrorText(e);
  }
  // After this no thread reads the report any more, so it can be moved to FreeLater below.
  outcome.saveFailure = WaitForSave(saving);
  for (ScanResultModel* model : mResultModels) model->FreeRemovedRows();
  TellOutcome(outcome, result, given || saved);
  FreeLater(std::move(report));
  // A count rather than a flag, because gRunning is already cleared while TellOutcome shows its
  // messages. Should a second Run of this window begin inside this one, the count goes 1, 2, 1, 0
  // and only the outer run deletes the window.
  if (--mBusy == 0 && mDeleteAfterRun) deleteLater();
}

void ScannerFrame::StartRun() {
  // Claimed before RunChanged and before any event is processed, so the other windows' buttons are
  // disabled before a click can reach them.
  gRunning = this;
  App::Get().Analyzing() = true;
  mSetUpEnabled = false;
  for (QWidget* control : mSetUpControls) control->setEnabled(false);
  mProgAnalysis->setVisible(true);
  RunChanged();
  // The bar as the last run left it is mostly drawn already.
  mProgAnalysis->KeepDrawing();
  // Draws the disabled controls and the bar before the long work begins. A close can be handled
  // here too, which is why Run tests mClosed next.
  QCoreApplication::processEvents();
  ClearUpperVectorHalves();
}

void ScannerFrame::AnalyseAndSave(const QDateTime& runTime, ScanResult& result, Json& report, ScanReportSave& saving) {
  AppContext& app = App::Get();
  const QString& folder = (app.*mKind.historyFolder)();
  // Caught in Run and shown as the reason for the failure. It comes before the ticks are written,
  // so the settings stay unchanged in that case.
  if (folder.isEmpty() || !app.DataDriver()) throw std::runtime_error("The data folder is not open.");
  WriteDataGroupTicks(mDataGroups->Groups(), DataGroupChecks(app.Settings(), mKind.checksKey));
  // The ticks saved while the securities are collected; no event runs meanwhile.
  std::future<void> settingsSaved = app.StartSettingsSave();
  DataGroupSelection selection = CollectDataGroupSecurities(mDataGroups->Groups(), *app.DataDriver());
  // Waits for the settings to be written and rethrows a failure, which ends the run before the
  // analysis starts.
  settingsSaved.get();
  for (ScanResultModel* model : mResultModels) model->FreeRemovedRows();
  WindowScanHost host(mProgAnalysis, mClosed);
  // The result belongs to Run because TellLeftOut later reads its skipped securities and its count
  // of drawings left out; only the report and the row texts are moved out of it below.
  result = Analyse(std::move(selection.securities), host);
  if (mKind.resultsBeforeSave && !mClosed) mPages->setCurrentIndex(kResultsPage);
  // Also a run cut short by the window's close: what it gathered is kept.
  report = std::move(result.report);
  saving = StartScanReportSave(folder, runTime, report, selection.names, mKind.history,
                               std::move(result.reportRowTexts));
}

int ScannerFrame::FillResults(const Json& report, ReportFill* saved, ScanReportSave& saving) {
  mPages->setCurrentIndex(kResultsPage);
  try {
    std::unique_ptr<ReportFill> made;
    if (!saved) {
      made = NewReportFill();
      made->Fill(report);
    }
    ReportFill& fill = saved ? *saved : *made;
    // Read before ShowRows takes the fill's lists away.
    const int notShown = fill.LeftOut();
    ShowRows(fill);
    return notShown;
  } catch (...) {
    // A failed save is told first, as when the save went before the fill.
    if (saving.saved.valid()) saving.saved.get();
    // Reached when the save succeeded or none was started, so the fill's own error goes on. If get
    // threw instead, the save's error has replaced it, and the future it used up keeps WaitForSave
    // from reporting the same failure again.
    throw;
  }
}

void ScannerFrame::TellOutcome(const RunOutcome& outcome, const ScanResult& result, bool reportGiven) {
  const bool failed = !outcome.failure.isEmpty();
  // Released first, so that RestoreSetUp and RunChanged below find no run in progress and enable
  // the buttons again.
  gRunning = nullptr;
  App::Get().Analyzing() = false;
  // A run that failed shows no rows; a report that could not be saved leaves them shown.
  if (failed && outcome.filled) ClearResults();
  if (failed && !mClosed) RestoreSetUp();
  RunChanged();
  if (failed) {
    // The wording depends on whether a report was shown or an analysis made. A failed run tells
    // this one reason and returns, so a save failure or items left out aren't added to it.
    const QString what = reportGiven ? QStringLiteral("The saved report could not be shown.")
                                     : QStringLiteral("The analysis could not be completed.");
    Platform::Ui::Show(Platform::MessageIcon::Stop, mKind.title, what + QStringLiteral("\n") + outcome.failure);
    return;
  }
  if (!outcome.saveFailure.isEmpty())
    Platform::Ui::Show(Platform::MessageIcon::Stop, mKind.title,
                       QStringLiteral("The analysis could not be completed.\n") + outcome.saveFailure);
  TellLeftOut(result, outcome.notShown);
}

void ScannerFrame::FreeLater(Json&& report) {
  // A report shown from the history was read into its fill, leaving this one null, so no thread is
  // started for it.
  if (report.is_null()) return;
  // Assigning to a thread that is still joinable would end the program.
  if (mFreeing.joinable()) mFreeing.join();
  try {
    // The report is moved into the closure, so the thread touches nothing of the window. If the
    // thread can't be started, the closure is destroyed with the report in it.
    mFreeing = std::thread([report = std::move(report)]() mutable {
      // Each row's members first: an object freed whole first moves them aside.
      if (report.is_array())
        for (Json& item : report)
          if (item.is_object()) item.get_ref<Json::object_t&>().clear();
      report = Json();
    });
  } catch (const std::system_error&) {
    // No thread to be had: freed here.
  }
}

// Collects up to three paragraphs into one message and shows none when nothing was left out.
void ScannerFrame::TellLeftOut(const ScanResult& result, int itemsNotShown) const {
  QStringList paragraphs;
  const auto skipped = static_cast<int64_t>(result.skipped.size());
  if (skipped > 0) {
    QStringList symbols;
    for (int64_t i = 0; i < std::min<int64_t>(skipped, kNamesShown); ++i)
      symbols.push_back(Platform::CutForBox(result.skipped[static_cast<size_t>(i)].symbol));
    QString names = symbols.join(QStringLiteral(", "));
    // With 7 skipped, five symbols are listed and then "and 2 more"; with exactly 5, all are
    // listed and nothing is added.
    if (skipped > kNamesShown) names += QStringLiteral(" and %1 more").arg(skipped - kNamesShown);
    // Both values go into one arg call, which fills the places in a single pass, so a percent sign
    // in a symbol isn't taken for a place to fill.
    paragraphs.push_back(Counted(skipped, "security", "securities") +
                         QStringLiteral(" could not be read or analysed and %1 not in the report: %2.")
                             .arg(QString::fromLatin1(skipped == 1 ? "is" : "are"), names));
  }
  if (result.drawingsLeftOut > 0) {
    paragraphs.push_back(Counted(result.drawingsLeftOut, "drawing file or item", "drawing files or items") +
                         QStringLiteral(" could not be read; the securities were analysed without them."));
  }
  if (itemsNotShown > 0) {
    paragraphs.push_back(Counted(itemsNotShown, "item", "items") +
                         QStringLiteral(" of the report could not be shown: they are no report rows or lack a "
                                        "value that the results show."));
  }
  if (!paragraphs.isEmpty())
    Platform::Ui::Show(Platform::MessageIcon::Caution, mKind.title, paragraphs.join(QStringLiteral("\n\n")));
}

// Gives 0 for anything that isn't a usable id: a row tag that is no object, a missing member,
// text, a fraction, zero or a negative number. Callers therefore test for at least 1.
int64_t ScannerFrame::ResultSecurityId(const Json& rowTag) {
  if (!rowTag.is_object()) return 0;
  const auto it = rowTag.find("securityid");
  if (it == rowTag.end() || !it->is_number_integer()) return 0;
  // The JSON library counts unsigned values as integers too, and one above the signed maximum
  // would turn negative when converted: 9223372036854775808 gives 0 here, while 42 passes.
  if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return 0;
  const auto id = it->get<int64_t>();
  return id >= 1 ? id : 0;
}

void ScannerFrame::ChartResultRow(const Json& rowTag, int periodRow) {
  const int64_t id = ResultSecurityId(rowTag);
  // The main window's function may be unset, and calling an empty one would throw.
  if (id >= 1 && MainWindow.SetChartSecurity) MainWindow.SetChartSecurity(id, periodRow);
}

// The result-row menu.

namespace {

// The selected row of a result list and its model, when a row is selected.
ScanResultModel* SelectedResult(const QTreeView* list, int& row) {
  // The cast gives null for a list with another kind of model. The row is written even when null
  // is returned, so callers must test the model before using it.
  auto* model = list ? qobject_cast<ScanResultModel*>(list->model()) : nullptr;
  row = ScannerFrame::SelectedRow(list);
  return model && row >= 0 && row < model->Count() ? model : nullptr;
}

}  // namespace

void ScannerFrame::ShowResultMenu(QTreeView* list, const QPoint& pos) {
  QMenu menu(list);
  ResultList_ConstructContextualMenu(list, &menu, pos.x(), pos.y());
  // The menu's contents decide whether it is shown; the handler's return value isn't used. With no
  // row selected nothing is added and no menu appears.
  if (menu.isEmpty()) return;
  // The position is relative to the list's viewport, not its frame, so it is mapped from there. A
  // menu dismissed without a choice gives null.
  if (QAction* chosen = menu.exec(list->viewport()->mapToGlobal(pos))) ResultList_ContextualMenuAction(list, chosen);
}

bool ScannerFrame::ResultList_ConstructContextualMenu(QTreeView* list, QMenu* base, int64_t, int64_t) {
  int row = -1;
  // The position is ignored: the menu acts on the selected row, not on whatever lies under the
  // pointer.
  if (!SelectedResult(list, row)) return false;
  QMenu* add = AddWatchlistSubmenu(base);
  // With no watchlist to offer, the entry stays visible but disabled.
  add->menuAction()->setEnabled(!add->isEmpty());
  return false;
}

bool ScannerFrame::ResultList_ContextualMenuAction(QTreeView* list, QAction* chosen) {
  if (!IsWatchlistItem(chosen)) return false;
  int row = -1;
  // Looked up again rather than kept from when the menu was built, since events ran while it was
  // open and the selection may have changed.
  const ScanResultModel* model = SelectedResult(list, row);
  const WatchlistPtr target = ChosenWatchlist(chosen);
  if (!model || !target) return false;
  // The row shown is turned into its stored row by the model, so the id is right even after
  // sorting or dragging.
  const int64_t id = ResultSecurityId(model->RowTag(row));
  if (id >= 1 && MainWindow.AddToWatchlist) MainWindow.AddToWatchlist(target, id);
  return false;
}

}  // namespace Quorvant
