// Trendlines, gain rulers with their change labels, and notes on the three price panes.
#include <QImage>
#include <QPainter>
#include <set>
#include <tuple>
#include <utility>

#include "price_pane_fixture.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;

namespace {

// Draws trendlines, gain rulers and notes through the fixture's Plot() or plotNotes and checks
// either the recorded drawing calls or the painted pixels. The recording tests set the view, fill
// the fixture's lists, call Plot() and then filter Graphics::Recorded(), telling drawings from
// candles by their blue. The pixel tests paint into a QImage and compare whole images, since what
// shows must not depend on how much was laid out or kept. The fixture's lists and shown flags are
// shared state that Plot() reads at each call, so a test sets them first. Tests of malformed items
// also read the chart's shared PricePaneReport, which SetUp() clears.
const QColor kBlue = Rgb(0x0000FF);
// Alpha 85 is a third of 255. QColor's comparison takes in alpha, so a faded line and a solid one
// count as different marks although both are blue.
const QColor kFadedBlue(0, 0, 255, 85);

// QRectF keeps the two points as given and does not normalise them. A line rising from (84, 90) to
// (164, 80) has height -10, so a comparison also catches swapped ends.
QRectF Segment(double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); }
// An oval 11 pixels across, from 5 left of and above the point to 6 beyond it.
QRectF Disc(double x, double y) { return QRectF(x - 5, y - 5, 11, 11); }

// What a blue drawing left, in drawing order, as kind, colour and rectangle.
struct Mark {
  DrawOp::Kind kind;
  QColor color;
  QRectF rect;
};

// Filtering by colour drops the candles and the ruler labels, which are black, green or red. Text
// in blue would pass the filter, so a test using this keeps blue notes out.
std::vector<Mark> BlueMarks(const Graphics& g) {
  std::vector<Mark> out;
  for (const DrawOp& op : g.Recorded())
    if (op.color == kBlue || op.color == kFadedBlue) out.push_back({op.kind, op.color, op.rect});
  return out;
}

// A wrong count ends only this helper, as ASSERT_EQ returns from the function it stands in; the
// calling test goes on with its next case.
void ExpectMarks(const std::vector<Mark>& got, const std::vector<Mark>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, want[i].kind);
    EXPECT_EQ(got[i].color, want[i].color);
    // The expected ends are worked out by another route than the drawn ones, so the last digits
    // may differ; 1e-9 lets rounding through and nothing that could show.
    EXPECT_NEAR(got[i].rect.left(), want[i].rect.left(), 1e-9);
    EXPECT_NEAR(got[i].rect.top(), want[i].rect.top(), 1e-9);
    EXPECT_NEAR(got[i].rect.right(), want[i].rect.right(), 1e-9);
    EXPECT_NEAR(got[i].rect.bottom(), want[i].rect.bottom(), 1e-9);
  }
}

Mark Solid(QRectF r) { return {DrawOp::Line, kBlue, r}; }
Mark Faded(QRectF r) { return {DrawOp::Line, kFadedBlue, r}; }
Mark Handle(double x, double y) { return {DrawOp::FillOval, kFadedBlue, Disc(x, y)}; }

}  // namespace

