// The main window's fifteen members: creation in declaration order, design values,
// anchors, tab order and the 29 event wirings.
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>

#include "kit/anchors.h"
#include "kit/multi_column_list.h"
#include "chart/quorvant_chart.h"
#include "main/bar_canvas.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "quorvant_config.h"

namespace Quorvant {
namespace {

// The caller places the label through mAnchors; here it only gets its parent, name and look. Plain
// text format keeps a caption from being read as markup, and with no focus and no text interaction
// the label stays out of the tab order.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  return label;
}

}  // namespace

// Each control gets its start values first and its connections last, so filling a popup or calling
// a chart setter here does not run a handler that may use a member created further down. Keep that
// order when adding a control. Widgets are children of mContent, while the timers and the socket
// belong to the window.
void WindowMain::_CreateControls0() {
  using A = Anchors;
  QWidget* w = mContent;

  // 1. lstSecurities
  mSecurityList = new SecurityListModel();
  mLstSecurities = NewMultiColumnList(w, QStringLiteral("lstSecurities"), mSecurityList);
  // Dragging starts switched off; DisplaySecurities turns it on while a watchlist that is not a
  // System one is on view.
  mLstSecurities->setDragDropMode(QAbstractItemView::NoDragDrop);
  mLstSecurities->setDropIndicatorShown(false);
  // Without this policy Qt does not emit customContextMenuRequested, and ShowListContextMenu would
  // not be called.
  mLstSecurities->setContextMenuPolicy(Qt::CustomContextMenu);
  mLstSecurities->header()->setSectionsMovable(false);
  mLstSecurities->header()->setStretchLastSection(true);
  // The first two sections start 70 wide each, and the stretched last one takes up whatever width
  // is left.
  mLstSecurities->header()->resizeSection(0, 70);
  mLstSecurities->header()->resizeSection(1, 70);
  // The right edge is 72 + 351 = 423 and the chart starts at 435. The 12 pixels between them are
  // the divider strip that InSplitterBand tests. Only the height follows the window; the width
  // changes when the divider is dragged.
  mAnchors->Add(mLstSecurities, QRect(72, 88, 351, 491), A::Left | A::Top | A::Bottom);
  // The selection model exists because the list was created with its model. Giving the view
  // another model later would replace the selection model, and this connection would be lost with
  // the old one.
  connect(mLstSecurities->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { lstSecurities_Change(mLstSecurities); });
  connect(mLstSecurities, &QWidget::customContextMenuRequested, this, &WindowMain::ShowListContextMenu);

  // 2. txtFilter
  mTxtFilter = new QLineEdit(w);
  mTxtFilter->setObjectName(QStringLiteral("txtFilter"));
  // Same left edge and width as the list below it; Event_MouseDrag shifts both by the same amount
  // to keep them aligned.
  mAnchors->Add(mTxtFilter, QRect(72, 55, 351, 22), A::Left | A::Top);
  // textChanged is also emitted when code calls setText, so txtFilter_TextChange has to tell its
  // own side effects from typing by the Loading flag.
  connect(mTxtFilter, &QLineEdit::textChanged, this, [this] { txtFilter_TextChange(mTxtFilter); });
  mTxtFilter->installEventFilter(this);  // KeyDown

  // 3. chartMain: design values through the chart's own setters.
  mChartMain = new QuorvantChart(w);
  mChartMain->setObjectName(QStringLiteral("chartMain"));
  // All of these values are set before the connections below, so a signal sent by one of the
  // setters reaches no handler.
  mChartMain->AddingGainRuler = mChartMain->AddingHTrendline = false;
  mChartMain->AddingNote = mChartMain->AddingTrendline = false;
  mChartMain->SetCrosshairVisible(false);
  mChartMain->DataUpToDate = false;
  mChartMain->SetGainRulersVisible(false);
  mChartMain->mEndIndex = mChartMain->mStartIndex = 0;
  mChartMain->Monthly = mChartMain->Weekly = false;
  mChartMain->MoveBusy = mChartMain->MoveChart = false;
  mChartMain->SetNotesVisible(false);
  mChartMain->PointerX = mChartMain->PointerY = 0;
  mChartMain->SetTrendlinesVisible(false);
  mChartMain->SetZoomDays(0);
  // The chart takes up the window's change in both directions. It ends at 435 + 333 = 768, 12
  // pixels before the control bar at 780, which keeps its size and moves with the right edge.
  mAnchors->Add(mChartMain, QRect(435, 55, 333, 525), A::AllEdges);
  connect(mChartMain, &QuorvantChart::ViewSecurityData, this, [this] { chartMain_ViewSecurityData(mChartMain); });
  connect(mChartMain, &QuorvantChart::ChartLayoutChanged, this,
          [this](ChartItemListPtr layout) { chartMain_ChartLayoutChanged(mChartMain, layout); });
  connect(mChartMain, &QuorvantChart::SaveTemplate, this,
          [this](ChartItemListPtr layout) { chartMain_SaveTemplate(mChartMain, layout); });
  connect(mChartMain, &QuorvantChart::RemovedTemplate, this, [this] { chartMain_RemovedTemplate(mChartMain); });
  connect(mChartMain, &QuorvantChart::AddedTrendline, this, [this] { chartMain_AddedTrendline(mChartMain); });
  connect(mChartMain, &QuorvantChart::AddedGainRuler, this, [this] { chartMain_AddedGainRuler(mChartMain); });
  connect(mChartMain, &QuorvantChart::AddedNote, this, [this] { chartMain_AddedNote(mChartMain); });
  connect(mChartMain, &QuorvantChart::CrosshairSwitched, this, [this] { chartMain_CrosshairSwitched(mChartMain); });

  // 4. comTemplate
  mComTemplate = new QComboBox(w);
  mComTemplate->setObjectName(QStringLiteral("comTemplate"));
  mComTemplate->addItem(QStringLiteral("Quorvant Default"));
  mComTemplate->setCurrentIndex(0);
  mAnchors->Add(mComTemplate, QRect(435, 19, 193, 22), A::Left | A::Top);
  connect(mComTemplate, &QComboBox::currentIndexChanged, this, [this] { comTemplate_Change(mComTemplate); });

  // 5-7. labels
  mLblTemplate = MakeLabel(w, "lblTemplate", "Template:");
  // The label ends at 366 + 57 = 423, 12 pixels before its popup at 435. The others keep the same
  // gap: 60 to 72 for the search and view fields, 689 to 701 for the signals.
  mAnchors->Add(mLblTemplate, QRect(366, 21, 57, 21), A::Left | A::Top);
  mLblSearch = MakeLabel(w, "lblSearch", "Search:");
  mAnchors->Add(mLblSearch, QRect(0, 55, 60, 21), A::Left | A::Top);
  mLblSignalGenerator = MakeLabel(w, "lblSignalGenerator", "Signals:");
  mAnchors->Add(mLblSignalGenerator, QRect(640, 19, 49, 21), A::Left | A::Top);

  // 8. comSignalGenerator
  mComSignalGenerator = new QComboBox(w);
  mComSignalGenerator->setObjectName(QStringLiteral("comSignalGenerator"));
  mComSignalGenerator->addItems({QStringLiteral("None"), QStringLiteral("RQC1"), QStringLiteral("RQC2"),
                                 QStringLiteral("MACD"), QStringLiteral("Power Signal 1"),
                                 QStringLiteral("Power Signal 2")});
  // Row 0, "None", is chosen before the connect, so this start choice does not call
  // comSignalGenerator_Change.
  mComSignalGenerator->setCurrentIndex(0);
  mAnchors->Add(mComSignalGenerator, QRect(701, 19, 119, 22), A::Left | A::Top);
  connect(mComSignalGenerator, &QComboBox::currentIndexChanged, this,
          [this] { comSignalGenerator_Change(mComSignalGenerator); });

  // 9. canControlbar
  auto* controlbar = new BarCanvas(w);
  mCanControlbar = controlbar;
  controlbar->setObjectName(QStringLiteral("canControlbar"));
  mAnchors->Add(controlbar, QRect(780, 53, 40, 526), A::Top | A::Right);
  // The canvas hooks are callable members with one handler each, not signals: assigning another
  // replaces the first. MouseDown passes its handler's result back to the canvas. The lambdas hold
  // a bare this, so the window must be alive whenever the canvas calls them.
  controlbar->Paint = [this](Graphics& g, const std::vector<QRect>& areas) {
    canControlbar_Paint(mCanControlbar, g, areas);
  };
  controlbar->MouseMove = [this](int64_t x, int64_t y) { canControlbar_MouseMove(mCanControlbar, x, y); };
  controlbar->MouseExit = [this] { canControlbar_MouseExit(mCanControlbar); };
  controlbar->MouseDown = [this](int64_t x, int64_t y) { return canControlbar_MouseDown(mCanControlbar, x, y); };
  controlbar->MouseUp = [this](int64_t x, int64_t y) { canControlbar_MouseUp(mCanControlbar, x, y); };

  // 10. comWatchlists
  mComWatchlists = new QComboBox(w);
  mComWatchlists->setObjectName(QStringLiteral("comWatchlists"));
  // The popup stays empty here, with current index -1, and DisplaySecurities does nothing until
  // DisplayWatchlists has filled it and chosen a row.
  mAnchors->Add(mComWatchlists, QRect(72, 20, 282, 22), A::Left | A::Top);
  connect(mComWatchlists, &QComboBox::currentIndexChanged, this, [this] { comWatchlists_Change(mComWatchlists); });

  // 11. canToolbar
  auto* toolbar = new BarCanvas(w);
  mCanToolbar = toolbar;
  toolbar->setObjectName(QStringLiteral("canToolbar"));
  mAnchors->Add(toolbar, QRect(10, 88, 50, 490), A::Left | A::Top);
  toolbar->Paint = [this](Graphics& g, const std::vector<QRect>& areas) { canToolbar_Paint(mCanToolbar, g, areas); };
  toolbar->MouseMove = [this](int64_t x, int64_t y) { canToolbar_MouseMove(mCanToolbar, x, y); };
  toolbar->MouseExit = [this] { canToolbar_MouseExit(mCanToolbar); };
  toolbar->MouseDown = [this](int64_t x, int64_t y) { return canToolbar_MouseDown(mCanToolbar, x, y); };
  toolbar->MouseUp = [this](int64_t x, int64_t y) { canToolbar_MouseUp(mCanToolbar, x, y); };

  // 12. lblView
  mLblView = MakeLabel(w, "lblView", "View:");
  mAnchors->Add(mLblView, QRect(0, 21, 60, 21), A::Left | A::Top);

  // 13. tmrTooltip: runs from its creation until its handler switches it off.
  mTmrTooltip = new QTimer(this);
  mTmrTooltip->setObjectName(QStringLiteral("tmrTooltip"));
  mTmrTooltip->setInterval(500);
  mTmrTooltip->setSingleShot(false);
  connect(mTmrTooltip, &QTimer::timeout, this, [this] { tmrTooltip_Action(mTmrTooltip); });
  // Timeouts are delivered by the event loop, so the handler cannot run before this method has
  // gone on to create the socket and tmrSync.
  mTmrTooltip->start();

  // 14. APISocket. Marked as the main window's client from the start, so that the reply
  // to the sign-in that the opening sends is not dropped before the first activation.
  mAPISocket = new Halvorsk::Socket(this);
  mAPISocket->setObjectName(QStringLiteral("APISocket"));
  // UpdateWindow and actionFeedback read the address back from this socket, so changing it here
  // also changes where those windows connect.
  mAPISocket->SetApiUrl(QString::fromUtf8(QuorvantConfig::ApiUrl));
  mAPISocket->SetFromMain(true);
  Halvorsk::ConnectQueued(mAPISocket, this, &WindowMain::APISocket_Response, &WindowMain::APISocket_Error);

  // 15. tmrSync: off until the synchronisation switches it to repeating.
  mTmrSync = new QTimer(this);
  mTmrSync->setObjectName(QStringLiteral("tmrSync"));
  mTmrSync->setInterval(30000);
  mTmrSync->setSingleShot(false);
  // Connected but not started: whoever starts it gets a call every 30 seconds.
  connect(mTmrSync, &QTimer::timeout, this, [this] { tmrSync_Action(mTmrSync); });

  // Tab order: view, search, list, then the template and signal popups.
  setTabOrder(mComWatchlists, mTxtFilter);
  // Each call places its second widget right after its first, so the calls form a chain and must
  // stay in this order, after all five widgets exist.
  setTabOrder(mTxtFilter, mLstSecurities);
  setTabOrder(mLstSecurities, mComTemplate);
  setTabOrder(mComTemplate, mComSignalGenerator);
}

}  // namespace Quorvant
