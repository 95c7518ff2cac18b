// The two tool bars beside the chart and their shared delayed tooltip: the scanner bar
// on the left runs the window's commands, the drawing-tool bar on the right arms the
// chart's drawing tools and shows which one is armed.
#include <QToolTip>
#include <QTimer>
#include <QWidget>

#include "platform/pictures.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "main/window_main.h"

namespace Quorvant {

namespace {

struct BarButton {
  PicturePtr (*picture)();
  const char* tip;
};

const BarButton kToolbarButtons[] = {
    {imgUpdateData,
     "Update Data - It is required that you update your data daily to make use of the charts and built-in analysis "
     "tools."},
    {imgSpotlight,
     "Spotlight - Quickly shortlist potential investment opportunities in your preferred exchanges (based on RQC1, "
     "RQC2 and Rudiruzirir signals)."},
    {imgVoderovIzavar,
     "Voderov Izavar - Summarise and analyse a variety of indicators and technical signals in selected exchanges."},
    {imgTrendTriggers,
     "Trend Triggers - Search for daily, weekly, and monthly trendline breaks, based on the configured trendlines on "
     "your charts."},
    {imgSwing, "Swing Moves - Calculate percentage swing moves during bear and bull market cycles."},
    {imgFeedback,
     "Feedback - Please use the feedback if you need any assistance, or have suggestions for the program."},
};

const BarButton kControlbarButtons[] = {
    {imgTLine,
     "Diagonal Trendline - Draw trendlines on the chart that will trigger alerts when running the Trend Triggers "
     "tool."},
    {imgHTLine,
     "Horizontal Trendline - Draw horizontal support and resistance lines on the chart that will trigger alerts when "
     "running the Trend Triggers tool."},
    {imgGRuler, "Gain Ruler - Measure movements on the chart."},
    {imgNotes, "Note - Add notes to the chart."},
    {imgCrosshair, "Crosshairs - Activate and deactive the crosshairs when moving your mouse across the chart."},
};

// A bar of square buttons, the first at row 9, one every size + 10 rows. A row counts as
// over a button from its top row to size rows below it, both included.
struct BarLayout {
  int size;
  int count;
  int Top(int k) const { return 9 + (size + 10) * k; }
  int ButtonAt(int64_t y) const {
    for (int k = 0; k < count; ++k) {
      if (y >= Top(k) && y <= Top(k) + size) return k;
    }
    return -1;
  }
};

constexpr BarLayout kToolbar{50, 6};
constexpr BarLayout kControlbar{40, 5};

const QColor kHighlight(0, 170, 0, 102);

void PaintBar(QWidget* canvas, Graphics& g, const BarLayout& bar, const BarButton* buttons,
              const std::function<bool(int)>& highlighted) {
  g.SetColor(QColor(0, 0, 0, 0));
  g.FillRect(0, 0, canvas->width(), canvas->height());
  for (int k = 0; k < bar.count; ++k) {
    const int top = bar.Top(k);
    if (highlighted(k)) {
      g.SetColor(kHighlight);
      g.FillRect(0, top, bar.size, bar.size);
    }
    if (PicturePtr picture = buttons[k].picture()) g.DrawPicture(*picture, 0, top);
  }
}

// Text widths of the drawing-tool bar's tooltips, measured at size 12 in the default font.
Graphics& MeasuringGraphics() {
  static Graphics measure(1, 1);
  return measure;
}

}  // namespace

void WindowMain::RequestTooltip(const QString& text, int64_t x, int64_t y) {
  mTmrTooltip->stop();
  TooltipString = text;
  TooltipX = x;
  TooltipY = y;
  mTmrTooltip->start();
}

void WindowMain::CancelTooltip() {
  mTmrTooltip->stop();
  QToolTip::hideText();
}

QPoint WindowMain::TooltipScreenPoint() const {
  return mContent->mapToGlobal(QPoint(0, 0)) + QPoint(static_cast<int>(TooltipX), static_cast<int>(TooltipY - 50));
}

void WindowMain::tmrTooltip_Action(QTimer* timer) {
  if (!TooltipString.isEmpty()) {
    QToolTip::showText(TooltipScreenPoint(), TooltipString);
    TooltipString.clear();
  }
  timer->stop();
}

// --- Scanner tool bar --------------------------------------------------------------

void WindowMain::canToolbar_Paint(QWidget* canvas, Graphics& g, const std::vector<QRect>&) {
  const int hovered = kToolbar.ButtonAt(tbY);
  PaintBar(canvas, g, kToolbar, kToolbarButtons, [hovered](int k) { return k == hovered; });
}

void WindowMain::canToolbar_MouseMove(QWidget* canvas, int64_t x, int64_t y) {
  const int k = kToolbar.ButtonAt(y);
  if (k >= 0) {
    RequestTooltip(QString::fromUtf8(kToolbarButtons[k].tip), canvas->x() + canvas->width() + 10,
                   canvas->y() + kToolbar.Top(k) + 50);
  } else {
    CancelTooltip();
  }
  tbX = x;
  tbY = y;
  canvas->update();
}

void WindowMain::canToolbar_MouseExit(QWidget* canvas) {
  CancelTooltip();
  tbX = 0;
  tbY = 0;
  canvas->update();
}

// A press takes its own position: after the pointer left the bar (a window that a command
// opened came over it), a press without a move in between still names its button.
bool WindowMain::canToolbar_MouseDown(QWidget* canvas, int64_t x, int64_t y) {
  tbX = x;
  tbY = y;
  canvas->update();
  return true;
}

void WindowMain::canToolbar_MouseUp(QWidget*, int64_t, int64_t) {
  switch (kToolbar.ButtonAt(tbY)) {
    case 0: actionUpdateData(); break;
    case 1: actionSpotlight(); break;
    case 2: actionVoderovIzavar(); break;
    case 3: actionTrendTriggers(); break;
    case 4: actionSwingMoves(); break;
    case 5: actionFeedback(); break;
    default: break;
  }
}

// --- Drawing-tool bar --------------------------------------------------------------

void WindowMain::canControlbar_Paint(QWidget* canvas, Graphics& g, const std::vector<QRect>&) {
  const int hovered = kControlbar.ButtonAt(cbY);
  QuorvantChart* chart = mChartMain;
  PaintBar(canvas, g, kControlbar, kControlbarButtons, [hovered, chart](int k) {
    if (k == hovered) return true;
    switch (k) {
      case 0: return chart->AddingTrendline;
      case 1: return chart->AddingHTrendline;
      case 2: return chart->AddingGainRuler;
      case 3: return chart->AddingNote;
      default: return chart->CrosshairVisible();
    }
  });
}

void WindowMain::canControlbar_MouseMove(QWidget* canvas, int64_t x, int64_t y) {
  Graphics& measure = MeasuringGraphics();
  measure.SetFontSize(12);
  const int k = kControlbar.ButtonAt(y);
  if (k >= 0) {
    const QString text = QString::fromUtf8(kControlbarButtons[k].tip);
    const auto width = static_cast<int64_t>(measure.TextWidth(text));
    RequestTooltip(text, canvas->x() - width - 10, canvas->y() + kControlbar.Top(k) + 50);
  } else {
    CancelTooltip();
  }
  cbX = x;
  cbY = y;
  canvas->update();
}

void WindowMain::canControlbar_MouseExit(QWidget* canvas) {
  CancelTooltip();
  cbX = 0;
  cbY = 0;
  canvas->update();
}

bool WindowMain::canControlbar_MouseDown(QWidget* canvas, int64_t x, int64_t y) {
  cbX = x;
  cbY = y;
  canvas->update();
  return true;
}

void WindowMain::canControlbar_MouseUp(QWidget* canvas, int64_t, int64_t) {
  switch (kControlbar.ButtonAt(cbY)) {
    case 0: mChartMain->AddTrendLine(false); break;
    case 1: mChartMain->AddTrendLine(true); break;
    case 2: mChartMain->AddGainRuler(); break;
    case 3: mChartMain->AddText(false); break;
    case 4: mChartMain->SetCrosshairVisible(!mChartMain->CrosshairVisible()); break;
    default: break;
  }
  canvas->update();
}

void WindowMain::chartMain_AddedTrendline(QuorvantChart*) { mCanControlbar->update(); }
void WindowMain::chartMain_AddedGainRuler(QuorvantChart*) { mCanControlbar->update(); }
void WindowMain::chartMain_AddedNote(QuorvantChart*) { mCanControlbar->update(); }
void WindowMain::chartMain_CrosshairSwitched(QuorvantChart*) { mCanControlbar->update(); }

}  // namespace Quorvant
