// The indicator panes. Periods are read from the settings at every pass, once per pane;
// a stored period below 1 reaches the library, which gives NoValue at every bar, and one
// beyond the bars gives NoValue here (the library's shortened warm-up would leave a value
// at the last bar).
#include <initializer_list>
#include <utility>

#include "chart_core/chart_calculation_panes.h"
#include "core/averages.h"
#include "core/composite_indicators.h"
#include "core/momentum.h"
#include "core/oscillators.h"
#include "core/quorvant_util.h"
#include "core/rq_indicators.h"
#include "platform/settings.h"

namespace Quorvant {

namespace {

int64_t Period(const char* key, int64_t def) { return Platform::Settings::Get().LookupInt(key, def); }

// The library's averages give a line without any value a 0 at its last bar; the average
// of such a line (a stochastic with a period below 1, say) stays without values.
template <typename Average>
Series AverageOfLine(Average average, const Series& line, int64_t n) {
  if (LeadingMissing(line) == static_cast<int64_t>(line.size())) return AllMissing(line);
  return average(line, n);
}

bool BeyondBars(const PaneSource& source, std::initializer_list<int64_t> periods) {
  for (int64_t period : periods) {
    if (period > static_cast<int64_t>(source.Count())) return true;
  }
  return false;
}

}  // namespace

void BuildRQC1Pane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendComputed(stack, RQC1(source.Open(), source.High(), source.Low(), source.Close()));
  source.AppendSignalLines(stack, QStringLiteral("rqc1"));
}

void BuildRQC2Pane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendComputed(stack, RQC2(source.Open(), source.High(), source.Low(), source.Close()));
  source.AppendSignalLines(stack, QStringLiteral("rqc2"));
}

void BuildRQOscillatorPane(const PaneSource& source, DoubleSequenceStack& stack) {
  // Each period is read just before its own line.
  for (const auto& [key, def] : {std::pair{"rq2period", 8}, {"rq3period", 16}, {"rq4period", 44}}) {
    const int64_t period = Period(key, def);
    source.AppendComputed(stack, BeyondBars(source, {period})
                                     ? AllMissing(source.Close())
                                     : OSC(source.Close(), source.High(), source.Low(), period));
  }
}

void BuildTrendFactorPane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendComputed(stack, source.TrendFactorOfCloses());
}

void BuildDerOscPane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendComputed(
      stack, DerivativeOscillator(source.Open(), source.High(), source.Low(), source.Close()));
}

void BuildRudiruzirirPane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendComputed(stack,
                        Rudiruzirir(source.Open(), source.High(), source.Low(), source.Close()));
  source.AppendComputed(stack, AverageOfLine(SMA, stack.GetArray(0), 4));
}

void BuildRSIPane(const PaneSource& source, DoubleSequenceStack& stack) {
  const int64_t period = Period("rsiperiod", 9);
  source.AppendComputed(stack, BeyondBars(source, {period}) ? AllMissing(source.Close())
                                                            : RSI(source.Close(), period));
  source.AppendComputed(stack, RQ1(source.Close()));
}

void BuildRMIPane(const PaneSource& source, DoubleSequenceStack& stack) {
  const int64_t period = Period("rmiperiod", 9);
  const int64_t lookback = Period("rmilookbackperiod", 5);
  source.AppendComputed(stack, BeyondBars(source, {period, lookback})
                                   ? AllMissing(source.Close())
                                   : RMI(source.Close(), period, lookback));
  source.AppendComputed(stack, RQ5(source.Open(), source.High(), source.Low(), source.Close()));
}

void BuildMACDPane(const PaneSource& source, DoubleSequenceStack& stack) {
  // A line without any value (no bars) has a signal without any either.
  MACDLines lines = MACDWithSignal(source.Close());
  source.AppendComputed(stack, std::move(lines.Line));
  source.AppendComputed(stack, std::move(lines.Signal));
  source.AppendComputed(stack, QuorvantUtil::SubtractArrays(stack.GetArray(0), stack.GetArray(1)));
}

void BuildStochasticPane(const PaneSource& source, DoubleSequenceStack& stack) {
  const int64_t period = Period("stochperiod", 14);
  const int64_t smoothing = Period("stochsmoothperiod", 4);
  source.AppendComputed(
      stack, BeyondBars(source, {period, smoothing})
                 ? AllMissing(source.Close())
                 : Stochastic(source.Close(), source.High(), source.Low(), period, smoothing));
  source.AppendComputed(stack, AverageOfLine(SMA, stack.GetArray(0), 3));
}

}  // namespace Quorvant