// With bars 0..99 at 8 pixels a slot, bar b lies at x = 8b + 4 and price p at y = 100 - p.
TEST_F(PricePaneTest, TrendlinesAreRaysOnEveryPane) {
  struct Case {
    const char* name;
    int64_t first;
    int64_t x1;
    double y1;
    int64_t x2;
    double y2;
    bool horizontal;
    std::vector<Mark> marks;
  };
  // In pixels, with y falling as the price rises: the points lie at (84, 90) and (164, 80).
  // Carried on to the last bar at x = 796, the line ends at 80 - 632 / 8 = 1; carried back to x =
  // 4, it starts at 90 + 10 = 100.
  const double slope = -10.0 / 80;  // from bar 10 at 10 to bar 20 at 20
  // The solid part runs from the left point to the view's last bar, and a faded part runs back to
  // the first bar. A handle is expected only for a point on or before the last bar: bar 150 lies
  // at x = 1204, so its case has one handle. A horizontal line has just the handle of its first
  // point.
  const std::vector<Case> cases = {
      {"left to right", 0, 10, 10, 20, 20, false,
       {Solid(Segment(84, 90, 796, 80 + (796 - 164) * slope)), Faded(Segment(4, 90 - 80 * slope, 84, 90)),
        Handle(84, 90), Handle(164, 80)}},
      {"stored right to left draws the same", 0, 20, 20, 10, 10, false,
       {Solid(Segment(84, 90, 796, 80 + (796 - 164) * slope)), Faded(Segment(4, 90 - 80 * slope, 84, 90)),
        Handle(84, 90), Handle(164, 80)}},
      {"right point on the last bar", 0, 10, 10, 99, 20, false,
       {Solid(Segment(84, 90, 796, 80)), Faded(Segment(4, 90 + 80 * (10.0 / 712), 84, 90)), Handle(84, 90),
        Handle(796, 80)}},
      {"right point past the last bar", 0, 10, 10, 150, 20, false,
       {Solid(Segment(84, 90, 796, 80 + (796 - 1204) * (-10.0 / 1120))),
        Faded(Segment(4, 90 + 80 * (10.0 / 1120), 84, 90)), Handle(84, 90)}},
      {"from the last bar back: solid from the left point", 0, 99, 20, 50, 10, false,
       {Solid(Segment(404, 90, 796, 80)), Faded(Segment(4, 90 + 400 * (10.0 / 392), 404, 90)), Handle(404, 90),
        Handle(796, 80)}},
      {"from the last bar on: no solid part", 0, 99, 20, 120, 10, false,
       {Faded(Segment(4, 80 - 792 * (10.0 / 168), 796, 80)), Handle(796, 80)}},
      {"wholly past the last bar", 0, 120, 20, 130, 10, false, {Faded(Segment(4, 80 - 960 * 0.125, 964, 80))}},
      {"both points on one bar", 0, 30, 10, 30, 20, false,
       {Solid(Segment(244, 90, 244, 80)), Handle(244, 90), Handle(244, 80)}},
      {"horizontal", 0, 40, 50, 41, 50, true, {Solid(Segment(324, 50, 796, 50)), Faded(Segment(4, 50, 324, 50)),
                                               Handle(324, 50)}},
      {"both points left of the view", 20, 5, 10, 10, 20, false,
       {Solid(Segment(-116, 90, 796, 80 - 872 * 0.25)), Faded(Segment(4, 90, -116, 90)), Handle(-116, 90),
        Handle(-76, 80)}},
  };
  // There are 200 bars, more than any view here shows, so the last bar that stops a ray is the
  // view's last one and not the end of the series.
  const PaneBars bars = PaneBars::Flat(200, 50, 50);
  for (PricePane pane : AllPricePanes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(PaneName(pane)) + ": " + c.name);
      // x counts from the first bar in view: with first = 20, bar 5 lies at 8 * (5 - 20) + 4 =
      // -116. The view spans 100 bars in each case, which keeps its last bar at x = 796.
      View(c.first, c.first + 99, 8);
      trendlines = {Line(c.x1, c.y1, c.x2, c.y2, "0000ff", c.horizontal)};
      Graphics g(800, 100);
      Plot(pane, g, 0, 100, bars);
      ExpectMarks(BlueMarks(g), c.marks);
    }
  }
}

TEST_F(PricePaneTest, TrendlinePenAndVisibility) {
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  auto wide = Line(10, 10, 20, 20, "0000ff");
  wide->LineWidth = 3;
  trendlines = {wide};
  Graphics g(800, 100);
  Plot(PricePane::Candlesticks, g, 0, 100, bars);
  for (const DrawOp& op : Ops(g, DrawOp::Line, kBlue)) EXPECT_EQ(op.penSize, 3);
  // The pane hands the surface back with a pen of 1, so a wide trendline does not thicken what is
  // drawn after it.
  EXPECT_EQ(g.PenSize(), 1);

  // The list still holds the line. Layers() leaves its pointer null while the flag is off, and
  // that alone must keep the line from being drawn.
  trendlinesShown = false;
  Graphics hidden(800, 100);
  Plot(PricePane::Candlesticks, hidden, 0, 100, bars);
  EXPECT_TRUE(BlueMarks(hidden).empty());
}

