// The buy and sell arrows of the signal generators on a price pane, in canvas pixels. All
// four routines share one frame: the bars from max(v.startIndex, 2) to v.endIndex, the
// pane's price-to-row mapping, and an arrow centred on its bar, a buy arrow hanging from
// the low's row, a sell arrow standing on the high's row. A bar gets at most one arrow.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/pictures.h"
#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/pixel_columns.h"
#include "core/window_extremes.h"

namespace {

enum class Arrow { None, Buy, Sell };

struct ArrowFrame {
  int64_t startIndex, endIndex;
  double dayWidth;
  int64_t top, bottom;
  double lowest, highest;
};

// The picture as the canvas blends it fastest: premultiplied, which blends to the same
// pixels on the chart's opaque canvas as the picture as loaded.
QImage Blendable(const Quorvant::PicturePtr& picture) {
  return picture ? picture->convertToFormat(QImage::Format_ARGB32_Premultiplied) : QImage();
}

// The arrows placed, laid one after another. Over the pixels they were last drawn on, with
// nothing changed that places them, they are laid as those pixels came out, kept for the
// view from the second paint on.
void DrawKeptArrows(Quorvant::Graphics& g, Quorvant::PanePaint::PixelColumns& columns, const QImage (&pictures)[2],
                    const std::vector<Quorvant::PlacedPicture>& placed) {
  using Quorvant::PanePaint::KeptFills;
  const auto draw = [&](Quorvant::Graphics& on) { on.DrawPictures(placed); };
  if (placed.empty() || !g.Paints() || g.Records()) {
    draw(g);
    return;
  }
  Quorvant::PanePaint::FillKey key("arrows");
  for (const QImage& picture : pictures) {
    key.Add(static_cast<double>(picture.width()));
    key.Add(static_cast<double>(picture.height()));
    key.Add(picture.devicePixelRatio());
    for (int y = 0; y < picture.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) key.Add(static_cast<double>(row[x]));
    }
  }
  std::vector<QRectF> within;
  within.reserve(placed.size());
  for (const Quorvant::PlacedPicture& p : placed) {
    key.Add(p.picture == &pictures[0] ? 0.0 : 1.0);
    key.Add(p.x);
    key.Add(p.y);
    within.emplace_back(QPointF(p.x, p.y), p.picture->deviceIndependentSize());
  }
  const KeptFills* kept = Quorvant::PanePaint::FindSeen(g, columns, key);
  if (!kept) {
    draw(g);
    return;
  }
  if (kept->blended && g.LayBlended(*kept->blended)) return;
  columns.KeepFills(KeptFills{std::move(key), std::nullopt, {}, true, g.DrawBlended(within, draw)});
}

// Walks the frame's bars that every series holds and draws what rule(bar) asks for. Every
// arrow is drawn, also where several lie on each other: the soft edges of the pictures
// darken with each one laid down.
template <class Rule>
void DrawArrows(Quorvant::Graphics& g, const Quorvant::ChartView& v, const ArrowFrame& f, const Quorvant::Series& highs,
                const Quorvant::Series& lows, std::initializer_list<const Quorvant::Series*> series,
                const Quorvant::PicturePtr& buy, const Quorvant::PicturePtr& sell, Rule rule) {
  if (!(f.lowest < f.highest)) return;
  const double scale = static_cast<double>(f.bottom - f.top) / (f.highest - f.lowest);
  const auto row = [&](double price) { return static_cast<double>(f.bottom) - (price - f.lowest) * scale; };
  int64_t end = std::min({f.endIndex, static_cast<int64_t>(highs.size()) - 1, static_cast<int64_t>(lows.size()) - 1});
  for (const Quorvant::Series* s : series) end = std::min(end, static_cast<int64_t>(s->size()) - 1);
  const QImage pictures[2] = {Blendable(buy), Blendable(sell)};
  std::vector<Quorvant::PlacedPicture> placed;
  for (int64_t bar = std::max<int64_t>(f.startIndex, 2); bar <= end; ++bar) {
    const Arrow arrow = rule(static_cast<size_t>(bar));
    if (arrow == Arrow::None) continue;
    const QImage& picture = pictures[arrow == Arrow::Buy ? 0 : 1];
    if (picture.isNull()) continue;
    const double centre =
        std::trunc(static_cast<double>(bar - f.startIndex) * f.dayWidth + (f.dayWidth - 2) / 2 + 1);
    const double x = centre - picture.width() / 2.0;
    const size_t i = static_cast<size_t>(bar);
    const double y = arrow == Arrow::Buy ? std::trunc(row(lows[i])) : std::trunc(row(highs[i]) - picture.height());
    placed.push_back({&picture, x, y});
  }
  DrawKeptArrows(g, *v.columns, pictures, placed);
}

// A cross of line over (up) or under (down) its average at bar i; a touch at i - 1 starts one.
bool CrossesUp(const Quorvant::Series& line, const Quorvant::Series& average, size_t i) {
  return line[i] > average[i] && line[i - 1] <= average[i - 1];
}
bool CrossesDown(const Quorvant::Series& line, const Quorvant::Series& average, size_t i) {
  return line[i] < average[i] && line[i - 1] >= average[i - 1];
}

}  // namespace

