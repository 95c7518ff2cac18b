// The five hit tests on a view built by value, each a table over the three price panes,
// and the frame they share.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chart_core/drawing_hits.h"
#include "drawing_view_fixture.h"

using namespace ChartTestSupport;
namespace Hits = Quorvant::DrawingHits;

namespace {

// Used only as a price of drawings, not as HitRow::price, which PricePaneRows::Row casts to an
// integer. Ordered comparisons with it are false, so a check that rejects on "distance > 10" would
// let such a drawing through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The lists of the period shown; null lists where no period is shown.
struct Drawings {
  Quorvant::TrendlineList lines;
  Quorvant::GainRulerList rulers;
  Quorvant::NoteList notes;
  bool listed = true;
  template <class List>
  const List* Of(const List& list) const {
    return listed ? &list : nullptr;
  }
};

using Items = std::function<void(Drawings&, Quorvant::ChartView&, const PricePaneRows&)>;

// The list is captured by value but its entries are pointers, so the runs over the three panes
// share the same items. A setup must not change them.
Items Lines(Quorvant::TrendlineList lines) {
  return [lines](Drawings& d, Quorvant::ChartView&, const PricePaneRows&) { d.lines = lines; };
}
Items Rulers(Quorvant::GainRulerList rulers) {
  return [rulers](Drawings& d, Quorvant::ChartView&, const PricePaneRows&) { d.rulers = rulers; };
}
Items Notes(Quorvant::NoteList notes) {
  return [notes](Drawings& d, Quorvant::ChartView&, const PricePaneRows&) { d.notes = notes; };
}
// The items of make, over a flat price range.
Items OnFlatRange(Items make) {
  // The flat range lies at 100, which is also the price of the item and of the pointer, so the
  // expected miss comes from the zero range and not from the distance.
  return [make](Drawings& d, Quorvant::ChartView& v, const PricePaneRows& p) {
    make(d, v, p);
    FlatRange(v, p);
  };
}
// The items of make, with no list to look in.
Items NoList(Items make) {
  return [make](Drawings& d, Quorvant::ChartView& v, const PricePaneRows& p) {
    make(d, v, p);
    d.listed = false;
  };
}

// One row of a table: the items, the pointer's bar and the price under it (or a row of
// its own), and what the test finds.
struct HitRow {
  const char* name;
  Items setup;
  int64_t bar;
  double price;
  int64_t expected;             // the index found, -1 for none
  // Null also stands for a miss: PointName then returns null, and EXPECT_STREQ takes two nulls as
  // equal.
  const char* point = nullptr;  // "start" or "end" for the end-point tests
  // As 0 means unset, row 0 itself cannot be tested from a table; the test of a pointer price that
  // is not a number passes it directly.
  int64_t row = 0;              // a row of its own, 0: the price's row in the pane
};

// Which point of the list a point hit names.
template <class List>
const char* PointName(const List& list, const Hits::Hit& hit) {
  // Must come before the lookup: a miss has index -1, which as a size_t is far past the end and
  // would make at throw.
  if (!hit) return nullptr;
  const auto& item = list.at(static_cast<size_t>(hit.index));
  // Compares addresses, not coordinates, so two ends on the same bar stay distinct and a hit on a
  // copy comes out as "elsewhere", which no row expects.
  if (hit.point == &item->Start) return "start";
  if (hit.point == &item->End) return "end";
  return "elsewhere";
}

using Find = std::function<Hits::Hit(const Quorvant::ChartView&, const Drawings&, int64_t x, int64_t y)>;
using Name = std::function<const char*(const Drawings&, const Hits::Hit&)>;

// find at every row in each price pane; a hit names its pane.
void RunTable(const std::vector<HitRow>& rows, const Find& find, const Name& name = nullptr) {
  for (const PricePaneRows& pane : ViewPricePanes()) {
    for (const HitRow& row : rows) {
      SCOPED_TRACE(std::string(pane.name) + ": " + row.name);
      Quorvant::ChartView view = PricePaneView();
      Drawings drawings;
      row.setup(drawings, view, pane);
      // The pointer's row depends on the pane: price 110 is row 296 - 110 = 186 in the
      // candlesticks and 572 - 110 = 462 in the Heikin-Ashi pane. A row of its own is used
      // unchanged in all three runs.
      const Hits::Hit hit = find(view, drawings, XOf(view, row.bar), row.row ? row.row : pane.Row(row.price));
      EXPECT_EQ(hit.index, row.expected);
      EXPECT_EQ(static_cast<bool>(hit), row.expected >= 0);
      if (name) {
        EXPECT_STREQ(name(drawings, hit), row.point);
      }
      if (hit) {
        EXPECT_EQ(hit.kind, pane.kind);
      }
    }
  }
}

// Rows every hit test shares: where nothing is ever hit, whatever lies there.
std::vector<HitRow> NothingThere(const Items& atBar50Price100) {
  // The item passed in must be within reach at price 100 on both bar 50 and bar 150, or these rows
  // would pass for the wrong reason. Bar 150 gives x = 752, past the graph's width of 750. Where a
  // row is given, the price is ignored: 900 lies in the rsi band 868..968, 306 between the bands
  // ending at 296 and starting at 316, and 20 above the first band's top at 40.
  return {
      {"right of the last bar shown", atBar50Price100, 150, 100, -1},
      {"in an indicator pane", atBar50Price100, 50, 100, -1, nullptr, 900},
      {"between two panes", atBar50Price100, 50, 100, -1, nullptr, 306},
      {"above the first pane", atBar50Price100, 50, 100, -1, nullptr, 20},
      {"a flat price range", OnFlatRange(atBar50Price100), 50, 100, -1},
      {"no list", NoList(atBar50Price100), 50, 100, -1},
  };
}

template <class Rows>
void Append(std::vector<HitRow>& rows, const Rows& more) {
  rows.insert(rows.end(), more.begin(), more.end());
}

}  // namespace

