// Bars reduced to pixel columns: the runs of bars per column, kept for the view they
// follow, and a pane's one-pixel strokes handed over as the rows they cover.
#include "chart_core/pixel_columns.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "chart_core/quorvant_chart_plot_support.h"

namespace {

using Quorvant::PanePaint::BarRun;
using Quorvant::PanePaint::PixelColumns;
using Quorvant::PanePaint::PixelOf;
using Quorvant::PanePaint::OpaqueStrokesAsColumns;
using Quorvant::PanePaint::PaintedStrokes;
using Quorvant::PanePaint::StrokesAsRows;

// How often each pixel is covered.
std::map<std::pair<int, int>, int> Coverage(const std::vector<QRectF>& rects) {
  std::map<std::pair<int, int>, int> covered;
  for (const QRectF& r : rects)
    for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x)
      for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y) ++covered[{x, y}];
  return covered;
}

TEST(PixelColumns, RunsAreTheBarsSharingTheColumnOfTheirX) {
  struct Case {
    int64_t startIndex;
    double dayWidth, offset;
    int64_t lo, hi;
  };
  for (const Case& c : {Case{0, 0.16, -0.92, 0, 9999}, Case{500, 1600.0 / 3001, (1600.0 / 3001 - 2) / 2, 499, 3500},
                        Case{3, 0.1, 0, 3, 3}, Case{40, 0.999, 0, 40, 900}, Case{0, 2.5, 0, 0, 50}}) {
    SCOPED_TRACE(c.dayWidth);
    PixelColumns columns;
    const std::vector<BarRun>& runs = columns.Runs(c.startIndex, c.dayWidth, c.offset, c.lo, c.hi);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().first, c.lo);
    EXPECT_EQ(runs.back().last, c.hi);
    const auto column = [&](int64_t bar) {
      return PixelOf(static_cast<double>(bar - c.startIndex) * c.dayWidth + 1 + c.offset);
    };
    for (size_t i = 0; i < runs.size(); ++i) {
      if (i > 0) {
        EXPECT_EQ(runs[i].first, runs[i - 1].last + 1);
        EXPECT_GT(runs[i].column, runs[i - 1].column);
      }
      for (int64_t bar = runs[i].first; bar <= runs[i].last; ++bar) ASSERT_EQ(column(bar), runs[i].column);
    }
  }
}

TEST(PixelColumns, AnAnswerIsKeptForItsViewAlone) {
  PixelColumns columns;
  const std::vector<BarRun> first = columns.Runs(100, 0.2, 0, 100, 5000);
  EXPECT_EQ(columns.Runs(100, 0.2, 0, 100, 5000).size(), first.size());
  EXPECT_EQ(columns.Made(), 1);
  // Scrolled, zoomed, moved or cut short: worked out again.
  const std::vector<BarRun> scrolled = columns.Runs(101, 0.2, 0, 101, 5001);
  EXPECT_EQ(scrolled.front().first, 101);
  columns.Runs(100, 0.21, 0, 100, 5000);
  columns.Runs(100, 0.2, 0.5, 100, 5000);
  EXPECT_EQ(columns.Runs(100, 0.2, 0, 100, 4000).back().last, 4000);
  EXPECT_EQ(columns.Made(), 5);
  // x falling or standing: a bar a run.
  for (const double dayWidth : {-0.4, 0.0}) EXPECT_EQ(columns.Runs(0, dayWidth, 0, 0, 9).size(), 10u);
  // x not finite at an end: no runs.
  EXPECT_TRUE(columns.Runs(0, std::numeric_limits<double>::infinity(), 0, 0, 10).empty());
}