TEST_F(PricePaneTest, GainRulerChangeLabels) {
  struct Case {
    const char* name;
    int64_t x1;
    double y1;
    int64_t x2;
    double y2;
    QString text;
    uint32_t color;
  };
  // The base is the price at the earlier bar, whichever end was drawn first: 110 down to 100 is 10
  // / 110, shown as 9.1%. On one bar the start point is the base, so 100 to 80 gives 20.0% and 80
  // to 100 gives 25.0%. Arrow and colour follow the unrounded prices, which is why a rise of 0.04
  // on 100 reads 0.0% with an arrow. A base of 0 allows no division and leaves a bare percent
  // sign.
  const std::vector<Case> cases = {
      {"rise", 10, 100, 20, 110, "\u25B210.0%", 0x007700},
      {"rise drawn right to left", 20, 110, 10, 100, "\u25B210.0%", 0x007700},
      {"fall, no minus sign", 10, 110, 20, 100, "\u25BC9.1%", 0xAA0000},
      {"one bar: start is the base", 10, 100, 10, 80, "\u25BC20.0%", 0xAA0000},
      {"one bar, rising", 10, 80, 10, 100, "\u25B225.0%", 0x007700},
      {"no change", 10, 100, 20, 100, "0.0%", 0x000000},
      {"tiny rise keeps its arrow", 10, 100, 20, 100.04, "\u25B20.0%", 0x007700},
      {"tiny fall keeps its arrow", 10, 100, 20, 99.96, "\u25BC0.0%", 0xAA0000},
      {"no thousands separator", 10, 2, 20, 50, "\u25B22400.0%", 0x007700},
      {"base price 0: no number", 10, 0, 20, 5, "%", 0x000000},
      {"base price 0 on the end", 20, 5, 10, 0, "%", 0x000000},
      {"both prices 0", 10, 0, 20, 0, "%", 0x000000},
  };
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  for (PricePane pane : AllPricePanes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(PaneName(pane)) + ": " + c.name);
      gainRulers = {Ruler(c.x1, c.y1, c.x2, c.y2, "0000ff")};
      Graphics g(800, 200);
      // 200 pixels for prices 0 to 200 keep one pixel to a price unit, and leave room for the
      // cases above 100.
      Plot(pane, g, 0, 200, bars);
      auto texts = Texts(g);
      if (pane == PricePane::HeikinAshi) texts.pop_back();  // the read-out comes last
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].text, c.text);
      EXPECT_EQ(texts[0].color, Rgb(c.color));
    }
  }
}