void Quorvant::PanePaint::plotSignals(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top, int64_t bottom,
                                      int64_t, double lowest, double highest, const Quorvant::Series& signal,
                                      const Quorvant::Series& buyLevel, const Quorvant::Series& sellLevel,
                                      const Quorvant::Series& highs, const Quorvant::Series& lows, int64_t style) {
  const ArrowFrame frame{v.startIndex, v.endIndex, v.dayWidth, top, bottom, lowest, highest};
  const bool second = style == 2;
  const auto& s = signal;
  DrawArrows(g, v, frame, highs, lows, {&signal, &buyLevel, &sellLevel},
             second ? Quorvant::imgBuyArrow2() : Quorvant::imgBuyArrow(),
             second ? Quorvant::imgSellArrow2() : Quorvant::imgSellArrow(), [&](size_t i) {
               if (!Quorvant::IsPresent(s[i]) || !Quorvant::IsPresent(s[i - 1]) || !Quorvant::IsPresent(s[i - 2]))
                 return Arrow::None;
               // A strict trough at i - 1 below the buy level, or a peak above the sell level,
               // confirmed by the turn at i.
               if (s[i] > s[i - 1] && s[i - 2] > s[i - 1] && buyLevel[i] > s[i - 1]) return Arrow::Buy;
               if (s[i - 1] > s[i] && s[i - 1] > s[i - 2] && s[i - 1] > sellLevel[i]) return Arrow::Sell;
               return Arrow::None;
             });
}

void Quorvant::PanePaint::plotMACDSignals(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                          int64_t bottom, int64_t, double lowest, double highest,
                                          const Quorvant::Series& line, const Quorvant::Series& average,
                                          const Quorvant::Series& highs, const Quorvant::Series& lows) {
  const ArrowFrame frame{v.startIndex, v.endIndex, v.dayWidth, top, bottom, lowest, highest};
  DrawArrows(g, v, frame, highs, lows, {&line, &average}, Quorvant::imgBuyArrow4(), Quorvant::imgSellArrow4(),
             [&](size_t i) {
               if (CrossesUp(line, average, i)) return Arrow::Buy;
               if (CrossesDown(line, average, i)) return Arrow::Sell;
               return Arrow::None;
             });
}

void Quorvant::PanePaint::plotPowerSignals(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                           int64_t bottom, int64_t, double lowest, double highest,
                                           const Quorvant::Series& rqc, const Quorvant::Series& rqc2,
                                           const Quorvant::Series& line, const Quorvant::Series& average,
                                           const Quorvant::Series& highs, const Quorvant::Series& lows) {
  const ArrowFrame frame{v.startIndex, v.endIndex, v.dayWidth, top, bottom, lowest, highest};
  // Bars i down to i - 3, never bar 0.
  const auto window = [&](size_t i, auto qualifies) {
    for (size_t k = i; k + 3 >= i && k >= 1; --k)
      if (qualifies(rqc[k]) || qualifies(rqc2[k])) return true;
    return false;
  };
  DrawArrows(g, v, frame, highs, lows, {&rqc, &rqc2, &line, &average}, Quorvant::imgBuyArrow3(),
             Quorvant::imgSellArrow3(), [&](size_t i) {
               if (CrossesUp(line, average, i) && window(i, [](double v) { return v >= 0 && v <= 16; }))
                 return Arrow::Buy;
               if (CrossesDown(line, average, i) && window(i, [](double v) { return v >= 88; })) return Arrow::Sell;
               return Arrow::None;
             });
}

void Quorvant::PanePaint::plotPowerSignals2(Quorvant::Graphics& g, const Quorvant::ChartView& v, int64_t top,
                                            int64_t bottom, int64_t, double lowest, double highest,
                                            const Quorvant::Series& line, const Quorvant::Series& average,
                                            const Quorvant::Series& highs, const Quorvant::Series& lows) {
  const ArrowFrame frame{v.startIndex, v.endIndex, v.dayWidth, top, bottom, lowest, highest};
  using Quorvant::HHV;
  using Quorvant::LLV;
  DrawArrows(g, v, frame, highs, lows, {&line, &average}, Quorvant::imgBuyArrow5(), Quorvant::imgSellArrow5(),
             [&](size_t bar) {
               const auto i = static_cast<int64_t>(bar);
               // The 24-bar extreme of the line lies 4 to 23 bars back with nothing beyond it
               // in the 6 bars before, and the price is at its extreme in the last 4 bars.
               if (CrossesUp(line, average, bar)) {
                 const double low24 = LLV(line, i, 24);
                 if (low24 < 100 && LLV(line, i, 4) > low24 && low24 == LLV(line, i, 30) &&
                     LLV(lows, i, 4) == LLV(lows, i, 80))
                   return Arrow::Buy;
               } else if (CrossesDown(line, average, bar)) {
                 const double high24 = HHV(line, i, 24);
                 if (high24 > 300 && HHV(line, i, 4) < high24 && high24 == HHV(line, i, 30) &&
                     HHV(highs, i, 4) == HHV(highs, i, 24))
                   return Arrow::Sell;
               }
               return Arrow::None;
             });
}
