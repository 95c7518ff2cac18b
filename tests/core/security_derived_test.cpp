#include <gtest/gtest.h>

#include <QDate>

#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/period_breaks.h"
#include "core/rq_indicators.h"
#include "core/security.h"
#include "series_test_support.h"

using namespace Quorvant;
using TestSupport::FirstValue;

namespace {

struct Bar {
  int64_t date;
  double open, high, low, close, volume;
};

// A daily record filled as the loader fills it: the six series directly.
Security Daily(const std::vector<Bar>& bars) {
  Security s;
  s.Symbol = "ABC";
  s.Title = "Abc Ltd";
  for (const Bar& b : bars) {
    s.Date.push_back(b.date);
    s.Open.push_back(b.open);
    s.High.push_back(b.high);
    s.Low.push_back(b.low);
    s.Close.push_back(b.close);
    s.Volume.push_back(b.volume);
  }
  return s;
}

// Consecutive calendar days from 2 January 2023 (a Monday), weekends included.
Security RandomDaily(size_t count) {
  const TestSupport::Bars w = TestSupport::RandomWalk(count);
  Security s;
  QDate day(2023, 1, 2);
  for (size_t i = 0; i < count; ++i, day = day.addDays(1)) {
    s.Date.push_back(day.year() * 10000 + day.month() * 100 + day.day());
    s.Open.push_back(w.open[i]);
    s.High.push_back(w.high[i]);
    s.Low.push_back(w.low[i]);
    s.Close.push_back(w.close[i]);
    s.Volume.push_back(1000 + static_cast<double>(i));
  }
  return s;
}

}  // namespace

