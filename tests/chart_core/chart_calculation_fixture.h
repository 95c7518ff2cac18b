#pragma once
// Securities and pane lists for the calculation tests: daily bars of a deterministic
// random walk on weekdays, with the Heikin-Ashi series computed as the loader does.

#include <QCoreApplication>
#include <QDate>
#include <initializer_list>
#include <memory>
#include <vector>

#include "chart_core/chart_calculation.h"
#include "core/series_test_support.h"

namespace TestSupport {

inline Quorvant::SecurityPtr DailySecurity(size_t count, uint64_t seed = 7) {
  const Bars bars = RandomWalk(count, seed);
  auto security = std::make_shared<Quorvant::Security>();
  QDate day(2001, 1, 1);
  for (size_t i = 0; i < count; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    const auto date = static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day());
    security->AddDayRecord(date, bars.open[i], bars.high[i], bars.low[i], bars.close[i],
                           1000 + 37 * i);
    day = day.addDays(1);
  }
  security->CalculateHeikinAshi();
  return security;
}

// One period of a daily security with the chart's flags for it.
struct PeriodBars {
  const char* name;
  std::shared_ptr<const Quorvant::Security> security;
  bool weekly = false;
  bool monthly = false;
};

inline std::vector<PeriodBars> ThreePeriods(const Quorvant::SecurityPtr& daily) {
  return {{"daily", daily, false, false},
          {"weekly", daily->WeekData(), true, false},
          {"monthly", daily->MonthData(), false, true}};
}

inline Quorvant::ChartItemList Items(std::initializer_list<const char*> types) {
  Quorvant::ChartItemList items;
  for (const char* type : types)
    items.push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 0.1}));
  return items;
}

inline Quorvant::ChartItemList DefaultItems() {
  return Items({"candlesticks", "rqc1", "heikinashi", "rsi", "rmi", "stochastic", "rqoscillator",
                "volume"});
}

// Settings emptied around each test and a fault report of the test's own.
class ChartCalculationTest : public SettingsTest {
 protected:
  // A message a test left queued must not reach the next test's Ui.
  void TearDown() override {
    RunDeferred();
    SettingsTest::TearDown();
  }
  Quorvant::ChartLayoutPtr Calculate(const std::shared_ptr<const Quorvant::Security>& security,
                                     const Quorvant::ChartItemList& items, bool weekly = false,
                                     bool monthly = false) {
    return Quorvant::CalculateChartData(security, items, weekly, monthly, mFaults);
  }
  // The series of the only pane of a one-item pass.
  Quorvant::DoubleSequenceStackPtr Pane(const std::shared_ptr<const Quorvant::Security>& security,
                                        const char* type, bool weekly = false,
                                        bool monthly = false) {
    auto layout = Calculate(security, Items({type}), weekly, monthly);
    return layout->Data.at(0);
  }
  // A copy of one series of such a pane; the pane's own arrays end with its stack.
  Quorvant::Series Line(const std::shared_ptr<const Quorvant::Security>& security, const char* type,
                        int64_t series, bool weekly = false, bool monthly = false) {
    return Pane(security, type, weekly, monthly)->GetArray(series);
  }
  // Runs the deferred calls, among them the fault message.
  static void RunDeferred() { QCoreApplication::processEvents(); }

  Quorvant::PaneFaultReport mFaults;
};

}  // namespace TestSupport
