/*
 * Checks a calculation pass as a whole: one pane per item in the given order, the number and
 * length of its series, whose arrays it holds, when settings take effect and what a pane that
 * cannot be filled does to the rest. The fixture keeps one fault report across the passes of a
 * test, which is how a repeated failure can stay silent and be shown again after a clean pass.
 * Messages are deferred, so a test that counts them installs the scripted Ui first, then
 * calculates, then calls RunDeferred before it looks.
 */
#include <gtest/gtest.h>

#include "chart_core/chart_calculation_fixture.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using namespace TestSupport;

namespace {

using PassTest = ChartCalculationTest;

// Gives one count per pane in item order, 0 for an empty stack. The stacks are dereferenced
// unchecked, so a failed or unknown pane must still have a stack object, not a null pointer.
std::vector<size_t> SeriesCounts(const ChartLayout& layout) {
  std::vector<size_t> counts;
  for (const auto& stack : layout.Data) counts.push_back(stack->Sequence.size());
  return counts;
}

// How many series each pane type holds with a cyclic generator, and with any other.
struct PaneShape {
  const char* type;
  // The cyclic generators are rqc1 and rqc2. They add a buy and a sell series to the two candle
  // panes, 4 + 2 = 6 and 5 + 2 = 7; the other types have the same count in both columns.
  size_t cyclic;
  size_t other;
};
const PaneShape kShapes[] = {
    {"candlesticks", 6, 4}, {"derosc", 1, 1},       {"rudiruzirir", 2, 2}, {"rqc1", 3, 3},
    {"rqc2", 3, 3},         {"rqoscillator", 3, 3}, {"heikinashi", 4, 4},  {"macd", 3, 3},
    {"rmi", 2, 2},          {"rsi", 2, 2},          {"stochastic", 2, 2},  {"trendcandles", 7, 5},
    {"trendfactor", 1, 1},  {"volume", 1, 1},
};

}  // namespace

TEST_F(PassTest, NoSecurityGivesAnEmptyLayout) {
  // The result is dereferenced at once, so the pass must return a layout object even with nothing
  // to calculate.
  EXPECT_EQ(Calculate(nullptr, DefaultItems())->Count(), 0);
  EXPECT_EQ(Calculate(DailySecurity(50), {})->Count(), 0);
}

TEST_F(PassTest, DefaultItemsBySignalGenerator) {
  struct Case {
    const char* name;
    const char* generator;  // nullptr: the key is absent
    // Series in the candle pane: four prices, plus two levels for a cyclic generator. Letter case
    // and surrounding blanks do not count. An unknown name such as "rqc3" behaves like "none" and
    // does not fall back to the default of an absent key.
    size_t first;
  } cases[] = {
      {"absent", nullptr, 6},        {"rqc1", "rqc1", 6},
      {"rqc2", "rqc2", 6},           {"upper case", "RQC2", 6},
      {"padded", " Rqc1 ", 6},       {"none", "none", 4},
      {"macd", "macd", 4},           {"powersignals", "powersignals", 4},
      {"powersignals2", "powersignals2", 4}, {"unknown", "rqc3", 4},
  };
  const auto security = DailySecurity(300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::Settings::Get().Reset();
    if (c.generator) Set("signalgenerator", c.generator);
    const auto layout = Calculate(security, DefaultItems());
    EXPECT_EQ(layout->Type, (std::vector<std::string>{"candlesticks", "rqc1", "heikinashi", "rsi",
                                                      "rmi", "stochastic", "rqoscillator",
                                                      "volume"}));
    EXPECT_EQ(SeriesCounts(*layout), (std::vector<size_t>{c.first, 3, 4, 2, 2, 2, 3, 1}));
    // The trend-candle pane has its average before the levels.
    EXPECT_EQ(Pane(security, "trendcandles")->Sequence.size(), c.first + 1);
  }
}

