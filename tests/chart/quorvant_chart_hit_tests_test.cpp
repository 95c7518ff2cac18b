// The five hit tests, each a table over the three price panes, and the frame they share.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "chart_core/graphics.h"
#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a hit test found: the index in the period's list and, for the point tests, which point.
struct Found {
  int64_t index = -1;
  const char* point = nullptr;
};

template <class List>
Found PointIn(const List& list, const Quorvant::DrawingPoint* point) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (point == &list[i]->Start) return {static_cast<int64_t>(i), "start"};
    if (point == &list[i]->End) return {static_cast<int64_t>(i), "end"};
  }
  return {};
}

using Items = std::function<void(DrawingEditTest&, const PricePaneRows&)>;

Items Lines(Quorvant::TrendlineList lines) {
  return [lines](DrawingEditTest& t, const PricePaneRows&) { t.chart.TrendLinesDaily = lines; };
}
Items Rulers(Quorvant::GainRulerList rulers) {
  return [rulers](DrawingEditTest& t, const PricePaneRows&) { t.chart.GainRulersDaily = rulers; };
}
Items Notes(Quorvant::NoteList notes) {
  return [notes](DrawingEditTest& t, const PricePaneRows&) { t.chart.NotesDaily = notes; };
}
// The items of make, over a flat price range.
Items OnFlatRange(Items make) {
  return [make](DrawingEditTest& t, const PricePaneRows& p) {
    make(t, p);
    t.FlatRange(p);
  };
}
// The items of make, with no period row selected.
Items NoPeriodRow(Items make) {
  return [make](DrawingEditTest& t, const PricePaneRows& p) {
    make(t, p);
    t.chart.comPeriod()->setCurrentIndex(-1);
  };
}

class HitTestTable : public DrawingEditTest {
 protected:
  // find at every row in each price pane. The flags start at a value no pane gives, so a
  // hit must set those of its pane and a miss keep them.
  void Run(const std::vector<HitRow>& rows, const std::function<Found(int64_t x, int64_t y)>& find) {
    for (const PricePaneRows& pane : FixturePricePanes()) {
      for (const HitRow& row : rows) {
        SCOPED_TRACE(std::string(pane.name) + ": " + row.name);
        PricePanes();
        row.setup(*this, pane);
        SetFlags(true, true);
        const Found found = find(XOf(row.bar), row.row ? row.row : pane.Row(row.price));
        EXPECT_EQ(found.index, row.expected);
        EXPECT_STREQ(found.point, row.point);
        if (row.expected >= 0)
          EXPECT_EQ(Flags(), std::make_pair(pane.heikinAshi, pane.trendCandles));
        else
          EXPECT_EQ(Flags(), std::make_pair(true, true));
        chart.comPeriod()->setCurrentIndex(0);
      }
    }
  }
};

// Rows every hit test shares: where nothing is ever hit, whatever lies there.
std::vector<HitRow> NothingThere(const Items& atBar50Price100) {
  return {
      {"right of the last bar shown", atBar50Price100, 150, 100, -1},
      {"in an indicator pane", atBar50Price100, 50, 100, -1, nullptr, 900},
      {"between two panes", atBar50Price100, 50, 100, -1, nullptr, 306},
      {"above the first pane", atBar50Price100, 50, 100, -1, nullptr, 20},
      {"a flat price range", OnFlatRange(atBar50Price100), 50, 100, -1},
      {"no period row selected", NoPeriodRow(atBar50Price100), 50, 100, -1},
  };
}

template <class Rows>
void Append(std::vector<HitRow>& rows, const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
}

}  // namespace