TEST(HeikinAshi, BarsFollowThePreviousBar) {
  struct Case {
    const char* name;
    std::vector<Bar> bars;
    std::vector<double> last;  // open, high, low, close of the last bar
  };
  const std::vector<Case> cases{
      {"one bar", {{20240105, 10, 12, 8, 11, 0}}, {10.5, 12, 8, 10.25}},
      {"second bar inside", {{20240105, 10, 12, 8, 11, 0}, {20240108, 11, 13, 10, 12, 0}},
       {10.375, 13, 10, 11.5}},
      {"second bar above: low from the HA open",
       {{20240105, 10, 12, 8, 11, 0}, {20240108, 20, 22, 19, 21, 0}},
       {10.375, 22, 10.375, 20.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Security s = Daily(c.bars);
    s.CalculateHeikinAshi();
    s.CalculateHeikinAshi();
    ASSERT_EQ(s.HAOpen.size(), c.bars.size());
    ASSERT_EQ(s.HAClose.size(), c.bars.size());
    EXPECT_DOUBLE_EQ(s.HAOpen.back(), c.last[0]);
    EXPECT_DOUBLE_EQ(s.HAHigh.back(), c.last[1]);
    EXPECT_DOUBLE_EQ(s.HALow.back(), c.last[2]);
    EXPECT_DOUBLE_EQ(s.HAClose.back(), c.last[3]);
  }
  Security empty;
  empty.CalculateHeikinAshi();  // no bars: empty series, no read of bar 0
  EXPECT_TRUE(empty.HAOpen.empty());
}

class SignalSeries : public TestSupport::SettingsTest {};

TEST_F(SignalSeries, GeneratorChoosesTheFields) {
  const Security base = RandomDaily(200);
  const Series& o = base.Open;
  const Series& h = base.High;
  const Series& l = base.Low;
  const Series& c = base.Close;
  const Series rqc1 = RQC1(o, h, l, c);
  const Series rqc2 = RQC2(o, h, l, c);
  const Series fr = Rudiruzirir(o, h, l, c);
  struct Case {
    const char* generator;  // nullptr: the key is absent
    Series rqc, rqc2, fr, frma, macd, macdma;
  };
  const std::vector<Case> cases{
      {nullptr, rqc1, {}, {}, {}, {}, {}},
      {"none", rqc1, {}, {}, {}, {}, {}},
      {"rqc1", rqc1, {}, {}, {}, {}, {}},
      {"something else", rqc1, {}, {}, {}, {}, {}},
      {"rqc2", rqc2, {}, {}, {}, {}, {}},
      {"macd", {}, {}, {}, {}, MACD(c), EMA(MACD(c), 9)},
      {"powersignals", rqc1, rqc2, fr, SMA(fr, 4), {}, {}},
      {"powersignals2", {}, {}, fr, SMA(fr, 5), {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.generator ? k.generator : "absent");
    Platform::Settings::Get().Reset();
    if (k.generator) Set("signalgenerator", k.generator);
    Security s = base;
    s.CalculateRQC();
    EXPECT_EQ(s.RQC, k.rqc);
    EXPECT_EQ(s.RQC2, k.rqc2);
    EXPECT_EQ(s.FR, k.fr);
    EXPECT_EQ(s.FRMA, k.frma);
    EXPECT_EQ(s.MACD, k.macd);
    EXPECT_EQ(s.MACDMA, k.macdma);
  }
  EXPECT_EQ(FirstValue(rqc1), 60);
  EXPECT_EQ(FirstValue(SMA(fr, 4)), 26);
}

TEST_F(SignalSeries, LaterRunKeepsFieldsItDoesNotWrite) {
  Security s = RandomDaily(150);
  Set("signalgenerator", "powersignals");
  s.CalculateRQC();
  const Security first = s;
  Set("signalgenerator", "macd");
  s.CalculateRQC();
  EXPECT_EQ(s.RQC, first.RQC);
  EXPECT_EQ(s.RQC2, first.RQC2);
  EXPECT_EQ(s.FR, first.FR);
  EXPECT_EQ(s.FRMA, first.FRMA);
  EXPECT_EQ(FirstValue(s.MACD), 25);
  EXPECT_EQ(FirstValue(s.MACDMA), 33);
}

TEST_F(SignalSeries, EmptySecurity) {
  Security s;
  s.CalculateRQC();
  EXPECT_TRUE(s.RQC.empty());
}

TEST(PeriodSeries, WeekAndMonthBreaks) {
  struct Case {
    const char* name;
    bool monthly;
    std::vector<int64_t> dates;
    std::vector<int64_t> periodDates;
  };
  const std::vector<Case> cases{
      {"Monday to Friday, then Monday to Wednesday", false,
       {20240108, 20240109, 20240110, 20240111, 20240112, 20240115, 20240116, 20240117},
       {20240112, 20240117}},
      {"Saturday then Sunday", false, {20240113, 20240114}, {20240113, 20240114}},
      {"Monday, then Monday a week later", false, {20240108, 20240115}, {20240115}},
      {"Monday, then Wednesday a week later", false, {20240108, 20240117}, {20240117}},
      {"month end and start", true, {20240131, 20240201}, {20240131, 20240201}},
      {"same month a year later", true, {20230315, 20240310}, {20240310}},
      {"whole months", true, {20240102, 20240115, 20240131, 20240201, 20240228, 20240301},
       {20240131, 20240228, 20240301}},
      // Dates out of order: a period ending at or before the newest bar made adds none.
      {"a week dated before the one made", false, {20240110, 20240109, 20240117}, {20240110, 20240117}},
      {"a month dated like one made", true, {20240131, 20240215, 20240131, 20240301},
       {20240131, 20240215, 20240301}},
      {"one bar", true, {20240131}, {20240131}},
      {"no bars", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bar> bars;
    for (int64_t d : c.dates) bars.push_back({d, 1, 2, 0.5, 1.5, 10});
    const Security daily = Daily(bars);
    const SecurityPtr period = c.monthly ? daily.MonthData() : daily.WeekData();
    EXPECT_EQ(period->Date, c.periodDates);
    // The counter of the same rule, fed the dates alone, counts the bars built.
    PeriodBarCounter counter(c.monthly ? BarPeriod::Month : BarPeriod::Week);
    for (int64_t d : c.dates) counter.Add(d);
    EXPECT_EQ(counter.Bars(), static_cast<int64_t>(c.periodDates.size()));
  }
}

// The weekly breaks follow DayOfWeek of every date fed, whatever the dates: consecutive
// days for years, gaps, dates out of order, and packed dates that are no calendar date.
TEST(PeriodSeries, WeekBreaksFollowEveryDatesWeekday) {
  std::vector<std::vector<int64_t>> runs;
  std::vector<int64_t> days;
  for (QDate d(1999, 12, 1); d < QDate(2004, 3, 1); d = d.addDays(1))
    days.push_back(static_cast<int64_t>(d.year()) * 10000 + d.month() * 100 + d.day());
  runs.push_back(days);
  std::vector<int64_t> gaps;
  for (size_t i = 0; i < days.size(); i += 1 + i % 9) gaps.push_back(days[i]);
  runs.push_back(gaps);
  runs.push_back({20240105, 20240103, 20240128, 20240101, 20240129, 20240131, 20240201, 20240105});
  runs.push_back({20240100, 20240101, 20240102, 20240230, 20240228, 20241301, 20241305, 20250105, 20241232,
                  20240000, 20240015, 100000101, 100000102, 102, 103, 0, -20240105, -20240106, 99991231,
                  99991301, 99991302, 20240128, 20240129});
  for (const auto& dates : runs) {
    SCOPED_TRACE(dates.size());
    PeriodBreaks breaks(BarPeriod::Week);
    for (size_t i = 0; i < dates.size(); ++i) {
      const bool opens = i > 0 && DayOfWeek(dates[i]) < DayOfWeek(dates[i - 1]);
      ASSERT_EQ(breaks.Opens(dates[i]), opens) << dates[i];
    }
  }
}

TEST(PeriodSeries, PeriodBarAggregatesTheDays) {
  Security daily = Daily({{20240108, 10, 12, 9, 11, 100.7},
                          {20240109, 11, 15, 10, 14, 200.6},
                          {20240110, 14, 14.5, 8, 9, 300.9},
                          {20240115, 9, 10, 8.5, 9.5, 50}});
  daily.SkipCalculations = true;
  const SecurityPtr week = daily.WeekData();
  EXPECT_EQ(week->Symbol, "ABC");
  EXPECT_EQ(week->Title, "Abc Ltd");
  EXPECT_EQ(week->ID, 0);
  EXPECT_EQ(week->Date, (DateSeries{20240110, 20240115}));
  EXPECT_EQ(week->Open, (Series{10, 9}));
  EXPECT_EQ(week->High, (Series{15, 10}));
  EXPECT_EQ(week->Low, (Series{8, 8.5}));
  EXPECT_EQ(week->Close, (Series{9, 9.5}));
  EXPECT_EQ(week->Volume, (Series{602, 50}));
  EXPECT_EQ(week->DateIndex.at(20240115), 1);
  EXPECT_EQ(week->MaxPrice, 15);
  EXPECT_EQ(week->MinPrice, 8);
  EXPECT_EQ(week->MaxVolume, 602);
  EXPECT_TRUE(week->HAOpen.empty());
  EXPECT_TRUE(week->RQC.empty());
  EXPECT_TRUE(daily.DateIndex.empty());  // the daily record is left as it was
  EXPECT_EQ(daily.Date.size(), 4u);

  const SecurityPtr one = Daily({{20240108, 10, 12, 9, 11, 100.7}}).MonthData();
  EXPECT_EQ(one->Volume, (Series{100}));
  EXPECT_EQ(one->HAOpen, (Series{10.5}));
  EXPECT_EQ(one->RQC, (Series{TestSupport::NV}));

  Security empty;
  empty.Symbol = "E";
  const SecurityPtr none = empty.WeekData();
  EXPECT_EQ(none->Symbol, "E");
  EXPECT_TRUE(none->Date.empty());
  EXPECT_TRUE(none->HAOpen.empty());
  EXPECT_TRUE(none->RQC.empty());
}

TEST(PeriodSeries, SeriesComputedOnThePeriodBars) {
  Platform::Settings::Get().Reset();
  const Security daily = RandomDaily(900);
  const SecurityPtr week = daily.WeekData();
  const SecurityPtr again = daily.WeekData();
  EXPECT_NE(week, again);
  EXPECT_EQ(week->Close, again->Close);
  EXPECT_EQ(week->Date.size(), 129u);  // 2 January 2023 to 19 June 2025, Sunday to Saturday
  EXPECT_EQ(week->HAClose.size(), week->Date.size());
  EXPECT_EQ(week->RQC, RQC1(week->Open, week->High, week->Low, week->Close));
  const SecurityPtr month = daily.MonthData();
  EXPECT_EQ(month->Date.size(), 30u);
  EXPECT_EQ(month->RQC.size(), 30u);
}
