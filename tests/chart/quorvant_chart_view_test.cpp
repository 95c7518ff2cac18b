/*
 * Checks how the view behind the chart follows the security, the period row and the zoom. Setting
 * a security or a period picks the series to show and moves the scroll bar to the newest bars; a
 * new security also brings its stored drawings. Scroll value and zoom together give the visible
 * window, which is brought up to date by UpdateVisibleWindow, so tests call that before reading
 * the start and end indexes.
 */
#include <QComboBox>
#include <QScrollBar>

#include "chart_fixture.h"
#include "store/database.h"

using namespace ChartTestSupport;
using Quorvant::App;

namespace {

// The first bar is fixed and far in the past, so only the closing date differs between cases. That
// date is a packed yyyymmdd number and may name no real day, such as 20261200.
Quorvant::SecurityPtr EndingOn(int64_t lastDate) {
  auto security = std::make_shared<Quorvant::Security>();
  security->AddDayRecord(20190101, 1, 2, 0.5, 1.5, 10);
  security->AddDayRecord(static_cast<uint32_t>(lastDate), 1, 2, 0.5, 1.5, 10);
  return security;
}

}  // namespace

TEST_F(ChartTest, DataUpToDateByWeekday) {
  // The last bar must be no older than the latest weekday before today: Friday when today is
  // Saturday, Sunday or Monday, yesterday when it is Tuesday. Later dates pass too, even one in
  // the future.
  struct Case {
    const char* name;
    QDate today;
    int64_t lastBar;
    bool upToDate;
  } cases[] = {
      {"Tuesday, yesterday", QDate(2026, 12, 22), 20261221, true},
      {"Tuesday, two days ago", QDate(2026, 12, 22), 20261220, false},
      {"Monday, Friday before", QDate(2026, 12, 21), 20261218, true},
      {"Monday, Thursday before", QDate(2026, 12, 21), 20261217, false},
      {"Sunday, Friday before", QDate(2026, 12, 20), 20261218, true},
      {"Sunday, Thursday before", QDate(2026, 12, 20), 20261217, false},
      {"Saturday, Friday", QDate(2026, 12, 19), 20261218, true},
      {"Saturday, Thursday", QDate(2026, 12, 19), 20261217, false},
      {"future bar", QDate(2026, 12, 22), 20261230, true},
      {"today", QDate(2026, 12, 22), 20261222, true},
      {"across a month end", QDate(2027, 3, 1), 20270226, true},
      {"across a year end", QDate(2027, 1, 3), 20270101, true},
      {"no such day", QDate(2026, 12, 22), 20261200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock is pinned to the row's date, or the result would depend on the day the test runs.
    Platform::Clock::SetFixed(QDateTime(c.today, QTime(15, 30)));
    Chart(EndingOn(c.lastBar));
    EXPECT_EQ(chart.DataUpToDate(), c.upToDate);
  }
}

TEST_F(ChartTest, NoSecurityEmptiesEverything) {
  auto security = MakeSecurity(300);
  ASSERT_TRUE(App::Get().DB()->SaveNotes(security.get(), {std::make_shared<Quorvant::NoteItem>()}, {}, {}));
  chart.SetPeriodRow(1);
  chart.SetSecurity(security);
  // The list must hold a note first, or finding it empty after the security is taken away would
  // show nothing.
  ASSERT_EQ(chart.NotesDaily().size(), 1u);
  chart.SetSecurity(nullptr);
  EXPECT_TRUE(chart.NotesDaily().empty());
  EXPECT_EQ(chart.View().period, nullptr);
  // Weekly and Monthly describe the series on show, so both are false without a security, even
  // though the combo box still stands on row 1.
  EXPECT_FALSE(chart.Weekly());
  EXPECT_FALSE(chart.Monthly());
  EXPECT_FALSE(chart.scrollDays()->isEnabled());
  EXPECT_FALSE(chart.DataUpToDate());
  EXPECT_EQ(chart.comPeriod()->currentIndex(), 1) << "the period row stays";
}

TEST_F(ChartTest, PeriodChoiceChartsTheDerivedSeries) {
  auto security = MakeSecurity(300);
  Chart(security);
  EXPECT_EQ(chart.View().period, security);

  chart.SetPeriodRow(1);
  const auto weekly = chart.View().period;
  ASSERT_NE(weekly, nullptr);
  EXPECT_TRUE(chart.Weekly());
  EXPECT_FALSE(chart.Monthly());
  EXPECT_EQ(weekly->Date.size(), 60u);  // 300 weekdays
  EXPECT_EQ(weekly->DayMove, 1.5);
  EXPECT_EQ(weekly->WeekMove, 2.5);
  EXPECT_EQ(weekly->MonthMove, 3.5);
  EXPECT_EQ(weekly->YearMove, 4.5);
  EXPECT_FALSE(chart.scrollDays()->isEnabled()) << "60 weeks fit in the zoom";

  chart.SetPeriodRow(2);
  EXPECT_TRUE(chart.Monthly());
  EXPECT_FALSE(chart.Weekly());
  // Each calendar month touched gives a bar, including partly filled ones at the ends, so 60 weeks
  // make 14.
  EXPECT_EQ(chart.View().period->Date.size(), 14u);

  chart.SetPeriodRow(0);
  EXPECT_EQ(chart.View().period, security) << "the very daily object";
  EXPECT_FALSE(chart.Weekly() || chart.Monthly());
}

TEST_F(ChartTest, SecurityLoadsItsDrawingsOfEveryPeriod) {
  auto security = MakeSecurity(400, QDate(2020, 1, 6), 42);
  auto line = [] { return std::make_shared<Quorvant::TrendlineItem>(); };
  auto& db = *App::Get().DB();
  // The lists are passed in the order daily, weekly, monthly; their different sizes let a mix-up
  // between periods show.
  ASSERT_TRUE(db.SaveTrendlines(security.get(), {line()}, {line(), line()}, {}));
  ASSERT_TRUE(db.SaveGainRulers(security.get(), {}, {}, {std::make_shared<Quorvant::GainRulerItem>()}));
  ASSERT_TRUE(db.SaveNotes(security.get(), {}, {std::make_shared<Quorvant::NoteItem>()}, {}));

  Chart(security);
  EXPECT_EQ(chart.TrendLinesDaily().size(), 1u);
  EXPECT_EQ(chart.TrendLinesWeekly().size(), 2u);
  EXPECT_EQ(chart.GainRulersMonthly().size(), 1u);
  EXPECT_EQ(chart.NotesWeekly().size(), 1u);

  // The weekly row shows the weekly series; its lists are the ones the removals act on.
  chart.SetPeriodRow(1);
  EXPECT_EQ(chart.View().period->Date.size(), 80u);
  // With the weekly row chosen, the removal takes one of the two weekly lines and leaves the daily
  // one. Reading back from the database shows that the change was stored and not just made in
  // memory.
  chart.RemoveTrendline(1);
  Quorvant::TrendlineList day, week, month;
  db.LoadTrendlines(security.get(), day, week, month);
  EXPECT_EQ(day.size(), 1u);
  EXPECT_EQ(week.size(), 1u);

  // Another security replaces all nine lists.
  Chart(MakeSecurity(50, QDate(2020, 1, 6), 43));
  EXPECT_TRUE(chart.TrendLinesDaily().empty() && chart.TrendLinesWeekly().empty() && chart.NotesWeekly().empty());
}

TEST_F(ChartTest, SecurityChangeKeepsToolsButTheSlopedTrendline) {
  Chart(MakeSecurity(300));
  chart.AddText(false);
  chart.AddTrendLine(false);
  chart.SetZoomDays(90);
  // A new security ends the sloped trendline in progress but leaves the note tool and the zoom of
  // 90 alone; the scroll bar goes to 200 - 90 = 110.
  Chart(MakeSecurity(200, QDate(2021, 3, 1), 8));
  EXPECT_TRUE(chart.AddingNote());
  EXPECT_FALSE(chart.AddingTrendline());
  EXPECT_EQ(chart.ZoomDays(), 90);
  EXPECT_EQ(chart.scrollDays()->value(), 110) << "the newest bars";
}

TEST_F(ChartTest, PeriodChangeOpensOnTheNewestBars) {
  Chart(MakeSecurity(2000));
  chart.SetPeriodRow(1);  // 400 weeks
  // A position near the start would show up later if the period change carried it over; instead
  // the daily view opens at 2000 - 150 = 1850.
  chart.scrollDays()->setValue(3);
  chart.SetPeriodRow(0);
  EXPECT_EQ(chart.ZoomDays(), 150);
  EXPECT_EQ(chart.scrollDays()->maximum(), 1850);
  EXPECT_EQ(chart.scrollDays()->value(), 1850);
  // The end index is inclusive: 1850 + 150 - 1 = 1999.
  chart.UpdateVisibleWindow();
  EXPECT_EQ(chart.View().startIndex, 1850);
  EXPECT_EQ(chart.View().endIndex, 1999);
}

TEST_F(ChartTest, CalculationGivesEveryPaneAStack) {
  EXPECT_EQ(chart.View().layout, nullptr) << "no calculation yet";
  Chart(MakeSecurity(30));
  const auto layout = chart.View().layout;
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->Count(), static_cast<int64_t>(chart.ChartItems()->size()));
  // Without a security a calculation still leaves a layout object, only with no stacks in it,
  // unlike the null before the first calculation.
  chart.SetSecurity(nullptr);
  chart.CalculateData();
  EXPECT_EQ(chart.View().layout->Count(), 0);
}

