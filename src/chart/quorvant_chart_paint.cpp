// The paint pass of the chart canvas and the parts of its frame that lie outside the
// panes: the white background, the header band, the visible bars with the horizontal
// geometry, and the crosshair, the read-out box and the stale-data badge over it all.
// The pass keeps its picture of everything below the crosshair, so a paint that only the
// pointer asked for lays that picture down, only where the pointer layer was and will be,
// and draws the pointer layer over it.
#include <QPainter>
#include <QRegion>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "platform/pictures.h"
#include "app/unhandled_error.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_core/kept_layer.h"
#include "chart_core/pane_plots.h"
#include "chart/quorvant_chart.h"
#include "platform/display_text.h"
#include "platform/number_format.h"
#include "platform/settings.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0x00000000u;
constexpr uint32_t kHeaderBand = 0x00ADD8E6u;
constexpr uint32_t kRise = 0x00007700u;
constexpr uint32_t kFall = 0x00AA0000u;
constexpr uint32_t kReadOutFill = 0x33ECDDBEu;  // 80 % opaque
constexpr double kHeaderHeight = 20;
constexpr double kTitleLeft = 20;
// Right of the label column no bar and no label is drawn.
constexpr double kRightMargin = 20;
constexpr double kBadgeTop = 32;

// A move in percent as the header shows it, with its colour. The stored number decides
// the arrow, not its one-decimal text: 0.04 reads "▲0.0%".
QString MoveText(double move, uint32_t& color) {
  if (move > 0 || move < 0) {
    color = move > 0 ? kRise : kFall;
    const QString arrow = move > 0 ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC");
    return arrow + Platform::FormatNumber(move, QStringLiteral("##########0.0")) + QLatin1Char('%');
  }
  color = kBlack;  // exactly 0, or not a number
  return QStringLiteral("0.0%");
}

}  // namespace

void QuorvantChart::canChart_Paint(ChartCanvas*, Quorvant::Graphics& g, const std::vector<QRect>& areas) {
  // A failure stops this paint only: what was drawn stays, and the report opens after the
  // paint, once while its box is open.
  mRequestedArea = QRegion();
  try {
    PaintPass(g, areas);
  } catch (...) {
    Quorvant::ReportUnhandledLater();
  }
  mSpoiled = 0;
}

void QuorvantChart::PaintPass(Quorvant::Graphics& g, const std::vector<QRect>& areas) {
  // Read before anything is drawn; only the trend-factor pane's scale depends on it.
  const bool devMode = Platform::Settings::Get().LookupBool("devmode", false);
  if (!g.Paints()) {
    // A surface that only records gets every layer drawn on it, and no picture is kept.
    mPanesValid = false;
    PaintPanesLayer(g, devMode);
    PaintPointerLayer(g);
    return;
  }
  if (!PanesPictureFits(g, devMode)) {
    const double ratio = g.DevicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(g.Width() * ratio)), static_cast<int>(std::ceil(g.Height() * ratio)));
    mPanesValid = false;
    // Opaque, so laying it down is a plain copy on any device.
    if (mPanesPicture.size() != pixels) mPanesPicture = QImage(pixels, QImage::Format_RGB32);
    mPanesPicture.setDevicePixelRatio(ratio);
    std::exception_ptr failure;
    {
      QPainter painter(&mPanesPicture);
      Quorvant::Graphics panes(&painter, g.Width(), g.Height());
      try {
        PaintPanesLayer(panes, devMode);
        mPanesValid = true;
        mPanesDevMode = devMode;
        ++mPanesPaints;
      } catch (...) {
        failure = std::current_exception();
      }
    }
    // What was drawn before a failure is shown.
    g.DrawPicture(mPanesPicture, 0, 0);
    if (failure) std::rethrow_exception(failure);
  } else if (areas.empty()) {
    g.DrawPicture(mPanesPicture, 0, 0);
  } else {
    // Only the areas asked for: the rest of the canvas still shows this picture.
    for (const QRect& area : areas) g.DrawPicturePart(mPanesPicture, area);
  }
  PaintPointerLayer(g);
  mPointerArea = PointerLayerArea(g.Width(), g.Height());
}