TEST(StrokesAsRows, TheSamePixelsOnceEachInFewerRectangles) {
  struct Case {
    const char* name;
    std::vector<QRectF> strokes;
    size_t most;  // rectangles at most
  };
  std::vector<QRectF> band, steep, ragged;
  for (int x = 0; x < 300; ++x) {
    band.emplace_back(x, 10, 1, 20);
    steep.emplace_back(x, 30 * (x % 2), 1, 30);  // neighbours share no row
    const int top = 40 + static_cast<int>(std::lround(15 * std::sin(x * 0.3)));
    ragged.emplace_back(x, top, 1, 12 + x % 7);
  }
  const std::vector<Case> cases = {
      {"a level band", band, 20},
      {"strokes that share no row with their neighbours", steep, 300},
      {"a ragged line", ragged, 2000},
      {"gaps between columns and empty strokes",
       {QRectF(0, 0, 1, 5), QRectF(1, 3, 1, 0), QRectF(2, 2, 1, 4), QRectF(7, 0, 1, 9), QRectF(8, -4, 1, 6)}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<QRectF> rows = StrokesAsRows(c.strokes);
    EXPECT_LE(rows.size(), c.most);
    EXPECT_LE(rows.size(), c.strokes.size() * 2);
    std::map<std::pair<int, int>, int> covered = Coverage(rows);
    EXPECT_EQ(covered, Coverage(c.strokes));
    for (const auto& [pixel, times] : covered) ASSERT_EQ(times, 1);
  }
}

TEST(StrokesAsRows, StrokesOfAnotherShapeComeBackAsTheyAre) {
  const std::vector<std::vector<QRectF>> cases = {
      {QRectF(0, 0, 2, 5), QRectF(1, 0, 2, 5)},    // two pixels wide: neighbours overlap
      {QRectF(0, 0.5, 1, 5), QRectF(1, 0, 1, 5)},  // not on whole pixels
      {QRectF(3, 0, 1, 5), QRectF(1, 0, 1, 5)},    // not left to right
      {QRectF(0, 0, 1, 5), QRectF(0, 6, 1, 5)},    // one column twice
      {QRectF(0, -1e9, 1, 2e9)},                   // too tall to keep rows of
  };
  for (const std::vector<QRectF>& strokes : cases) EXPECT_EQ(StrokesAsRows(strokes), strokes);
}

TEST(PaintedStrokes, WideOpaqueStrokesBecomeOnePixelColumnsOfTheSamePixels) {
  // Two and three pixels wide, each joining the row the one before ended on, as a line's
  // column strokes do; each pixel covered once, and never more rectangles than strokes
  // where the columns' pixels are one run.
  for (const double width : {2.0, 3.0}) {
    SCOPED_TRACE(width);
    std::vector<QRectF> strokes;
    int tail = 50;
    for (int x = 0; x < 200; ++x) {
      const int next = 50 + static_cast<int>(std::lround(30 * std::sin(x * 0.7)));
      const int top = std::min(tail, next), bottom = std::max(tail, next) + static_cast<int>(width);
      strokes.emplace_back(x, top, width, bottom - top);
      tail = next;
    }
    const std::vector<QRectF> columns = OpaqueStrokesAsColumns(strokes);
    ASSERT_EQ(columns.size(), strokes.size() + static_cast<size_t>(width) - 1);
    for (const QRectF& c : columns) EXPECT_EQ(c.width(), 1);
    std::map<std::pair<int, int>, int> once;
    for (const auto& [pixel, times] : Coverage(strokes)) once[pixel] = 1;
    EXPECT_EQ(Coverage(columns), once);
    const std::vector<QRectF> painted = PaintedStrokes(strokes, true);
    EXPECT_EQ(Coverage(painted), once);
    // Translucent strokes are painted over one another as they are.
    EXPECT_EQ(PaintedStrokes(strokes, false), strokes);
  }
}

TEST(PaintedStrokes, ColumnsWhosePixelsAreNotOneRunStayStrokes) {
  // The second stroke shares column 1 with the first but not a row of it: a gap between.
  const std::vector<QRectF> split = {QRectF(0, 0, 2, 5), QRectF(1, 10, 2, 5)};
  EXPECT_TRUE(OpaqueStrokesAsColumns(split).empty());
  EXPECT_EQ(PaintedStrokes(split, true), split);
  // Of mixed widths.
  EXPECT_TRUE(OpaqueStrokesAsColumns({QRectF(0, 0, 2, 5), QRectF(1, 0, 3, 5)}).empty());
}

}  // namespace

namespace {

// A ragged line's column strokes, pen wide.
std::vector<QRectF> RaggedStrokes(int pen, int shift) {
  std::vector<QRectF> strokes;
  for (int x = 0; x < 180; ++x) {
    const int top = 20 + static_cast<int>(std::lround(15 * std::sin((x + shift) * 0.3)));
    strokes.emplace_back(x, top, pen, 6 + (x * 7) % 23);
  }
  return strokes;
}

}  // namespace