TEST_F(ChartTest, RefreshRQCWithoutSecurityDoesNothing) {
  chart.RefreshRQC();
  EXPECT_EQ(chart.Security(), nullptr);
  Chart(MakeSecurity(40));
  chart.RefreshRQC();
  EXPECT_EQ(chart.View().period->Date.size(), 40u);
}

TEST_F(ChartTest, ZoomSetterKeepsTheMinimumOnly) {
  chart.SetZoomDays(3);
  EXPECT_EQ(chart.ZoomDays(), 10);
  // The setter accepts this without any bars loaded; stopping at the bar count is up to the zoom
  // actions.
  chart.SetZoomDays(1000);
  EXPECT_EQ(chart.ZoomDays(), 1000);
}

// Steps are 50 above 100 and 10 below it. At 100 the direction decides: in goes to 90, out to 150.
// Ten steps in reach the floor of 10, and the other five change nothing.
TEST_F(ChartTest, ZoomLadder) {
  Chart(MakeSecurity(500));
  std::vector<int64_t> in;
  for (int i = 0; i < 15; ++i) {
    chart.actionZoomIn();
    in.push_back(chart.ZoomDays());
  }
  EXPECT_EQ(in, (std::vector<int64_t>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 10, 10, 10, 10, 10}));
  const int64_t value = chart.scrollDays()->value();
  chart.actionZoomIn();
  EXPECT_EQ(chart.scrollDays()->value(), value) << "nothing moves at 10";
  std::vector<int64_t> out;
  for (int i = 0; i < 11; ++i) {
    chart.actionZoomOut();
    out.push_back(chart.ZoomDays());
  }
  EXPECT_EQ(out, (std::vector<int64_t>{20, 30, 40, 50, 60, 70, 80, 90, 100, 150, 200}));
}

