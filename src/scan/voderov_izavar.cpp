#include "scan/voderov_izavar.h"

#include <cmath>
#include <utility>

#include "core/averages.h"
#include "core/rq_indicators.h"
#include "scan/voderov_izavar_steps.h"
#include "store/data_driver.h"
#include "store/database.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// Step 5: the daily trendlines, placed in the whole daily series' positions. Only a
// security with trendline files when the run began is looked up, and the whole price file
// is counted only for one that has daily lines and whose load took only its tail
// (wholeBars -1).
int64_t DailyTrendlineStep(const ScanSources& sources, const Security& security, int64_t wholeBars,
                           int64_t& drawingsLeftOut) {
  if (security.Close.size() < 2 || !sources.HasTrendlineFiles(security.ID)) return 0;
  TrendlineList day;
  drawingsLeftOut += sources.Drawings().LoadPeriodTrendlines(&security, DrawingPeriod::Day, day);
  if (day.empty()) return 0;
  if (wholeBars < 0) wholeBars = sources.Prices().DailyBarCount(security.ID);
  return TrendlineBreaks(security.Close, wholeBars, day);
}

}  // namespace

uint64_t TurnoverMinimum(double vcMin) { return TruncatedUnsigned(vcMin); }

bool AnalyseSecurity(const ScanSources& sources, int64_t securityId,
                     const ExpertParameters& parameters, ExpertReadings& r,
                     int64_t& drawingsLeftOut) {
  int64_t wholeBars = -1;
  const SecurityPtr security = LoadScanSecurity(sources, securityId, kScanRecords, &wholeBars);
  if (!security || security->Close.empty()) return false;
  const Security& s = *security;

  ScanFrame frame;
  const bool passes = OpenScanFrame(s, parameters.vcMin, sources.Today(), frame);
  r.close = frame.close;
  r.volumeclose = frame.volumeclose;
  if (!passes) return false;

  r.persday = DayMove(s.Close);
  r.persweek = WeekMove(s.Date, s.Close);
  r.trendfactor = TrendFactorOf(s.Close, parameters.periods);
  r.dtrends = ClampedBreakCount(DailyTrendlineStep(sources, s, wholeBars, drawingsLeftOut));
  r.hlstatus = HighLowStatus(s.High, s.Low, parameters.highLowPeriod);

  // The two cyclic lines and the Rudiruzirir line in one call, which computes the terms
  // they share once. The turn signals read the trend factor written above.
  Series rqc1, rqc2, line;
  PowerSignalLines(s.Open, s.High, s.Low, s.Close, rqc1, rqc2, line);
  r.rqc1 = SignalReading(rqc1);
  r.rqc1signal = TurnSignal(rqc1, r.trendfactor, QStringLiteral("rqc1"), sources.Settings());
  r.rqc2 = SignalReading(rqc2);
  r.rqc2signal = TurnSignal(rqc2, r.trendfactor, QStringLiteral("rqc2"), sources.Settings());

  // The Rudiruzirir and MACD steps read nothing of 60 bars or fewer. Where they run, the
  // MACD's pass also gives the 8-bar average of the closes and the line's 4-bar average.
  const bool readsMacd = s.LastIndex() >= 60;
  Series& ema8 = r.macd.ema;
  Series& lineAverage = r.macd.average[0];
  const MACDLines& macd = r.macd.lines;
  if (readsMacd)
    MACDWithSignalInto(s.Close, MACDBeside{8, &ema8, &line, {4, 0}, {&lineAverage, nullptr}}, r.macd.lines);
  else
    EMAInto(s.Close, 8, ema8);
  r.ema8 = Ema8Position(s.Close, ema8);
  r.frdivergence.clear();
  r.frmabreak = 0;
  r.macdbreak = 0;
  if (readsMacd) {
    r.frdivergence = RudiruzirirDivergence(s.Low, s.High, line);
    r.frmabreak = CrossAtLast(line, lineAverage);
    r.macdbreak = CrossAtLast(macd.Line, macd.Signal);
  }
  return true;
}

Json ExpertReportRow(const ListedSecurity& listed, const ExpertReadings& r) {
  // The members go straight into the reserved object in their order.
  Json row = ListedRow(listed, 18);
  auto& fields = row.get_ref<Json::object_t&>();
  fields.emplace_back("close", r.close);
  fields.emplace_back("volumeclose", r.volumeclose);
  fields.emplace_back("persday", ReportFloat(r.persday));
  fields.emplace_back("persweek", ReportFloat(r.persweek));
  fields.emplace_back("trendfactor", ReportFloat(r.trendfactor));
  fields.emplace_back("ema8", static_cast<int64_t>(r.ema8));
  fields.emplace_back("dtrends", static_cast<int64_t>(r.dtrends));
  fields.emplace_back("hlstatus", r.hlstatus);
  fields.emplace_back("rqc1", std::isfinite(r.rqc1) ? r.rqc1 : 0.0);
  fields.emplace_back("rqc1signal", r.rqc1signal);
  fields.emplace_back("rqc2", std::isfinite(r.rqc2) ? r.rqc2 : 0.0);
  fields.emplace_back("rqc2signal", r.rqc2signal);
  fields.emplace_back("frdivergence", r.frdivergence);
  fields.emplace_back("frmabreak", static_cast<int64_t>(r.frmabreak));
  fields.emplace_back("macdbreak", static_cast<int64_t>(r.macdbreak));
  return row;
}

ScanResult AnalyseMarket(const ScanSources& sources, ScanHost& host, Json securities,
                         double closeMin, double vcMin, uint64_t p1, uint64_t p2, uint64_t p3,
                         uint64_t p4, uint64_t highLowPeriod) {
  ScanResult result;
  const ExpertParameters parameters{TurnoverMinimum(vcMin), {p1, p2, p3, p4}, highLowPeriod};
  RunMarketLoop(sources, std::move(securities), host, result, {&result.report}, [&](const ScanSources& worker) {
    return [&worker, &parameters, closeMin, readings = ExpertReadings()](const ListedSecurity& listed,
                                                                         EntryRows& out) mutable {
      if (AnalyseSecurity(worker, listed.securityId, parameters, readings, out.drawingsLeftOut) &&
          static_cast<double>(readings.close) >= closeMin)
        out.Add(ExpertReportRow(listed, readings));
    };
  });
  SortRowsDescending(result, "trendfactor");
  return result;
}

}  // namespace Quorvant
