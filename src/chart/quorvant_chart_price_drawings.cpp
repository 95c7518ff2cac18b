// The user's drawings on a price pane: trendlines as rays, gain rulers with their change
// labels, and notes. Points lie at PriceMapping::X of their bar (unrounded) and the y of
// their price; items are drawn in list order, each one whole before the next.
#include <QPointF>
#include <cmath>
#include <utility>

#include "chart_core/graphics.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_pane_color.h"
#include "chart_core/price_pane_report.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"

using Quorvant::DrawingItem;
using Quorvant::DrawingPoint;
using Quorvant::Graphics;
using Quorvant::PriceMapping;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRise = 0x007700;
constexpr uint32_t kFall = 0xAA0000;
constexpr double kLabelTextSize = 16;

// The item's opaque colour, or false (reported) for an empty slot or a colour text that
// is no colour.
bool UsableItem(const DrawingItem* item, const char* kind, size_t index, uint32_t& color) {
  QString fault;
  if (!item) {
    fault = QStringLiteral("no item");
  } else if (!Quorvant::ColorFromText(item->Color, color)) {
    fault = QStringLiteral("colour \"%1\" is not six hexadecimal digits").arg(item->Color);
  } else {
    return true;
  }
  Quorvant::PricePaneReport::ForChart().Skipped(QStringLiteral("%1 %2: %3").arg(kind).arg(index).arg(fault));
  return false;
}

// Calls draw(item, opaque colour) for every item that can be drawn, in list order.
template <class List, class Draw>
void ForEachUsable(const List& list, const char* kind, Draw draw) {
  for (size_t i = 0; i < list.size(); ++i) {
    uint32_t color = 0;
    if (UsableItem(list[i].get(), kind, i, color)) draw(*list[i], color);
  }
}

QPointF PointOf(const PriceMapping& m, const DrawingPoint& p) { return {m.X(p.x), m.Y(p.y)}; }

// The faded disc on a drawing's point, in the current colour.
void Handle(Graphics& g, const QPointF& p) { g.FillOval(p.x() - 5, p.y() - 5, 11, 11); }

}  // namespace

// A trendline is a ray: solid from its left point on to the last visible bar, faded from
// the first visible bar back to the left point. Left and right are taken on the screen,
// so a line stored right to left draws as the same line stored left to right.
void QuorvantChart::plotTrendlines(Graphics& g, const PriceMapping& m, const Quorvant::TrendlineList& lines) const {
  ForEachUsable(lines, "trendline", [&](const Quorvant::TrendlineItem& line, uint32_t color) {
    g.SetColor(color);
    g.SetPenSize(static_cast<double>(Quorvant::DrawnLineWidth(line.LineWidth)));
    DrawingPoint left = line.Start;
    DrawingPoint right = line.End;
    if (m.X(left.x) > m.X(right.x)) std::swap(left, right);
    const QPointF a = PointOf(m, left);
    const QPointF b = PointOf(m, right);
    if (a.x() == b.x()) {
      g.DrawLine(a.x(), a.y(), b.x(), b.y());
      g.SetColor(color | Quorvant::kFadedTransparency);
    } else {
      const double slope = (b.y() - a.y()) / (b.x() - a.x());
      const double endX = m.LastX();
      const double endY = b.y() + (endX - b.x()) * slope;
      const double firstX = m.FirstX();
      const double firstY = a.x() > firstX ? a.y() - (a.x() - firstX) * slope : a.y();
      if (left.x < m.lastBar) g.DrawLine(a.x(), a.y(), endX, endY);
      g.SetColor(color | Quorvant::kFadedTransparency);
      g.DrawLine(firstX, firstY, a.x(), a.y());
    }
    // No test against the first visible bar: the clip hides what lies left of the pane.
    if (left.x <= m.lastBar) Handle(g, a);
    if (!line.Horizontal && right.x <= m.lastBar) Handle(g, b);
  });
}

void QuorvantChart::plotGainRulers(Graphics& g, const PriceMapping& m, const Quorvant::GainRulerList& rulers) const {
  ForEachUsable(rulers, "gain ruler", [&](const Quorvant::GainRulerItem& ruler, uint32_t color) {
    g.SetColor(color);
    g.SetPenSize(static_cast<double>(Quorvant::DrawnLineWidth(ruler.LineWidth)));
    const QPointF start = PointOf(m, ruler.Start);
    const QPointF end = PointOf(m, ruler.End);
    g.DrawLine(start.x(), start.y(), end.x(), end.y());
    g.SetColor(color | Quorvant::kFadedTransparency);
    if (ruler.Start.x <= m.lastBar) Handle(g, start);
    // The editor never marks a ruler horizontal; a stored mark still drops the end's disc.
    bool horizontal = false;
    if (auto it = ruler.Extra.find("horizontal"); it != ruler.Extra.end()) Platform::ToBool(*it, horizontal);
    if (!horizontal && ruler.End.x <= m.lastBar) Handle(g, end);
    g.SetPenSize(1);
    plotGainRulerLabel(g, ruler, start.x(), start.y(), end.x(), end.y());
  });
}

// The change from the point on the earlier bar to the one on the later bar (start to end
// on one bar), whichever way the ruler was drawn. A base price of 0 gives no number.
void QuorvantChart::plotGainRulerLabel(Graphics& g, const Quorvant::GainRulerItem& ruler, double x1, double y1,
                                       double x2, double y2) const {
  const bool endFirst = ruler.End.x < ruler.Start.x;
  const double base = endFirst ? ruler.End.y : ruler.Start.y;
  const double later = endFirst ? ruler.Start.y : ruler.End.y;
  QString text = QStringLiteral("%");
  uint32_t textColor = kBlack;
  const double percent = base == 0 ? 0 : (later - base) / base * 100;
  if (base != 0 && std::isfinite(percent)) {
    const QString number = Platform::FormatNumber(percent, QStringLiteral("#########0.0"));
    if (percent > 0) {
      text = QStringLiteral("\u25B2") + number + text;
      textColor = kRise;
    } else if (percent < 0) {
      text = QStringLiteral("\u25BC") + number + text;
      textColor = kFall;
    } else {
      text = number + text;
    }
  }
  g.SetFontName(QStringLiteral("Courier New"));
  g.SetFontSize(kLabelTextSize);
  const double width = g.TextWidth(text);
  const double left = (x1 + x2) / 2 - width / 2;
  const double baseline = (y1 + y2) / 2;
  const double top = baseline - g.TextAscent() - 5;
  g.SetColor(kWhite);
  g.FillRect(left - 5, top, width + 10, kLabelTextSize + 10);
  g.SetColor(kBlack);
  g.SetAntiAlias(false);
  g.DrawRect(left - 5, top, width + 10, kLabelTextSize + 10);
  g.SetAntiAlias(true);
  g.SetColor(textColor);
  g.DrawText(text, left, baseline);
}

// A note is its bare text from its anchor, whatever its bar: the clip cuts what lies
// outside the pane.
void QuorvantChart::plotNotes(Graphics& g, const PriceMapping& m, const Quorvant::NoteList& notes) const {
  ForEachUsable(notes, "note", [&](const Quorvant::NoteItem& note, uint32_t color) {
    g.SetColor(color);
    g.SetFontName(QStringLiteral("Arial"));
    g.SetFontSize(12);
    const QPointF anchor = PointOf(m, note.Pos);
    g.DrawText(note.Text, anchor.x(), anchor.y());
  });
}