// Zooming out is allowed while the zoom is below the bar count: 200 is less than 230, so it may go
// to 250, and from there, with nothing left to scroll, it is refused.
TEST_F(ChartTest, ZoomOutStopsOnceAllBarsShow) {
  Chart(MakeSecurity(230));
  chart.actionZoomOut();
  EXPECT_EQ(chart.ZoomDays(), 200);
  EXPECT_TRUE(chart.scrollDays()->isEnabled());
  chart.actionZoomOut();
  EXPECT_EQ(chart.ZoomDays(), 250);
  EXPECT_FALSE(chart.scrollDays()->isEnabled());
  chart.actionZoomOut();
  EXPECT_EQ(chart.ZoomDays(), 250);
}

TEST_F(ChartTest, ZoomStepsKeepTheLastVisibleBar) {
  // The last visible bar is value + zoom - 1, and a step puts it at the right edge again: 200 +
  // 150 - 1 = 349, then 349 - 100 + 1 = 250. When the new start would be negative, as from value 5
  // and zoom 90 (94 - 99 = -5), the view goes to the newest bars, 500 - 100 = 400. With 120 bars
  // all shown, zooming in to 100 gives 120 - 100 = 20.
  struct Case {
    const char* name;
    int bars;
    int64_t zoom;
    int value;  // -1: leave as set up
    bool zoomIn;
    int64_t newZoom;
    bool enabled;
    int newValue, newMaximum;
    int64_t start, end;
  } cases[] = {
      {"newest bars, in", 500, 150, 350, true, 100, true, 400, 400, 400, 499},
      {"middle, in", 500, 150, 200, true, 100, true, 250, 400, 250, 349},
      {"out before the first bar", 500, 90, 5, false, 100, true, 400, 400, 400, 499},
      {"all fitted, in", 120, 150, -1, true, 100, true, 20, 20, 20, 119},
      {"fewer bars than the zoom, out refused", 100, 150, -1, false, 150, false, -1, -1, 0, 99},
      {"as many bars as the zoom", 150, 150, -1, false, 150, false, -1, -1, 0, 149},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Zoom outlives a change of security, so it is set again before the next one is charted, which
    // then opens with the row's own zoom.
    chart.SetSecurity(nullptr);
    chart.SetZoomDays(c.zoom);
    Chart(MakeSecurity(c.bars));
    if (c.value >= 0) chart.scrollDays()->setValue(c.value);
    if (c.zoomIn)
      chart.actionZoomIn();
    else
      chart.actionZoomOut();
    EXPECT_EQ(chart.ZoomDays(), c.newZoom);
    EXPECT_EQ(chart.scrollDays()->isEnabled(), c.enabled);
    // In the refused rows all bars fit and the scroll position has no meaning; the window check
    // below covers them, from 0 to the last bar.
    if (c.enabled) {
      EXPECT_EQ(chart.scrollDays()->value(), c.newValue);
      EXPECT_EQ(chart.scrollDays()->maximum(), c.newMaximum);
      EXPECT_EQ(chart.scrollDays()->pageStep(), c.newZoom);
    }
    chart.UpdateVisibleWindow();
    EXPECT_EQ(chart.View().startIndex, c.start);
    EXPECT_EQ(chart.View().endIndex, c.end);
  }
}

TEST_F(ChartTest, NoSecurityNoZoom) {
  chart.actionZoomIn();
  chart.actionZoomOut();
  // With enough bars, this wheel value would zoom out to 200.
  EXPECT_FALSE(chart.canChart_MouseWheel(chart.canChart(), 0, 0, 0, 1));
  EXPECT_EQ(chart.ZoomDays(), 150);
}

TEST_F(ChartTest, CalculationFillsOneStackPerPaneForThePeriodShown) {
  auto security = MakeSecurity(300);
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  Chart(security);
  const auto& layout = chart.View().layout;
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->Type.size(), chart.ChartItems()->size());
  ASSERT_FALSE(layout->Data.empty());
  // Index 3 is read next, so a shorter list has to stop the test here.
  ASSERT_GE(layout->Data[0]->Sequence.size(), 4u);
  EXPECT_EQ(layout->Data[0]->GetArray(3).size(), 300u);

  // The row change recalculates by itself: the stacks now hold the 60 weekly bars without another
  // call to Chart.
  chart.SetPeriodRow(1);
  ASSERT_EQ(layout->Type.size(), chart.ChartItems()->size());
  EXPECT_EQ(layout->Data[0]->GetArray(3).size(), 60u);
}
