// The user's drawings on a price pane: trendlines as rays, gain rulers with their change
// labels, and notes. Points lie at PriceMapping::X of their bar (unrounded) and the y of
// their price; items are drawn in list order, each one whole before the next. Many
// drawings are kept as the pixels they left, for the next paint of the same.
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QStringView>
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "chart_core/graphics.h"
#include "chart_core/pixel_columns.h"
#include "chart_core/price_mapping.h"
#include "chart_core/price_pane_color.h"
#include "chart_core/price_pane_report.h"
#include "chart_core/price_plots.h"
#include "platform/display_text.h"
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
// How far a gain ruler's label reaches above and below its baseline, at most: its box
// (the ascent, 5 above, 10 below the text size) and any taller glyph.
constexpr double kLabelReach = 3 * kLabelTextSize;

// The item's opaque colour, or false (reported) for an empty slot or a colour text that
// is no colour.
bool UsableItem(const DrawingItem* item, const char* kind, size_t index, uint32_t& color) {
  QString fault;
  if (!item) {
    fault = QStringLiteral("no item");
  } else if (!Quorvant::ColorFromText(item->Color, color)) {
    fault = QStringLiteral("colour \"%1\" is not six hexadecimal digits").arg(Platform::CutForBox(item->Color));
  } else {
    return true;
  }
  Quorvant::PricePaneReport::ForChart().Skipped(QString::fromLatin1(kind),
                                                QStringLiteral("%1 %2: %3").arg(kind).arg(index).arg(fault));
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

// Whether a box of the surface's coordinates lies wholly beside a painted surface, where
// the clip would take all of it: such parts are not painted at all, so a list of many
// drawings costs little for those off the pane. A surface that only records keeps every call.
bool Beside(const Graphics& g, double left, double top, double right, double bottom) {
  return g.Paints() && (right < 0 || bottom < 0 || left > g.Width() || top > g.Height());
}

// A line in the current pen, unless it lies wholly beside the surface.
void Line(Graphics& g, double x1, double y1, double x2, double y2) {
  const double pad = g.PenSize() / 2 + 2;  // the pen's half and its anti-aliased edge
  if (Beside(g, std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::max(x1, x2) + pad, std::max(y1, y2) + pad))
    return;
  g.DrawLine(x1, y1, x2, y2);
}

// The faded disc on a drawing's point, in the current colour.
void Handle(Graphics& g, const QPointF& p) {
  if (Beside(g, p.x() - 7, p.y() - 7, p.x() + 7, p.y() + 7)) return;
  g.FillOval(p.x() - 5, p.y() - 5, 11, 11);
}

// The editor never marks a ruler horizontal; a stored mark still drops the end's disc.
bool MarkedHorizontal(const Quorvant::GainRulerItem& ruler) {
  bool horizontal = false;
  if (auto it = ruler.Extra.find("horizontal"); it != ruler.Extra.end()) Platform::ToBool(*it, horizontal);
  return horizontal;
}

// Drawings on a pane, at least, whose pixels are kept across paints: fewer cost less to
// draw than to keep.
constexpr size_t kKeptDrawings = 256;

// A fingerprint of everything that places, colours and writes the drawings, in list
// order, in two independent lanes.
class DrawingsPrint {
 public:
  void Add(uint64_t value) {
    mLanes[0] = (mLanes[0] ^ value) * 0x100000001B3ull;
    mLanes[1] = ((mLanes[1] ^ value) * 0x9E3779B97F4A7C15ull) ^ (mLanes[1] >> 31);
  }
  void Add(int64_t value) { Add(static_cast<uint64_t>(value)); }
  void Add(double value) { Add(std::bit_cast<uint64_t>(value)); }
  void Add(const QString& text) {
    Add(static_cast<uint64_t>(text.size()));
    Add(static_cast<uint64_t>(qHash(text, 0x51ED27)));
  }
  void Add(const DrawingPoint& p) {
    Add(p.x);
    Add(p.y);
  }
  void Add(const Quorvant::LineItem& line) {
    Add(line.Start);
    Add(line.End);
    Add(line.LineWidth);
    Add(line.Color);
  }
  // Into key, as doubles of the same bits.
  void Into(Quorvant::PanePaint::FillKey& key) const {
    for (uint64_t lane : mLanes) key.Add(std::bit_cast<double>(lane));
  }

 private:
  uint64_t mLanes[2] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull};
};