QRegion QuorvantChart::PointerLayerArea(double width, double height) const {
  // Whole pixels around each piece, with a pixel to spare for the painter's rounding.
  QRegion area;
  const auto add = [&area](const QRectF& r) { area += r.adjusted(-2, -2, 2, 2).toAlignedRect(); };
  if (!mView.period) return area;
  if (mView.period->LastIndex() >= 0) {
    if (mCrosshairVisible) {
      add(QRectF(0, static_cast<double>(mPointerY), width, 0));
      add(QRectF(static_cast<double>(mPointerX), 0, 0, height));
    }
    if (!mLegendStr.isEmpty()) add(ReadOutBox(width));
  }
  if (!mDataUpToDate) {
    if (const Quorvant::PicturePtr badge = Quorvant::imgDataWarning())
      add(QRectF((width - badge->width()) * 0.5, kBadgeTop, badge->width(), badge->height()));
  }
  return area;
}

bool QuorvantChart::PointerAreaRepaints() const {
  // The picture must stand for the next paint, as PanesPictureFits will find; a canvas
  // that changed its size or screen is painted whole by its window.
  return mPanesValid && (mSpoiled & ~SpoiledPointer) == 0 &&
         mPanesDevMode == Platform::Settings::Get().LookupBool("devmode", false);
}

bool QuorvantChart::PanesPictureFits(const Quorvant::Graphics& g, bool devMode) const {
  // Only a paint asked for by the pointer alone, on the surface the picture was made for.
  return mPanesValid && mSpoiled == SpoiledPointer && mPanesDevMode == devMode &&
         mPanesPicture.devicePixelRatio() == g.DevicePixelRatio() &&
         mPanesPicture.deviceIndependentSize() == QSizeF(g.Width(), g.Height());
}

void QuorvantChart::PaintPanesLayer(Quorvant::Graphics& g, bool devMode) {
  mView.dividers.clear();
  int64_t scaleWidth = 0;
  if (!(g.Paints() ? LayBackdrop(g, scaleWidth) : PaintBackdrop(g, scaleWidth))) return;
  PaintPaneStack(g, scaleWidth, devMode);
}

bool QuorvantChart::PaintBackdrop(Quorvant::Graphics& g, int64_t& scaleWidth) {
  g.SetColor(kWhite);
  g.FillRect(0, 0, g.Width(), g.Height());
  if (!mView.period) return false;
  PaintHeader(g);
  if (mView.period->LastIndex() < 0) return false;
  scaleWidth = PaintGeometry(g);
  // A canvas too narrow for one bar slot shows no timeline and no panes.
  if (!mView.HasBars()) return false;
  Quorvant::PanePaint::printTimeline(g, mView, scaleWidth);
  return true;
}

bool QuorvantChart::LayBackdrop(Quorvant::Graphics& g, int64_t& scaleWidth) {
  if (!mView.period || mView.period->LastIndex() < 0) return PaintBackdrop(g, scaleWidth);
  // The geometry as PaintBackdrop finds it, in the header's font.
  Quorvant::Graphics measure(g.Width(), g.Height());
  measure.SetFontSize(16);
  measure.SetFontName(QStringLiteral("Courier New"));
  scaleWidth = PaintGeometry(measure);
  if (!mView.HasBars()) return PaintBackdrop(g, scaleWidth);
  // Everything the header and the timeline show.
  const Quorvant::Security& s = *mView.period;
  Quorvant::LayerKey key;
  key.Add(g.Width()).Add(g.Height()).Add(s.Title).Add(s.Symbol);
  key.Add(s.DayMove).Add(s.WeekMove).Add(s.MonthMove).Add(s.YearMove);
  key.Add(mView.startIndex).Add(mView.endIndex).Add(mView.dayWidth);
  const auto dates = static_cast<int64_t>(s.Date.size());
  const int64_t from = std::clamp<int64_t>(mView.startIndex - 1, 0, dates);
  const int64_t to = std::clamp<int64_t>(mView.endIndex + 1, from, dates);
  key.AddRange(s.Date.data() + from, static_cast<size_t>(to - from));
  mBackdrop.Lay(g, std::move(key), [&](Quorvant::Graphics& layer) { PaintBackdrop(layer, scaleWidth); });
  return true;
}

void QuorvantChart::PaintPointerLayer(Quorvant::Graphics& g) {
  if (!mView.period) return;
  if (mView.period->LastIndex() >= 0) {
    if (mCrosshairVisible) PaintCrosshair(g);
    if (!mLegendStr.isEmpty()) PaintReadOutBox(g);
  }
  if (!mDataUpToDate) PaintDataWarning(g);
}

