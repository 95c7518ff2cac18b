/*
 * Judges each security by passing one SpotlightReadings through the trigger tests, which set side
 * flags and append tokens, and accepts it only when a single side fired. The market run gives
 * every worker a closure with its own readings, so the series and strings are reused from one
 * security to the next and must be reset or left unread where they are stale. Accepted readings
 * become alert rows, routed by side into two lists that are sorted once the loop has ended.
 */
#include "scan/spotlight.h"

#include <utility>

#include "core/averages.h"
#include "core/rq_indicators.h"
#include "scan/voderov_izavar.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// The FR, MACD and P2 tests need 61 bars: the last index above this.
constexpr int64_t kLastIndexGate = 59;

void TrimBlanks(std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    text.clear();
    return;
  }
  text.erase(text.find_last_not_of(" \t\r\n") + 1);
  text.erase(0, first);
}

}  // namespace

bool AnalyseSecuritySpotlight(const ScanSources& sources, int64_t securityId,
                              const SpotlightParameters& parameters, SpotlightReadings& r) {
  r.posPower = r.negPower = r.posPower2 = r.negPower2 = false;
  const SecurityPtr security = LoadScanSecurity(sources, securityId);
  // Checked before the frame is opened, because OpenScanFrame needs a bar.
  if (!security || security->Close.empty()) return false;
  const Security& s = *security;

  ScanFrame frame;
  const bool passes = OpenScanFrame(s, parameters.vcMin, sources.Today(), frame);
  r.lastClose = frame.close;
  r.volumeClose = frame.volumeclose;
  if (!passes) return false;

  // The tests only add to these, so a token left from the previous security would count for this
  // one.
  r.positive = r.negative = false;
  r.posTriggers.clear();
  r.negTriggers.clear();
  r.trendFactor = TrendFactorOf(s.Close, parameters.periods);

  // The two cyclic lines and the Rudiruzirir line in one call, as Voderov Izavar takes
  // them; the line is read only past the 61-bar gate.
  Series rqc1, rqc2, line;
  PowerSignalLines(s.Open, s.High, s.Low, s.Close, rqc1, rqc2, line);
  // One object collects both scans, and both must be done before RudiruzirirTrigger reads it for
  // P1.
  CyclicExtremes extremes;
  ScanCyclicExtremes(rqc1, extremes);
  CyclicTurnTrigger(rqc1, r.trendFactor, QStringLiteral("rqc1"), sources.Settings(), " RQC1", r);
  ScanCyclicExtremes(rqc2, extremes);
  CyclicTurnTrigger(rqc2, r.trendFactor, QStringLiteral("rqc2"), sources.Settings(), " RQC2", r);

  // Past the gate, the MACD's pass also gives the line's 4- and 5-bar averages.
  const bool longEnough = s.LastIndex() > kLastIndexGate;
  // These refer to storage kept between calls. With 60 bars or fewer nothing refills it and it may
  // still hold another security's values, so each use below stands behind longEnough.
  Series& average4 = r.macd.average[0];
  Series& average5 = r.macd.average[1];
  const MACDLines& macd = r.macd.lines;
  if (longEnough)
    MACDWithSignalInto(s.Close, MACDBeside{0, nullptr, &line, {4, 5}, {&average4, &average5}}, r.macd.lines);
  if (longEnough) RudiruzirirTrigger(line, average4, extremes, r);
  GapTrigger(s.High, s.Low, r);
  EngulfingTrigger(s.Open, s.Close, r);
  if (longEnough) {
    MacdTrigger(macd, r);
    PowerSignalTrigger(s.High, s.Low, line, average5, r);
  }

  TrimBlanks(r.posTriggers);
  TrimBlanks(r.negTriggers);
  // A gap up together with a downward MACD cross sets both flags and is rejected, just like a bar
  // on which nothing fired.
  return r.positive != r.negative;
}

Json SpotlightAlert(const ListedSecurity& listed, const SpotlightReadings& r) {
  // The 10 counts the three list fields and the seven appended below; keep it in step when adding
  // a field.
  Json alert = ListedRow(listed, 10);
  auto& fields = alert.get_ref<Json::object_t&>();
  fields.emplace_back("trendfactor", ReportFloat(r.trendFactor));
  fields.emplace_back("postriggers", r.posTriggers);
  fields.emplace_back("negtriggers", r.negTriggers);
  fields.emplace_back("pospower", r.posPower);
  fields.emplace_back("negpower", r.negPower);
  fields.emplace_back("pospower2", r.posPower2);
  fields.emplace_back("negpower2", r.negPower2);
  return alert;
}

ScanResult AnalyseMarketSpotlight(const ScanSources& sources, ScanHost& host, Json securities,
                                  double minClose, double minVolumeClose, uint64_t p1, uint64_t p2,
                                  uint64_t p3, uint64_t p4) {
  ScanResult result;
  result.report = Json::object();
  result.report["posalerts"] = Json::array();
  result.report["negalerts"] = Json::array();
  // Both keys exist before the references are taken, since adding a key can move the values
  // already in the object.
  Json& positive = result.report["posalerts"];
  Json& negative = result.report["negalerts"];
  const SpotlightParameters parameters{TurnoverMinimum(minVolumeClose), {p1, p2, p3, p4}};
  RunMarketLoop(sources, std::move(securities), host, result, {&positive, &negative}, [&](const ScanSources& worker) {
    return [&worker, &parameters, minClose, readings = SpotlightReadings()](const ListedSecurity& listed,
                                                                            EntryRows& out) mutable {
      if (!AnalyseSecuritySpotlight(worker, listed.securityId, parameters, readings)) return;
      // The truncated close is compared, so a close of 9.99 counts as 9 and fails a minimum of
      // 9.5.
      if (!(static_cast<double>(readings.lastClose) >= minClose)) return;
      // The index follows the order of the lists given to RunMarketLoop; with one side fired,
      // positive alone decides it.
      out.Add(SpotlightAlert(listed, readings), readings.positive ? 0 : 1);
    };
  });
  SortRowsDescending(positive, "trendfactor");
  SortRowsDescending(negative, "trendfactor");
  return result;
}

}  // namespace Quorvant
