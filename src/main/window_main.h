#pragma once
// The main window: the securities list with its view popup and search field, the chart,
// the template and signal popups, the two tool bars, two timers and the window's own
// data-service client. One instance at a time, reached through WindowMain::Get(); other
// windows ask it for its controls and call its list and chart methods.
//
// The controls lie on the content area (the central widget) at their places for the
// design size of 840 x 599 and follow its edges by their anchors. Handlers keep the
// names of their control and event and are connected in _CreateControls0.
//
// Split by seam: window_main.cpp (construction, opening, chart hosting),
// window_main_form.cpp (the controls), window_main_splitter.cpp (the divider),
// window_main_list.cpp (list, view popup and search), window_main_list_menu.cpp (the
// list's context menu and its commands), window_main_sync.cpp (the data service),
// window_main_toolbars.cpp (the two tool bars and their tooltip), window_main_commands.cpp
// (menu commands and developer mode).

#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "chart_core/chart_item.h"
#include "core/security.h"
#include "main/sync_line.h"
#include "net/api_reply.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "update/update_context.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPainter;
class QTimer;
class QTreeView;
class QuorvantChart;

namespace Halvorsk {
class Socket;
}

namespace Quorvant {

class Anchors;
class AppContext;
class ScannerFrame;
class WindowUpdate;
class Graphics;
class SecurityListModel;

class WindowMain : public QMainWindow {
  Q_OBJECT

 public:
  using Json = Platform::Json;

  WindowMain();
  ~WindowMain() override;

  // The open main window; when there is none, a new one is built, shown and opened.
  static WindowMain* Get();
  // The open main window, or nullptr; never builds one.
  static WindowMain* Find();

  // Design size of the content area.
  static constexpr int kDesignWidth = 840;
  static constexpr int kDesignHeight = 599;
  // The securities list's rows read before the window first shows itself: more than any
  // screen shows at once.
  static constexpr size_t kRowsBeforeFirstPaint = 256;

  // Properties.
  bool BlockWLRefresh = false;
  int64_t cbX = 0, cbY = 0;
  bool FirstActivation = true;
  int64_t LastSyncTime = 0;
  bool Loading = false;
  int64_t PrevMouseX = 0;
  bool ResizeSymbolList = false;
  int64_t SyncState = 0;
  int64_t tbX = 0, tbY = 0;
  std::vector<WatchlistPtr> SyncWatchlistQueue;
  QString TooltipString;
  int64_t TooltipX = 0, TooltipY = 0;
  bool UpdateWindowOpen = false;

  // Control accessors.
  QTreeView* lstSecurities() const { return mLstSecurities; }
  QLineEdit* txtFilter() const { return mTxtFilter; }
  QuorvantChart* chartMain() const { return mChartMain; }
  QComboBox* comTemplate() const { return mComTemplate; }
  QLabel* lblTemplate() const { return mLblTemplate; }
  QLabel* lblSearch() const { return mLblSearch; }
  QLabel* lblSignalGenerator() const { return mLblSignalGenerator; }
  QComboBox* comSignalGenerator() const { return mComSignalGenerator; }
  QWidget* canControlbar() const { return mCanControlbar; }
  QComboBox* comWatchlists() const { return mComWatchlists; }
  QWidget* canToolbar() const { return mCanToolbar; }
  QLabel* lblView() const { return mLblView; }
  QTimer* tmrTooltip() const { return mTmrTooltip; }
  Halvorsk::Socket* APISocket() const { return mAPISocket; }
  QTimer* tmrSync() const { return mTmrSync; }

  // The content area that the controls lie on, and the list's rows.
  QWidget* Content() const { return mContent; }
  SecurityListModel* SecurityList() const { return mSecurityList; }
  // Resizes the window so that its content area has the size.
  void ResizeContent(QSize size);
  // The list's selected row, -1 for none; selecting runs lstSecurities_Change.
  int SelectedSecurityRow() const;
  void SelectSecurityRow(int row);
  // Selects a popup row so that its change handler runs once, also for the row shown.
  static void SelectPopupRow(QComboBox* popup, int row);