void QuorvantChart::PaintHeader(Quorvant::Graphics& g) const {
  const Quorvant::Security& s = *mView.period;
  const QString title = Platform::CutForDisplay(s.Title) + QStringLiteral(" (") + Platform::CutForDisplay(s.Symbol) +
                        QStringLiteral(")  ");
  g.SetColor(kHeaderBand);
  g.FillRect(0, 0, g.Width(), kHeaderHeight);
  g.SetFontSize(16);
  g.SetFontName(QStringLiteral("Courier New"));
  g.SetColor(kBlack);
  // Every piece starts where the one before ends; the spaces inside the texts part them.
  const double baseline = g.TextAscent();
  double x = kTitleLeft;
  g.DrawText(title, x, baseline);
  x += g.TextWidth(title);
  const struct {
    const char* label;
    double move;
  } groups[] = {{"D:", s.DayMove}, {"  W:", s.WeekMove}, {"  M:", s.MonthMove}, {"  Y:", s.YearMove}};
  for (const auto& group : groups) {
    const QString label = QString::fromLatin1(group.label);
    g.DrawText(label, x, baseline);
    x += g.TextWidth(label);
    uint32_t color = kBlack;
    const QString move = MoveText(group.move, color);
    g.SetColor(color);
    g.DrawText(move, x, baseline);
    x += g.TextWidth(move);
    g.SetColor(kBlack);
  }
}

int64_t QuorvantChart::PaintGeometry(Quorvant::Graphics& g) {
  UpdateVisibleWindow();
  const Quorvant::Security& s = *mView.period;
  // The label column fits the longer of the highest price in its label pattern and the
  // largest volume, in the header's font ("Courier New" 16).
  const QString pattern = (s.MaxPrice - s.MinPrice) / 10 >= 1 ? QStringLiteral("-###########0")
                                                              : QStringLiteral("-###########0.00");
  const qsizetype priceChars = Platform::FormatNumber(s.MaxPrice, pattern).size();
  const qsizetype volumeChars = Platform::NumberText(s.MaxVolume).size();
  const double labelChars = static_cast<double>(std::max(priceChars, volumeChars) + 1);
  const double scale = labelChars * g.TextWidth(QStringLiteral("A"));
  const int64_t scaleWidth = std::isfinite(scale) ? static_cast<int64_t>(scale) : 0;
  const double width = g.Width();
  mView.graphWidth = width - kRightMargin - static_cast<double>(scaleWidth);
  // The bar slots end 2 % of the canvas width left of the label column.
  mView.dayWidth = (mView.graphWidth - 0.02 * width) / static_cast<double>(mView.endIndex - mView.startIndex + 1);
  return scaleWidth;
}

void QuorvantChart::PaintCrosshair(Quorvant::Graphics& g) const {
  const auto x = static_cast<double>(mPointerX);
  const auto y = static_cast<double>(mPointerY);
  g.SetColor(kBlack);
  g.DrawLine(0, y, g.Width(), y);
  g.DrawLine(x, 0, x, g.Height());
}

QRectF QuorvantChart::ReadOutBox(double width, int64_t* left) const {
  Quorvant::Graphics g(width, 0);
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = mLegendStr.split(lineEnd);
  // The widest line in whole pixels; the box leaves 5 pixels around the text.
  int64_t widest = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double w = g.TextWidth(lines[i]);
    if (i == 0 || w > static_cast<double>(widest)) widest = static_cast<int64_t>(w);
  }
  const int64_t boxWidth = widest + 10;
  const double textHeight = g.TextHeight(mLegendStr, static_cast<double>(boxWidth));
  const int64_t boxHeight = static_cast<int64_t>(textHeight) + 10;
  // A box that would pass the right edge moves to the pointer's left; one that ends
  // exactly at the edge stays.
  int64_t x = mLegendX;
  if (static_cast<double>(x + boxWidth) > width) x -= boxWidth;
  if (left) *left = x;
  return QRectF(static_cast<double>(x), static_cast<double>(mLegendY), static_cast<double>(boxWidth),
                static_cast<double>(boxHeight));
}

void QuorvantChart::PaintReadOutBox(Quorvant::Graphics& g) {
  const QRectF box = ReadOutBox(g.Width(), &mLegendX);
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
  g.SetColor(kReadOutFill);
  g.FillRect(box.x(), box.y(), box.width(), box.height());
  g.SetColor(kBlack);
  g.DrawRect(box.x(), box.y(), box.width(), box.height());
  g.DrawText(mLegendStr, box.x() + 5, box.y() + 5 + g.TextAscent(), box.width());
}

void QuorvantChart::PaintDataWarning(Quorvant::Graphics& g) const {
  const Quorvant::PicturePtr badge = Quorvant::imgDataWarning();
  if (!badge) throw std::runtime_error("datawarning.png could not be loaded");
  // Centred across the whole canvas; x may lie on a half pixel.
  g.DrawPicture(*badge, (g.Width() - badge->width()) * 0.5, kBadgeTop);
}
