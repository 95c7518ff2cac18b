/*
 * Finds where recent closes crossed the trendlines drawn for a security, on its daily, weekly and
 * monthly bars, and reports each crossing as a row. AnalyseSecurityTriggers loads a tail of daily
 * bars and the drawings, derives the longer periods only where they have lines, and works out how
 * far each loaded series is shifted against the whole one. TestTrendlineBreaks needs that shift
 * because the lines are placed by whole-series positions. The market run gathers the rows of all
 * securities into one list.
 */
#include "scan/trend_triggers.h"

#include <algorithm>
#include <utility>

#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// The crossing must not be 0, which would be written as "Down"; the caller passes on only real
// crossings.
Json TriggerItem(const Security& series, int64_t bar, const char* period, int8_t crossing,
                 int64_t securityId) {
  Json item = Json::object();
  auto& fields = item.get_ref<Json::object_t&>();
  fields.reserve(6);
  fields.emplace_back("symbol", series.Symbol.toStdString());
  fields.emplace_back("title", series.Title.toStdString());
  fields.emplace_back("date", series.Date[static_cast<size_t>(bar)]);
  fields.emplace_back("period", period);
  fields.emplace_back("break", crossing > 0 ? "Up" : "Down");
  fields.emplace_back("securityid", securityId);
  return item;
}

}  // namespace

// Walks back from the newest bar for each line. `firstPosition` is the whole-series position of
// the loaded bar 0.
void TestTrendlineBreaks(const Security& series, const TrendlineList& lines, const char* period,
                         int64_t securityId, int64_t firstPosition, Json& report) {
  const int64_t last = series.LastIndex();
  if (last < 1 || series.Close.size() != series.Date.size()) return;
  // Stops at 1 at the earliest, because each test also reads the close before its bar.
  const int64_t oldest = std::max<int64_t>(1, last - kTriggerBars + 1);
  for (const auto& item : lines) {
    if (!item) continue;
    const auto line = ScanLineOf(*item);
    if (!line) continue;
    for (int64_t j = last; j >= oldest; --j) {
      const auto at = static_cast<size_t>(j);
      // With firstPosition 4000 and j 999 the line is valued at 4999. Ending at position 4990 on
      // 50 with slope 0.1 it stands at 50.9 there, so a close of 51 after one of 50.5 is an upward
      // break.
      const int8_t crossing = LineCrossing(*line, firstPosition + j, series.Close[at], series.Close[at - 1]);
      if (crossing != 0) {
        report.push_back(TriggerItem(series, j, period, crossing, securityId));
        // The newest crossing settles the line; older ones are not reported, so a line gives at
        // most one row.
        break;
      }
    }
  }
}

Json AnalyseSecurityTriggers(const ScanSources& sources, const ListedSecurity& listed,
                             int64_t& drawingsLeftOut) {
  Json report = Json::array();
  const SecurityPtr daily = LoadScanSecurity(sources, listed.securityId, kTriggerRecords);
  if (!daily || daily->Close.empty()) return report;
  TrendlineList day, week, month;
  // Without files the three lists stay empty and the next check ends the analysis. The count of
  // drawings left out is added before the staleness gate, so a stale security still contributes to
  // it.
  if (sources.HasTrendlineFiles(listed.securityId))
    drawingsLeftOut += sources.Drawings().LoadTrendlines(daily.get(), day, week, month);
  if (day.empty() && week.empty() && month.empty()) return report;
  if (IsStale(daily->Date.back(), sources.Today())) return report;

  // Named before the tests, since TriggerItem copies symbol and title from the series it is given.
  daily->Symbol = QString::fromStdString(ReportText(listed.item.value("securitysymbol", Json())));
  daily->Title = QString::fromStdString(ReportText(listed.item.value("securityname", Json())));
  // Bar 0 of each loaded series stands where the whole series of its period has as many
  // bars left as the loaded one holds.
  const WholeSeriesBars whole =
      sources.Prices().WholeSeriesBarCounts(listed.securityId, !week.empty(), !month.empty());
  // A whole series of 5000 bars with 1000 loaded puts the loaded bar 0 at position 4000.
  const auto first = [](int64_t wholeBars, const Security& loaded) {
    return wholeBars - static_cast<int64_t>(loaded.Close.size());
  };
  TestTrendlineBreaks(*daily, day, "Daily", listed.securityId, first(whole.days, *daily), report);
  // The same condition as in the count request above, so whole.weeks is used only when it was
  // asked for; months follow the same rule.
  if (!week.empty()) {
    const SecurityPtr weekly = daily->WeekData();
    TestTrendlineBreaks(*weekly, week, "Weekly", listed.securityId, first(whole.weeks, *weekly), report);
  }
  if (!month.empty()) {
    const SecurityPtr monthly = daily->MonthData();
    TestTrendlineBreaks(*monthly, month, "Monthly", listed.securityId, first(whole.months, *monthly), report);
  }
  return report;
}

ScanResult AnalyseTriggers(const ScanSources& sources, ScanHost& host, Json securities) {
  ScanResult result;
  RunMarketLoop(sources, std::move(securities), host, result, {&result.report}, [](const ScanSources& worker) {
    return [&worker](const ListedSecurity& listed, EntryRows& out) {
      Json found = AnalyseSecurityTriggers(worker, listed, out.drawingsLeftOut);
      // One security can add several rows, one for each crossed line of each period.
      for (Json& item : found) out.Add(std::move(item));
    };
  });
  // Rows of all periods are ordered together by the date of the bar that crossed, newest first.
  SortRowsDescending(result, "date");
  return result;
}

}  // namespace Quorvant
