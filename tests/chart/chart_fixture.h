#pragma once
// Shared pieces of the chart control tests: a small security made in memory, and a fixture
// that opens the application's stores in the test's temporary data folder once per process.

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>

#include "app/app.h"
#include "chart/quorvant_chart.h"
#include "chart_core/graphics.h"
#include "platform/clock.h"
#include "support/base/saved_drawings.h"

namespace ChartTestSupport {

// A daily security of the given number of bars on consecutive weekdays from first, with
// highs rising by one a bar from 11 and lows one below the close.
inline Quorvant::SecurityPtr MakeSecurity(int bars, QDate first = QDate(2020, 1, 6), int64_t id = 7) {
  auto security = std::make_shared<Quorvant::Security>();
  security->ID = id;
  security->Symbol = "TST";
  security->Title = "Test";
  QDate day = first;
  for (int i = 0; i < bars; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    const double close = 10 + i;
    security->AddDayRecord(static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()), close,
                           close + 1, close - 1, close, 1000);
    day = day.addDays(1);
  }
  security->DayMove = 1.5;
  security->WeekMove = 2.5;
  security->MonthMove = 3.5;
  security->YearMove = 4.5;
  return security;
}

class ChartTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool opened = false;
    if (!opened) Quorvant::App::Get().Event_Open();
    opened = true;
  }
  void TearDown() override {
    Platform::Clock::SetFixed(std::nullopt);
    TestSupport::RemoveSavedDrawings();
  }

  // A security charted the way the main window hands one over: none first.
  void Chart(const Quorvant::SecurityPtr& security) {
    chart.SetSecurity(nullptr);
    chart.SetSecurity(security);
  }

  // A paint on a recording surface of width x height: it lays the bars, the panes and the
  // dividers out as a paint of a canvas of that size does.
  void Paint(int width = 800, int height = 600) {
    Quorvant::Graphics recorder(width, height);
    chart.canChart_Paint(chart.canChart(), recorder, {});
  }

  QuorvantChart chart;
};

}  // namespace ChartTestSupport