  // Securities list and view (window_main_list.cpp).
  virtual void lstSecurities_Change(QTreeView* list);
  virtual void txtFilter_TextChange(QLineEdit* field);
  virtual bool txtFilter_KeyDown(QLineEdit* field, const QString& key);
  virtual void comWatchlists_Change(QComboBox* popup);
  void DisplaySecurities(const QString& filter);
  void DisplaySecurity(int64_t securityId);
  void DisplayWatchlists(int64_t index);

  // The list's context menu and its commands (window_main_list_menu.cpp).
  virtual bool lstSecurities_ConstructContextualMenu(QTreeView* list, QMenu* base, int64_t x, int64_t y);
  virtual bool lstSecurities_ContextualMenuAction(QTreeView* list, QAction* chosen);
  void actionReloadSecurityData();
  void actionRenameWatchlist(const WatchlistPtr& watchlist);
  void actionSaveSecuritiesOrder();
  void actionViewSecurityData();
  // Adds a security to a user watchlist: the one routine of the list's "Add To Watchlist"
  // and of the scanners' result-row menus. Unless an entry already holds the id, the entry
  // {"securityid": id, "shares": 0} goes last, the file is written (a failed write is
  // shown; the entry stays in memory and is still sent) and the addition is sent
  // (sync_AddSecurity). With refillView the list is refilled when the popup shows a
  // watchlist of the target's name, letter case ignored. Returns whether it added.
  bool AddSecurityToWatchlist(const WatchlistPtr& target, int64_t securityId, bool refillView);

  // Chart hosting (window_main.cpp).
  virtual void chartMain_ViewSecurityData(QuorvantChart* chart);
  virtual void chartMain_ChartLayoutChanged(QuorvantChart* chart, const Quorvant::ChartItemListPtr& layout);
  virtual void chartMain_SaveTemplate(QuorvantChart* chart, const Quorvant::ChartItemListPtr& layout);
  virtual void chartMain_RemovedTemplate(QuorvantChart* chart);
  virtual void chartMain_AddedTrendline(QuorvantChart* chart);
  virtual void chartMain_AddedGainRuler(QuorvantChart* chart);
  virtual void chartMain_AddedNote(QuorvantChart* chart);
  // The chart's double-click switched the crosshair: the bar's crosshair button follows.
  virtual void chartMain_CrosshairSwitched(QuorvantChart* chart);
  virtual void comTemplate_Change(QComboBox* popup);
  virtual void comSignalGenerator_Change(QComboBox* popup);
  void DisableDeveloperMode();
  void EnableDeveloperMode();
  void DisplaySelectedSecurity();
  void LoadTemplates();
  void RefreshSelectedSecurity();
  // Charts the security of that id (unless it is charted already), then selects the
  // period row (0 daily, 1 weekly, 2 monthly) unless it is -1 or shown already.
  void SetChartSecurity(int64_t securityId, int periodRow = -1);

