// The read-out on a view built by value: the panes calculated over a flat security, their
// bands and the visible bars laid out by hand.
#include "chart_core/read_out.h"

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "chart_core/chart_calculation.h"
#include "core/series.h"
#include "drawing_view_fixture.h"
#include "flat_security.h"

using namespace ChartTestSupport;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The flat security's price lines.
const char* const kFlatPrices = "Open: 100.00\nHigh: 200.00\nLow: 0.00\nClose: 100.00";

using Bands = std::vector<std::pair<int64_t, int64_t>>;

// The panes, top to bottom, calculated over a flat security of 300 bars, and what the
// read-out reads besides the view.
struct ReadOut {
  Quorvant::ChartItemList items;
  Quorvant::ChartView view;
  bool taken = false;
  bool devMode = false;

  explicit ReadOut(const std::vector<std::string>& panes) {
    for (const auto& type : panes)
      items.push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 1.0 / panes.size()}));
    view.period = FlatSecurity(300);
    Quorvant::PaneFaultReport faults;
    view.layout = Quorvant::CalculateChartData(view.period, items, false, false, faults);
  }

  // The panes with the first band at rows 100..300 (price 300 - y when it is the first
  // candlestick pane) and each further band 100 rows, 15 below the one above; bars
  // 0..149 in columns of 5 pixels.
  static ReadOut Stacked(const std::vector<std::string>& panes) {
    ReadOut r(panes);
    Bands bands;
    for (size_t i = 0; i < panes.size(); ++i) {
      const auto top = static_cast<int64_t>(i == 0 ? 100 : 315 + 115 * (i - 1));
      bands.emplace_back(top, i == 0 ? 300 : top + 100);
    }
    r.Geometry(0, 149, 5, bands);
    return r;
  }

  // What a paint leaves: bars first..last in columns of width pixels; pane i's band from
  // bands[i]; the dividers 7 rows below each band but the last.
  void Geometry(int64_t first, int64_t last, double width, const Bands& bands) {
    view.startIndex = first;
    view.endIndex = last;
    view.dayWidth = width;
    view.dividers.clear();
    for (size_t i = 0; i < bands.size(); ++i) {
      Layout().SetChartDimensions(static_cast<int64_t>(i), bands[i].first, bands[i].second);
      if (i + 1 < bands.size()) view.dividers.push_back(bands[i].second + 7);
    }
  }

  Quorvant::ChartLayout& Layout() { return *view.layout; }
  Quorvant::Security& Period() { return *view.period; }

  // Series k of pane p replaced by one with value at every bar.
  void Fill(size_t pane, size_t k, double value) {
    Layout().Data.at(pane)->Sequence.at(k) = std::make_shared<const Quorvant::Series>(Period().Close.size(), value);
  }

  // Series k of pane p replaced by a copy whose element at bar is value.
  void Set(size_t pane, size_t k, int64_t bar, double value) {
    auto& element = Layout().Data.at(pane)->Sequence.at(k);
    auto copy = std::make_shared<Quorvant::Series>(*element);
    copy->at(static_cast<size_t>(bar)) = value;
    element = std::move(copy);
  }

  // The middle row of the first candlestick pane.
  int64_t PriceRow() { return (Layout().CandlesticksY1() + Layout().CandlesticksY2()) / 2; }
  int64_t XOf(int64_t bar) const { return ChartTestSupport::XOf(view, bar); }

  QString Text(int64_t x, int64_t y) const { return Quorvant::ReadOutText(view, {&items, taken, devMode}, x, y); }
  bool Shown(int64_t x, int64_t y) const { return !Text(x, y).isEmpty(); }
};

TEST(ReadOut, CandlesticksRsiAndVolumeInPaneOrder) {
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
    ReadOut r = ReadOut::Stacked({"candlesticks", "rsi", "volume"});
    const int64_t bar = 1;  // Tuesday 5 March 2024
    r.Set(0, 0, bar, row.open);
    r.Set(0, 3, bar, row.close);
    r.Set(1, 0, bar, row.rsi);
    r.Set(2, 0, bar, row.volume);
    EXPECT_EQ(r.Text(r.XOf(bar), 200), QStringLiteral("Flat Co\n2024-03-05\n") + QString::fromLatin1(row.expected));
  }
}

TEST(ReadOut, EveryPaneKindAddsItsLinesAtItsPlace) {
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
    bool devMode;
    QString expected;
  };
  const Row rows[] = {
      {"developer mode off: no developer line", false, common},
      {"developer mode on: the developer lines in their fixed order", true,
       common + QStringLiteral("\nRQ1: 2.0\nRQ2: 3.0\nRQ3: 4.0\nRQ4: 5.0\nRQ5: 1.0\nRQC1: 6.0\nRQC2: -")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReadOut r = ReadOut::Stacked(panes);
    r.devMode = row.devMode;
    // Heikin-Ashi values truncated toward zero, not rounded.
    r.Fill(2, 0, 12.99);
    r.Fill(2, 1, 0.45);
    r.Fill(2, 2, -3.7);
    r.Fill(2, 3, 7);
    r.Fill(3, 0, 1.26);
    r.Fill(4, 0, 6);
    r.Fill(5, 0, Quorvant::NoValue);
    r.Fill(6, 0, 3);
    r.Fill(6, 1, 4);
    r.Fill(6, 2, 5);
    r.Fill(7, 0, 45.66);
    r.Fill(7, 1, 1);
    r.Fill(8, 0, 57.26);
    r.Fill(8, 1, 2);
    r.Fill(9, 0, 80);
    r.Fill(9, 1, Quorvant::NoValue);
    r.Fill(10, 0, -3.5);
    EXPECT_EQ(r.Text(r.XOf(2), 150), row.expected);
  }
}

