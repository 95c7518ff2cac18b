#include <functional>
#include <limits>

#include "chart_drawing_fixture.h"
#include "core/series.h"

using namespace ChartTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The flat security's price lines.
const char* const kFlatPrices = "Open: 100.00\nHigh: 200.00\nLow: 0.00\nClose: 100.00";

class ReadOutTest : public DrawingEditTest {
 protected:
  // The panes, with the first band at rows 100..300 (price 300 - y when it is the first
  // candlestick pane) and each further band 100 rows, 15 below the one above; bars
  // 0..149 in columns of 5 pixels.
  void ShowPanes(const std::vector<std::string>& panes) {
    Show(panes);
    std::vector<std::pair<int64_t, int64_t>> bands;
    for (size_t i = 0; i < panes.size(); ++i) {
      const auto top = static_cast<int64_t>(i == 0 ? 100 : 315 + 115 * (i - 1));
      bands.emplace_back(top, i == 0 ? 300 : top + 100);
    }
    Geometry(0, 149, 5, bands);
  }
};

TEST_F(ReadOutTest, CandlesticksRsiAndVolumeInPaneOrder) {
  struct Row {
    const char* name;
    double open, close, rsi, volume;
    const char* expected;  // after the title and the date line
  };
  const Row rows[] = {
      {"two decimals, one decimal, whole", 12.5, 0.25, 57.26, 1234567,
       "Open: 12.50\nHigh: 200.00\nLow: 0.00\nClose: 0.25\nRSI: 57.3\nVolume: 1234567"},
      {"no grouping; a day without trades", 1000.456, 7, 100, 0,
       "Open: 1000.46\nHigh: 200.00\nLow: 0.00\nClose: 7.00\nRSI: 100.0\nVolume: 0"},
      {"zero; rounding up a whole unit", 0, 99.996, 0, 98765432,
       "Open: 0.00\nHigh: 200.00\nLow: 0.00\nClose: 100.00\nRSI: 0.0\nVolume: 98765432"},
      {"missing RSI; negative price", -3.456, 1, Quorvant::NoValue, 5,
       "Open: -3.46\nHigh: 200.00\nLow: 0.00\nClose: 1.00\nRSI: -\nVolume: 5"},
      {"just above the marker is a value", 1, 1, -999999.9, 1,
       "Open: 1.00\nHigh: 200.00\nLow: 0.00\nClose: 1.00\nRSI: -999999.9\nVolume: 1"},
      {"not a number is missing", 1, 1, kNaN, 1,
       "Open: 1.00\nHigh: 200.00\nLow: 0.00\nClose: 1.00\nRSI: -\nVolume: 1"},
      {"rounds to 100.0", 1, 1, 99.96, 1, "Open: 1.00\nHigh: 200.00\nLow: 0.00\nClose: 1.00\nRSI: 100.0\nVolume: 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ShowPanes({"candlesticks", "rsi", "volume"});
    const int64_t bar = 1;  // Tuesday 5 March 2024
    Set(0, 0, bar, row.open);
    Set(0, 3, bar, row.close);
    Set(1, 0, bar, row.rsi);
    Set(2, 0, bar, row.volume);
    const QString text = chart.ReadOutText(XOf(bar), 200);
    EXPECT_EQ(text, QStringLiteral("Flat Co\n2024-03-05\n") + QString::fromLatin1(row.expected));
  }
}

TEST_F(ReadOutTest, EveryPaneKindAddsItsLinesAtItsPlace) {
  const std::vector<std::string> panes = {"candlesticks", "macd",       "heikinashi", "rudiruzirir", "rqc1",
                                          "rqc2",         "rqoscillator", "rmi",      "rsi",         "stochastic",
                                          "trendfactor",  "volume",     "derosc",     "Pointer-and-figure",
                                          "trendcandles"};
  const QString common = QStringLiteral("Flat Co\n2024-03-06\n") + QString::fromLatin1(kFlatPrices) +
                         QStringLiteral(
                             "\nHA Open: 12\nHA High: 0\nHA Low: -3\nHA Close: 7"
                             "\nRudiruzirir: 1.3"
                             "\nRMI: 45.7"
                             "\nRSI: 57.3"
                             "\nStochastic: 80.0\nStochastic SMA: -"
                             "\nTrend Factor: -3.5"
                             "\nVolume: 1002\n") +
                         QString::fromLatin1(kFlatPrices);
  struct Row {
    const char* name;
    int devMode;  // -1: no "devmode" key
    QString expected;
  };
  const Row rows[] = {
      {"no devmode key", -1, common},
      {"devmode false: no developer line", 0, common},
      {"devmode true: the developer lines in their fixed order", 1,
       common + QStringLiteral("\nRQ1: 2.0\nRQ2: 3.0\nRQ3: 4.0\nRQ4: 5.0\nRQ5: 1.0\nRQC1: 6.0\nRQC2: -")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Platform::Settings::Get().Remove("devmode");
    if (row.devMode >= 0) DevMode(row.devMode == 1);
    ShowPanes(panes);
    // Heikin-Ashi values truncated toward zero, not rounded.
    Fill(2, 0, 12.99);
    Fill(2, 1, 0.45);
    Fill(2, 2, -3.7);
    Fill(2, 3, 7);
    Fill(3, 0, 1.26);
    Fill(4, 0, 6);
    Fill(5, 0, Quorvant::NoValue);
    Fill(6, 0, 3);
    Fill(6, 1, 4);
    Fill(6, 2, 5);
    Fill(7, 0, 45.66);
    Fill(7, 1, 1);
    Fill(8, 0, 57.26);
    Fill(8, 1, 2);
    Fill(9, 0, 80);
    Fill(9, 1, Quorvant::NoValue);
    Fill(10, 0, -3.5);
    EXPECT_EQ(chart.ReadOutText(XOf(2), 150), row.expected);
  }
}

TEST_F(ReadOutTest, DeveloperLinesFollowTheirOwnOrderNotThePanes) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    std::function<void(ReadOutTest&)> change;
    const char* ending;  // the read-out's last lines, after the price lines
  };
  const auto none = [](ReadOutTest&) {};
  const Row rows[] = {
      {"rq1 before rqc1, though the rqc1 pane stands higher", {"rqc1", "candlesticks", "rsi"}, none,
       "Close: 100.00\nRSI: 30.0\nRQ1: 31.0\nRQC1: 10.0"},
      {"the oscillator's three lines, none at its place", {"candlesticks", "rqoscillator"}, none,
       "Close: 100.00\nRQ2: 20.0\nRQ3: 21.0\nRQ4: 22.0"},
      {"two oscillators: the lower one's series, once", {"candlesticks", "rqoscillator", "rqoscillator"}, none,
       "Close: 100.00\nRQ2: 30.0\nRQ3: 31.0\nRQ4: 32.0"},
      {"no pane that carries a developer series", {"candlesticks", "macd"}, none, "Close: 100.00"},
      {"a missing RSI still hands its RQ1 over", {"candlesticks", "rsi"},
       [](ReadOutTest& t) { t.Fill(1, 0, Quorvant::NoValue); }, "Close: 100.00\nRSI: -\nRQ1: 21.0"},
      {"a missing developer value reads its missing text", {"candlesticks", "rsi"},
       [](ReadOutTest& t) { t.Fill(1, 1, Quorvant::NoValue); }, "Close: 100.00\nRSI: 20.0\nRQ1: -"},
      {"a developer series that ends before the bar gives no line", {"candlesticks", "rqc1", "rsi"},
       [](ReadOutTest& t) { t.Layout().Data[2]->Sequence[1] = std::make_shared<const Quorvant::Series>(2, 1.0); },
       "Close: 100.00\nRSI: 30.0\nRQC1: 20.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DevMode(true);
    ShowPanes(row.panes);
    // Every series of an indicator pane holds (pane + 1) * 10 + its index.
    for (size_t p = 0; p < row.panes.size(); ++p) {
      if (row.panes[p] == "candlesticks") continue;
      for (size_t k = 0; k < Layout().Data[p]->Sequence.size(); ++k) Fill(p, k, (p + 1) * 10.0 + k);
    }
    row.change(*this);
    const QString text = chart.ReadOutText(XOf(2), PriceRow());
    EXPECT_TRUE(text.endsWith(QString::fromLatin1(row.ending))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("RQ2: ")), text.contains(QStringLiteral("RQ2: ")) ? 1 : 0);
  }
}

