// The chart's five hit tests over its view and the lists of the period shown, and hits on
// what the paint drew.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;

namespace {

// One of the chart's five hit tests at canvas (x, y): the index it gave (-1 for none) and
// whether what it returned is the list's own item at that index (null for none).
struct HitTest {
  const char* name;
  std::function<void(QuorvantChart&)> place;  // two items of the kind within reach of bar 50, price 100
  std::function<std::pair<int64_t, bool>(QuorvantChart&, int64_t x, int64_t y)> find;
};

template <class List>
bool OwnPoint(const List& list, int64_t index, const Quorvant::DrawingPoint* point) {
  if (index < 0) return point == nullptr;
  return point == &list[static_cast<size_t>(index)]->Start;
}

template <class List, class Item>
bool OwnItem(const List& list, int64_t index, const Item& item) {
  return item == (index >= 0 ? list[static_cast<size_t>(index)] : nullptr);
}

// The index of the item whose start is point, -1 for none.
template <class List>
int64_t StartOf(const List& list, const Quorvant::DrawingPoint* point) {
  for (size_t i = 0; i < list.size(); ++i)
    if (point == &list[i]->Start) return static_cast<int64_t>(i);
  return -1;
}

const std::vector<HitTest>& HitTests() {
  static const std::vector<HitTest> tests = {
      {"trendline", [](QuorvantChart& c) { c.TrendLinesDaily() = {Line(40, 100, 60, 100), Line(50, 100, 70, 100)}; },
       [](QuorvantChart& c, int64_t x, int64_t y) {
         int64_t index = 99;
         const auto line = c.SelectTrendlineAt(x, y, index);
         return std::make_pair(index, OwnItem(c.TrendLinesDaily(), index, line));
       }},
      {"trendline end point",
       [](QuorvantChart& c) { c.TrendLinesDaily() = {Line(50, 100, 60, 100), Line(50, 100, 70, 100)}; },
       [](QuorvantChart& c, int64_t x, int64_t y) {
         const auto point = c.SelectTrendlinePointAt(x, y);
         const int64_t index = StartOf(c.TrendLinesDaily(), point.get());
         return std::make_pair(index, OwnPoint(c.TrendLinesDaily(), index, point.get()) && (index >= 0) == !!point);
       }},
      {"gain ruler end point",
       [](QuorvantChart& c) { c.GainRulersDaily() = {Ruler(50, 100, 60, 100), Ruler(50, 100, 70, 100)}; },
       [](QuorvantChart& c, int64_t x, int64_t y) {
         const auto point = c.SelectGainRulerPointAt(x, y);
         const int64_t index = StartOf(c.GainRulersDaily(), point.get());
         return std::make_pair(index, OwnPoint(c.GainRulersDaily(), index, point.get()) && (index >= 0) == !!point);
       }},
      {"gain ruler", [](QuorvantChart& c) { c.GainRulersDaily() = {Ruler(40, 100, 60, 100), Ruler(45, 100, 55, 100)}; },
       [](QuorvantChart& c, int64_t x, int64_t y) {
         int64_t index = 99;
         const auto ruler = c.SelectGainRulerAt(x, y, index);
         return std::make_pair(index, OwnItem(c.GainRulersDaily(), index, ruler));
       }},
      {"note", [](QuorvantChart& c) { c.NotesDaily() = {Note(45, 100, "old"), Note(50, 100, "new")}; },
       [](QuorvantChart& c, int64_t x, int64_t y) {
         int64_t index = 99;
         const auto note = c.SelectNoteAt(x, y, index);
         return std::make_pair(index, OwnItem(c.NotesDaily(), index, note));
       }},
  };
  return tests;
}

}  // namespace