TEST_F(HitTestTable, TrendlineWithinTenRowsAtThePointersBar) {
  const auto level = [](double price) { return Line(10, price, 20, price); };
  std::vector<HitRow> rows = {
      {"exactly 10 rows above", Lines({level(100)}), 50, 110, 0},
      {"exactly 10 rows below", Lines({level(100)}), 50, 90, 0},
      {"11 rows above", Lines({level(100)}), 50, 111, -1},
      {"11 rows below", Lines({level(100)}), 50, 89, -1},
      {"left of its points, on its extension", Lines({level(100)}), 0, 100, 0},
      {"a sloped line's price at the bar", Lines({Line(10, 50, 30, 90)}), 50, 139, 0},
      {"a sloped line 11 rows off", Lines({Line(10, 50, 30, 90)}), 50, 141, -1},
      {"a line drawn leftwards", Lines({Line(30, 90, 10, 50)}), 50, 130, 0},
      {"the newest of two within reach", Lines({level(100), level(104)}), 50, 102, 1},
      {"an older one when the newer misses", Lines({level(100), level(150)}), 50, 100, 0},
      {"on the band's top row", Lines({level(256)}), 50, 256, 0},
      {"on the band's bottom row", Lines({level(0)}), 50, 0, 0},
      {"a price that is not a number", Lines({Line(10, kNaN, 20, kNaN)}), 50, 100, -1},
      {"points on one bar at two prices, at that bar", Lines({Line(50, 90, 50, 110)}), 50, 100, -1},
      {"points on one bar at two prices, elsewhere", Lines({Line(50, 90, 50, 110)}), 60, 100, -1},
      {"a hidden line",
       [&](DrawingEditTest& t, const PricePaneRows& p) {
         Lines({level(100)})(t, p);
         t.chart.SetTrendlinesVisible(false);
       },
       50, 100, 0},
  };
  Append(rows, NothingThere(Lines({level(100)})));
  Run(rows, [&](int64_t x, int64_t y) {
    int64_t index = 99;
    const auto line = chart.SelectTrendlineAt(x, y, index);
    EXPECT_EQ(line, index >= 0 ? chart.TrendLinesDaily[static_cast<size_t>(index)] : nullptr);
    return Found{index};
  });
}

TEST_F(HitTestTable, TrendlineEndPointOnThePointersBar) {
  std::vector<HitRow> rows = {
      {"the start, 10 rows off", Lines({Line(50, 100, 60, 0)}), 50, 110, 0, "start"},
      {"the start, 11 rows off", Lines({Line(50, 100, 60, 0)}), 50, 111, -1},
      {"the end, 10 rows off", Lines({Line(40, 0, 50, 100)}), 50, 90, 0, "end"},
      {"start 8 rows, end 2 rows off: the start", Lines({Line(50, 100, 50, 106)}), 50, 108, 0, "start"},
      {"start 11 rows, end 3 rows off: the end", Lines({Line(50, 100, 50, 108)}), 50, 111, 0, "end"},
      {"one bar left and right of the points", Lines({Line(49, 100, 51, 100)}), 50, 100, -1},
      {"a horizontal line's points", Lines({Line(50, 100, 51, 100, "000000", true)}), 50, 100, -1},
      {"the newest, though an older point is nearer", Lines({Line(50, 100, 60, 0), Line(50, 106, 60, 0)}), 50, 100,
       1, "start"},
      {"a price that is not a number", Lines({Line(50, kNaN, 60, 0)}), 50, 100, -1},
  };
  Append(rows, NothingThere(Lines({Line(50, 100, 150, 100)})));
  Run(rows, [&](int64_t x, int64_t y) {
    const auto point = chart.SelectTrendlinePointAt(x, y);
    return PointIn(chart.TrendLinesDaily, point.get());
  });
}

TEST_F(HitTestTable, GainRulerEndPointOnThePointersBar) {
  std::vector<HitRow> rows = {
      {"the start, 10 rows off", Rulers({Ruler(50, 100, 60, 0)}), 50, 90, 0, "start"},
      {"the start, 11 rows off", Rulers({Ruler(50, 100, 60, 0)}), 50, 89, -1},
      {"the end of a ruler drawn leftwards", Rulers({Ruler(60, 0, 50, 100)}), 50, 110, 0, "end"},
      {"start 8 rows, end 2 rows off: the start", Rulers({Ruler(50, 100, 50, 106)}), 50, 108, 0, "start"},
      {"start 12 rows, end 3 rows off: the end", Rulers({Ruler(50, 100, 50, 109)}), 50, 112, 0, "end"},
      {"start 30 rows off, end on another bar: an older ruler",
       Rulers({Ruler(50, 95, 70, 95), Ruler(50, 130, 60, 100)}), 50, 100, 0, "start"},
      {"one bar left and right of the points", Rulers({Ruler(49, 100, 51, 100)}), 50, 100, -1},
      {"the newest, though an older point is nearer", Rulers({Ruler(50, 100, 60, 0), Ruler(50, 106, 60, 0)}), 50,
       100, 1, "start"},
      {"a price that is not a number", Rulers({Ruler(50, kNaN, 60, 0)}), 50, 100, -1},
  };
  Append(rows, NothingThere(Rulers({Ruler(50, 100, 150, 100)})));
  Run(rows, [&](int64_t x, int64_t y) {
    const auto point = chart.SelectGainRulerPointAt(x, y);
    return PointIn(chart.GainRulersDaily, point.get());
  });
}

