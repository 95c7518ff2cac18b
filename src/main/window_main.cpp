// Construction, the global instance, the opening and first activation, and the chart
// hosting that the opening relies on (templates, signal generator, developer mode and
// the selected security).
#include "kit/file_error_box.h"
#include "main/window_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "kit/anchors.h"
#include "app/app.h"
#include "app/delete_watchlist_item.h"
#include "app/main_menu_bar.h"
#include "chart/dialogs/template_popup.h"
#include "chart/dialogs/window_template.h"
#include "chart/quorvant_chart.h"
#include "main/security_list_model.h"
#include "main/view_row_tag.h"
#include "net/socket.h"
#include "platform/display_text.h"
#include "platform/ui.h"
#include "scan/windows/scanner_frame.h"
#include "store/data_driver.h"
#include "store/price_file.h"
#include "store/whole_file.h"

namespace Quorvant {

// The steps build on each other: Layout makes the content area that CreateControls hands to the
// anchors and the controls, and it sets the menu bar before AddMenuHandlers runs.
WindowMain::WindowMain() {
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
  AddMenuHandlers();
  // One handler serves the whole application, and it captures this window. The service is told
  // first, then a creation still in flight is marked, and the popup is refilled last, asking for
  // the index it shows now.
  DeleteWatchlistItem::Deleted() = [this](int64_t serviceId) {
    sync_DeleteWatchlist(serviceId);
    NoteWatchlistDeleted();
    DisplayWatchlists(mComWatchlists->currentIndex());
  };
}

// The handler set by the constructor holds a pointer to this window, so it must go before the
// window does; a later deletion would otherwise call into freed memory.
WindowMain::~WindowMain() {
  DeleteWatchlistItem::Deleted() = nullptr;
}

// With WA_DeleteOnClose a closed window stays among the top-level widgets until the event loop
// deletes it. Checking mClosed keeps callers from being handed such a window.
WindowMain* WindowMain::Find() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* window = qobject_cast<WindowMain*>(widget);
    if (window && !window->mClosed) return window;
  }
  return nullptr;
}

WindowMain* WindowMain::Get() {
  if (WindowMain* open = Find()) return open;
  auto* window = new WindowMain();
  // Shown first, so that the members' own open steps have run and the opening finds
  // this window as the open one.
  window->show();
  window->Event_Open();
  return window;
}

void WindowMain::Layout() {
  setMenuBar(MainMenuBar::Get());
  mContent = new QWidget(this);
  mContent->setObjectName(QStringLiteral("Content"));
  mContent->resize(kDesignWidth, kDesignHeight);
  // Without tracking, Qt sends moves only while a button is held, and the button-free branch in
  // eventFilter would not run for this widget.
  mContent->setMouseTracking(true);
  mContent->installEventFilter(this);
  setCentralWidget(mContent);
  // The menu bar takes its height from the window, so its hint is added to leave the content area
  // at its design height of 599.
  resize(kDesignWidth, kDesignHeight + menuBar()->sizeHint().height());
  setMinimumSize(840, 600);
  setMaximumSize(32000, 32000);
  // Setting flags hides a widget that is already visible, so this has to stay ahead of the show()
  // in Get.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Halvorsk Quorvant"));
}

void WindowMain::CreateControls() {
  mAnchors = new Anchors(mContent, QSize(kDesignWidth, kDesignHeight));
  _CreateControls0();
}

// The window's size less the content's is what the menu bar and other surroundings take. With a
// window of 840 x 621 around a content of 840 x 599, asking for 1000 x 700 resizes the window to
// 1000 x 722. The second pass measures again, as that difference can change with the width, for
// instance when a menu bar wraps. Pending events are processed inside the call, so other handlers
// may run before it returns.
void WindowMain::ResizeContent(QSize size) {
  for (int pass = 0; pass < 2; ++pass) {
    resize(size + (this->size() - mContent->size()));
    if (layout()) layout()->activate();
    QCoreApplication::processEvents();
  }
}