TEST(ReadOut, DeveloperLinesFollowTheirOwnOrderNotThePanes) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    std::function<void(ReadOut&)> change;
    const char* ending;  // the read-out's last lines, after the price lines
  };
  const auto none = [](ReadOut&) {};
  const Row rows[] = {
      {"rq1 before rqc1, though the rqc1 pane stands higher", {"rqc1", "candlesticks", "rsi"}, none,
       "Close: 100.00\nRSI: 30.0\nRQ1: 31.0\nRQC1: 10.0"},
      {"the oscillator's three lines, none at its place", {"candlesticks", "rqoscillator"}, none,
       "Close: 100.00\nRQ2: 20.0\nRQ3: 21.0\nRQ4: 22.0"},
      {"two oscillators: the lower one's series, once", {"candlesticks", "rqoscillator", "rqoscillator"}, none,
       "Close: 100.00\nRQ2: 30.0\nRQ3: 31.0\nRQ4: 32.0"},
      {"no pane that carries a developer series", {"candlesticks", "macd"}, none, "Close: 100.00"},
      {"a missing RSI still hands its RQ1 over", {"candlesticks", "rsi"},
       [](ReadOut& r) { r.Fill(1, 0, Quorvant::NoValue); }, "Close: 100.00\nRSI: -\nRQ1: 21.0"},
      {"a missing developer value reads its missing text", {"candlesticks", "rsi"},
       [](ReadOut& r) { r.Fill(1, 1, Quorvant::NoValue); }, "Close: 100.00\nRSI: 20.0\nRQ1: -"},
      {"a developer series that ends before the bar gives no line", {"candlesticks", "rqc1", "rsi"},
       [](ReadOut& r) { r.Layout().Data[2]->Sequence[1] = std::make_shared<const Quorvant::Series>(2, 1.0); },
       "Close: 100.00\nRSI: 30.0\nRQC1: 20.0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReadOut r = ReadOut::Stacked(row.panes);
    r.devMode = true;
    // Every series of an indicator pane holds (pane + 1) * 10 + its index.
    for (size_t p = 0; p < row.panes.size(); ++p) {
      if (row.panes[p] == "candlesticks") continue;
      for (size_t k = 0; k < r.Layout().Data[p]->Sequence.size(); ++k) r.Fill(p, k, (p + 1) * 10.0 + k);
    }
    row.change(r);
    const QString text = r.Text(r.XOf(2), r.PriceRow());
    EXPECT_TRUE(text.endsWith(QString::fromLatin1(row.ending))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("RQ2: ")), text.contains(QStringLiteral("RQ2: ")) ? 1 : 0);
  }
}

TEST(ReadOut, BarUnderThePointerAndThePriceRange) {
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
    ReadOut r({"candlesticks", "rsi"});
    r.Geometry(row.start, row.end, row.width, {{100, 300}, {315, 415}});
    const QString text = r.Text(row.x, row.y);
    if (row.bar < 0) {
      EXPECT_TRUE(text.isEmpty()) << text.toStdString();
    } else {
      const QString date = Quorvant::FormatDate(r.Period().Date[row.bar]);
      EXPECT_EQ(text.section(QLatin1Char('\n'), 1, 1), date);
    }
  }
}

TEST(ReadOut, PriceMustLieWithinTheBarsLowAndHigh) {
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
    ReadOut r({"candlesticks", "volume"});
    auto& s = r.Period();
    s.Low[10] = 75;
    s.High[10] = 125;
    s.Low[11] = s.High[11] = 100;
    r.Geometry(0, 149, 5, {{100, 300}, {315, 415}});
    EXPECT_EQ(r.Shown(r.XOf(row.bar), row.y), row.shown);
  }
}

TEST(ReadOut, OnlyTheFirstCandlestickAndTrendCandlePanesGiveOne) {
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
    ReadOut r(row.panes);
    r.Geometry(0, 149, 5, {{100, 300}, {315, 415}});
    EXPECT_EQ(r.Shown(r.XOf(5), row.y), row.shown);
  }
  // Over the trend candles the price comes from their own band: row 415 is the lowest low.
  ReadOut r({"candlesticks", "trendcandles"});
  r.Geometry(0, 149, 5, {{100, 300}, {315, 415}});
  r.Period().Low[5] = r.Period().High[5] = 0;
  EXPECT_TRUE(r.Shown(r.XOf(5), 300)) << "candlesticks' bottom row";
  EXPECT_TRUE(r.Shown(r.XOf(5), 415)) << "trend candles' bottom row";
  EXPECT_FALSE(r.Shown(r.XOf(5), 414));
  // A band of zero height gives no price.
  r.Geometry(0, 149, 5, {{200, 200}, {315, 415}});
  EXPECT_FALSE(r.Shown(r.XOf(6), 200));
}