TEST_F(HitTestTable, GainRulerOverItsOwnBars) {
  const auto level = [](int64_t from, int64_t to) { return Ruler(from, 100, to, 100); };
  std::vector<HitRow> rows = {
      {"exactly 10 rows above, inside its bars", Rulers({level(40, 60)}), 50, 110, 0},
      {"11 rows above", Rulers({level(40, 60)}), 50, 111, -1},
      {"on its first bar", Rulers({level(40, 60)}), 40, 100, 0},
      {"on its last bar", Rulers({level(40, 60)}), 60, 100, 0},
      {"a bar before it", Rulers({level(40, 60)}), 39, 100, -1},
      {"a bar after it", Rulers({level(40, 60)}), 61, 100, -1},
      {"drawn leftwards: the same bars", Rulers({level(60, 40)}), 60, 100, 0},
      {"sloped: its price at the bar", Rulers({Ruler(40, 100, 60, 140)}), 50, 129, 0},
      {"sloped: 11 rows off", Rulers({Ruler(40, 100, 60, 140)}), 50, 131, -1},
      {"the newest of two within reach", Rulers({level(40, 60), level(45, 55)}), 50, 100, 1},
      {"points on one bar at two prices", Rulers({Ruler(50, 90, 50, 110)}), 50, 100, -1},
      {"a price that is not a number", Rulers({Ruler(40, kNaN, 60, kNaN)}), 50, 100, -1},
  };
  Append(rows, NothingThere(Rulers({level(40, 160)})));
  Run(rows, [&](int64_t x, int64_t y) {
    int64_t index = 99;
    const auto ruler = chart.SelectGainRulerAt(x, y, index);
    EXPECT_EQ(ruler, index >= 0 ? chart.GainRulersDaily[static_cast<size_t>(index)] : nullptr);
    return Found{index};
  });
}

TEST_F(HitTestTable, NoteFromItsAnchorToTenBarsRight) {
  auto fractional = Note(5, 100, "half");
  fractional->Pos.fraction = 0.5;
  const auto at10 = Notes({Note(10, 100, "n")});
  std::vector<HitRow> rows = {
      {"on the anchor's bar", at10, 10, 100, 0},
      {"5 bars right", at10, 15, 100, 0},
      {"10 bars right", at10, 20, 100, 0},
      {"11 bars right", at10, 21, 100, -1},
      {"1 bar left", at10, 9, 100, -1},
      {"exactly 15 rows above", at10, 12, 115, 0},
      {"exactly 15 rows below", at10, 12, 85, 0},
      {"16 rows above", at10, 12, 116, -1},
      {"an anchor at 5.5: bar 16", Notes({fractional}), 16, 100, 0},
      {"an anchor at 5.5: bar 17", Notes({fractional}), 17, 100, -1},
      {"an anchor at 5.5: bar 6", Notes({fractional}), 6, 100, 0},
      {"an anchor at 5.5: bar 5", Notes({fractional}), 5, 100, -1},
      {"the newest of two within reach", Notes({Note(10, 100, "old"), Note(12, 110, "new")}), 15, 104, 1},
      {"anchored on the last bar shown", Notes({Note(149, 100, "n")}), 149, 100, 0},
      {"a price that is not a number", Notes({Note(10, kNaN, "n")}), 12, 100, -1},
  };
  Append(rows, NothingThere(Notes({Note(45, 100, "n"), Note(145, 100, "n")})));
  Run(rows, [&](int64_t x, int64_t y) {
    int64_t index = 99;
    const auto note = chart.SelectNoteAt(x, y, index);
    EXPECT_EQ(note, index >= 0 ? chart.NotesDaily[static_cast<size_t>(index)] : nullptr);
    return Found{index};
  });
}

TEST_F(DrawingEditTest, PointerPriceThatIsNotANumberHitsNothing) {
  // No candlestick pane: its band is 0..0, so row 0 lies in it and has no price.
  Show({"heikinashi", "rsi"});
  Geometry(0, 149, 5, {{40, 240}, {260, 460}});
  chart.TrendLinesDaily = {Line(10, 100, 20, 100)};
  chart.NotesDaily = {Note(10, 100, "n")};
  int64_t index = 0;
  EXPECT_FALSE(chart.SelectTrendlineAt(XOf(12), 0, index));
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(chart.SelectNoteAt(XOf(12), 0, index));
  EXPECT_TRUE(chart.SelectTrendlineAt(XOf(12), 140, index)) << "the Heikin-Ashi pane";
}