  // Tool bars (window_main_toolbars.cpp) and menu commands (window_main_commands.cpp).
  virtual void canControlbar_Paint(QWidget* canvas, Graphics& g, const std::vector<QRect>& areas);
  virtual void canControlbar_MouseMove(QWidget* canvas, int64_t x, int64_t y);
  virtual void canControlbar_MouseExit(QWidget* canvas);
  virtual bool canControlbar_MouseDown(QWidget* canvas, int64_t x, int64_t y);
  virtual void canControlbar_MouseUp(QWidget* canvas, int64_t x, int64_t y);
  virtual void canToolbar_Paint(QWidget* canvas, Graphics& g, const std::vector<QRect>& areas);
  virtual void canToolbar_MouseMove(QWidget* canvas, int64_t x, int64_t y);
  virtual void canToolbar_MouseExit(QWidget* canvas);
  virtual bool canToolbar_MouseDown(QWidget* canvas, int64_t x, int64_t y);
  virtual void canToolbar_MouseUp(QWidget* canvas, int64_t x, int64_t y);
  virtual void tmrTooltip_Action(QTimer* timer);
  void AddMenuHandlers();
  bool _DataNewWatchlist_Action();
  bool _DataUpdate_Action();
  bool _HelpAbout_Action();
  bool _HelpDeveloperMode_Action();
  bool _HelpGettingStarted_Action();
  bool _HelpReleaseNotes_Action();
  bool _HelpUpdate_Action();
  bool _IndicatorsHTrendline_Action();
  bool _IndicatorsMovingAverage_Action();
  bool _IndicatorsTrendLine_Action();
  bool _ToolsDeveloperOptions_Action();
  bool _ToolsOptions_Action();
  bool _ToolsSwingMoves_Action();
  bool _ToolsTrendTriggers_Action();
  bool _ToolsVoderovIzavar_Action();
  // Where the pending tooltip is shown on the screen.
  QPoint TooltipScreenPoint() const;
  void actionFeedback();
  void actionGettingStarted();
  void actionNewWatchlist();
  void actionSpotlight();
  void actionSwingMoves();
  void actionTrendTriggers();
  void actionUpdateData();
  void actionVoderovIzavar();
  void ShowAnnouncements();
  // Hands a scanner window this window's hooks and shows it in front.
  void ShowScanner(ScannerFrame* scanner);

  // The data service (window_main_sync.cpp): the watchlist synchronisation. Requests go
  // out one at a time (SyncLine); SyncState names the one in flight.
  virtual void APISocket_Response(Halvorsk::Socket* socket, const Halvorsk::ApiReply& reply);
  virtual void APISocket_Error(Halvorsk::Socket* socket, const QString& message);
  virtual void tmrSync_Action(QTimer* timer);
  // Signs in with the stored details; the window's opening calls it once.
  void SyncWatchlists();
  void sync_CreateNext();
  void sync_ListWatchlists();
  void sync_QueueWatchlists();
  // The single changes, for whoever changed and saved a user watchlist: each takes the
  // watchlist's current WatchlistID and goes out in line after the request in flight. A
  // watchlist the service does not know yet (id below 1) sends nothing: its creation at
  // the next listing carries it whole.
  // The entry added, a WatchlistEntry's object ({"securityid", "shares"}).
  void sync_AddSecurity(int64_t watchlistId, const Json& entry);
  void sync_RemoveSecurity(int64_t watchlistId, int64_t securityId);
  // The new name as saved (trimmed).
  void sync_RenameWatchlist(int64_t watchlistId, const QString& name);
  // After the user confirmed, whether or not the file is gone yet.
  void sync_DeleteWatchlist(int64_t watchlistId);
  // The watchlist's server form (Watchlist::JSON()), its entries in their new order.
  void sync_OverwriteWatchlist(Json watchlist);
  // After Data > Delete Watchlist has deleted a watchlist and reloaded the others: when it
  // was the one whose creation is out, the reply deletes the service's new copy.
  void NoteWatchlistDeleted();
  // A request in flight or waiting, or a next step scheduled: the synchronisation is busy.
  bool SyncBusy() const;