// The limit applies to the drawing alone. A stored width outside 1 to 99 must still be in the item
// after the paint, so the plot has to limit a copy of it.
TEST_F(PricePaneTest, DrawingWidthsAreDrawnWithinOneTo99Pixels) {
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  const struct {
    int64_t stored;
    double drawn;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {42, 42}, {99, 99}, {100, 99}, {1000000000, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    auto line = Line(10, 10, 20, 20, "0000ff");
    line->LineWidth = c.stored;
    auto ruler = Ruler(30, 20, 40, 40, "0000ff");
    ruler->LineWidth = c.stored;
    trendlines = {line};
    gainRulers = {ruler};
    Graphics g(800, 100);
    Plot(PricePane::Candlesticks, g, 0, 100, bars);
    // The trendline's solid part and the ruler's line share this colour, so one filter covers both
    // kinds of drawing.
    const auto lines = Ops(g, DrawOp::Line, kBlue);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(lines.empty());
    for (const DrawOp& op : lines) EXPECT_EQ(op.penSize, c.drawn);
    EXPECT_EQ(line->LineWidth, c.stored);
    EXPECT_EQ(ruler->LineWidth, c.stored);
  }
  gainRulers.clear();
}

// Unlike a trendline, a ruler ends at its two points: one solid segment from (84, 80) to (244,
// 60), no faded part, and a handle at each end.
TEST_F(PricePaneTest, GainRulerLineHandlesAndLabelBox) {
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  auto ruler = Ruler(10, 20, 30, 40, "0000ff");
  ruler->LineWidth = 4;
  gainRulers = {ruler};
  Graphics g(800, 100);
  Plot(PricePane::Candlesticks, g, 0, 100, bars);
  const auto marks = BlueMarks(g);
  ExpectMarks(marks, {Solid(Segment(84, 80, 244, 60)), Handle(84, 80), Handle(244, 60)});
  EXPECT_EQ(Ops(g, DrawOp::Line, kBlue)[0].penSize, 4);

  // The label box: centred on the line's middle (164, 70), 10 wider than the text, 26 high.
  Graphics metrics(800, 100);
  // A second surface with the label's font measures the text, so the expected box follows the
  // fonts of the machine the test runs on.
  metrics.SetFontName("Courier New");
  metrics.SetFontSize(16);
  const QString text = "\u25B2100.0%";
  const double w = metrics.TextWidth(text);
  // The text's width sets the box: a text 70 wide would give a box from 164 - 35 - 5 = 124 to 204.
  // The top lies 5 above the text's ascent, counted from a baseline at y = 70.
  const QRectF box(164 - w / 2 - 5, 70 - metrics.TextAscent() - 5, w + 10, 26);
  const auto fills = Ops(g, DrawOp::FillRect, Rgb(0xFFFFFF));
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, box);
  const auto frames = Ops(g, DrawOp::Rect, Rgb(0x000000));
  ASSERT_FALSE(frames.empty());
  // Black rectangles may come before it, so the frame is looked for at the end. Its pen is 1
  // although the ruler's own line is 4 wide.
  EXPECT_EQ(frames.back().rect, box);
  EXPECT_EQ(frames.back().penSize, 1);
  const auto texts = Texts(g);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, text);
  EXPECT_DOUBLE_EQ(texts[0].rect.left(), 164 - w / 2);
  EXPECT_TRUE(g.AntiAlias());
}

// The handle limit lies only on the right: bar 99, the view's last, keeps its handle and bar 100
// loses it, while bars left of the view keep theirs. The line and the label are recorded wherever
// the ruler lies.
TEST_F(PricePaneTest, GainRulerHandlesStopAtTheLastBar) {
  struct Case {
    const char* name;
    int64_t x1, x2;
    bool horizontal;
    size_t handles;
  };
  const std::vector<Case> cases = {
      {"both on the last bar or before", 99, 50, false, 2},
      {"start one bar past", 100, 50, false, 1},
      {"end one bar past", 50, 100, false, 1},
      {"wholly left of the view", -20, -10, false, 2},
      {"wholly right of the view", 120, 130, false, 0},
      {"marked horizontal", 10, 20, true, 1},
  };
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ruler = Ruler(c.x1, 10, c.x2, 20, "0000ff");
    // For a ruler the mark sits in the item's Extra record. It takes away one handle and leaves
    // the line and the label.
    if (c.horizontal) ruler->Extra["horizontal"] = true;
    gainRulers = {ruler};
    Graphics g(800, 100);
    Plot(PricePane::Candlesticks, g, 0, 100, bars);
    EXPECT_EQ(Ops(g, DrawOp::Line, kBlue).size(), 1u);
    EXPECT_EQ(Ops(g, DrawOp::FillOval, kFadedBlue).size(), c.handles);
    EXPECT_EQ(Texts(g).size(), 1u);  // every ruler has its label
  }
  // The last ruler is still in the list, so this shows that the flag hides a ruler's label
  // together with its line and handles.
  gainRulersShown = false;
  Graphics hidden(800, 100);
  Plot(PricePane::Candlesticks, hidden, 0, 100, bars);
  EXPECT_TRUE(BlueMarks(hidden).empty());
  EXPECT_TRUE(Texts(hidden).empty());
}