// The chart's hit tests answer from its view and the lists of the period shown (each
// test's cases are in tests/chart_core/drawing_hits_test.cpp): a hit gives the newest item
// within reach, the list's own, and sets the pane flags to its pane, whether or not its
// layer is shown; a miss sets the index to -1 and keeps the flags.
TEST_F(DrawingEditTest, HitTestsSetThePaneFlagsOnAHitAndKeepThemOnAMiss) {
  struct Where {
    const char* name;
    int64_t bar;
    double price;
    std::function<void(DrawingEditTest&)> setup;
    int64_t expected;
  };
  const Where wheres[] = {
      {"on the newest", 50, 100, nullptr, 1},
      {"16 rows above", 50, 116, nullptr, -1},
      {"right of the last bar shown", 150, 100, nullptr, -1},
      {"while the layer is hidden", 50, 100,
       [](DrawingEditTest& t) {
         t.chart.SetTrendlinesVisible(false);
         t.chart.SetGainRulersVisible(false);
         t.chart.SetNotesVisible(false);
       },
       1},
      {"with no period row selected", 50, 100, [](DrawingEditTest& t) { t.chart.comPeriod()->setCurrentIndex(-1); },
       -1},
  };
  for (const PricePaneRows& pane : FixturePricePanes()) {
    for (const HitTest& test : HitTests()) {
      for (const Where& where : wheres) {
        // From the flags a hit in each other pane left, so a hit is seen setting both flags
        // to its pane and a miss keeping both (from every value, (true, true) included:
        // tests/chart_core/drawing_hits_test.cpp).
        for (const PricePaneRows& other : FixturePricePanes()) {
          if (other.pane == pane.pane) continue;
          SCOPED_TRACE(std::string(pane.name) + ": " + test.name + ", " + where.name + ", after a hit on " +
                       other.name);
          PricePanes();
          chart.SetTrendlinesVisible(true);
          chart.SetGainRulersVisible(true);
          chart.SetNotesVisible(true);
          test.place(chart);
          ASSERT_GE(test.find(chart, XOf(50), other.Row(100)).first, 0);
          const std::pair<bool, bool> before = Flags();
          ASSERT_EQ(before, std::make_pair(other.heikinAshi, other.trendCandles));
          if (where.setup) where.setup(*this);
          ASSERT_EQ(Flags(), before);
          const auto [index, own] = test.find(chart, XOf(where.bar), pane.Row(where.price));
          EXPECT_EQ(index, where.expected);
          EXPECT_TRUE(own);
          if (where.expected >= 0) {
            EXPECT_EQ(Flags(), std::make_pair(pane.heikinAshi, pane.trendCandles));
          } else {
            EXPECT_EQ(Flags(), before);
          }
          chart.comPeriod()->setCurrentIndex(0);
        }
      }
    }
  }
}

TEST_F(DrawingEditTest, WithoutAUsableGeometryNothingIsHit) {
  struct Row {
    const char* name;
    std::function<void(DrawingEditTest&)> spoil;
  };
  const Row rows[] = {
      // A paint of a canvas too narrow for one bar slot.
      {"no bar slot", [this](DrawingEditTest&) { Paint(40, 1000); ASSERT_LE(chart.View().dayWidth, 0); }},
      // Bars of an earlier, longer series: tests/chart_core/drawing_hits_test.cpp, on the view.
      {"nothing charted", [](DrawingEditTest& t) { t.chart.SetSecurity(nullptr); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes();
    chart.TrendLinesDaily() = {Line(10, 100, 20, 100)};
    int64_t index = 0;
    ASSERT_TRUE(chart.SelectTrendlineAt(XOf(12), FixturePricePanes()[0].Row(100), index));
    row.spoil(*this);
    chart.TrendLinesDaily() = {Line(10, 100, 20, 100)};
    EXPECT_FALSE(chart.SelectTrendlineAt(XOf(12), FixturePricePanes()[0].Row(100), index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(Press(XOf(12), FixturePricePanes()[0].Row(100))) << "and the press is not taken";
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
  chart.TrendLinesDaily() = {Line(170, 60, 220, 140, "ff00ff")};
  chart.GainRulersDaily() = {Ruler(180, 150, 260, 30, "00aaff")};
  chart.NotesDaily() = {Note(240, 170, "Note", "ff8800")};
  const int width = 1000, height = 800;
  QImage image(width, height, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    Quorvant::Graphics canvas(&painter, width, height);
    chart.canChart_Paint(chart.canChart(), canvas, {});
  }
  ASSERT_EQ(chart.View().startIndex, 150);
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
  std::vector<QPoint> lines[3];
  for (size_t p = 0; p < 3; ++p) lines[p] = PixelsOf(image, panes[p].top, panes[p].bottom, qRgb(0xff, 0x00, 0xff), 30);
  for (size_t p = 0; p < 3; ++p) {
    const auto& pane = panes[p];
    SCOPED_TRACE(pane.name);
    ASSERT_LT(pane.top, pane.bottom);
    const auto& line = lines[p];
    const auto ruler = PixelsOf(image, pane.top, pane.bottom, qRgb(0x00, 0xaa, 0xff), 30);
    // Right of the note's bar column starts: the stale-data badge is orange too.
    auto note = PixelsOf(image, pane.top, pane.bottom, qRgb(0xff, 0x88, 0x00), 90);
    const double noteColumn = (240 - 150) * chart.View().dayWidth;
    std::erase_if(note, [&](QPoint p) { return p.x() < noteColumn; });
    ASSERT_GT(line.size(), 100u);
    ASSERT_GT(ruler.size(), 50u);
    ASSERT_GT(note.size(), 20u);
    int64_t index = -1;
    for (size_t i = 0; i < line.size(); i += 7) {
      // First a hit on the line in one of the other two panes, by turns, which sets the
      // flags to that pane.
      const size_t other = (p + 1 + (i / 7) % 2) % 3;
      ASSERT_FALSE(lines[other].empty());
      ASSERT_TRUE(chart.SelectTrendlineAt(lines[other][0].x(), lines[other][0].y(), index));
      ASSERT_EQ(Flags(), panes[other].flags);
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