// A trendline is hit by its price at the pointer's bar, at most 10 rows up or down, and it runs on
// beyond both its points. Of several within reach the one with the highest index wins, not the
// nearest.
TEST(DrawingHits, TrendlineWithinTenRowsAtThePointersBar) {
  const auto level = [](double price) { return Line(10, price, 20, price); };
  // The sloped line rises (90 - 50) / (30 - 10) = 2 a bar, so at bar 50 it stands at 50 + 40 * 2 =
  // 130: a pointer at 139 is 9 rows off and hits, one at 141 is 11 off and misses. A line with
  // both points on one bar has no single price there and is missed, even with the pointer between
  // its two prices.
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
  };
  Append(rows, NothingThere(Lines({level(100)})));
  RunTable(rows, [](const Quorvant::ChartView& v, const Drawings& d, int64_t x, int64_t y) {
    return Hits::TrendlineAt(v, d.Of(d.lines), x, y);
  });
}

// Only a point on the pointer's own bar counts; one bar away is a miss even at the same price.
// Within a line the start is tried before the end, and distance matters only as the limit of 10
// rows. A horizontal line offers no end points.
TEST(DrawingHits, TrendlineEndPointOnThePointersBar) {
  // With points at 100 and 106 and the pointer at 108, the start wins at 8 rows off although the
  // end is 2 off. With points at 100 and 108 and the pointer at 111, the start is 11 off, so the
  // end is taken. Between lines, the newer at 6 rows beats the older at 0.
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
  // Has a point on bar 150 too, so that the row right of the last bar shown finds one under the
  // pointer.
  Append(rows, NothingThere(Lines({Line(50, 100, 150, 100)})));
  RunTable(
      rows,
      [](const Quorvant::ChartView& v, const Drawings& d, int64_t x, int64_t y) {
        return Hits::TrendlinePointAt(v, d.Of(d.lines), x, y);
      },
      [](const Drawings& d, const Hits::Hit& hit) { return PointName(d.lines, hit); });
}

TEST(DrawingHits, GainRulerEndPointOnThePointersBar) {
  // Of the rulers starting at 95 and 130, the newer is passed over: its start is 30 rows from the
  // pointer at 100, and its end, though at 100, is on bar 60. The search goes on to the older one,
  // 5 rows off.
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
  RunTable(
      rows,
      [](const Quorvant::ChartView& v, const Drawings& d, int64_t x, int64_t y) {
        return Hits::GainRulerPointAt(v, d.Of(d.rulers), x, y);
      },
      [](const Drawings& d, const Hits::Hit& hit) { return PointName(d.rulers, hit); });
}

// Unlike a trendline, a ruler stops at its points: bars 40 and 60 belong to it, 39 and 61 do not.
// The direction it was drawn in does not change that span.
TEST(DrawingHits, GainRulerOverItsOwnBars) {
  const auto level = [](int64_t from, int64_t to) { return Ruler(from, 100, to, 100); };
  // The ruler from 100 to 140 over 20 bars stands at 120 on bar 50, so 129 is 9 rows off and 131
  // is 11.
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
  // Runs to bar 160, because a ruler ending before bar 150 would be missed there for its span
  // alone.
  Append(rows, NothingThere(Rulers({level(40, 160)})));
  RunTable(rows, [](const Quorvant::ChartView& v, const Drawings& d, int64_t x, int64_t y) {
    return Hits::GainRulerAt(v, d.Of(d.rulers), x, y);
  });
}

// A note is hit from its anchor rightwards, not a bar to the left, and within 15 rows instead of
// the 10 used for lines.
TEST(DrawingHits, NoteFromItsAnchorToTenBarsRight) {
  auto fractional = Note(5, 100, "half");
  // Note sets only the whole bar, so the fraction is added here. With the anchor at 5.5, bar 16 is
  // 10.5 away and hits, bar 17 is 11.5 away and misses, bar 6 hits, and bar 5, half a bar to the
  // left, misses.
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
  // Two notes, as one reaches only 10 bars: the first covers bar 50, the second bar 150.
  Append(rows, NothingThere(Notes({Note(45, 100, "n"), Note(145, 100, "n")})));
  RunTable(rows, [](const Quorvant::ChartView& v, const Drawings& d, int64_t x, int64_t y) {
    return Hits::NoteAt(v, d.Of(d.notes), x, y);
  });
}

