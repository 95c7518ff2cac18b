/*
 * Builds the chart widget with its child controls and holds its basic state: first opening, period
 * row, layer visibility and repaint requests. Changes do not draw; they store a value and call
 * Repaint, which notes what is spoiled and schedules a canvas update. The spoiled bits decide
 * whether the next paint may reuse the kept picture of the panes or must draw them anew.
 */
#include "chart/quorvant_chart.h"

#include <QComboBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>

#include "kit/anchors.h"
#include "app/app.h"
#include "chart/chart_canvas.h"

using Quorvant::Anchors;

// The application's default template must exist before a chart is built, as it is dereferenced
// here.
QuorvantChart::QuorvantChart(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  resize(kDesignWidth, kDesignHeight);
  CreateControls();
  // A layout of its own: changing the chart's panes never changes the default template.
  mChartItems = Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate());
}

QuorvantChart::~QuorvantChart() = default;

// Rectangles are given for the design size, and the anchors say which edges each control follows.
// Handlers are connected last, so setting the start values runs none of them.
void QuorvantChart::CreateControls() {
  mAnchors = new Anchors(this, QSize(kDesignWidth, kDesignHeight));

  mCanChart = new ChartCanvas(this, this);
  mCanChart->setObjectName("canChart");
  mAnchors->Add(mCanChart, QRect(0, 0, 374, 271), Anchors::AllEdges);

  mCmdZoomIn = new QPushButton(QStringLiteral("+"), this);
  mCmdZoomIn->setObjectName("cmdZoomIn");
  mCmdZoomIn->setAutoDefault(false);
  mAnchors->Add(mCmdZoomIn, QRect(338, 274, 36, 24), Anchors::Right | Anchors::Bottom);

  mCmdZoomOut = new QPushButton(QStringLiteral("-"), this);
  mCmdZoomOut->setObjectName("cmdZoomOut");
  mCmdZoomOut->setAutoDefault(false);
  mAnchors->Add(mCmdZoomOut, QRect(297, 274, 36, 24), Anchors::Right | Anchors::Bottom);

  mScrollDays = new QScrollBar(Qt::Horizontal, this);
  mScrollDays->setObjectName("scrollDays");
  mScrollDays->setRange(0, 100);
  mScrollDays->setValue(0);
  mScrollDays->setSingleStep(1);
  mScrollDays->setPageStep(20);
  // Without tracking, valueChanged comes when the dragged slider is let go, not at each step on
  // the way.
  mScrollDays->setTracking(false);
  // A scroll bar takes no focus by default; this lets the keyboard reach it.
  mScrollDays->setFocusPolicy(Qt::StrongFocus);
  mScrollDays->setEnabled(false);
  mAnchors->Add(mScrollDays, QRect(0, 272, 200, 24), Anchors::Left | Anchors::Right | Anchors::Bottom);

  mComPeriod = new QComboBox(this);
  mComPeriod->setObjectName("comPeriod");
  mComPeriod->addItems({QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly")});
  mComPeriod->setCurrentIndex(0);
  mAnchors->Add(mComPeriod, QRect(207, 274, 84, 25), Anchors::Right | Anchors::Bottom);

  setTabOrder(mCmdZoomIn, mCmdZoomOut);
  setTabOrder(mCmdZoomOut, mScrollDays);
  setTabOrder(mScrollDays, mComPeriod);

  connect(mCmdZoomIn, &QPushButton::clicked, this, [this] { cmdZoomIn_Action(mCmdZoomIn); });
  connect(mCmdZoomOut, &QPushButton::clicked, this, [this] { cmdZoomOut_Action(mCmdZoomOut); });
  connect(mScrollDays, &QScrollBar::valueChanged, this, [this] { scrollDays_ValueChanged(mScrollDays); });
  // Every choice of the user runs the handler, also one of the row already shown.
  connect(mComPeriod, &QComboBox::activated, this, [this] { comPeriod_Change(mComPeriod); });
}

void QuorvantChart::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (mOpened) return;
  // Set before the call, so a show event raised from within Event_Open cannot run it twice.
  mOpened = true;
  Event_Open();
}

void QuorvantChart::Event_Open() {
  MoveBusy = false;
  AddingTrendline = false;
  // Stored directly: no scroll-bar set-up and no repaint.
  mZoomDays = 150;
  // Zoom and layer visibility set before the first show are replaced here, so a host has to set
  // its own values after opening.
  mTrendlinesVisible = true;
  mGainRulersVisible = true;
  mNotesVisible = true;
}

void QuorvantChart::Repaint(int spoiled) {
  // Bits add up between paints: a pointer request (1) after a layout request (2) leaves 3, so the
  // panes are still drawn anew.
  mSpoiled |= spoiled;
  ++mRepaintRequests;
  // The pointer alone asks for where its layer was and where it will be, over the picture.
  if (PointerAreaRepaints()) {
    // The size is in logical pixels, as update() expects: a picture 800 pixels wide at a ratio of
    // 2 gives 400.
    const QSizeF canvas = mPanesPicture.deviceIndependentSize();
    const QRegion area = mPointerArea + PointerLayerArea(canvas.width(), canvas.height());
    mRequestedArea += area;
    mCanChart->update(area);
  } else {
    // An empty region stands for the whole canvas.
    mRequestedArea = QRegion();
    mCanChart->update();
  }
}

void QuorvantChart::Invalidate(bool) { Repaint(SpoiledAll); }

int QuorvantChart::PeriodRow() const { return mComPeriod->currentIndex(); }

void QuorvantChart::SetPeriodRow(int row) {
  // Selecting a row from code does not emit activated, so the handler is called by hand.
  mComPeriod->setCurrentIndex(row);
  comPeriod_Change(mComPeriod);
}

bool QuorvantChart::IsEventImplemented(const QString& name) const {
  const QMetaObject* meta = metaObject();
  // Starting at methodOffset leaves out inherited methods, so the name of a QWidget signal gives
  // false. Names are compared without parameters.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod method = meta->method(i);
    if (method.methodType() == QMetaMethod::Signal && QString::fromLatin1(method.name()) == name)
      return isSignalConnected(method);
  }
  return false;
}

void QuorvantChart::SetTrendlinesVisible(bool visible) {
  mTrendlinesVisible = visible;
  // The drawings are part of the panes picture, so showing or hiding them needs the panes drawn
  // anew.
  Repaint(SpoiledLayout);
}

void QuorvantChart::SetGainRulersVisible(bool visible) {
  mGainRulersVisible = visible;
  Repaint(SpoiledLayout);
}

void QuorvantChart::SetNotesVisible(bool visible) {
  mNotesVisible = visible;
  Repaint(SpoiledLayout);
}

void QuorvantChart::SetCrosshairVisible(bool visible) {
  mCrosshairVisible = visible;
  // The crosshair lies over the panes picture, which can therefore be reused.
  Repaint(SpoiledPointer);
}