TEST_F(ReadOutTest, BarUnderThePointerAndThePriceRange) {
  struct Row {
    const char* name;
    int64_t start, end;
    double width;
    int64_t x, y;
    int64_t bar;  // -1: no read-out
  };
  const Row rows[] = {
      {"x 0 is the first column", 100, 249, 7.5, 0, 200, 100},
      {"x 7 still the first", 100, 249, 7.5, 7, 200, 100},
      {"x 8 the second", 100, 249, 7.5, 8, 200, 101},
      {"x 14 the second", 100, 249, 7.5, 14, 200, 101},
      {"x 15 exactly two columns on", 100, 249, 7.5, 15, 200, 102},
      {"x -1 the bar before the first shown (floor)", 100, 249, 7.5, -1, 200, 99},
      {"x -1 with the first bar shown: none", 0, 149, 7.5, -1, 200, -1},
      {"the last bar shown", 0, 149, 5, 149 * 5, 200, 149},
      {"one past the last bar shown", 0, 149, 5, 150 * 5, 200, -1},
      {"the series' last bar", 150, 299, 5, 149 * 5, 200, 299},
      {"no paint yet (width 0)", 0, 149, 0, 10, 200, -1},
      {"the band's top row", 0, 149, 5, 0, 100, 0},
      {"the band's bottom row", 0, 149, 5, 0, 300, 0},
      {"one row above the band (the header)", 0, 149, 5, 0, 99, -1},
      {"one row below the band (the gap)", 0, 149, 5, 0, 301, -1},
      {"over the indicator pane below", 0, 149, 5, 0, 350, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Show({"candlesticks", "rsi"});
    Geometry(row.start, row.end, row.width, {{100, 300}, {315, 415}});
    const QString text = chart.ReadOutText(row.x, row.y);
    if (row.bar < 0) {
      EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    } else {
      const QString date = Quorvant::FormatDate(QuorvantChartProbe::Period(chart)->Date[row.bar]);
      EXPECT_EQ(text.section(QLatin1Char('\n'), 1, 1), date);
    }
  }
}

TEST_F(ReadOutTest, PriceMustLieWithinTheBarsLowAndHigh) {
  // Bar 10 spans 75..125 and bar 11 is a single price, 100; row y stands for price 300 - y
  // (exact for these rows).
  struct Row {
    const char* name;
    int64_t bar, y;
    bool shown;
  };
  const Row rows[] = {
      {"at the low", 10, 225, true},        {"at the high", 10, 175, true},   {"below the low", 10, 226, false},
      {"above the high", 10, 174, false},   {"a single price, hit", 11, 200, true},
      {"a single price, missed", 11, 199, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Show({"candlesticks", "volume"});
    auto& s = *QuorvantChartProbe::Period(chart);
    s.Low[10] = 75;
    s.High[10] = 125;
    s.Low[11] = s.High[11] = 100;
    Geometry(0, 149, 5, {{100, 300}, {315, 415}});
    EXPECT_EQ(!chart.ReadOutText(XOf(row.bar), row.y).isEmpty(), row.shown);
  }
}

TEST_F(ReadOutTest, OnlyTheFirstCandlestickAndTrendCandlePanesGiveOne) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    int64_t y;
    bool shown;
  };
  const Row rows[] = {
      {"trend candles below candlesticks", {"candlesticks", "trendcandles"}, 380, true},
      {"a second candlestick pane", {"candlesticks", "candlesticks"}, 380, false},
      {"a second trend-candle pane", {"trendcandles", "trendcandles"}, 380, false},
      {"heikin-ashi", {"candlesticks", "heikinashi"}, 380, false},
      {"trend candles alone", {"trendcandles", "rsi"}, 200, true},
      {"no price pane: y 0 lies in the empty band, and finds no price", {"rsi", "volume"}, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Show(row.panes);
    Geometry(0, 149, 5, {{100, 300}, {315, 415}});
    EXPECT_EQ(!chart.ReadOutText(XOf(5), row.y).isEmpty(), row.shown);
  }
  // Over the trend candles the price comes from their own band: row 415 is the lowest low.
  Show({"candlesticks", "trendcandles"});
  Geometry(0, 149, 5, {{100, 300}, {315, 415}});
  auto& s = *QuorvantChartProbe::Period(chart);
  s.Low[5] = s.High[5] = 0;
  EXPECT_FALSE(chart.ReadOutText(XOf(5), 300).isEmpty()) << "candlesticks' bottom row";
  EXPECT_FALSE(chart.ReadOutText(XOf(5), 415).isEmpty()) << "trend candles' bottom row";
  EXPECT_TRUE(chart.ReadOutText(XOf(5), 414).isEmpty());
  // A band of zero height gives no price.
  Geometry(0, 149, 5, {{200, 200}, {315, 415}});
  EXPECT_TRUE(chart.ReadOutText(XOf(6), 200).isEmpty());
}

TEST_F(ReadOutTest, TrendlineToolsAndSelectedTrendlinesTakeThePointer) {
  struct Row {
    const char* name;
    std::function<void(ReadOutTest&)> arm;
    bool shown;
  };
  // Drawings at bar 50, price 150 (row 150), away from the read-out's bar; a right-click
  // selects what lies under the pointer, a left press what it picks up.
  const auto rightClick = [](ReadOutTest& t) { t.RightClick(static_cast<int>(t.XOf(50)), 150); };
  const Row rows[] = {
      {"nothing armed", [](ReadOutTest&) {}, true},
      {"trendline tool", [](ReadOutTest& t) { t.chart.AddTrendLine(false); }, false},
      {"horizontal trendline tool", [](ReadOutTest& t) { t.chart.AddTrendLine(true); }, false},
      {"gain ruler tool", [](ReadOutTest& t) { t.chart.AddGainRuler(); }, false},
      {"note tool", [](ReadOutTest& t) { t.chart.AddText(false); }, true},
      {"selected trendline",
       [rightClick](ReadOutTest& t) {
         t.chart.TrendLinesDaily() = {Line(40, 150, 60, 150)};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedTrendline());
       },
       false},
      // The note tool's press leaves the new note's anchor to drag, and disarms itself.
      {"selected end point",
       [](ReadOutTest& t) {
         t.chart.AddText(false);
         ASSERT_TRUE(t.Press(t.XOf(50), 150));
         ASSERT_TRUE(t.chart.SelectedPoint());
         ASSERT_FALSE(t.chart.SelectedTrendline() || t.chart.AddingNote());
       },
       false},
      {"selected gain ruler",
       [rightClick](ReadOutTest& t) {
         t.chart.GainRulersDaily() = {Ruler(40, 150, 60, 150)};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedGainRuler());
       },
       true},
      // Both points on one bar: the ruler itself is missed, its end point picked up.
      {"selected gain-ruler point",
       [](ReadOutTest& t) {
         t.chart.GainRulersDaily() = {Ruler(50, 140, 50, 160)};
         ASSERT_TRUE(t.Press(t.XOf(50), 160));
         ASSERT_TRUE(t.chart.SelectedGainRulerPoint());
         ASSERT_FALSE(t.chart.SelectedGainRuler() || t.chart.SelectedPoint());
       },
       true},
      {"selected note",
       [rightClick](ReadOutTest& t) {
         t.chart.NotesDaily() = {Note(50, 150, "n")};
         rightClick(t);
         ASSERT_TRUE(t.chart.SelectedNote());
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QuorvantChartProbe::AddingTrendline(chart) = QuorvantChartProbe::AddingHTrendline(chart) = QuorvantChartProbe::AddingGainRuler(chart) = QuorvantChartProbe::AddingNote(chart) = false;
    // Charting anew clears the selection; the note tool writes this security's notes.
    Show({"candlesticks"}, 6950);
    Geometry(0, 149, 5, {{100, 300}});
    row.arm(*this);
    EXPECT_EQ(!chart.ReadOutText(XOf(3), 200).isEmpty(), row.shown);
  }
}

// A pane whose calculation failed holds an empty stack; the move over the price pane
// must go on instead of failing at every step of the pointer.
TEST_F(ReadOutTest, PaneWithoutItsSeriesAddsItsMissingTextOrNothing) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    std::function<void(ReadOutTest&)> spoil;
    const char* after;  // what follows the first pane's price lines
  };
  const auto empty = [](size_t pane) {
    return [pane](ReadOutTest& t) { t.Layout().Data[pane] = std::make_shared<Quorvant::DoubleSequenceStack>(); };
  };
  const Row rows[] = {
      {"rsi", {"candlesticks", "rsi", "volume"}, empty(1), "\nRSI: -\nVolume: 1003"},
      {"volume", {"candlesticks", "volume", "rsi"}, empty(1), "\nRSI: 30.0"},
      {"trend candles", {"candlesticks", "trendcandles", "rsi"}, empty(1), "\nRSI: 30.0"},
      {"heikin-ashi", {"candlesticks", "heikinashi"}, empty(1), ""},
      {"stochastic average only",
       {"candlesticks", "stochastic"},
       [](ReadOutTest& t) { t.Layout().Data[1]->Sequence.resize(1); },
       "\nStochastic: 20.0\nStochastic SMA: -"},
      {"rsi's RQ1 series, in developer mode",
       {"candlesticks", "rsi"},
       [](ReadOutTest& t) {
         DevMode(true);
         t.Layout().Data[1]->Sequence.resize(1);
       },
       "\nRSI: 20.0"},
      {"a shorter stack list than panes", {"candlesticks", "rsi"},
       [](ReadOutTest& t) { t.Layout().Data.resize(1); }, "\nRSI: -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Platform::Settings::Get().Remove("devmode");
    ShowPanes(row.panes);
    for (size_t p = 1; p < row.panes.size(); ++p)
      for (size_t k = 0; k < Layout().Data[p]->Sequence.size(); ++k)
        if (row.panes[p] != "trendcandles" && row.panes[p] != "volume" && row.panes[p] != "heikinashi")
          Fill(p, k, (p + 1) * 10.0 + k);
    row.spoil(*this);
    QString text;
    ASSERT_NO_THROW(text = chart.ReadOutText(XOf(3), 200));
    EXPECT_EQ(text, QStringLiteral("Flat Co\n2024-03-07\n") + QString::fromLatin1(kFlatPrices) +
                        QString::fromLatin1(row.after));
  }
}

TEST_F(ReadOutTest, EmptyTitleKeepsItsLine) {
  Show({"candlesticks"});
  QuorvantChartProbe::Period(chart)->Title.clear();
  Geometry(0, 149, 5, {{100, 300}});
  EXPECT_TRUE(chart.ReadOutText(XOf(0), 200).startsWith(QStringLiteral("\n2024-03-04\nOpen: ")));
}

// Bars past the series' end mean the geometry is from an earlier series: nothing until
// the next paint instead of a read past the end.
TEST_F(ReadOutTest, GeometryOfAnEarlierSeriesShowsNothing) {
  Show({"candlesticks"});
  Geometry(200, 349, 5, {{100, 300}});
  EXPECT_TRUE(chart.ReadOutText(XOf(250), 200).isEmpty());
  EXPECT_TRUE(chart.ReadOutText(XOf(320), 200).isEmpty());
}

}  // namespace
