// The paint pass of the chart canvas and the parts of its frame that lie outside the
// panes: the white background, the header band, the visible bars with the horizontal
// geometry, and the crosshair, the read-out box and the stale-data badge over it all.
// The pass keeps its picture of everything below the crosshair, so a paint that only the
// pointer asked for lays that picture down, only where the pointer layer was and will be,
// and draws the pointer layer over it.
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/pictures.h"
#include "app/unhandled_error.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart_core/kept_layer.h"
#include "chart_core/pane_plots.h"
#include "chart_core/pointer_plots.h"
#include "chart_core/quorvant_chart_plot_support.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"
#include "platform/settings.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0x00000000u;
constexpr uint32_t kHeaderBand = 0x00ADD8E6u;
// Right of the label column no bar and no label is drawn.
constexpr double kRightMargin = 20;
constexpr double kBadgeTop = 32;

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
    // A canvas that records gets the picture in one call.
    const bool along = !g.Records();
    bool shown = false;
    std::exception_ptr failure;
    try {
      PaintPanesPicture(g, devMode, along, shown);
      mPanesValid = true;
      mPanesDevMode = devMode;
      ++mPanesPaints;
    } catch (...) {
      failure = std::current_exception();
    }
    // What was drawn before a failure is shown.
    if (!shown) g.DrawPicture(mPanesPicture, 0, 0);
    if (failure) std::rethrow_exception(failure);
  } else if (areas.empty()) {
    g.DrawPicture(mPanesPicture, 0, 0);
  } else {
    // Only the areas asked for: the rest of the canvas still shows this picture. Those
    // under the read-out box go down last, so that its fill finds their pixels at hand.
    std::vector<QRect> ordered(areas);
    if (!mLegendStr.isEmpty()) {
      const QRect box = ReadOutBox(g.Width()).toAlignedRect();
      std::stable_partition(ordered.begin(), ordered.end(), [&box](const QRect& a) { return !a.intersects(box); });
    }
    for (const QRect& area : ordered) g.DrawPicturePart(mPanesPicture, area);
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
  if (PaintBackdrop(g, scaleWidth)) PaintPaneStack(g, scaleWidth, devMode);
}