// Calls print(item) for each item of list, and marks an empty slot.
template <class List, class Print>
void PrintEach(DrawingsPrint& p, const List* list, Print print) {
  p.Add(static_cast<uint64_t>(list ? list->size() + 1 : 0));
  if (!list) return;
  for (const auto& item : *list) {
    p.Add(static_cast<uint64_t>(item ? 1 : 2));
    if (item) print(*item);
  }
}

// Lines of a text of several lines lie this far apart, from baseline to baseline: the
// font's line spacing taken up to whole pixels, as the painter places them.
double NoteLineStep(const Graphics& g) { return std::ceil(QFontMetricsF(g.Font()).lineSpacing()); }

// A piece of a note's line: its characters and the baseline they start from.
struct NotePiece {
  QString text;
  double x, y;
};

// Characters of a line laid out at most, should its glyphs barely advance.
constexpr qsizetype kPieceCharacters = 1 << 14;

// Moves a cut in text back off the second half of a surrogate pair and off a mark, so
// that a character is kept whole with its marks.
qsizetype CharacterStart(QStringView text, qsizetype at) {
  while (at > 0 && at < text.size() && (text[at].isLowSurrogate() || text[at].isMark())) --at;
  return at;
}

// Whether every character of text, drawn from anchor, can reach the surface's rows and
// columns; where not, pieces gets the part of each line that can, placed where the whole
// text places it. A glyph reaches at most reach from its pen position, and advances the
// pen at most reach.
bool NoteWithinReach(const Graphics& g, const QString& text, QPointF anchor, std::vector<NotePiece>& pieces) {
  const double reach = 2 * g.FontSize();
  const double step = NoteLineStep(g);
  const double width = g.Width(), height = g.Height();
  // Lines first..last, counted from 0, have baselines within reach of the rows.
  const double firstLine = std::max(0.0, std::ceil((-reach - anchor.y()) / step));
  const double lastLine = std::floor((height + reach - anchor.y()) / step);
  if (!(lastLine >= firstLine) || anchor.x() > width + reach) return false;  // nothing reaches
  const QStringView all(text);
  bool whole = firstLine == 0;
  qsizetype from = 0;
  for (double line = 0; from <= all.size() && line <= lastLine; ++line) {
    qsizetype end = all.indexOf(QLatin1Char('\n'), from);
    if (end < 0) end = all.size();
    if (line >= firstLine) {
      const QStringView chars = all.sliced(from, end - from);
      // Characters before skip end left of the surface, whatever their widths.
      qsizetype skip = 0;
      if (anchor.x() < -3 * reach) {
        const double before = std::min(static_cast<double>(chars.size()), std::floor(-anchor.x() / reach) - 2);
        skip = CharacterStart(chars, static_cast<qsizetype>(before));
      }
      if (skip > 0 && skip == chars.size()) {
        whole = false;  // the line ends left of the surface
      } else {
        const double x = anchor.x() + (skip > 0 ? g.TextWidth(chars.first(skip).toString()) : 0);
        // Growing pieces are measured until one passes the right edge by reach.
        qsizetype count = chars.size() - skip;
        for (qsizetype tried = 64; tried < count; tried *= 2) {
          const qsizetype cut = CharacterStart(chars, skip + tried) - skip;
          if (tried >= kPieceCharacters || x + g.TextWidth(chars.sliced(skip, cut).toString()) > width + reach) {
            count = cut;
            break;
          }
        }
        whole = whole && skip == 0 && count == chars.size() - skip;
        if (count > 0) pieces.push_back({chars.sliced(skip, count).toString(), x, anchor.y() + line * step});
      }
    }
    from = end + 1;
  }
  return whole && from > all.size();
}

}  // namespace