TEST_F(DrawingEditTest, WithoutAUsableGeometryNothingIsHit) {
  struct Row {
    const char* name;
    std::function<void(DrawingEditTest&)> spoil;
  };
  const Row rows[] = {
      {"no bar slot", [](DrawingEditTest& t) { QuorvantChartProbe::DayWidth(t.chart) = 0; }},
      {"bars of an earlier, longer series", [](DrawingEditTest& t) { t.chart.mEndIndex = 300; }},
      {"nothing charted", [](DrawingEditTest& t) { t.chart.SetSecurity(nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes();
    chart.TrendLinesDaily = {Line(10, 100, 20, 100)};
    int64_t index = 0;
    ASSERT_TRUE(chart.SelectTrendlineAt(XOf(12), 196, index));
    row.spoil(*this);
    chart.TrendLinesDaily = {Line(10, 100, 20, 100)};
    EXPECT_FALSE(chart.SelectTrendlineAt(XOf(12), 196, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(Press(XOf(12), 196)) << "and the press is not taken";
  }
}

namespace {

// The pixels of a band whose colour lies within tolerance of rgb (what anti-aliasing
// leaves of thin lines and text), as canvas points.
std::vector<QPoint> PixelsOf(const QImage& image, int64_t top, int64_t bottom, QRgb rgb, int tolerance) {
  std::vector<QPoint> points;
  for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (std::abs(qRed(c) - qRed(rgb)) + std::abs(qGreen(c) - qGreen(rgb)) + std::abs(qBlue(c) - qBlue(rgb)) <=
          tolerance)
        points.emplace_back(x, y);
    }
  return points;
}

}  // namespace

TEST_F(DrawingEditTest, PressOnWhatThePaintDrewHitsIt) {
  Show({"candlesticks", "heikinashi", "trendcandles"});
  // The view shows the newest 150 bars, 150..299.
  chart.TrendLinesDaily = {Line(170, 60, 220, 140, "ff00ff")};
  chart.GainRulersDaily = {Ruler(180, 150, 260, 30, "00aaff")};
  chart.NotesDaily = {Note(240, 170, "Note", "ff8800")};
  const int width = 1000, height = 800;
  QImage image(width, height, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    Quorvant::Graphics canvas(&painter, width, height);
    chart.canChart_Paint(chart.canChart(), canvas, {});
  }
  ASSERT_EQ(chart.mStartIndex, 150);
  // For a look: in the build folder.
  EXPECT_TRUE(image.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath("drawing_hits.png")));
  const Quorvant::ChartLayout& layout = Layout();
  const struct {
    const char* name;
    int64_t top, bottom;
    std::pair<bool, bool> flags;
  } panes[] = {{"candlesticks", layout.CandlesticksY1(), layout.CandlesticksY2(), {false, false}},
               {"heikinashi", layout.HeikinAshiY1(), layout.HeikinAshiY2(), {true, false}},
               {"trendcandles", layout.TrendCandlesY1(), layout.TrendCandlesY2(), {false, true}}};
  for (const auto& pane : panes) {
    SCOPED_TRACE(pane.name);
    ASSERT_LT(pane.top, pane.bottom);
    const auto line = PixelsOf(image, pane.top, pane.bottom, qRgb(0xff, 0x00, 0xff), 30);
    const auto ruler = PixelsOf(image, pane.top, pane.bottom, qRgb(0x00, 0xaa, 0xff), 30);
    // Right of the note's bar column starts: the stale-data badge is orange too.
    auto note = PixelsOf(image, pane.top, pane.bottom, qRgb(0xff, 0x88, 0x00), 90);
    const double noteColumn = (240 - 150) * QuorvantChartProbe::DayWidth(chart);
    std::erase_if(note, [&](QPoint p) { return p.x() < noteColumn; });
    ASSERT_GT(line.size(), 100u);
    ASSERT_GT(ruler.size(), 50u);
    ASSERT_GT(note.size(), 20u);
    int64_t index = -1;
    for (size_t i = 0; i < line.size(); i += 7) {
      SetFlags(true, true);
      EXPECT_TRUE(chart.SelectTrendlineAt(line[i].x(), line[i].y(), index)) << line[i].x() << "," << line[i].y();
      EXPECT_EQ(Flags(), pane.flags);
    }
    for (size_t i = 0; i < ruler.size(); i += 7)
      EXPECT_TRUE(chart.SelectGainRulerAt(ruler[i].x(), ruler[i].y(), index)) << ruler[i].x() << "," << ruler[i].y();
    // The first characters: the note's pixels in its leftmost four columns.
    const int left = std::min_element(note.begin(), note.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x();
    int pressed = 0;
    for (const QPoint& p : note) {
      if (p.x() > left + 3) continue;
      ++pressed;
      EXPECT_TRUE(chart.SelectNoteAt(p.x(), p.y(), index)) << p.x() << "," << p.y();
    }
    EXPECT_GT(pressed, 3);
  }
}