// An armed tool or a selection that holds the pointer leaves no read-out where one shows.
TEST(ReadOut, ATakenPointerGivesNone) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken" : "free");
    ReadOut r = ReadOut::Stacked({"candlesticks", "trendcandles"});
    r.taken = taken;
    for (const int64_t y : {int64_t{200}, int64_t{380}}) EXPECT_EQ(r.Shown(r.XOf(3), y), !taken) << "row " << y;
  }
}

// Nothing charted: no series, or a series not calculated yet.
TEST(ReadOut, NothingChartedGivesNone) {
  ReadOut r = ReadOut::Stacked({"candlesticks"});
  ASSERT_TRUE(r.Shown(r.XOf(3), 200));
  Quorvant::ChartView noLayout = r.view;
  noLayout.layout = nullptr;
  EXPECT_TRUE(Quorvant::ReadOutText(noLayout, {&r.items, false, false}, r.XOf(3), 200).isEmpty());
  Quorvant::ChartView noPeriod = r.view;
  noPeriod.period = nullptr;
  EXPECT_TRUE(Quorvant::ReadOutText(noPeriod, {&r.items, false, false}, r.XOf(3), 200).isEmpty());
  // Without a pane list the date is still read, with no pane's lines.
  EXPECT_EQ(Quorvant::ReadOutText(r.view, {}, r.XOf(3), 200), QStringLiteral("Flat Co\n2024-03-07"));
}

// A pane whose calculation failed holds an empty stack; the move over the price pane
// must go on instead of failing at every step of the pointer.
TEST(ReadOut, PaneWithoutItsSeriesAddsItsMissingTextOrNothing) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    std::function<void(ReadOut&)> spoil;
    const char* after;  // what follows the first pane's price lines
  };
  const auto empty = [](size_t pane) {
    return [pane](ReadOut& r) { r.Layout().Data[pane] = std::make_shared<Quorvant::DoubleSequenceStack>(); };
  };
  const Row rows[] = {
      {"rsi", {"candlesticks", "rsi", "volume"}, empty(1), "\nRSI: -\nVolume: 1003"},
      {"volume", {"candlesticks", "volume", "rsi"}, empty(1), "\nRSI: 30.0"},
      {"trend candles", {"candlesticks", "trendcandles", "rsi"}, empty(1), "\nRSI: 30.0"},
      {"heikin-ashi", {"candlesticks", "heikinashi"}, empty(1), ""},
      {"stochastic average only",
       {"candlesticks", "stochastic"},
       [](ReadOut& r) { r.Layout().Data[1]->Sequence.resize(1); },
       "\nStochastic: 20.0\nStochastic SMA: -"},
      {"rsi's RQ1 series, in developer mode",
       {"candlesticks", "rsi"},
       [](ReadOut& r) {
         r.devMode = true;
         r.Layout().Data[1]->Sequence.resize(1);
       },
       "\nRSI: 20.0"},
      {"a shorter stack list than panes", {"candlesticks", "rsi"},
       [](ReadOut& r) { r.Layout().Data.resize(1); }, "\nRSI: -"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ReadOut r = ReadOut::Stacked(row.panes);
    for (size_t p = 1; p < row.panes.size(); ++p)
      for (size_t k = 0; k < r.Layout().Data[p]->Sequence.size(); ++k)
        if (row.panes[p] != "trendcandles" && row.panes[p] != "volume" && row.panes[p] != "heikinashi")
          r.Fill(p, k, (p + 1) * 10.0 + k);
    row.spoil(r);
    QString text;
    ASSERT_NO_THROW(text = r.Text(r.XOf(3), 200));
    EXPECT_EQ(text, QStringLiteral("Flat Co\n2024-03-07\n") + QString::fromLatin1(kFlatPrices) +
                        QString::fromLatin1(row.after));
  }
}

TEST(ReadOut, EmptyTitleKeepsItsLine) {
  ReadOut r({"candlesticks"});
  r.Period().Title.clear();
  r.Geometry(0, 149, 5, {{100, 300}});
  EXPECT_TRUE(r.Text(r.XOf(0), 200).startsWith(QStringLiteral("\n2024-03-04\nOpen: ")));
}

// Bars past the series' end mean the geometry is from an earlier series: nothing until
// the next paint instead of a read past the end.
TEST(ReadOut, GeometryOfAnEarlierSeriesShowsNothing) {
  ReadOut r({"candlesticks"});
  r.Geometry(200, 349, 5, {{100, 300}});
  EXPECT_TRUE(r.Text(r.XOf(250), 200).isEmpty());
  EXPECT_TRUE(r.Text(r.XOf(320), 200).isEmpty());
}

}  // namespace