// A trendline is a ray: solid from its left point on to the last visible bar, faded from
// the first visible bar back to the left point. Left and right are taken on the screen,
// so a line stored right to left draws as the same line stored left to right.
void Quorvant::PanePaint::plotTrendlines(Graphics& g, const PriceMapping& m, const Quorvant::TrendlineList& lines) {
  ForEachUsable(lines, "trendline", [&](const Quorvant::TrendlineItem& line, uint32_t color) {
    g.SetColor(color);
    g.SetPenSize(static_cast<double>(Quorvant::DrawnLineWidth(line.LineWidth)));
    DrawingPoint left = line.Start;
    DrawingPoint right = line.End;
    if (m.X(left.x) > m.X(right.x)) std::swap(left, right);
    const QPointF a = PointOf(m, left);
    const QPointF b = PointOf(m, right);
    if (a.x() == b.x()) {
      Line(g, a.x(), a.y(), b.x(), b.y());
      g.SetColor(color | Quorvant::kFadedTransparency);
    } else {
      const double slope = (b.y() - a.y()) / (b.x() - a.x());
      const double endX = m.LastX();
      const double endY = b.y() + (endX - b.x()) * slope;
      const double firstX = m.FirstX();
      const double firstY = a.x() > firstX ? a.y() - (a.x() - firstX) * slope : a.y();
      if (left.x < m.lastBar) Line(g, a.x(), a.y(), endX, endY);
      g.SetColor(color | Quorvant::kFadedTransparency);
      Line(g, firstX, firstY, a.x(), a.y());
    }
    // No test against the first visible bar: the clip hides what lies left of the pane.
    if (left.x <= m.lastBar) Handle(g, a);
    if (!line.Horizontal && right.x <= m.lastBar) Handle(g, b);
  });
}

void Quorvant::PanePaint::plotGainRulers(Graphics& g, const PriceMapping& m, const Quorvant::GainRulerList& rulers) {
  ForEachUsable(rulers, "gain ruler", [&](const Quorvant::GainRulerItem& ruler, uint32_t color) {
    g.SetColor(color);
    g.SetPenSize(static_cast<double>(Quorvant::DrawnLineWidth(ruler.LineWidth)));
    const QPointF start = PointOf(m, ruler.Start);
    const QPointF end = PointOf(m, ruler.End);
    Line(g, start.x(), start.y(), end.x(), end.y());
    g.SetColor(color | Quorvant::kFadedTransparency);
    if (ruler.Start.x <= m.lastBar) Handle(g, start);
    if (!MarkedHorizontal(ruler) && ruler.End.x <= m.lastBar) Handle(g, end);
    g.SetPenSize(1);
    plotGainRulerLabel(g, ruler, start.x(), start.y(), end.x(), end.y());
  });
}

