// The press: the right-click's selection for the chart's menu, the order in which a press
// with no tool armed picks things up, the four tools and the selection's lifetime.
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <optional>

#include "chart_core/selection_refs.h"
#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawingKind;
using Quorvant::DrawingPeriod;

namespace {

// Drives a painted chart with presses and right-clicks at bar and price positions, then compares
// what the chart picked up, armed, placed, signalled and saved with tables of expected values.
// Several tests lay the same five drawings over the candlesticks, so their bars and prices are
// chosen against that layout. A selection is read in two forms, Indexes() for the position in each
// list and References() for the items themselves, and after a press the two can differ. The rows
// of a test share one chart, so a row first charts anew and only then arms a tool or makes an
// earlier press.
const PricePaneRows& Candles() { return FixturePricePanes()[0]; }

// The members are public because the tables' lambdas receive the fixture as a PressTest& and call
// into it.
class PressTest : public DrawingEditTest {
 public:
  Refs References() {
    // Bare addresses, nullptr where nothing is selected, so a row expects the very item in the
    // chart's list and not one with equal values. The order is that of the Refs literals in the
    // tables: trendline point, trendline, ruler point, ruler, note.
    return {chart.SelectedPoint().get(), chart.SelectedTrendline().get(),
            chart.SelectedGainRulerPoint().get(), chart.SelectedGainRuler().get(),
            chart.SelectedNote().get()};
  }
  // A left press on the candlesticks at a bar and a price.
  bool PressAt(int64_t bar, double price) { return Press(XOf(bar), Candles().Row(price)); }

  // A level trendline at 100 (index 0) and a sloped one from (50, 60) to (70, 40); a
  // ruler at 160 over bars 40..60 and one at 100 over 70..90; a note at (80, 200).
  void Drawings() {
    // The level line is stored over bars 10 to 20 but is hit beyond its ends too: rows pick it up
    // at bar 30 and at bar 80. At bar 80 and price 100 it crosses the second ruler, which gives
    // the overlap that the selection rows need. Moving either drawing changes what those rows
    // test.
    chart.TrendLinesDaily() = {Line(10, 100, 20, 100), Line(50, 60, 70, 40)};
    chart.GainRulersDaily() = {Ruler(40, 160, 60, 160), Ruler(70, 100, 90, 100)};
    chart.NotesDaily() = {Note(80, 200, "n")};
  }
  // A borrowed address, good only while the chart's list holds the item. Tables therefore ask for
  // it in lambdas that run after Drawings() has filled the lists for their row, not when the table
  // is built.
  Quorvant::TrendlineItem* TL(size_t i) { return chart.TrendLinesDaily()[i].get(); }
  Quorvant::GainRulerItem* GR(size_t i) { return chart.GainRulersDaily()[i].get(); }
  Quorvant::NoteItem* N(size_t i) { return chart.NotesDaily()[i].get(); }
};

}  // namespace

