// The press with no tool armed on a view built by value: what it picks up, in which
// order, and what it does to the selection, the drag's reference and the read-out.
#include <functional>
#include <vector>

#include "chart_core/drawing_selection.h"
#include "drawing_view_fixture.h"
#include "selection_refs.h"

using namespace ChartTestSupport;
using Quorvant::Pickup;

namespace {

const PricePaneRows& Candles() { return ViewPricePanes()[0]; }

// A level trendline at 100 (index 0) and a sloped one from (50, 60) to (70, 40); a ruler
// at 160 over bars 40..60 and one at 100 over 70..90; a note at (80, 200).
struct Presses {
  Quorvant::ChartView view = PricePaneView();
  Quorvant::TrendlineList lines = {Line(10, 100, 20, 100), Line(50, 60, 70, 40)};
  Quorvant::GainRulerList rulers = {Ruler(40, 160, 60, 160), Ruler(70, 100, 90, 100)};
  Quorvant::NoteList notes = {Note(80, 200, "n")};
  Quorvant::DrawingSelection selection;

  // A press on the candlesticks at a bar and a price.
  Pickup At(int64_t bar, double price, bool onDivider = false) {
    return Quorvant::PickUp(view, {&lines, &rulers, &notes}, onDivider, XOf(view, bar), Candles().Row(price),
                            selection);
  }
  Refs References() const {
    return {selection.point.get(), selection.line.get(), selection.rulerPoint.get(), selection.ruler.get(),
            selection.note.get()};
  }
  std::vector<int64_t> Indexes() const { return {selection.lineIndex, selection.rulerIndex, selection.noteIndex}; }
};

}  // namespace

TEST(DrawingSelection, PressWithNoToolPicksUpInTheOrderDividerPointLineRulerNote) {
  using Kind = Pickup::Kind;
  struct Row {
    const char* name;
    std::function<void(Presses&)> before;  // earlier presses
    bool onDivider;
    int64_t bar;
    double price;
    std::function<Refs(Presses&)> refs;
    std::vector<int64_t> indexes;  // trendline, gain ruler, note
    bool moveChart;
    bool referenceMoves;  // the press sets the drag's reference
    Kind saves;
  };
  const auto earlierNote = [](Presses& p) { ASSERT_TRUE(p.At(85, 200).picked); };
  const auto earlierLine = [](Presses& p) { ASSERT_TRUE(p.At(30, 100).picked); };
  const auto earlierRuler = [](Presses& p) { ASSERT_TRUE(p.At(50, 160).picked); };
  const Row rows[] = {
      {"a divider, after a trendline was picked up",
       [](Presses& p) {
         ASSERT_TRUE(p.At(60, 50).picked);
         ASSERT_EQ(p.selection.lineIndex, 1);
       },
       true, 30, 100, [](Presses&) { return Refs{}; }, {-1, -1, -1}, false, false, Kind::None},
      {"a trendline's end point, after the note and a ruler's end point were picked up",
       [](Presses& p) {
         ASSERT_TRUE(p.At(85, 200).picked);
         ASSERT_TRUE(p.At(40, 160).picked);
       },
       false, 50, 60, [](Presses& p) { return Refs{&p.lines[1]->Start, p.lines[1].get(), nullptr, nullptr, nullptr}; },
       {1, -1, 0}, false, false, Kind::Trendline},
      {"a trendline, after the note", earlierNote, false, 30, 100,
       [](Presses& p) { return Refs{nullptr, p.lines[0].get(), nullptr, nullptr, p.notes[0].get()}; }, {0, -1, 0},
       false, true, Kind::Trendline},
      {"a gain ruler's end point, with its ruler", earlierNote, false, 40, 160,
       [](Presses& p) { return Refs{nullptr, nullptr, &p.rulers[0]->Start, p.rulers[0].get(), p.notes[0].get()}; },
       {-1, 0, 0}, false, true, Kind::GainRuler},
      {"a gain ruler", earlierLine, false, 50, 160,
       [](Presses& p) { return Refs{nullptr, nullptr, nullptr, p.rulers[0].get(), nullptr}; }, {-1, 0, -1}, false,
       true, Kind::GainRuler},
      {"a note", earlierRuler, false, 85, 200,
       [](Presses& p) { return Refs{nullptr, nullptr, nullptr, nullptr, p.notes[0].get()}; }, {-1, -1, 0}, false,
       true, Kind::Note},
      {"a trendline over a gain ruler: the ruler tests do not run", earlierRuler, false, 80, 100,
       [](Presses& p) { return Refs{nullptr, p.lines[0].get(), nullptr, p.rulers[0].get(), nullptr}; }, {0, -1, -1},
       false, true, Kind::Trendline},
      {"nothing", earlierLine, false, 120, 30, [](Presses&) { return Refs{}; }, {-1, -1, -1}, true, true, Kind::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Presses p;
    row.before(p);
    const int64_t y = Candles().Row(row.price);
    // The reference the earlier press left, apart from the one this press would set.
    const Quorvant::DrawingDrag earlier = p.selection.drag;
    ASSERT_NE(earlier.prevIndex, static_cast<uint64_t>(row.bar));
    ASSERT_NE(earlier.prevY, static_cast<double>(y));
    const Pickup pickup = p.At(row.bar, row.price, row.onDivider);
    EXPECT_EQ(p.References(), row.refs(p));
    EXPECT_EQ(p.Indexes(), row.indexes);
    EXPECT_EQ(pickup.moveChart, row.moveChart);
    EXPECT_EQ(pickup.saves, row.saves);
    EXPECT_EQ(p.selection.drag.prevIndex, row.referenceMoves ? static_cast<uint64_t>(row.bar) : earlier.prevIndex);
    EXPECT_EQ(p.selection.drag.prevY, row.referenceMoves || row.onDivider ? static_cast<double>(y) : earlier.prevY);
    // Picking up a drawing empties the read-out; a divider or empty space keeps it.
    EXPECT_EQ(pickup.picked, row.refs(p) != Refs{});
  }
}

// Both end points of a gain ruler on one bar at two prices: its ruler is missed, and the
// drag serves the end point, the release saves the gain rulers, and the chart scrolls.
TEST(DrawingSelection, AGainRulerEndPointWithoutItsRulerSavesTheRulers) {
  Presses p;
  p.lines.clear();
  p.notes.clear();
  p.rulers = {Ruler(30, 160, 30, 40)};
  const Pickup pickup = p.At(30, 160);
  EXPECT_EQ(p.References(), (Refs{nullptr, nullptr, &p.rulers[0]->Start, nullptr, nullptr}));
  EXPECT_EQ(pickup.saves, Pickup::Kind::GainRuler);
  EXPECT_FALSE(pickup.picked);
  EXPECT_TRUE(pickup.moveChart);
}