void QuorvantChart::PaintPanesPicture(Quorvant::Graphics& canvas, bool devMode, bool along, bool& shown) {
  const double width = canvas.Width(), height = canvas.Height();
  mView.dividers.clear();
  int64_t scaleWidth = 0;
  // A kept backdrop goes down before the painter opens on the picture, or along with the
  // paint; one that shows something new is painted.
  std::vector<const uchar*> later;
  std::optional<Quorvant::DeviceRows> backdropRows;
  const bool laid = LayBackdrop(width, height, scaleWidth, along ? &later : nullptr);
  const bool rows = !laid && LayBackdropRows(width, height, backdropRows, along ? &later : nullptr);
  // Each pane's rows, still in the cache, go on to the canvas once the pane is painted:
  // the picture and the canvas are too large to stay there between passes over them.
  const double ratio = mPanesPicture.devicePixelRatio();
  std::optional<Quorvant::PaintAlong> watch;
  if (along)
    watch.emplace(mPanesPicture, std::move(later), [&](int top, int bottom) {
      canvas.DrawPicturePart(mPanesPicture, QRectF(0, top / ratio, width, (bottom + 1 - top) / ratio));
    });
  const auto paneDone = [&](int64_t bottom) {
    if (watch) watch->CopyAbove(static_cast<int>(std::floor(static_cast<double>(bottom + 1) * ratio)));
  };
  // Also where the paint fails: what was drawn before is shown, on the rest of the backdrop.
  const auto finish = [&] {
    if (watch) watch->Finish();
    shown = watch.has_value();
  };
  uchar* const bits = mPanesPicture.bits();
  QPainter painter(&mPanesPicture);
  Quorvant::Graphics panes(&painter, width, height);
  if (watch) panes.WatchRows(&*watch);
  panes.WritesInto(&mPanesPicture, bits);
  try {
    if (laid) {
      panes.SetStateOf(mBackdrop.State());
      PaintPaneStack(panes, scaleWidth, devMode, paneDone);
    } else if (PaintBackdrop(panes, scaleWidth, rows)) {
      PaintPaneStack(panes, scaleWidth, devMode, paneDone);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

bool QuorvantChart::PaintBackdrop(Quorvant::Graphics& g, int64_t& scaleWidth, bool rowsLaid) {
  g.SetColor(kWhite);
  if (!rowsLaid) g.FillRect(0, 0, g.Width(), g.Height());
  if (!mView.period) return false;
  PaintHeader(g);
  if (mView.period->LastIndex() < 0) return false;
  scaleWidth = PaintGeometry(g);
  // A canvas too narrow for one bar slot shows no timeline and no panes.
  if (!mView.HasBars()) return false;
  if (rowsLaid)
    Quorvant::PanePaint::printTimelineOverGrid(g, mView, scaleWidth);
  else
    Quorvant::PanePaint::printTimeline(g, mView, scaleWidth);
  return true;
}

bool QuorvantChart::LayBackdropRows(double width, double height, std::optional<Quorvant::DeviceRows>& rows,
                                    std::vector<const uchar*>* later) {
  // LayBackdrop left the geometry of this paint.
  if (!mView.period || mView.period->LastIndex() < 0 || !mView.HasBars()) return false;
  // The header's font, as the timeline finds it after the header.
  Quorvant::Graphics measure(width, height);
  measure.SetFontSize(Quorvant::HeaderGeometry::kFontSize);
  measure.SetFontName(QString::fromLatin1(Quorvant::HeaderGeometry::kFontName));
  const double headerBottom = std::max(measure.TextHeight(), Quorvant::HeaderGeometry::kHeight);
  const std::vector<QLineF> grid = Quorvant::PanePaint::TimelineGrid(measure, mView);
  // The grid goes down before the header and the labels: their texts must end above it,
  // but for the labels' top row, which the timeline draws again over them.
  double gridTop = height;
  for (const QLineF& line : grid) gridTop = std::min({gridTop, line.y1(), line.y2()});
  if (!(headerBottom <= gridTop)) return false;
  {
    QPainter painter(&mPanesPicture);
    const Quorvant::Graphics place(&painter, width, height);
    const std::optional<std::vector<QRectF>> lines = place.LinesAsFills(grid);
    // Where the grid is drawn by the pen, the painter draws it all.
    if (!lines) return false;
    rows = place.FillsAsRows({{Quorvant::ColorFromValue(kWhite), {QRectF(0, 0, width, height)}},
                              {Quorvant::ColorFromValue(Quorvant::PanePaint::kLightGrey), *lines}});
  }
  return rows && Quorvant::LayRows(mPanesPicture, *rows, later);
}

bool QuorvantChart::LayBackdrop(double width, double height, int64_t& scaleWidth, std::vector<const uchar*>* later) {
  if (!mView.period || mView.period->LastIndex() < 0) return false;
  // The geometry as PaintBackdrop finds it, in the header's font.
  Quorvant::Graphics measure(width, height);
  measure.SetFontSize(Quorvant::HeaderGeometry::kFontSize);
  measure.SetFontName(QString::fromLatin1(Quorvant::HeaderGeometry::kFontName));
  scaleWidth = PaintGeometry(measure);
  if (!mView.HasBars()) return false;
  // Everything the header and the timeline show.
  const Quorvant::Security& s = *mView.period;
  Quorvant::LayerKey key;
  key.Add(s.Title).Add(s.Symbol);
  key.Add(s.DayMove).Add(s.WeekMove).Add(s.MonthMove).Add(s.YearMove);
  key.Add(mView.startIndex).Add(mView.endIndex).Add(mView.dayWidth);
  const auto dates = static_cast<int64_t>(s.Date.size());
  const int64_t from = std::clamp<int64_t>(mView.startIndex - 1, 0, dates);
  const int64_t to = std::clamp<int64_t>(mView.endIndex + 1, from, dates);
  key.AddRange(s.Date.data() + from, static_cast<size_t>(to - from));
  return mBackdrop.Lay(mPanesPicture, width, height, std::move(key),
                       [&](Quorvant::Graphics& layer) { PaintBackdrop(layer, scaleWidth); }, later);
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
  using Header = Quorvant::HeaderGeometry;
  g.SetColor(kHeaderBand);
  g.FillRect(0, 0, g.Width(), Header::kHeight);
  g.SetFontSize(Header::kFontSize);
  g.SetFontName(QString::fromLatin1(Header::kFontName));
  const Header header = mView.Header([&g](const QString& text) { return g.TextWidth(text); }, g.TextAscent());
  for (const Quorvant::HeaderPiece& piece : header.pieces) {
    g.SetColor(piece.color);
    g.DrawText(piece.text, piece.left, header.baseline);
  }
  g.SetColor(kBlack);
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
  Quorvant::PanePaint::PaintCrosshair(g, static_cast<double>(mPointerX), static_cast<double>(mPointerY));
}

QRectF QuorvantChart::ReadOutBox(double width, int64_t* left) const {
  // Asked for several times a paint, for the same text, place and width.
  KeptReadOutBox& kept = mReadOutBox;
  if (!(kept.width == width && kept.x == mLegendX && kept.y == mLegendY && kept.text == mLegendStr))
    kept = {mLegendStr, mLegendX, mLegendY, width, Quorvant::PanePaint::ReadOutBox(mLegendStr, mLegendX, mLegendY, width)};
  if (left) *left = static_cast<int64_t>(kept.box.x());
  return kept.box;
}

void QuorvantChart::PaintReadOutBox(Quorvant::Graphics& g) {
  const QRectF box = ReadOutBox(g.Width(), &mLegendX);
  Quorvant::PanePaint::PaintReadOutBox(g, mLegendStr, box);
}

void QuorvantChart::PaintDataWarning(Quorvant::Graphics& g) const {
  const Quorvant::PicturePtr badge = Quorvant::imgDataWarning();
  if (!badge) throw std::runtime_error("datawarning.png could not be loaded");
  // Centred across the whole canvas; x may lie on a half pixel.
  g.DrawPicture(*badge, (g.Width() - badge->width()) * 0.5, kBadgeTop);
}