TEST_F(PricePaneTest, NotesAreBareTextFromTheirAnchor) {
  // A slot of 7.5 pixels shows that a note's x keeps its fraction: bar 1 gives 11.5, where a
  // whole-pixel position would give 11.
  View(0, 99, 7.5);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  // Made directly with only its position set, so that the item's own defaults show: the text
  // "Untitled" in black.
  auto untitled = std::make_shared<Quorvant::NoteItem>();
  untitled->Pos = {-3, 100};
  gainRulers = {Ruler(1, 20, 3, 40, "0000ff")};
  // The last note's text is empty by choice. It must stay empty and not turn into "Untitled", and
  // it is still recorded at bar 150, past the view's end.
  notes = {Note(1, 30, "Breakout", "0000ff"), untitled, Note(150, 0, "")};
  for (PricePane pane : AllPricePanes()) {
    SCOPED_TRACE(PaneName(pane));
    Graphics g(800, 100);
    Plot(pane, g, 0, 100, bars);
    auto texts = Texts(g);
    if (pane == PricePane::HeikinAshi) texts.pop_back();
    ASSERT_EQ(texts.size(), 4u);  // the ruler's label, then the notes over it
    Graphics metrics(800, 100);
    metrics.SetFontName("Arial");
    metrics.SetFontSize(12);
    const double ascent = metrics.TextAscent();
    EXPECT_EQ(texts[1].text, "Breakout");
    EXPECT_EQ(texts[1].color, kBlue);
    EXPECT_DOUBLE_EQ(texts[1].rect.left(), 11.5);  // 7.5 + 1 + 3, the wick stands at 11
    EXPECT_DOUBLE_EQ(texts[1].rect.top(), 70 - ascent);
    EXPECT_EQ(texts[2].text, "Untitled");
    EXPECT_EQ(texts[2].color, Rgb(0x000000));
    EXPECT_DOUBLE_EQ(texts[2].rect.left(), -3 * 7.5 + 4);
    // Price 100 is the top of the pane, so the baseline lies at y = 0 and the text stands above it
    // by its ascent.
    EXPECT_DOUBLE_EQ(texts[2].rect.top(), -ascent);
    EXPECT_EQ(texts[3].text, "");
    EXPECT_EQ(g.FontName(), "Arial");
  }
  notesShown = false;
  Graphics hidden(800, 100);
  // The surface starts with a pen of 3, so the check for 1 below holds only if the plot sets the
  // pen itself.
  hidden.SetPenSize(3);
  Plot(PricePane::TrendCandles, hidden, 0, 100, bars);
  EXPECT_EQ(Texts(hidden).size(), 1u);  // the ruler's label alone
  EXPECT_EQ(hidden.PenSize(), 1);
}

TEST_F(PricePaneTest, MalformedDrawingsAreSkippedAndReportedOnce) {
  // Takes the messages in for the test to read; it has to stand before the first plot that can
  // report a fault.
  TestSupport::ScopedScriptedUi ui;
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  // The faulty items come first, so the good one is drawn only if the loop goes on past them. The
  // number in a fault's text is the item's place in its list, counted from 0.
  trendlines = {nullptr, Line(1, 10, 5, 10, "red"), Line(1, 10, 5, 20, "0000ff")};
  gainRulers = {nullptr, Ruler(1, 10, 5, 20, "0000ff")};
  notes = {nullptr, Note(1, 10, "after", "0000ff")};
  for (int paint = 0; paint < 3; ++paint) {
    for (PricePane pane : AllPricePanes()) {
      Graphics g(800, 100);
      Plot(pane, g, 0, 100, bars);
      EXPECT_EQ(Ops(g, DrawOp::Line, kBlue).size(), 2u);  // the good trendline and ruler
      // The ruler's label is text too, but a rise is written in green, so the blue filter leaves
      // only the note.
      EXPECT_EQ(Ops(g, DrawOp::Text, kBlue).size(), 1u);  // the good note
    }
  }
  auto& report = Quorvant::PricePaneReport::ForChart();
  // Faults() counts different faults and Count() how often one was met: three paints of three
  // panes meet each of the four 9 times.
  EXPECT_EQ(report.Faults(), 4);
  EXPECT_EQ(report.Count("trendline 0: no item"), 9);
  EXPECT_EQ(report.Count("trendline 1: colour \"red\" is not six hexadecimal digits"), 9);
  EXPECT_EQ(report.Count("gain ruler 0: no item"), 9);
  EXPECT_EQ(report.Count("note 0: no item"), 9);
  // The messages are read only after the pending events have run. The nine paints then come to one
  // message, in which a kind with two faults gets a heading and a list, and a kind with one fault
  // a single line.
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text,
            "The chart passed over 2 items it cannot draw (trendline):\n"
            "trendline 0: no item\n"
            "trendline 1: colour \"red\" is not six hexadecimal digits\n"
            "The chart passed over an item it cannot draw: gain ruler 0: no item\n"
            "The chart passed over an item it cannot draw: note 0: no item");
}