TEST_F(PassTest, EveryPaneHoldsOneValuePerBarInEveryPeriod) {
  std::vector<PeriodBars> cases = ThreePeriods(DailySecurity(1200));
  // CalculateHeikinAshi never ran here, yet the Heikin-Ashi arrays fit, being as empty as Close.
  // Each pane must still hold its full number of series, all of length 0.
  cases.push_back({"no bars", std::make_shared<Security>()});
  cases.push_back({"one bar", DailySecurity(1)});
  // Twelve bars are fewer than many warm-ups need, for instance the 25 of macd, but the series
  // keep their full length.
  cases.push_back({"few bars", DailySecurity(12)});
  for (const char* generator : {"rqc1", "none"}) {
    Set("signalgenerator", generator);
    for (const auto& c : cases) {
      for (const auto& shape : kShapes) {
        SCOPED_TRACE(testing::Message() << c.name << " " << shape.type << " " << generator);
        const auto stack = Pane(c.security, shape.type, c.weekly, c.monthly);
        ASSERT_EQ(stack->Sequence.size(),
                  std::string(generator) == "none" ? shape.other : shape.cyclic);
        for (size_t i = 0; i < stack->Sequence.size(); ++i)
          EXPECT_EQ(stack->GetArray(static_cast<int64_t>(i)).size(), c.security->Close.size()) << i;
      }
    }
  }
  // A clean pass empties the fault list, so this covers the last pass. A pane that failed earlier
  // would already have shown as an empty stack in the count above.
  EXPECT_TRUE(mFaults.LastFaults().empty());
}

TEST_F(PassTest, UnknownTypesGetEmptyStacksInTheirPlace) {
  const auto layout =
      Calculate(DailySecurity(100), Items({"candlestick", "volume", "Volume", "", "rsi"}));
  EXPECT_EQ(layout->Type, (std::vector<std::string>{"candlestick", "volume", "Volume", "", "rsi"}));
  // Letter case does not count: "Volume" is a volume pane; its type stays as written.
  EXPECT_EQ(SeriesCounts(*layout), (std::vector<size_t>{0, 1, 1, 0, 2}));
  // The pass leaves one zero per item, for unknown types too. An unknown type is no fault, unlike
  // the null item in the last test, which is reported.
  EXPECT_EQ(layout->Y1, (std::vector<int64_t>(5, 0)));
  EXPECT_EQ(layout->Y2, (std::vector<int64_t>(5, 0)));
  EXPECT_TRUE(mFaults.LastFaults().empty());
}

TEST_F(PassTest, PricePanesHoldTheSecuritysOwnArrays) {
  const auto security = DailySecurity(200);
  const auto layout = Calculate(
      security, Items({"candlesticks", "trendcandles", "heikinashi", "volume", "volume",
                       "trendfactor", "trendfactor"}));
  // Addresses are compared, not values: the panes must refer to the security's arrays without
  // copying them.
  for (int pane : {0, 1}) {
    EXPECT_EQ(&layout->Data[pane]->GetArray(0), &security->Open);
    EXPECT_EQ(&layout->Data[pane]->GetArray(1), &security->High);
    EXPECT_EQ(&layout->Data[pane]->GetArray(2), &security->Low);
    EXPECT_EQ(&layout->Data[pane]->GetArray(3), &security->Close);
  }
  EXPECT_EQ(&layout->Data[2]->GetArray(0), &security->HAOpen);
  EXPECT_EQ(&layout->Data[2]->GetArray(1), &security->HAHigh);
  EXPECT_EQ(&layout->Data[2]->GetArray(2), &security->HALow);
  EXPECT_EQ(&layout->Data[2]->GetArray(3), &security->HAClose);
  EXPECT_EQ(&layout->Data[3]->GetArray(0), &security->Volume);
  EXPECT_EQ(&layout->Data[4]->GetArray(0), &security->Volume);
  // Computed series belong to one pane each.
  EXPECT_NE(&layout->Data[5]->GetArray(0), &layout->Data[6]->GetArray(0));
  // Equal contents at different addresses: each pane has its own result. The trend factor starts
  // at bar 110, so 200 bars give real values to compare besides the missing ones.
  EXPECT_EQ(layout->Data[5]->GetArray(0), layout->Data[6]->GetArray(0));
  EXPECT_NE(&layout->Data[0]->GetArray(4), &layout->Data[1]->GetArray(5));
}