  // Window events.
  void Event_Open();
  void Event_Activate();
  bool Event_MouseDown(int64_t x, int64_t y);
  void Event_MouseDrag(int64_t x, int64_t y);
  void Event_MouseMove(int64_t x, int64_t y);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();
  void ShowListContextMenu(const QPoint& pos);
  // What the Update Data window asks of this window.
  UpdateMainWindow UpdateHooks();
  // The Update Data window on this window's service, with its hooks set.
  WindowUpdate* UpdateWindow();
  bool InSplitterBand(int64_t x) const;
  // The delayed tooltip of the tool bars: requested anew at every move over a button.
  void RequestTooltip(const QString& text, int64_t x, int64_t y);
  void CancelTooltip();
  // Selects "Candlesticks", else the first template, when no template is selected and the
  // panes are not a layout the user keeps in chartlayout.dat (a first start, or a file that
  // held no panes): a layout built by hand stays when another security is charted.
  void ChooseDefaultTemplate();
  // A popup's handler saving the choice: told as SaveReported tells, but while the opening
  // applies the stored or default choices, which the user did not make in this run, as
  // SaveUnasked tells.
  bool SaveChoice(void (AppContext::*writer)(), const QString& note);
  // Reads the security and charts it when it has bars; the chart is emptied first.
  void LoadChartSecurity(int64_t securityId);
  // The security with all its bars and series; nothing, after a message naming it and the
  // reason, when its price file cannot be read. One command tells of one security once
  // (the commands that read it again in one go stay quiet): mToldUnreadable holds it until
  // a read succeeds or a user command starts anew.
  SecurityPtr ReadSecurity(int64_t securityId);
  // The template row that the settings name: by "templatename", else by "templateindex".
  int StoredTemplateRow() const;
  // The synchronisation's reply handling (window_main_sync.cpp).
  void HandleSyncReply(const Halvorsk::ApiReply& reply);
  void HandleListingReply(const Halvorsk::ApiReply& reply);
  void HandleCreationReply(const Halvorsk::ApiReply& reply);
  void HandlePollReply(const Halvorsk::ApiReply& reply);
  // Runs the step once, 100 ms later.
  void DeferSyncStep(void (WindowMain::*step)());
  // Shown after the reply's handling; a box is never stacked on an open one.
  void QueueSyncBox(Platform::MessageIcon icon, const QString& title, const QString& text);
  // The "Watchlist Synchronisation" box, once per run for each text.
  void TellSyncOnce(const QString& text);
  void ShowSyncBox();

  bool mClosed = false;
  // While a pane change resets the template popup: where its handler puts a failed save,
  // for the change's one box.
  std::vector<WholeFile::WriteFailure>* mPaneChangeFailures = nullptr;
  // While the opening selects the stored rows of the popups.
  bool mOpening = false;
  // Whether the window has painted once.
  bool mPainted = false;
  int64_t mToldUnreadable = 0;
  bool mSplitterDragging = false;  // a press on the content area answered true
  QWidget* mContent = nullptr;
  Anchors* mAnchors = nullptr;
  SecurityListModel* mSecurityList = nullptr;

  QTreeView* mLstSecurities = nullptr;
  QLineEdit* mTxtFilter = nullptr;
  QuorvantChart* mChartMain = nullptr;
  QComboBox* mComTemplate = nullptr;
  QLabel* mLblTemplate = nullptr;
  QLabel* mLblSearch = nullptr;
  QLabel* mLblSignalGenerator = nullptr;
  QComboBox* mComSignalGenerator = nullptr;
  QWidget* mCanControlbar = nullptr;
  QComboBox* mComWatchlists = nullptr;
  QWidget* mCanToolbar = nullptr;
  QLabel* mLblView = nullptr;
  QTimer* mTmrTooltip = nullptr;
  Halvorsk::Socket* mAPISocket = nullptr;
  QTimer* mTmrSync = nullptr;

  SyncLine mSyncLine;
  // The watchlist of the creation request asked for last, its TempID and its server form
  // as sent. Deleted: the user deleted it since.
  struct PendingCreation {
    WatchlistPtr list;
    int64_t tempId = 0;
    Json request;
    bool deleted = false;
  };
  std::optional<PendingCreation> mCreating;
  int mSyncStepsDeferred = 0;
  bool mSyncBoxOpen = false;
  std::optional<Platform::MessageRequest> mSyncBox;  // to show once the handling is done
  QSet<QString> mSyncTold;
};

}  // namespace Quorvant
