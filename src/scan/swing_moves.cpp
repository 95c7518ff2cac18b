#include "scan/swing_moves.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/zig_zag.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// A running mean, summed in the order the legs come.
struct LegMean {
  double sum = 0;
  int64_t legs = 0;
  void Add(double pct) {
    sum += pct;
    ++legs;
  }
  double Value() const { return legs == 0 ? 0 : sum / static_cast<double>(legs); }
};

// A number as the report holds it: JSON has no infinity or NaN, so a figure that is
// not finite (an overflowing turnover, say) is written as 0.
double ReportNumber(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

SwingMeans SwingMeansOf(const Series& zz) {
  const size_t count = zz.size();
  // The first pivot after p, or count when there is none.
  const auto next = [&zz, count](size_t p) {
    size_t i = p + 1;
    while (i < count && !IsPresent(zz[i])) ++i;
    return std::min(i, count);
  };
  LegMean bullUp, bullDown, bearUp, bearDown;
  // p0 is the pivot of the same kind before the leg p2 -> p3 starts.
  size_t p0 = 0;
  size_t p1 = next(p0);
  size_t p2 = next(p1);
  size_t p3 = next(p2);
  while (count > 0 && p3 < count - 1) {
    const double from = zz[p2];
    const double to = zz[p3];
    if (from > 0) {
      const double pct = (to - from) / from * 100;
      const bool bull = from >= zz[p0];
      if (from <= to)
        (bull ? bullUp : bearUp).Add(pct);
      else
        (bull ? bullDown : bearDown).Add(pct);
    }
    p0 = p1;
    p1 = p2;
    p2 = p3;
    p3 = next(p3);
  }
  return {bullUp.Value(), bullDown.Value(), bearUp.Value(), bearDown.Value()};
}

bool AnalyseSecuritySwings(const ScanSources& sources, int64_t securityId, double vcMin,
                           double zigZagPercent, SwingFigures& figures) {
  const SecurityPtr security = LoadScanSecurity(sources, securityId);
  if (!security || security->Close.empty()) return false;
  const Security& s = *security;
  const size_t n = s.Close.size() - 1;
  // The close stays as stored: the turnover gate of this scanner works on doubles.
  figures.close = s.Close[n];
  figures.volumeclose = s.Close[n] * s.Volume[n];
  const double previousTurnover = n >= 1 ? s.Close[n - 1] * s.Volume[n - 1] : 0;
  if (IsStale(s.Date[n], sources.Today())) return false;
  if (figures.volumeclose < vcMin && previousTurnover <= vcMin) return false;
  figures.means = SwingMeansOf(ZigZag(s.High, s.Low, zigZagPercent, false));
  return true;
}

Json SwingReportRow(const ListedSecurity& listed, const SwingFigures& f) {
  Json row = ListedRow(listed, 9);
  auto& fields = row.get_ref<Json::object_t&>();
  fields.emplace_back("close", ReportNumber(f.close));
  fields.emplace_back("volumeclose", ReportNumber(f.volumeclose));
  fields.emplace_back("bullup", ReportNumber(f.means.bullup));
  fields.emplace_back("bulldown", ReportNumber(f.means.bulldown));
  fields.emplace_back("bearup", ReportNumber(f.means.bearup));
  fields.emplace_back("beardown", ReportNumber(f.means.beardown));
  return row;
}

ScanResult AnalyseMarketSwings(const ScanSources& sources, ScanHost& host, Json securities,
                               double closeMin, double vcMin, double zigZagPercent) {
  ScanResult result;
  RunMarketLoop(sources, std::move(securities), host, result, {&result.report}, [&](const ScanSources& worker) {
    return [&worker, closeMin, vcMin, zigZagPercent, figures = SwingFigures()](const ListedSecurity& listed,
                                                                                EntryRows& out) mutable {
      if (AnalyseSecuritySwings(worker, listed.securityId, vcMin, zigZagPercent, figures) &&
          figures.close >= closeMin)
        out.Add(SwingReportRow(listed, figures));
    };
  });
  SortRowsDescending(result, "bullup");
  return result;
}

}  // namespace Quorvant