TEST_F(PassTest, LayoutKeepsTheSecurityAlive) {
  auto security = DailySecurity(50);
  // Kept as a plain pointer so that it does not hold the security. After the reset below, only the
  // layout can keep the array valid.
  const Series* volume = &security->Volume;
  const auto layout = Calculate(security, Items({"volume"}));
  security.reset();
  EXPECT_EQ(&layout->Data[0]->GetArray(0), volume);
  EXPECT_EQ(layout->Data[0]->GetArray(0).size(), 50u);
}

TEST_F(PassTest, ChangedSettingsTakeEffectAtTheNextPass) {
  const auto security = DailySecurity(400);
  const auto items = Items({"candlesticks", "rsi", "rqc1"});
  const auto before = Calculate(security, items);
  Set("rsiperiod", 5);
  Set("signalgenerator", "rqc2");
  // Band 5 is the one to change because bar 0 lies in the trend factor's warm-up and carries the
  // band-5 level, so the new value is visible there.
  Set("rqc1tf5buyline", 12);
  const auto after = Calculate(security, items);
  EXPECT_NE(after->Data[1]->GetArray(0), before->Data[1]->GetArray(0));
  EXPECT_EQ(after->Data[1]->GetArray(1), before->Data[1]->GetArray(1));  // RQ1 has its own keys
  EXPECT_EQ(FirstValue(after->Data[1]->GetArray(0)), 6);
  // The candle pane now carries the rqc2 levels, the rqc1 pane the changed rqc1 level.
  EXPECT_EQ(after->Data[0]->Value(4, 0), 20);
  EXPECT_EQ(after->Data[2]->Value(1, 0), 12);
  // The earlier layout keeps the default of 15: a pass stores its results, and later settings do
  // not reach back into them.
  EXPECT_EQ(before->Data[2]->Value(1, 0), 15);
}

// A period below one is not a fault: the line stays in its place at full length without a single
// value. Lines that depend on it go missing too, so a stochperiod of 0 also blanks the second
// stochastic line, and an rq3period of 0 blanks the first line of rqc1.
TEST_F(PassTest, PeriodsBelowOneGiveMissingLines) {
  struct Case {
    const char* key;
    int64_t value;
    const char* type;
    int64_t series;
  } cases[] = {
      {"rsiperiod", 0, "rsi", 0},          {"rmiperiod", 0, "rmi", 0},
      {"rmilookbackperiod", 0, "rmi", 0},  {"stochperiod", 0, "stochastic", 0},
      {"stochsmoothperiod", -3, "stochastic", 0}, {"stochperiod", 0, "stochastic", 1},
      {"rq2period", 0, "rqoscillator", 0}, {"rq4period", -1, "rqoscillator", 2},
      {"rq1rsiperiod", 0, "rsi", 1},       {"rq5period", 0, "rmi", 1},
      {"rq3period", 0, "rqc1", 0},
  };
  const auto security = DailySecurity(150);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
    Platform::Settings::Get().Reset();
    Set(c.key, c.value);
    const auto stack = Pane(security, c.type);
    const Series& line = stack->GetArray(c.series);
    EXPECT_EQ(line.size(), 150u);
    EXPECT_TRUE(AllMissing(line));
    EXPECT_TRUE(mFaults.LastFaults().empty());
  }
}

TEST_F(PassTest, PeriodsBeyondTheBarsGiveMissingLines) {
  const auto security = DailySecurity(150);
  struct Case {
    const char* key;
    const char* type;
    int64_t series;
  } cases[] = {{"rsiperiod", "rsi", 0},      {"rmiperiod", "rmi", 0},
               {"rmilookbackperiod", "rmi", 0}, {"stochperiod", "stochastic", 0},
               {"stochsmoothperiod", "stochastic", 1}, {"rq2period", "rqoscillator", 0},
               {"rq4period", "rqoscillator", 2}};
  // 151 is the smallest period that exceeds the 150 bars, so it pins the limit; 99999 is far
  // beyond it.
  for (const int64_t period : {151, 99999}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.key << " " << period);
      Platform::Settings::Get().Reset();
      Set(c.key, period);
      const Series line = Line(security, c.type, c.series);
      EXPECT_EQ(line.size(), 150u);
      EXPECT_TRUE(AllMissing(line));
    }
  }
  // A period of exactly the bars still reaches the library.
  Set("rsiperiod", 150);
  // Only the length is checked. An rsi line starts one bar after its period, as 5 gives 6, so a
  // period of 150 would start at 151, past the last bar, 149.
  EXPECT_EQ(Line(security, "rsi", 0).size(), 150u);
}

