// settings.dat as the calculations read it (every pane of a chart over a short daily
// series, in its three periods) and as the options windows' fields show and read back
// each stored value.
#include <QDate>

#include "app/json_file.h"
#include "chart_core/chart_calculation.h"
#include "chart_core/pane_fault_report.h"
#include "core/signal_generator.h"
#include "core/trend_regime.h"
#include "fuzz_support.h"
#include "options/settings_fields.h"
#include "platform/settings.h"

namespace {

// Builds the same 300 weekday bars on every call, with no random source, so a result depends on
// the settings read and not on the prices.
std::shared_ptr<Quorvant::Security> Daily() {
  auto security = std::make_shared<Quorvant::Security>();
  QDate day(2001, 1, 1);
  double close = 50;
  for (int i = 0; i < 300; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    // The remainder runs 0 to 12, so a step is -6 to 6, plus 0.5 on every fifth bar: i = 0 gives
    // 44.5, i = 1 gives 40.5. The remainders average 6 over 13 bars, which leaves a slow rise.
    close += (i * 7919 % 13) - 6.0 + (i % 5 == 0 ? 0.5 : 0);
    const auto date = static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day());
    security->AddDayRecord(date, close - 1, close + 2, close - 2, close, 1000 + 37 * i);
    day = day.addDays(1);
  }
  // Called after the loop, when all the daily bars it derives from are in place.
  security->CalculateHeikinAshi();
  return security;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = Fuzz::EmptyFolder("settings").filePath("settings.dat");
  Fuzz::Put(path, Fuzz::Bytes(data, size));
  std::optional<Platform::Json> value;
  try {
    value = Quorvant::ReadJsonFile(path, Quorvant::WholeFile::kOwnFileBound);
  } catch (const std::exception&) {
    return 0;  // unreadable: the defaults are taken
  }
  if (!value) return 0;
  Platform::Settings& settings = Platform::Settings::Get();
  settings.Reset(*value);

  // Built on the first input that gets this far and shared by later ones, as are the panes.
  static const std::shared_ptr<Quorvant::Security> daily = Daily();
  static const Quorvant::ChartItemList panes = [] {
    Quorvant::ChartItemList items;
    for (const char* type : {"candlesticks", "derosc", "rudiruzirir", "rqc1", "rqc2", "rqoscillator", "heikinashi",
                             "macd", "rmi", "rsi", "stochastic", "trendcandles", "trendfactor", "volume"})
      items.push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 0.1}));
    return items;
  }();
  // One report, new for each input, collects the faults of all three periods.
  Quorvant::PaneFaultReport faults;
  Quorvant::CalculateChartData(daily, panes, false, false, faults);
  // The two flags tell the period: both false for days, the first true for weeks, the second for
  // months.
  Quorvant::CalculateChartData(daily->WeekData(), panes, true, false, faults);
  Quorvant::CalculateChartData(daily->MonthData(), panes, false, true, faults);
  (void)Quorvant::ReadSignalLevels(Quorvant::SignalGenerator());

  for (const auto& [key, stored] : settings.Object().items()) {
    (void)key;
    (void)Quorvant::ReadFieldText(Quorvant::StoredValueText(&stored, 9));
  }
  // Queued events run here, under the input that caused them, instead of piling up for a later
  // one.
  QCoreApplication::processEvents();  // the deferred box of a failed pane
  return 0;
}