// Runs the popups' own handlers to apply the stored choices, with mOpening set so that SaveChoice
// treats a failed save as one the user did not ask for. Both flags are cleared before the
// synchronisation starts.
void WindowMain::Event_Open() {
  Loading = true;
  mOpening = true;
  setWindowTitle(QStringLiteral("Halvorsk Quorvant v%1.%2.%3")
                     .arg(AppContext::MajorVersion())
                     .arg(AppContext::MinorVersion())
                     .arg(AppContext::BugVersion()));
  showMaximized();
  DisplayWatchlists(-1);
  if (App::Get().Settings().LookupBool("devmode", false)) {
    EnableDeveloperMode();
  } else {
    DisableDeveloperMode();
  }
  // The popup must be filled before StoredTemplateRow, which looks the template up among its rows.
  LoadTemplates();
  // The kept layout goes in first. A stored template found in the popup then replaces it through
  // comTemplate_Change; with no such row the kept layout stands.
  mChartMain->SetChartItems(App::Get().ChartLayout());
  const int templateRow = StoredTemplateRow();
  if (templateRow >= 0) SelectPopupRow(mComTemplate, templateRow);
  // The order is that of the popup's rows and must match the array in comSignalGenerator_Change,
  // which turns the row back into a name.
  static const char* generators[] = {"none", "rqc1", "rqc2", "macd", "powersignals", "powersignals2"};
  const std::string generator =
      App::Get().Settings().LookupText("signalgenerator", QStringLiteral("powersignals")).toStdString();
  int row = 0;
  // The search starts at 1, so "none" and any unknown name both end at row 0, while "macd" gives
  // row 3. The handler run below then writes the name of that row back to the settings.
  for (int i = 1; i < 6; ++i) {
    if (generator == generators[i]) row = i;
  }
  SelectPopupRow(mComSignalGenerator, row);
  DisplaySecurities(QString());
  Loading = false;
  mOpening = false;
  SyncWatchlists();
  actionGettingStarted();
}

// A stored name decides alone: when it is empty or no row carries it, the answer is -1 and the
// index is not consulted. The index counts only for settings that have no name, since row 4 may be
// another template once one has been removed.
int WindowMain::StoredTemplateRow() const {
  const Platform::Settings& settings = App::Get().Settings();
  if (settings.Has("templatename")) {
    const QString name = settings.LookupText("templatename", QString());
    const std::vector<int> rows = name.isEmpty() ? std::vector<int>() : TemplatePopup::RowsNamed(mComTemplate, name);
    return rows.empty() ? -1 : rows.front();
  }
  const int64_t index = settings.LookupInt("templateindex", -1);
  // The range is checked on the 64-bit value, before the cast could cut it.
  return index >= 0 && index < mComTemplate->count() ? static_cast<int>(index) : -1;
}

void WindowMain::Event_Activate() {
  if (!FirstActivation) return;
  FirstActivation = false;
  // The client is the main window's from its creation on; this keeps it so.
  mAPISocket->SetFromMain(true);
}

bool WindowMain::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Event_Activate();
  // The price folder's clean-up, put off by the start, and the rest of the list's rows,
  // once the window has shown itself.
  if (event->type() == QEvent::Paint && !mPainted) {
    // Set before the timers are queued, so later paints do not queue them again. A zero timer
    // fires only once control is back in the event loop, after this paint.
    mPainted = true;
    QTimer::singleShot(0, [] { WholeFile::StartLaterCleanUp(); });
    // The model is the timer's receiver, so Qt drops the call if the model is destroyed first.
    QTimer::singleShot(0, mSecurityList, &SecurityListModel::ReadWholeListing);
  }
  return QMainWindow::event(event);
}

void WindowMain::closeEvent(QCloseEvent* event) {
  // Marked before the scanners close, so that Find no longer returns this window to code that runs
  // meanwhile.
  mClosed = true;
  ScannerFrame::CloseAll(this);
  QMainWindow::closeEvent(event);
}

// True swallows the event. For the search field the answer of txtFilter_KeyDown decides; Down
// reaches it as character 31 and both Enter keys as character 13, other keys as their text.
bool WindowMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mTxtFilter && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    QString text = key->text();
    if (key->key() == Qt::Key_Down) text = QString(QChar(31));
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) text = QString(QChar(13));
    return txtFilter_KeyDown(mTxtFilter, text);
  }
  if (watched == mContent) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Only a press that Event_MouseDown accepts starts a drag and is swallowed; moves with a
        // button held after any other press do nothing here.
        mSplitterDragging = Event_MouseDown(p.x(), p.y());
        return mSplitterDragging;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        if (mouse->buttons() == Qt::NoButton) {
          Event_MouseMove(p.x(), p.y());
        } else if (mSplitterDragging) {
          Event_MouseDrag(p.x(), p.y());
        }
        return false;
      }
      case QEvent::MouseButtonRelease:
        mSplitterDragging = false;
        return false;
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// QComboBox reports a change only when the index differs. With row 2 already shown, the popup
// first goes to -1 with its signals blocked, and the step back to 2 then runs the handler once.
// Asking for -1 while nothing is selected stays silent.
void WindowMain::SelectPopupRow(QComboBox* popup, int row) {
  if (popup->currentIndex() == row) {
    const QSignalBlocker blocker(popup);
    popup->setCurrentIndex(-1);
  }
  popup->setCurrentIndex(row);
}