// The change from the point on the earlier bar to the one on the later bar (start to end
// on one bar), whichever way the ruler was drawn. A base price of 0 gives no number.
void Quorvant::PanePaint::plotGainRulerLabel(Graphics& g, const Quorvant::GainRulerItem& ruler, double x1, double y1,
                                              double x2, double y2) {
  g.SetFontName(QStringLiteral("Courier New"));
  g.SetFontSize(kLabelTextSize);
  // The label's box and text lie within this of its baseline, above and below.
  if (Beside(g, -1e300, (y1 + y2) / 2 - kLabelReach, 1e300, (y1 + y2) / 2 + kLabelReach)) return;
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
  // A label beside the surface is not measured: no glyph is wider than two of its ems.
  const double reach = text.size() * kLabelTextSize + 7;
  if (Beside(g, (x1 + x2) / 2 - reach, (y1 + y2) / 2 - kLabelReach, (x1 + x2) / 2 + reach, (y1 + y2) / 2 + kLabelReach))
    return;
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
// outside the pane. On a painted surface only what can reach it is laid out: a note that
// lies wholly within reach is drawn as one text, a larger one line by line, each line from
// the first character that may show to the last, where the whole text lays them.
void Quorvant::PanePaint::plotNotes(Graphics& g, const PriceMapping& m, const Quorvant::NoteList& notes) {
  ForEachUsable(notes, "note", [&](const Quorvant::NoteItem& note, uint32_t color) {
    g.SetColor(color);
    g.SetFontName(QStringLiteral("Arial"));
    g.SetFontSize(12);
    const QPointF anchor = PointOf(m, note.Pos);
    if (!g.Paints()) {
      g.DrawText(note.Text, anchor.x(), anchor.y());
      return;
    }
    std::vector<NotePiece> pieces;
    if (NoteWithinReach(g, note.Text, anchor, pieces)) {
      g.DrawText(note.Text, anchor.x(), anchor.y());
      return;
    }
    for (const NotePiece& piece : pieces) g.DrawText(piece.text, piece.x, piece.y);
  });
}

void Quorvant::PanePaint::plotDrawings(Graphics& g, const ChartView& v, const PriceMapping& m,
                                       const PriceLayers& layers) {
  const auto draw = [&](Graphics& on) {
    if (layers.trendlines) plotTrendlines(on, m, *layers.trendlines);
    if (layers.gainRulers) plotGainRulers(on, m, *layers.gainRulers);
    if (layers.notes) plotNotes(on, m, *layers.notes);
  };
  const size_t count = (layers.trendlines ? layers.trendlines->size() : 0) +
                       (layers.gainRulers ? layers.gainRulers->size() : 0) + (layers.notes ? layers.notes->size() : 0);
  if (count < kKeptDrawings || !v.columns || !g.Paints() || g.Records()) {
    draw(g);
    return;
  }
  DrawingsPrint print;
  PrintEach(print, layers.trendlines, [&](const Quorvant::TrendlineItem& line) {
    print.Add(line);
    print.Add(static_cast<uint64_t>(line.Horizontal));
  });
  PrintEach(print, layers.gainRulers, [&](const Quorvant::GainRulerItem& ruler) {
    print.Add(ruler);
    print.Add(static_cast<uint64_t>(MarkedHorizontal(ruler)));
  });
  PrintEach(print, layers.notes, [&](const Quorvant::NoteItem& note) {
    print.Add(note.Pos);
    print.Add(note.Color);
    print.Add(note.Text);
  });
  FillKey key("drawings");
  print.Into(key);
  for (double value : {static_cast<double>(m.firstBar), static_cast<double>(m.lastBar), m.dayWidth, m.lowest,
                       m.highest, m.height, g.Width(), g.PenSize(), g.AntiAlias() ? 1.0 : 0.0})
    key.Add(value);
  key.Add(g.Placement());
  PixelColumns& columns = *v.columns;
  const KeptFills* kept = columns.FindFills(key);
  if (kept && kept->blended && kept->state && g.LayBlended(*kept->blended)) {
    // What cannot be drawn is still reported, as each paint that draws reports it.
    const auto none = [](const auto&, uint32_t) {};
    if (layers.trendlines) ForEachUsable(*layers.trendlines, "trendline", none);
    if (layers.gainRulers) ForEachUsable(*layers.gainRulers, "gain ruler", none);
    if (layers.notes) ForEachUsable(*layers.notes, "note", none);
    g.SetStateOf(*kept->state);
    return;
  }
  std::optional<BlendedPixels> blended = g.DrawBlended({QRectF(0, 0, g.Width(), g.Height())}, draw);
  if (!blended) return;
  auto state = std::make_shared<Graphics>(0, 0);
  state->SetStateOf(g);
  columns.KeepFills(KeptFills{std::move(key), std::nullopt, {}, true, std::move(blended), std::move(state)});
}