// A key reads its runs of values where they lie until it is kept; a kept key holds its own
// copy. Values changed in place, to another bit pattern, never find what was kept for the
// old ones, and a kept key outlives the values it was made from.
TEST(FillKey, ValuesChangedInPlaceNeverFindWhatWasKeptForTheOldOnes) {
  using Quorvant::PanePaint::FillKey;
  using Quorvant::PanePaint::KeptFills;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> original = {1.5, nan, 0.0, 7.25, -3, 4e300, 9};
  const auto keyOf = [](const std::vector<double>& values) {
    FillKey key("test");
    key.Add(2);
    key.Add(values, 1, 5);
    key.Add(values, 5, 99);  // past the end: the values it holds
    return key;
  };
  std::vector<double> values = original;
  PixelColumns columns;
  columns.KeepFills(KeptFills{keyOf(values), std::nullopt, {}, false});
  EXPECT_NE(columns.FindFills(keyOf(values)), nullptr);
  EXPECT_NE(columns.FindFills(keyOf(original)), nullptr);
  const FillKey reading = keyOf(values);
  const FillKey copy = reading;  // owns its values
  struct Case {
    const char* name;
    size_t index;
    double value;
    bool found;
  };
  const Case cases[] = {
      {"the same value written again", 3, 7.25, true},
      {"a value changed", 3, 7.5, false},
      {"the last value the key reads", 6, 10, false},
      {"a value outside the runs read", 0, 100, true},
      {"zero turned negative zero", 2, -0.0, false},
      {"a NaN turned a number", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    values = original;
    values[c.index] = c.value;
    EXPECT_EQ(columns.FindFills(keyOf(values)) != nullptr, c.found);
    EXPECT_EQ(keyOf(values) == copy, c.found);
  }
  // The values the keys were made from, gone; what was kept still finds the same values.
  values.assign(1000, 0.0);
  values.shrink_to_fit();
  EXPECT_NE(columns.FindFills(keyOf(original)), nullptr);
  EXPECT_TRUE(copy == keyOf(original));
  EXPECT_FALSE(keyOf(values) == keyOf(original));
}

// Fills kept for values whose runs are changed in place are made again from the new values.
TEST(FillKept, ValuesChangedInPlaceAreFilledAfresh) {
  using Quorvant::FillRun;
  using Quorvant::Graphics;
  using Quorvant::PanePaint::FillKey;
  using Quorvant::PanePaint::FillKept;
  std::vector<double> heights = {10, 20, 30, 40, 50, 60};
  int made = 0;
  const auto make = [&] {
    ++made;
    std::vector<QRectF> bars;
    for (size_t i = 0; i < heights.size(); ++i) bars.emplace_back(10.0 * static_cast<double>(i), 0, 5, heights[i]);
    return std::vector<FillRun>{{Quorvant::ColorFromValue(0x0000CC), bars}};
  };
  PixelColumns columns;
  const auto paint = [&](bool kept) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(0xFFF0F0F0u);
    QPainter painter(&image);
    Graphics g(&painter, 100, 100);
    if (kept) {
      FillKey key("bars");
      key.Add(heights, 0, static_cast<int64_t>(heights.size()) - 1);
      FillKept(g, columns, std::move(key), false, make);
    } else {
      g.SetColor(0x0000CC);
      g.FillRects(make().front().rects);
    }
    return image;
  };
  for (int i = 0; i < 3; ++i) paint(true);
  EXPECT_EQ(made, 2);
  heights[4] = 80;
  const QImage changed = paint(false);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(paint(true) == changed);
  EXPECT_EQ(made, 5);
}