TEST_F(PricePaneTest, ManyMalformedDrawingsMakeAShortMessage) {
  // 20,000 notes with a colour that is none and one whose colour is 5 MB of text: one
  // message with the count and the first five, each colour quoted short.
  TestSupport::ScopedScriptedUi ui;
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  notes = {Note(1, 10, "huge")};
  notes[0]->Color = QString(5'000'000, QLatin1Char('q'));
  // Every item is a fault of its own, as its number is part of the text. With the huge one that
  // makes 20001; five are listed, which leaves 19996 for the last line.
  for (int i = 0; i < 20'000; ++i) notes.push_back(Note(i % 100, 10, "zz note", "zz"));
  Graphics g(800, 100);
  Plot(PricePane::Candlesticks, g, 0, 100, bars);
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->messages.size(), 1u);
  const QStringList lines = ui->messages[0].text.split('\n');
  ASSERT_EQ(lines.size(), 7);
  EXPECT_EQ(lines[0], "The chart passed over 20001 items it cannot draw (note):");
  EXPECT_EQ(lines[1], "note 0: colour \"" + QString(84, 'q') + QChar(0x2026));  // the line cut for the box
  // The words before the colour take 16 characters, so with 84 of the colour the line is cut at
  // 100 and the ellipsis follows.
  EXPECT_EQ(lines[2], "note 1: colour \"zz\" is not six hexadecimal digits");
  EXPECT_EQ(lines[6], QStringLiteral("\u2026 and 19996 more."));
  EXPECT_LT(ui->messages[0].text.size(), 1000);
}

TEST_F(PricePaneTest, DrawingsBesideAPaintedPaneAddNothing) {
  // Drawings wholly left, right, above or below the pane add no call and no pixel; one
  // reaching into it from outside still paints.
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 50, 50);
  const Quorvant::TrendlineList insideLines = {Line(10, 40, 30, 60, "0000ff")};
  const Quorvant::GainRulerList insideRulers = {Ruler(20, 30, 40, 70, "0000ff")};
  // The second note starts at x = 8 * -5 + 4 = -36, outside the pane, but its 200 letters reach
  // in. It guards against dropping a note by its anchor alone.
  const Quorvant::NoteList insideNotes = {Note(50, 50, "inside", "0000ff"), Note(-5, 50, QString(200, 'W'), "0000ff")};
  // Plots the fixture's current lists on a white image and returns the number of recorded calls,
  // so the lists must be set before each call.
  auto paint = [&](QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    Graphics g(&painter, image.width(), image.height());
    // A surface over a painter is told to record here, whereas those made from a size alone are
    // read without this call.
    g.StartRecording();
    Plot(PricePane::Candlesticks, g, 0, 100, bars);
    return g.Recorded().size();
  };
  trendlines = insideLines;
  gainRulers = insideRulers;
  notes = insideNotes;
  QImage alone(800, 100, QImage::Format_RGB32);
  const size_t aloneCalls = paint(alone);
  // A trendline is a ray to the last bar and back to the first, so a sloped one could cross the
  // pane even with both points outside. Equal prices keep this one flat at y = -800.
  trendlines.push_back(Line(10, 900, 30, 900, "0000ff"));
  for (auto [x1, y1, x2, y2] : {std::tuple{-50, 40.0, -40, 60.0}, {150, 40.0, 160, 60.0}, {20, 500.0, 40, 600.0},
                                {20, -500.0, 40, -600.0}})
    gainRulers.push_back(Ruler(x1, y1, x2, y2, "0000ff"));
  for (auto [x, y] : {std::pair{150, 50.0}, {20, 900.0}, {20, -900.0}, {-90, 50.0}})
    notes.push_back(Note(x, y, "beside", "0000ff"));
  QImage crowded(800, 100, QImage::Format_RGB32);
  EXPECT_EQ(paint(crowded), aloneCalls);
  EXPECT_EQ(crowded, alone);
  // The note from left of the pane reaches in.
  notes = {insideNotes[0]};
  QImage withoutLongNote(800, 100, QImage::Format_RGB32);
  // Taking the long note away costs at least one call and changes the picture, which proves that
  // it was painted in the first image.
  EXPECT_LT(paint(withoutLongNote), aloneCalls);
  EXPECT_NE(withoutLongNote, alone);
}