int WindowMain::SelectedSecurityRow() const {
  const QModelIndexList rows = mLstSecurities->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list, such as -1, clears the selection. The current index may remain, which is
// why SelectedSecurityRow reads the selected rows instead.
void WindowMain::SelectSecurityRow(int row) {
  QItemSelectionModel* selection = mLstSecurities->selectionModel();
  if (row < 0 || row >= mSecurityList->Count()) {
    selection->clearSelection();
    return;
  }
  selection->setCurrentIndex(mSecurityList->index(row, 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// --- Chart hosting -----------------------------------------------------------------

void WindowMain::chartMain_ViewSecurityData(QuorvantChart*) { actionViewSecurityData(); }

void WindowMain::chartMain_ChartLayoutChanged(QuorvantChart*, const ChartItemListPtr& layout) {
  AppContext& app = App::Get();
  app.ChartLayout() = layout;
  app.ChartLayoutStored() = layout && !layout->empty();
  // The popup's reset runs its handler, which saves the settings: the change gives one box,
  // naming each file that could not be written, and no template was chosen.
  std::vector<WholeFile::WriteFailure> failures;
  if (auto failure = app.SaveFailure(&AppContext::SaveChartLayout)) failures.push_back(std::move(*failure));
  {
    // The rollback resets the member when the block ends, so the pointer to the local vector does
    // not outlive it. Within the block comTemplate_Change adds its failure here instead of showing
    // a box. If no template was selected, the handler does not run and only the layout is saved.
    const QScopedValueRollback collecting(mPaneChangeFailures, &failures);
    mComTemplate->setCurrentIndex(-1);
  }
  if (!failures.empty()) Platform::Ui::Get().Message(WriteFailuresMessage(failures));
}

void WindowMain::chartMain_SaveTemplate(QuorvantChart* chart, const ChartItemListPtr& layout) {
  // The callback lets the dialog have this window's popup refilled while it is still open.
  WindowTemplate* dialog = WindowTemplate::Get({chart, mComTemplate, [this] { LoadTemplates(); }});
  dialog->SetLayout(layout);
  dialog->exec();
}

void WindowMain::chartMain_RemovedTemplate(QuorvantChart*) { LoadTemplates(); }

// Sorts a local list by name without regard to letter case; templates whose names differ only in
// case keep the application's order between them.
void WindowMain::LoadTemplates() {
  ChartTemplateList templates = App::Get().Templates();
  std::stable_sort(templates.begin(), templates.end(),
                   [](const ChartTemplatePtr& a, const ChartTemplatePtr& b) {
                     return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
                   });
  // Emptying and filling run no change handler, so the stored "templateindex" stays.
  const QSignalBlocker blocker(mComTemplate);
  mComTemplate->clear();
  // Each row holds its own copy, so the changes comTemplate_Change makes to a picked template stay
  // out of the application's list.
  for (const ChartTemplatePtr& t : templates) TemplatePopup::AddRow(mComTemplate, CopyChartTemplate(*t));
  // QComboBox makes the first row added to an empty popup current, so the selection is cleared
  // explicitly. Callers that want a template selected must pick it afterwards.
  mComTemplate->setCurrentIndex(-1);
}

// Also runs for row -1, when a pane change resets the popup: the chart is then left alone and only
// the settings record that no template is chosen.
void WindowMain::comTemplate_Change(QComboBox* popup) {
  // A failed save leaves the chart as picked: one box for the pick.
  const QString notSaved = QStringLiteral("The chart shows the chosen template, but the choice was not saved.");
  const int row = popup->currentIndex();
  bool saved = true;
  if (row >= 0) {
    const ChartTemplatePtr chosen = TemplatePopup::RowTemplate(popup, row);
    if (chosen) {
      if (chosen->Indicators.is_null()) chosen->Indicators = Json::array();
      App::Get().ChartLayout() = chosen->Layout;
      // The chart takes its own panes and overlays: what the user adds or edits after the
      // pick stays out of the row's copy, which the next pick applies as it was saved.
      mChartMain->SetChartItems(CopyChartItems(*chosen->Layout));
      mChartMain->SetIndicators(std::make_shared<Json>(chosen->Indicators));
      App::Get().ChartLayoutStored() = chosen->Layout && !chosen->Layout->empty();
      saved = SaveChoice(&AppContext::SaveChartLayout, notSaved);
    }
  }
  // The name finds the template again when others have been added or removed since.
  App::Get().Settings().Set("templateindex", row);
  App::Get().Settings().Set("templatename", TemplatePopup::RowName(popup, row).toStdString());
  // The failed layout save has already been told, so stopping here avoids a second box for the
  // same pick. The new settings values stay in memory.
  if (!saved) return;
  if (mPaneChangeFailures) {
    if (auto failure = App::Get().SaveFailure(&AppContext::SaveSettings))
      mPaneChangeFailures->push_back(std::move(*failure));
    return;
  }
  SaveChoice(&AppContext::SaveSettings, notSaved);
}

void WindowMain::comSignalGenerator_Change(QComboBox* popup) {
  static const char* values[] = {"none", "rqc1", "rqc2", "macd", "powersignals", "powersignals2"};
  const int row = popup->currentIndex();
  // A row outside 1 to 5, including -1 for no selection, is stored as "none"; row 4 stores
  // "powersignals".
  App::Get().Settings().Set("signalgenerator", row >= 1 && row <= 5 ? values[row] : "none");
  SaveChoice(&AppContext::SaveSettings,
             QStringLiteral("The chart uses the chosen signal generator, but the choice was not saved."));
  // These steps run even after a failed save, as the note tells the user that the chart uses the
  // choice.
  mChartMain->CalculateData();
  mChartMain->RefreshRQC();
  mChartMain->Invalidate(false);
}

bool WindowMain::SaveChoice(void (AppContext::*writer)(), const QString& note) {
  return mOpening ? App::Get().SaveUnasked(writer, note) : App::Get().SaveReported(writer, note);
}

// Selecting a row runs comTemplate_Change, which charts the template and saves it. Once that
// leaves a layout with panes, ChartLayoutStored is true and later calls return at once.
void WindowMain::ChooseDefaultTemplate() {
  if (mComTemplate->currentIndex() >= 0 || App::Get().ChartLayoutStored()) return;
  const std::vector<int> candlesticks = TemplatePopup::RowsNamed(mComTemplate, QStringLiteral("Candlesticks"));
  if (!candlesticks.empty()) mComTemplate->setCurrentIndex(candlesticks.front());
  if (mComTemplate->currentIndex() < 0 && mComTemplate->count() > 0) mComTemplate->setCurrentIndex(0);
}

// Only the last unreadable id is remembered. If 7 fails twice in a row, one box appears; if 9
// fails in between, 7 is told again. Errors other than PriceFileError pass on to the caller.
SecurityPtr WindowMain::ReadSecurity(int64_t securityId) {
  try {
    SecurityPtr security = App::Get().DataDriver()->GetSecurity(securityId, false, 0);
    mToldUnreadable = 0;
    return security;
  } catch (const PriceFileError& error) {
    if (mToldUnreadable == securityId) return nullptr;
    mToldUnreadable = securityId;
    Platform::MessageRequest message;
    message.icon = Platform::MessageIcon::Stop;
    message.title = QStringLiteral("Price Data Error");
    message.text = QStringLiteral("The prices of %1 (%2) could not be read.").arg(Platform::CutForBox(error.Title), Platform::CutForBox(error.Symbol));
    message.explanation = QDir::toNativeSeparators(error.Path) + QStringLiteral(": ") + error.Reason;
    Platform::Ui::Get().Message(message);
    return nullptr;
  }
}

void WindowMain::LoadChartSecurity(int64_t securityId) {
  SecurityPtr security = ReadSecurity(securityId);
  // The chart is emptied whatever the read gave, so an unreadable security or one without bars
  // leaves no earlier prices on show under the new choice.
  mChartMain->SetSecurity(nullptr);
  if (security && !security->Close.empty()) mChartMain->SetSecurity(security);
}

void WindowMain::DisplaySelectedSecurity() {
  const int row = SelectedSecurityRow();
  if (row < 0) return;
  const int64_t id = mSecurityList->SecurityID(row);
  // A refill that selects the charted security again keeps the user's panes.
  if (mChartMain->Security() && mChartMain->Security()->ID == id) return;
  // The template comes before the security, so the panes are in place when the prices arrive.
  ChooseDefaultTemplate();
  LoadChartSecurity(id);
}

// Unlike DisplaySelectedSecurity, this reads the security again even when it is already charted,
// and it does not choose a template.
void WindowMain::RefreshSelectedSecurity() {
  const int row = SelectedSecurityRow();
  if (row < 0) return;
  LoadChartSecurity(mSecurityList->SecurityID(row));
}

void WindowMain::SetChartSecurity(int64_t securityId, int periodRow) {
  // The security first, in the chart's period; then the period, also when the store no
  // longer holds the security.
  if (!mChartMain->Security() || mChartMain->Security()->ID != securityId) {
    // Charting another security counts as a new command, so a price file already reported may be
    // reported again.
    mToldUnreadable = 0;
    // With no row selected, DisplaySelectedSecurity and RefreshSelectedSecurity return early and
    // cannot put the list's security back in place of this one.
    SelectSecurityRow(-1);
    ChooseDefaultTemplate();
    LoadChartSecurity(securityId);
  }
  if (periodRow >= 0 && periodRow != mChartMain->PeriodRow()) mChartMain->SetPeriodRow(periodRow);
}

}  // namespace Quorvant