TEST_F(PressTest, RightClickSelectsWhatLiesUnderThePointerForTheMenu) {
  struct Row {
    const char* name;
    std::function<void(PressTest&)> before;
    int64_t bar;
    double price;
    // Positions in the daily lists, -1 for none. With a trendline and a ruler under one pointer
    // both are set, as in {0, 1, -1} at bar 80, since a right-click does not stop at the first
    // hit.
    std::vector<int64_t> indexes;  // trendline, gain ruler, note
  };
  const auto nothing = [](PressTest&) {};
  // Bar 85 lies five bars right of the note's position at bar 80 and still hits it. The last row
  // selects the note first, so its three -1 values show that a right-click on empty space clears
  // an earlier selection and does not merely find nothing.
  const Row rows[] = {
      {"on a trendline", nothing, 30, 100, {0, -1, -1}},
      {"on a gain ruler", nothing, 50, 160, {-1, 0, -1}},
      {"on a note", nothing, 85, 200, {-1, -1, 0}},
      {"where a trendline and a gain ruler overlap", nothing, 80, 100, {0, 1, -1}},
      {"on empty space after a left press selected the note",
       [](PressTest& t) { ASSERT_TRUE(t.PressAt(85, 200)); },
       120, 30, {-1, -1, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes();
    Drawings();
    row.before(*this);
    RightClick(static_cast<int>(XOf(row.bar)), static_cast<int>(Candles().Row(row.price)));
    EXPECT_EQ(Indexes(), row.indexes);
    const auto& i = row.indexes;
    // Index and reference have to name the same item after a right-click. The test for i[0] >= 0
    // comes before the cast, because -1 turned into size_t would index far outside the list.
    EXPECT_EQ(chart.SelectedTrendline().get(), i[0] >= 0 ? TL(static_cast<size_t>(i[0])) : nullptr);
    EXPECT_EQ(chart.SelectedGainRuler().get(), i[1] >= 0 ? GR(static_cast<size_t>(i[1])) : nullptr);
    EXPECT_EQ(chart.SelectedNote().get(), i[2] >= 0 ? N(static_cast<size_t>(i[2])) : nullptr);
  }
}

// The row's four flags are the tools still armed after the right-click. Only the sloped trendline
// is given up; the horizontal line, the ruler and the note stay armed, and none of them places
// anything.
TEST_F(PressTest, RightClickDisarmsTheSlopedTrendlineToolOnlyAndStartsNoGesture) {
  struct Row {
    const char* name;
    std::function<void(QuorvantChart&)> arm;
    bool trend, horizontal, ruler, note;
  };
  const Row rows[] = {
      {"sloped trendline", [](QuorvantChart& c) { c.AddTrendLine(false); }, false, false, false, false},
      {"horizontal trendline", [](QuorvantChart& c) { c.AddTrendLine(true); }, false, true, false, false},
      {"gain ruler", [](QuorvantChart& c) { c.AddGainRuler(); }, false, false, true, false},
      {"note", [](QuorvantChart& c) { c.AddText(false); }, false, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes();
    Drawings();
    row.arm(chart);
    // Read before the click, which clears the flag; the signal count below depends on what was
    // armed then.
    const bool sloped = chart.AddingTrendline();
    // Created after arming, so that only signals sent from the right-click onwards are counted.
    QSignalSpy told(&chart, &QuorvantChart::AddedTrendline);
    // Bar 30 at price 100 is on trendline 0. A gesture started by mistake would therefore have a
    // line to move, and the check at the end of the row would see it.
    const int x = static_cast<int>(XOf(30)), y = static_cast<int>(Candles().Row(100));
    RightClick(x, y);
    EXPECT_EQ(told.count(), sloped ? 1 : 0) << "the host's tool bar shows the tool given up";
    EXPECT_EQ(chart.AddingTrendline(), row.trend);
    EXPECT_EQ(chart.AddingHTrendline(), row.horizontal);
    EXPECT_EQ(chart.AddingGainRuler(), row.ruler);
    EXPECT_EQ(chart.AddingNote(), row.note);
    EXPECT_EQ(chart.TrendLinesDaily().size(), 2u) << "nothing drawn";
    EXPECT_EQ(chart.NotesDaily().size(), 1u);
    EXPECT_EQ(chart.GainRulersDaily().size(), 2u);
    // The click selects as usual although a tool may still be armed.
    EXPECT_EQ(Indexes()[0], 0);
    // A move with the left button held after it is no drag: the line under it stays.
    Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y - 40);
    // One row stands for one price unit in this pane, so a drag of 40 rows upwards would have
    // taken the line from 100 to 140.
    EXPECT_EQ(TL(0)->Start.y, 100);
  }
}

// Each row makes an earlier pick where it needs one, then presses where several things could
// answer, and checks what is held, which indexes remain, whether the chart itself is to move and
// which parts of the drag's reference changed.
TEST_F(PressTest, PressWithNoToolPicksUpInTheOrderDividerPointLineRulerNote) {
  struct Row {
    const char* name;
    std::function<void(PressTest&)> before;  // an earlier press, or a divider under the pointer
    int64_t bar;
    double price;
    std::function<Refs(PressTest&)> refs;
    std::vector<int64_t> indexes;  // trendline, gain ruler, note
    bool moveChart;
    bool referenceMoves;  // the press sets the drag's reference
  };
  // A failed ASSERT inside these lambdas leaves only the lambda, not the test; the row then goes
  // on and its later checks report the wrong starting state.
  const auto earlierNote = [](PressTest& t) { ASSERT_TRUE(t.PressAt(85, 200)); };
  const auto earlierLine = [](PressTest& t) { ASSERT_TRUE(t.PressAt(30, 100)); };
  const auto earlierRuler = [](PressTest& t) { ASSERT_TRUE(t.PressAt(50, 160)); };
  // References and indexes of an earlier pick do not go together. In the overlap row the earlier
  // ruler is still referenced as GR(0) while its index is back at -1, and ruler 1 under the
  // pointer is not taken. In the end-point row it is the other way round for the note: its
  // reference is gone but its index stays 0.
  const Row rows[] = {
      {"a divider, after a trendline was picked up",
       [](PressTest& t) {
         // The sloped line falls from 60 at bar 50 to 40 at bar 70, so at bar 60 it passes through
         // price 50, and no end point is near enough to be taken instead.
         ASSERT_TRUE(t.PressAt(60, 50));
         ASSERT_EQ(t.chart.SelectedTrendlineIndex(), 1);
         // The divider is found by the move, not by the press. The press that follows is at bar 30
         // and price 100, right on trendline 0, and still takes the divider because DividerIndex()
         // is 0 from this move.
         t.chart.canChart_MouseMove(t.chart.canChart(), t.XOf(30), FixtureDividers()[0]);
         ASSERT_EQ(t.chart.DividerIndex(), 0);
       },
       30, 100, [](PressTest&) { return Refs{}; }, {-1, -1, -1}, false, false},
      {"a trendline's end point, after the note and a ruler's end point were picked up",
       [](PressTest& t) {
         ASSERT_TRUE(t.PressAt(85, 200));
         ASSERT_TRUE(t.PressAt(40, 160));
       },
       50, 60, [](PressTest& t) { return Refs{&t.TL(1)->Start, t.TL(1), nullptr, nullptr, nullptr}; },
       {1, -1, 0}, false, false},
      {"a trendline, after the note", earlierNote, 30, 100,
       [](PressTest& t) { return Refs{nullptr, t.TL(0), nullptr, nullptr, t.N(0)}; }, {0, -1, 0}, false, true},
      {"a gain ruler's end point, with its ruler", earlierNote, 40, 160,
       [](PressTest& t) { return Refs{nullptr, nullptr, &t.GR(0)->Start, t.GR(0), t.N(0)}; }, {-1, 0, 0}, false,
       true},
      {"a gain ruler", earlierLine, 50, 160,
       [](PressTest& t) { return Refs{nullptr, nullptr, nullptr, t.GR(0), nullptr}; }, {-1, 0, -1}, false, true},
      {"a note", earlierRuler, 85, 200,
       [](PressTest& t) { return Refs{nullptr, nullptr, nullptr, nullptr, t.N(0)}; }, {-1, -1, 0}, false, true},
      {"a trendline over a gain ruler: the ruler tests do not run", earlierRuler, 80, 100,
       [](PressTest& t) { return Refs{nullptr, t.TL(0), nullptr, t.GR(0), nullptr}; }, {0, -1, -1}, false, true},
      {"nothing", earlierLine, 120, 30, [](PressTest&) { return Refs{}; }, {-1, -1, -1}, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes();
    Drawings();
    // The pointer last moved above the panes, far from every divider.
    chart.canChart_MouseMove(chart.canChart(), XOf(0), 20);
    ASSERT_EQ(chart.DividerIndex(), -1);
    row.before(*this);
    const int64_t y = Candles().Row(row.price);
    const bool divider = chart.DividerIndex() >= 0;
    // A read-out shown by a move over a bar, where the row lets one show: not over a
    // divider, nor with a trendline selected.
    if (!divider && !chart.SelectedTrendline() && !chart.SelectedPoint()) {
      chart.canChart_MouseMove(chart.canChart(), XOf(130), Candles().Row(100));
      ASSERT_FALSE(chart.LegendText().isEmpty());
      ASSERT_EQ(chart.DividerIndex(), -1);
    }
    // Kept from before the press, since a row without a read-out must not be taken for one whose
    // read-out the press emptied.
    const bool shown = !chart.LegendText().isEmpty();
    // The reference the earlier press left, apart from the one this press would set.
    const Quorvant::DrawingDrag earlier = chart.DragReference();
    // The earlier reference has to differ from the new position in both parts. If it were equal, a
    // press that sets the reference and one that leaves it alone would give the same result in the
    // checks below.
    ASSERT_NE(earlier.prevIndex, static_cast<uint64_t>(row.bar));
    ASSERT_NE(earlier.prevY, static_cast<double>(y));
    // Each press of this table is taken, the ones on a divider and on empty space included.
    EXPECT_TRUE(Press(XOf(row.bar), y));
    EXPECT_EQ(References(), row.refs(*this));
    EXPECT_EQ(Indexes(), row.indexes);
    EXPECT_EQ(chart.MoveChart(), row.moveChart);
    EXPECT_EQ(chart.DragReference().prevIndex, row.referenceMoves ? static_cast<uint64_t>(row.bar) : earlier.prevIndex);
    // A divider sets only half of the reference. In the first row prevIndex stays at 60, from the
    // press on the sloped line, while prevY becomes the row of price 100. An end point of a
    // trendline sets neither half.
    EXPECT_EQ(chart.DragReference().prevY, row.referenceMoves || divider ? static_cast<double>(y) : earlier.prevY);
    // Picking up a drawing empties the read-out; a divider or empty space keeps it (every
    // row with a read-out shown: tests/chart_core/drawing_selection_test.cpp).
    const bool picked = row.refs(*this) != Refs{};
    EXPECT_EQ(chart.LegendText().isEmpty(), picked || !shown);
  }
}

TEST_F(PressTest, EachToolPlacesItsItemAtThePressOnThatPanesScale) {
  struct Tool {
    const char* name;
    std::function<void(QuorvantChart&)> arm;
    // What the press returns: true asks for the drags and the release. The horizontal line is
    // complete at once, so it alone returns false, whereas a note is saved at once and can still
    // be dragged.
    bool result;
    // An empty optional equals no kind, so for the sloped line and the ruler the file check at the
    // end of the row demands that all nine files are missing.
    std::optional<DrawingKind> savedByThePress;
  };
  const Tool tools[] = {
      {"sloped trendline", [](QuorvantChart& c) { c.AddTrendLine(false); }, true, std::nullopt},
      {"horizontal trendline", [](QuorvantChart& c) { c.AddTrendLine(true); }, false, DrawingKind::Trendlines},
      {"gain ruler", [](QuorvantChart& c) { c.AddGainRuler(); }, true, std::nullopt},
      {"note", [](QuorvantChart& c) { c.AddText(false); }, true, DrawingKind::Notes},
  };
  // Raised for each tool and pane, so that no files saved by an earlier combination can stand
  // where "<missing>" is expected.
  int64_t id = 2500;
  for (const Tool& tool : tools) {
    for (const PricePaneRows& pane : FixturePricePanes()) {
      SCOPED_TRACE(std::string(tool.name) + " on " + pane.name);
      PricePanes(++id);
      const auto security = chart.Security();
      tool.arm(chart);
      // The flags are those the previous row's press left, another pane's (before the very
      // first press, candlesticks, as they start).
      QSignalSpy lines(&chart, &QuorvantChart::AddedTrendline);
      QSignalSpy notes(&chart, &QuorvantChart::AddedNote);
      // Right of the newest bar shown: the tools place there too.
      const int64_t bar = 160;
      // The row comes from the pane's own scale, and the item must end up at price 120 again. If
      // the press converted it with another pane's scale, the price would come out wrong.
      EXPECT_EQ(Press(XOf(bar), pane.Row(120)), tool.result);
      EXPECT_EQ(Flags(), std::make_pair(pane.heikinAshi, pane.trendCandles));
      EXPECT_EQ(chart.DragReference().prevIndex, static_cast<uint64_t>(bar));
      EXPECT_EQ(chart.DragReference().prevY, static_cast<double>(pane.Row(120)));
      const Quorvant::DrawingPoint* moving = chart.SelectedPoint().get();
      // A std::string, so that the comparisons below go by text and not by the address of a
      // literal.
      const std::string name = tool.name;
      if (name == "note") {
        ASSERT_EQ(chart.NotesDaily().size(), 1u);
        const auto& note = *chart.NotesDaily()[0];
        EXPECT_EQ(note.Pos.x, bar);
        EXPECT_EQ(note.Pos.y, 120);
        // The selected point is the note's own position and not a copy, so a drag moves the stored
        // note directly. The ruler and the sloped line hand out their End in the same way.
        EXPECT_EQ(moving, &note.Pos);
        EXPECT_EQ(FileText(*security, DrawingKind::Notes, DrawingPeriod::Day).toStdString(),
                  R"([{"type":"note","pos":{"x":160,"y":120.0},"text":"Untitled","color":"000000"}])");
        EXPECT_EQ(notes.count(), 1);
        EXPECT_FALSE(chart.AddingNote());
      } else if (name == "gain ruler") {
        ASSERT_EQ(chart.GainRulersDaily().size(), 1u);
        const auto& ruler = *chart.GainRulersDaily()[0];
        EXPECT_EQ(ruler.Start.x, bar);
        // Start and End begin on the same bar and price; the drag then pulls End away while Start
        // stays at the press.
        EXPECT_EQ(ruler.End.x, bar);
        EXPECT_EQ(ruler.Start.y, 120);
        EXPECT_EQ(ruler.End.y, 120);
        EXPECT_EQ(moving, &ruler.End);
        EXPECT_TRUE(chart.AddingGainRuler()) << "until the release";
      } else {
        ASSERT_EQ(chart.TrendLinesDaily().size(), 1u);
        const auto& line = *chart.TrendLinesDaily()[0];
        const bool horizontal = name == "horizontal trendline";
        EXPECT_EQ(line.Horizontal, horizontal);
        EXPECT_EQ(line.Start.x, bar);
        // A horizontal line gets a second bar at once, 160 and 161 here, as no drag will follow to
        // give it a length. A sloped line starts with both ends on bar 160.
        EXPECT_EQ(line.End.x, horizontal ? bar + 1 : bar);
        EXPECT_EQ(line.Start.y, 120);
        EXPECT_EQ(line.End.y, 120);
        EXPECT_EQ(moving, horizontal ? nullptr : &line.End);
        EXPECT_EQ(lines.count(), horizontal ? 1 : 0);
        EXPECT_FALSE(chart.AddingHTrendline());
        EXPECT_EQ(chart.AddingTrendline(), !horizontal);
      }
      // A tool that finishes in its press writes its kind's three files; the others nothing.
      for (auto kind : {DrawingKind::Trendlines, DrawingKind::GainRulers, DrawingKind::Notes})
        for (auto period : {DrawingPeriod::Day, DrawingPeriod::Week, DrawingPeriod::Month})
          EXPECT_EQ(FileText(*security, kind, period) != "<missing>", tool.savedByThePress == kind);
      // The sizing cursor stays only while the tool still waits for its release; a tool that saved
      // in the press is back to the arrow.
      EXPECT_EQ(chart.canChart()->cursor().shape(), tool.savedByThePress ? Qt::ArrowCursor : Qt::SizeHorCursor);
    }
  }
}

TEST_F(PressTest, NewLinesTakeTheLastStyleOfTheirKind) {
  struct Row {
    const char* name;
    Platform::Json style;  // null: no settings key
    const char* color;
    int64_t width;
  };
  // Colour and width fall back separately: a style with only a width of 4 gives "000000" and 4. A
  // value that is no object, such as the number 5, counts as no style at all.
  const Row rows[] = {
      {"no style stored", Platform::Json(), "000000", 1},
      {"colour and width", Platform::Json::parse(R"({"color":"00ff00","linewidth":3})"), "00ff00", 3},
      {"a colour only", Platform::Json::parse(R"({"color":"112233"})"), "112233", 1},
      {"a width only", Platform::Json::parse(R"({"linewidth":4})"), "000000", 4},
      {"not an object", Platform::Json(5), "000000", 1},
  };
  for (const Row& row : rows) {
    for (const char* key : {"lasttline", "lastgruler"}) {
      SCOPED_TRACE(std::string(row.name) + ", " + key);
      PricePanes(2800);
      // The settings are shared by the whole process, so both keys are removed before a row sets
      // its own.
      Platform::Settings::Get().Remove("lasttline");
      Platform::Settings::Get().Remove("lastgruler");
      // The other kind's style never counts.
      Platform::Settings::Get().Set(key == std::string("lasttline") ? "lastgruler" : "lasttline",
                                    {{"color", "abcdef"}, {"linewidth", 9}});
      if (!row.style.is_null()) Platform::Settings::Get().Set(key, row.style);
      const bool line = key == std::string("lasttline");
      if (line)
        chart.AddTrendLine(true);
      else
        chart.AddGainRuler();
      Press(XOf(20), Candles().Row(50));
      // back() is the item just placed, since new ones are appended; security 2800 is charted
      // again for each row, so earlier items in the list must not matter. The cast gives both
      // branches of the conditional the common type LineItem.
      const Quorvant::LineItem& item = line ? static_cast<const Quorvant::LineItem&>(*chart.TrendLinesDaily().back())
                                            : *chart.GainRulersDaily().back();
      EXPECT_EQ(item.Color, row.color);
      EXPECT_EQ(item.LineWidth, row.width);
    }
  }
  // A note is black and "Untitled" whatever the lines' style.
  PricePanes(2800);
  Platform::Settings::Get().Set("lasttline", {{"color", "abcdef"}, {"linewidth", 9}});
  chart.AddText(false);
  Press(XOf(20), Candles().Row(50));
  EXPECT_EQ(chart.NotesDaily().back()->Color, "000000");
  EXPECT_EQ(chart.NotesDaily().back()->Text, "Untitled");
}

TEST_F(PressTest, ToolPressWithoutAFinitePriceCreatesNothing) {
  struct Row {
    const char* name;
    std::function<void(QuorvantChart&)> arm;
  };
  const Row rows[] = {
      {"sloped trendline", [](QuorvantChart& c) { c.AddTrendLine(false); }},
      {"horizontal trendline", [](QuorvantChart& c) { c.AddTrendLine(true); }},
      {"gain ruler", [](QuorvantChart& c) { c.AddGainRuler(); }},
      {"note", [](QuorvantChart& c) { c.AddText(false); }},
  };
  for (const Row& row : rows) {
    // No candlestick pane: its band is 0..0.
    for (bool inRsi : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (inRsi ? ", in the rsi pane while the flags name candlesticks" : ", on row 0"));
      Show({"heikinashi", "rsi"}, 2600);
      PaintFromFirstBar(kEditCanvasWidth, kEditCanvasHeight);
      // Row 0, above the Heikin-Ashi band, or the middle row of the rsi pane's band.
      const int64_t y = inRsi ? (Band(1).first + Band(1).second) / 2 : 0;
      ASSERT_EQ(Layout().CandlesticksY2(), 0);
      ASSERT_GT(Band(1).first, Layout().HeikinAshiY2());
      ASSERT_GT(Layout().HeikinAshiY1(), 0);
      // Row 0 lies in the candlesticks' band 0..0, so every press of this table leaves the
      // flags on candlesticks, as they start.
      ASSERT_EQ(Flags(), std::make_pair(false, false)) << "the flags name candlesticks";
      row.arm(chart);
      // Taken after arming and compared with the state after the press, which covers all four
      // tools without naming the one that this row armed.
      const bool armed[] = {chart.AddingTrendline(), chart.AddingHTrendline(), chart.AddingGainRuler(), chart.AddingNote()};
      EXPECT_FALSE(Press(XOf(20), y));
      EXPECT_TRUE(chart.TrendLinesDaily().empty());
      EXPECT_TRUE(chart.GainRulersDaily().empty());
      EXPECT_TRUE(chart.NotesDaily().empty());
      EXPECT_FALSE(chart.SelectedPoint());
      const bool still[] = {chart.AddingTrendline(), chart.AddingHTrendline(), chart.AddingGainRuler(), chart.AddingNote()};
      EXPECT_TRUE(std::equal(std::begin(armed), std::end(armed), std::begin(still))) << "the tool stays armed";
      for (auto kind : {DrawingKind::Trendlines, DrawingKind::GainRulers, DrawingKind::Notes})
        EXPECT_EQ(FileText(*chart.Security(), kind, DrawingPeriod::Day), "<missing>");
    }
  }
}

TEST_F(PressTest, SelectionStartsEmptyAndGoesWhenTheShownDrawingsChange) {
  {
    QuorvantChart fresh;
    EXPECT_EQ(fresh.SelectedTrendlineIndex(), -1);
    EXPECT_EQ(fresh.SelectedGainRulerIndex(), -1);
    EXPECT_EQ(fresh.SelectedNoteIndex(), -1);
  }
  struct Row {
    const char* name;
    std::function<void(PressTest&)> change;
  };
  // Removing one item clears the whole selection, also that of the other kinds: an index kept
  // across a removal could name a different item or lie past the end. Choosing the same period
  // again counts as a change too.
  const Row rows[] = {
      {"another security charted", [](PressTest& t) { t.chart.SetSecurity(PointerTest::FlatSecurity(200, 2700)); }},
      {"no security charted", [](PressTest& t) { t.chart.SetSecurity(nullptr); }},
      {"the period changed", [](PressTest& t) { t.chart.SetPeriodRow(1); }},
      {"the same period chosen again", [](PressTest& t) { t.chart.SetPeriodRow(0); }},
      {"a trendline removed", [](PressTest& t) { t.chart.RemoveTrendline(1); }},
      {"a gain ruler removed", [](PressTest& t) { t.chart.RemoveGainRuler(1); }},
      {"a note removed", [](PressTest& t) { t.chart.RemoveNote(0); }},
      {"all trendlines removed", [](PressTest& t) { t.chart.RemoveAllTrendlines(); }},
      {"all gain rulers removed", [](PressTest& t) { t.chart.RemoveAllGainRulers(); }},
      {"all notes removed", [](PressTest& t) { t.chart.RemoveAllNotes(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes(2701);
    Drawings();
    // Right-clicks set the indexes, left presses the references.
    RightClick(static_cast<int>(XOf(80)), static_cast<int>(Candles().Row(100)));
    ASSERT_EQ(Indexes(), (std::vector<int64_t>{0, 1, -1}));
    ASSERT_TRUE(PressAt(85, 200));
    ASSERT_TRUE(PressAt(40, 160));
    // This last press leaves the second trendline and its start point referenced. The row that
    // removes a ruler or a note must therefore clear a trendline's selection as well.
    ASSERT_TRUE(PressAt(50, 60));
    ASSERT_NE(References(), Refs{});
    row.change(*this);
    EXPECT_EQ(References(), Refs{});
    EXPECT_EQ(Indexes(), (std::vector<int64_t>{-1, -1, -1}));
  }
}