namespace {

// With bars 0..99 at 8 pixels a slot on an 800 x 100 pane, bar b lies at x = 8b + 4 and
// price p at y = 100 - p.
const Quorvant::PriceMapping kNotePane = Quorvant::PriceMapping::Make(0, 99, 8, 0, 100, 100);

// The notes painted on a white pane at a device pixel ratio: by plotNotes, or (whole) each
// note's text drawn in one call from its anchor.
// texts: where given, gets the texts drawn.
QImage PaintedNotes(const Quorvant::NoteList& notes, double ratio, bool whole, std::vector<DrawOp>* texts = nullptr) {
  QImage image(static_cast<int>(800 * ratio), static_cast<int>(100 * ratio), QImage::Format_RGB32);
  // The painter goes on working in 800 x 100 units: at ratio 2 the image has 1600 x 200 pixels and
  // each unit covers two by two.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  Graphics g(&painter, 800, 100);
  g.SetAntiAlias(true);
  if (texts) g.StartRecording();
  if (whole) {
    for (const auto& note : notes) {
      // Colour, font and size must match what plotNotes sets for a blue note, as the two pictures
      // are compared pixel by pixel.
      g.SetColor(0x0000FF);
      g.SetFontName("Arial");
      g.SetFontSize(12);
      g.DrawText(note->Text, kNotePane.X(note->Pos.x), kNotePane.Y(note->Pos.y));
    }
  } else {
    Quorvant::PanePaint::plotNotes(g, kNotePane, notes);
  }
  if (texts)
    for (const DrawOp& op : g.Recorded())
      if (op.kind == DrawOp::Text) texts->push_back(op);
  return image;
}

QString Lines(int count, const QString& line) {
  QStringList lines;
  // The number makes each line differ from its neighbours, so a line left out or drawn one place
  // off changes the pixels.
  for (int i = 0; i < count; ++i) lines << QStringLiteral("%1 %2").arg(i).arg(line);
  return lines.join('\n');
}

}  // namespace

TEST_F(PricePaneTest, NotesShowAsTheirWholeTextShows) {
  // Whether a note lies within the pane or reaches past any of its edges, what shows is
  // what its whole text drawn from the anchor shows.
  const struct {
    const char* name;
    int64_t bar;
    double price;
    // The tab, the combining accents and the emoji, two UTF-16 units in Qt, would look different
    // if the text were cut between characters that belong together. The starts outside the pane,
    // such as price 800 at y = -700, need the first visible line or letter found by skipping what
    // lies before it.
    QString text;
  } cases[] = {
      {"a word", 10, 50, "Breakout"},
      {"lines that fit", 3, 90, Lines(5, QString(60, 'x'))},
      {"a tab and marks", 3, 60, QString::fromUtf8("a\tb\ne\u0301\u0301 \xF0\x9F\x98\x80 end")},
      {"lines past the bottom", 20, 70, Lines(300, "Wjg ly")},
      {"lines from above the top", 20, 800, Lines(300, "Wjg ly")},
      {"a line past the right edge", 60, 40, QString(3000, 'W')},
      {"a line from left of the pane", -400, 40, Lines(3, QString(3000, 'W') + "jg")},
      {"lines past every edge", -300, 300, Lines(500, QString(2000, 'a') + " m")},
      {"lines ending far left of the pane", -100000, 40, Lines(3, QString(3000, 'W'))},
      {"empty lines past the bottom", 5, 90, QString(400, '\n') + "x"},
  };
  for (double ratio : {1.0, 2.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", ratio " + std::to_string(ratio));
      const Quorvant::NoteList notes = {Note(c.bar, c.price, c.text, "0000ff")};
      EXPECT_EQ(PaintedNotes(notes, ratio, false), PaintedNotes(notes, ratio, true));
    }
  }
}