TEST_F(PassTest, FailingPaneGetsAnEmptyStackAndIsReportedOnce) {
  ScopedScriptedUi ui;
  // Bars without their Heikin-Ashi series: the Heikin-Ashi pane cannot be filled.
  auto broken = DailySecurity(120);
  // DailySecurity has already filled the Heikin-Ashi arrays. Clearing one leaves 0 values against
  // 120 bars, while the price and volume arrays stay whole for the other two panes.
  broken->HAOpen.clear();
  const auto items = Items({"candlesticks", "heikinashi", "volume"});

  const auto layout = Calculate(broken, items);
  EXPECT_EQ(layout->Type, (std::vector<std::string>{"candlesticks", "heikinashi", "volume"}));
  EXPECT_EQ(SeriesCounts(*layout), (std::vector<size_t>{6, 0, 1}));
  EXPECT_TRUE(ui->messages.empty()) << "no box inside the pass";
  RunDeferred();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_TRUE(ui->messages[0].text.contains("\"heikinashi\"")) << ui->messages[0].text.toStdString();
  EXPECT_TRUE(ui->messages[0].text.contains("HAOpen")) << ui->messages[0].text.toStdString();

  // The painter's price range passes over the empty pane.
  double lo = 1, hi = 1;
  layout->HeikinAshiMinMax(0, 10, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);

  // The same failure again: not shown again.
  Calculate(broken, items);
  // Both passes run before the queue is emptied, so a message from either one would raise the
  // count.
  Calculate(broken, items);
  RunDeferred();
  EXPECT_EQ(ui->messages.size(), 1u);

  // Once a pass goes through, a recurrence is shown anew.
  Calculate(DailySecurity(120), items);
  EXPECT_TRUE(mFaults.LastFaults().empty());
  Calculate(broken, items);
  RunDeferred();
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(PassTest, FailingCandlePaneLeavesTheOthers) {
  ScopedScriptedUi ui;
  auto broken = DailySecurity(120);
  // Leaves 119 highs for 120 bars. Both candle panes use High and fail; the Heikin-Ashi arrays
  // were computed before this and still have all their values, so that pane keeps its four series.
  broken->High.pop_back();
  const auto layout = Calculate(broken, Items({"candlesticks", "trendcandles", "volume", "heikinashi"}));
  EXPECT_EQ(SeriesCounts(*layout), (std::vector<size_t>{0, 0, 1, 4}));
  double lo = 1, hi = 1;
  layout->CandlesticksMinMax(0, 10, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  // Two failing panes, one box.
  RunDeferred();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.contains("\"candlesticks\""));
  EXPECT_TRUE(ui->messages[0].text.contains("\"trendcandles\""));
}

TEST_F(PassTest, ItemWithoutTypeKeepsItsPlace) {
  ScopedScriptedUi ui;
  ChartItemList items = Items({"volume", "rsi"});
  // A null pointer, not an item with an empty type. It must not shift its neighbours: it takes
  // position 1 with an empty type and an empty stack, and rsi stays at position 2.
  items.insert(items.begin() + 1, nullptr);
  const auto layout = Calculate(DailySecurity(60), items);
  EXPECT_EQ(layout->Type, (std::vector<std::string>{"volume", "", "rsi"}));
  EXPECT_EQ(SeriesCounts(*layout), (std::vector<size_t>{1, 0, 2}));
  RunDeferred();
  EXPECT_EQ(ui->messages.size(), 1u);
}