// Fills kept for their key (from the second paint with it) are filled again from what
// was kept, with the pixels of filling them afresh: opaque and translucent strokes one and two pixels wide, and bars,
// at ratios 1 and 2; a new key makes them again; a surface that records gets every call.
TEST(FillKept, AKeptPaneFillsThePixelsOfItsRunsWithoutMakingThemAgain) {
  using Quorvant::FillRun;
  using Quorvant::Graphics;
  using Quorvant::PanePaint::FillKey;
  using Quorvant::PanePaint::FillKept;
  struct Case {
    const char* name;
    std::vector<uint32_t> colors;
    int pen;
    bool strokes;
    double ratio;
  };
  const Case cases[] = {
      {"opaque lines", {0x000000, 0xCC0000}, 1, true, 1},
      {"opaque wide lines at ratio 2", {0x0000CC, 0x00AA00, 0xFF6400}, 2, true, 2},
      {"opaque lines at ratio 1.5", {0x000000, 0xCC0000}, 1, true, 1.5},
      {"opaque wide lines at ratio 1.25", {0x0000CC, 0x00AA00}, 2, true, 1.25},
      {"a translucent line over an opaque one", {0x000000, 0x80CC0000}, 1, true, 1},
      {"translucent wide lines at ratio 2", {0x600000CC, 0x6000AA00}, 2, true, 2},
      {"bars", {0x00CC00}, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int made = 0;
    int shift = 0;
    const auto make = [&] {
      ++made;
      std::vector<FillRun> runs;
      for (size_t i = 0; i < c.colors.size(); ++i)
        runs.push_back({Quorvant::ColorFromValue(c.colors[i]), RaggedStrokes(c.pen, shift + static_cast<int>(i) * 5)});
      return runs;
    };
    const auto canvas = [&] {
      QImage image(static_cast<int>(200 * c.ratio), static_cast<int>(100 * c.ratio), QImage::Format_RGB32);
      image.fill(0xFFF0F0F0u);
      image.setDevicePixelRatio(c.ratio);
      return image;
    };
    const auto keyed = [&] {
      FillKey key("test");
      key.Add(static_cast<double>(shift));
      return key;
    };
    PixelColumns columns;
    const auto paint = [&](bool kept) {
      QImage image = canvas();
      QPainter painter(&image);
      Graphics g(&painter, 200, 100);
      auto pane = g.Clip(0, 10, 200, 80);
      if (kept) {
        FillKept(*pane, columns, keyed(), c.strokes, make);
      } else {
        for (const FillRun& run : make()) {
          pane->SetColor(run.color);
          pane->FillRects(run.rects);
        }
        --made;
      }
      return image;
    };
    // A key seen first is filled as it comes, made and kept the second time, then laid.
    const QImage fresh = paint(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(paint(true) == fresh);
    EXPECT_EQ(made, 2);
    shift = 3;
    const QImage shifted = paint(false);
    EXPECT_FALSE(shifted == fresh);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(paint(true) == shifted);
    EXPECT_EQ(made, 4);
    EXPECT_EQ(columns.FillsMade(), 2);

    Graphics recording(200, 100);
    for (int i = 0; i < 2; ++i) FillKept(recording, columns, keyed(), c.strokes, make);
    EXPECT_EQ(made, 6);
    ASSERT_EQ(recording.Recorded().size(), 2 * c.colors.size() * RaggedStrokes(c.pen, 0).size());
    EXPECT_EQ(recording.Recorded().front().rect, RaggedStrokes(c.pen, 3).front());
    EXPECT_EQ(recording.Color(), Quorvant::ColorFromValue(c.colors.back()));
  }
}

// Keeping a drawing pays where its strokes cost the painter more than writing its kept
// pixels a run a device column: few strokes on a wide pane are drawn, many are kept, and
// as many at ratio 2 as at ratio 1, where a stroke and a lay both take twice the columns.
TEST(KeepingPays, ManyStrokesOnAPaneAreKeptAndFewAreDrawn) {
  struct Case {
    double width, height, ratio, strokes;
    bool pays;
  };
  const Case cases[] = {
      {1500, 200, 1, 30, false},  {1500, 200, 1, 450, false}, {1500, 200, 1, 4500, true},
      {1500, 80, 1, 1500, true},  {1500, 200, 2, 450, false},  {1500, 200, 2, 1500, true},
      {1500, 200, 2, 4500, true}, {1500, 80, 2, 3000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.ratio << ", " << c.strokes);
    QImage image(static_cast<int>(c.width * c.ratio) + 1, static_cast<int>(c.height * c.ratio) + 1,
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(c.ratio);
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, c.width, c.height);
    EXPECT_EQ(Quorvant::PanePaint::KeepingPays(g, c.strokes), c.pays);
  }
}

// A drawing kept for its key is laid again without drawing, with the drawing's pixels;
// one that blends is drawn each time, and so is one on a surface that records.
TEST(DrawKept, AKeptDrawingIsLaidWithItsPixelsWithoutDrawingAgain) {
  using Quorvant::Graphics;
  using Quorvant::PanePaint::DrawKept;
  using Quorvant::PanePaint::FillKey;
  for (const bool antiAlias : {false, true}) {
    SCOPED_TRACE(antiAlias);
    int drawn = 0;
    const auto draw = [&](Graphics& on) {
      ++drawn;
      on.SetAntiAlias(antiAlias);
      on.SetColor(0x0000CC);
      on.SetPenSize(2);
      on.DrawLines({QLineF(3, 70, 60, 5), QLineF(60, 5, 190, 60)});
    };
    PixelColumns columns;
    const auto paint = [&](bool kept) {
      QImage image(400, 200, QImage::Format_RGB32);
      image.fill(0xFFF0F0F0u);
      image.setDevicePixelRatio(2);
      QPainter painter(&image);
      Graphics g(&painter, 200, 100);
      auto pane = g.Clip(0, 10, 200, 80);
      if (kept) {
        DrawKept(*pane, columns, FillKey("test"), draw, [](Graphics& on) { on.SetColor(0x0000CC); });
        EXPECT_EQ(pane->Color(), Quorvant::ColorFromValue(0x0000CC));
      } else {
        draw(*pane);
      }
      return image;
    };
    // Seen and drawn, drawn to be kept, laid (or drawn each time where it blends).
    const QImage fresh = paint(false);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(paint(true) == fresh);
    EXPECT_EQ(drawn, antiAlias ? 5 : 3);
  }
  Graphics recording(200, 100);
  PixelColumns columns;
  int drawn = 0;
  for (int i = 0; i < 2; ++i)
    DrawKept(
        recording, columns, FillKey("test"),
        [&](Graphics& on) {
          ++drawn;
          on.DrawLine(0, 0, 5, 5);
        },
        [](Graphics&) {});
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(recording.Recorded().size(), 2u);
}