TEST(DrawingHits, PointerPriceThatIsNotANumberHitsNothing) {
  // No candlestick pane: its band is 0..0, so row 0 lies in it and has no price. The
  // Heikin-Ashi pane spans 0..200 on 200 rows.
  Quorvant::ChartView view = PricePaneView();
  view.layout = std::make_shared<Quorvant::ChartLayout>();
  view.layout->AddChartData("heikinashi", PriceStack(300, 200, 0));
  view.layout->AddChartData("rsi", PriceStack(300, 256, 0));
  view.layout->SetChartDimensions(0, 40, 240);
  view.layout->SetChartDimensions(1, 260, 460);
  const Quorvant::TrendlineList lines = {Line(10, 100, 20, 100)};
  const Quorvant::NoteList notes = {Note(10, 100, "n")};
  EXPECT_FALSE(Hits::TrendlineAt(view, &lines, XOf(view, 12), 0));
  EXPECT_FALSE(Hits::NoteAt(view, &notes, XOf(view, 12), 0));
  // The counterpart: row 140 is price 240 - 140 = 100, right on the line, so this layout does give
  // hits and the misses above are due to row 0.
  const Hits::Hit hit = Hits::TrendlineAt(view, &lines, XOf(view, 12), 140);
  EXPECT_EQ(hit.index, 0) << "the Heikin-Ashi pane";
  EXPECT_EQ(hit.kind, Quorvant::PriceKind::HeikinAshi);
}

TEST(DrawingHits, WithoutAUsableGeometryNothingIsHit) {
  struct Row {
    const char* name;
    std::function<void(Quorvant::ChartView&)> spoil;
  };
  // The series has 300 bars, so 299 is the last valid index; 300 is the first one past it.
  const Row rows[] = {
      {"no bar slot", [](Quorvant::ChartView& v) { v.dayWidth = 0; }},
      {"bars of an earlier, longer series", [](Quorvant::ChartView& v) { v.endIndex = 300; }},
      {"bars of an earlier, much longer series", [](Quorvant::ChartView& v) { v.endIndex = 400; }},
      {"nothing charted", [](Quorvant::ChartView& v) { v.period = nullptr; }},
      {"no calculation", [](Quorvant::ChartView& v) { v.layout = nullptr; }},
  };
  const Quorvant::TrendlineList lines = {Line(10, 100, 20, 100)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Quorvant::ChartView view = PricePaneView();
    // Taken before the view is spoiled, since XOf multiplies by dayWidth and would give 0 once
    // that is 0.
    const int64_t x = XOf(view, 12);
    // Row 196 is price 100 in the candlesticks, on the line. Proving the hit first ties the later
    // miss to the spoiled field.
    ASSERT_TRUE(Hits::TrendlineAt(view, &lines, x, 196));
    ASSERT_TRUE(view.TakesPointer());
    row.spoil(view);
    const Hits::Hit hit = Hits::TrendlineAt(view, &lines, x, 196);
    EXPECT_FALSE(hit);
    EXPECT_EQ(hit.index, -1);
    EXPECT_FALSE(view.TakesPointer()) << "and the press is not taken";
  }
}

// The pane flags after a hit or a miss, from every value they can hold, (true, true)
// included, which no pane gives: a hit sets both to its pane, a miss keeps both.
TEST(DrawingHits, AHitSetsThePaneFlagsToItsPaneAndAMissKeepsThem) {
  using Quorvant::PriceKind;
  using Flags = Hits::PaneFlags;
  const Flags starts[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  const struct {
    const char* name;
    PriceKind kind;
    Flags flags;
  } panes[] = {{"candlesticks", PriceKind::Candlesticks, {false, false}},
               {"heikinashi", PriceKind::HeikinAshi, {true, false}},
               {"trendcandles", PriceKind::TrendCandles, {false, true}}};
  for (const Flags& start : starts) {
    for (const auto& pane : panes) {
      SCOPED_TRACE(std::string(pane.name) + " from " + std::to_string(start.heikinAshi) + "," +
                   std::to_string(start.trendCandles));
      Flags hit = start;
      hit.Take(Hits::Hit{0, pane.kind});
      EXPECT_EQ(hit, pane.flags);
      EXPECT_EQ(hit.Kind(), pane.kind);
      Flags miss = start;
      // The miss carries a pane kind as well, so Take has to go by the index to leave the flags
      // alone.
      miss.Take(Hits::Hit{-1, pane.kind});
      EXPECT_EQ(miss, start);
      Flags selected = start;
      selected.Select(pane.kind);
      EXPECT_EQ(selected, pane.flags);
    }
  }
  EXPECT_EQ((Flags{true, true}.Kind()), PriceKind::TrendCandles) << "the trend-candle flag wins";
  EXPECT_EQ(Flags{}.Kind(), PriceKind::Candlesticks);
}