TEST_F(PricePaneTest, AHugeNoteLaysOutOnlyWhatCanShow) {
  // A note of a million lines and one of a million-character line: what is laid out
  // stays within what the pane can show, what shows is what their first part drawn whole
  // shows, and the stored text is left whole.
  QString million;
  million.reserve(6'000'000);
  // Each line is five digits and a line break, 6 characters, which makes up the 6,000,000
  // reserved. The first 60 * 6 characters are thus exactly 60 lines.
  for (int i = 0; i < 1'000'000; ++i) million += QStringLiteral("%1\n").arg(i % 100000, 5, 10, QLatin1Char('0'));
  const struct {
    const char* name;
    QString text;
    QString shown;  // a part that reaches past the pane's edges
  } cases[] = {
      {"a million lines", million, million.first(60 * 6)},
      {"a million-character line", QString(1'000'000, 'W'), QString(1000, 'W')},
  };
  for (double ratio : {1.0, 2.0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", ratio " + std::to_string(ratio));
      const Quorvant::NoteList notes = {Note(10, 80, c.text, "0000ff")};
      std::vector<DrawOp> texts;
      const QImage painted = PaintedNotes(notes, ratio, false, &texts);
      qsizetype characters = 0;
      for (const DrawOp& op : texts) characters += op.text.size();
      // Bounds on the work done, which equal pixels alone would not show: laying out the whole
      // text would give the same picture far more slowly.
      EXPECT_LE(texts.size(), 20u);
      EXPECT_LE(characters, 4000);
      EXPECT_EQ(notes[0]->Text.size(), c.text.size());
      EXPECT_EQ(painted, PaintedNotes({Note(10, 80, c.shown, "0000ff")}, ratio, true));
    }
  }
}

TEST_F(PricePaneTest, ManyDrawingsLaidFromWhatWasKeptAreReportedAsDrawn) {
  // Hundreds of drawings, one of them with a colour that is none: each paint, drawn or laid
  // from what the one before kept, shows the same pixels and reports the faulty one.
  TestSupport::ScopedScriptedUi ui;
  View(0, 99, 8);
  const PaneBars bars = PaneBars::Flat(100, 40, 60);
  for (int i = 0; i < 300; ++i) trendlines.push_back(Line(i % 90, 10 + i % 80, i % 90 + 5, 90 - i % 70, "0000ff"));
  trendlines[17]->Color = "red";
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    // Cleared for each ratio, so that the count of 3 below stands for this ratio's three paints
    // alone.
    Quorvant::PricePaneReport::ForChart().Clear();
    std::vector<QImage> paints;
    for (int paint = 0; paint < 3; ++paint) {
      QImage image(static_cast<int>(800 * ratio), static_cast<int>(100 * ratio), QImage::Format_RGB32);
      image.setDevicePixelRatio(ratio);
      image.fill(Qt::white);
      QPainter painter(&image);
      Graphics g(&painter, 800, 100);
      Plot(PricePane::Candlesticks, g, 0, 100, bars);
      // Ends the painting before the image is put aside, so the stored copy holds the finished
      // picture.
      painter.end();
      paints.push_back(image);
    }
    EXPECT_EQ(paints[1], paints[0]);
    EXPECT_EQ(paints[2], paints[0]);
    // A paint that reuses kept drawings must still report the faulty one, so three paints count
    // three times.
    EXPECT_EQ(Quorvant::PricePaneReport::ForChart().Count("trendline 17: colour \"red\" is not six hexadecimal digits"),
              3);
  }
  // Runs what is still pending while ui exists, so a message lands there and not in a later test.
  QCoreApplication::processEvents();
}
