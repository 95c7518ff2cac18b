// The chart's read-out: what it hands the read-out (the panes, the developer-mode setting)
// and the tools and selections that take the pointer from it, on a painted chart.
#include <functional>

#include "chart_core/read_out.h"
#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;

namespace {

class ReadOutTest : public DrawingEditTest {
 public:
  // The panes over a flat security of 300 bars, laid out by a paint of 800 x 600; the
  // visible bars start at First().
  void Painted(const std::vector<std::string>& panes, int64_t id = 11) {
    Show(panes, id);
    Paint();
    ASSERT_GE(chart.View().endIndex, First() + 60) << "the drawings' bars are shown";
  }
  int64_t First() { return chart.View().startIndex; }
  // A row a quarter down the candlesticks' band and the price it stands for.
  int64_t DrawingRow() { return Layout().CandlesticksY1() + (Layout().CandlesticksY2() - Layout().CandlesticksY1()) / 4; }
  double PriceOf(int64_t row) { return chart.YToCandlesticksScale(row); }
};

TEST_F(ReadOutTest, DeveloperModeSettingAddsTheDeveloperLines) {
  struct Row {
    const char* name;
    int devMode;  // -1: no "devmode" key
  };
  const Row rows[] = {{"no devmode key", -1}, {"devmode false: no developer line", 0}, {"devmode true", 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Platform::Settings::Get().Remove("devmode");
    if (row.devMode >= 0) DevMode(row.devMode == 1);
    Painted({"candlesticks", "rsi", "volume"});
    const int64_t x = XOf(First() + 3), y = PriceRow();
    const QString text = chart.ReadOutText(x, y);
    ASSERT_TRUE(text.contains(QStringLiteral("\nRSI: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nVolume: "))) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("\nRQ1: ")), row.devMode == 1) << text.toStdString();
    const Quorvant::ReadOutState state{chart.ChartItems().get(), false, row.devMode == 1};
    EXPECT_EQ(text.toStdString(), Quorvant::ReadOutText(chart.View(), state, x, y).toStdString());
  }
}

TEST_F(ReadOutTest, TrendlineToolsAndSelectedTrendlinesTakeThePointer) {
  struct Row {
    const char* name;
    std::function<void(ReadOutTest&)> arm;
    bool shown;
  };
  // Drawings at bar First() + 50 on DrawingRow(), away from the read-out's bar; a
  // right-click selects what lies under the pointer, a left press what it picks up.
  const auto bar = [](ReadOutTest& t) { return t.First() + 50; };
  const auto rightClick = [bar](ReadOutTest& t) { t.RightClick(static_cast<int>(t.XOf(bar(t))), static_cast<int>(t.DrawingRow())); };
  const auto level = [](ReadOutTest& t) { return t.PriceOf(t.DrawingRow()); };
  const Row rows[] = {
      {"nothing armed", [](ReadOutTest&) {}, true},
      {"trendline tool", [](ReadOutTest& t) { t.chart.AddTrendLine(false); }, false},
      {"horizontal trendline tool", [](ReadOutTest& t) { t.chart.AddTrendLine(true); }, false},
      {"gain ruler tool", [](ReadOutTest& t) { t.chart.AddGainRuler(); }, false},
      {"selected trendline",
       [=](ReadOutTest& t) {
         t.chart.TrendLinesDaily() = {Line(bar(t) - 10, level(t), bar(t) + 10, level(t))};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedTrendline());
       },
       false},
      // The note tool's press leaves the new note's anchor to drag, and disarms itself.
      {"selected end point",
       [=](ReadOutTest& t) {
         t.chart.AddText(false);
         ASSERT_TRUE(t.Press(t.XOf(bar(t)), t.DrawingRow()));
         ASSERT_TRUE(t.chart.SelectedPoint());
         ASSERT_FALSE(t.chart.SelectedTrendline() || t.chart.AddingNote());
       },
       false},
      {"selected gain ruler",
       [=](ReadOutTest& t) {
         t.chart.GainRulersDaily() = {Ruler(bar(t) - 10, level(t), bar(t) + 10, level(t))};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedGainRuler());
       },
       true},
      // Both points on one bar, 20 rows apart: the ruler itself is missed, its end point
      // picked up.
      {"selected gain-ruler point",
       [=](ReadOutTest& t) {
         t.chart.GainRulersDaily() = {Ruler(bar(t), level(t), bar(t), t.PriceOf(t.DrawingRow() - 20))};
         ASSERT_TRUE(t.Press(t.XOf(bar(t)), t.DrawingRow()));
         ASSERT_TRUE(t.chart.SelectedGainRulerPoint());
         ASSERT_FALSE(t.chart.SelectedGainRuler() || t.chart.SelectedPoint());
       },
       true},
      {"selected note",
       [=](ReadOutTest& t) {
         t.chart.NotesDaily() = {Note(bar(t), level(t), "n")};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedNote());
       },
       true},
      {"note tool", [](ReadOutTest& t) { t.chart.AddText(false); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Arming the sloped tool gives up the horizontal one and the gain ruler; charting anew
    // gives up the sloped tool and clears the selection. Only the last row leaves the note
    // tool armed. The note tool writes this security's notes.
    chart.AddTrendLine(false);
    Painted({"candlesticks"}, 6950);
    ASSERT_FALSE(chart.AddingTrendline() || chart.AddingHTrendline() || chart.AddingGainRuler() || chart.AddingNote());
    row.arm(*this);
    EXPECT_EQ(!chart.ReadOutText(XOf(First() + 3), PriceRow()).isEmpty(), row.shown);
  }
}

}  // namespace
