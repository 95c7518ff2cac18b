// The price panes and what every step shares: the checked price series, the append of
// computed series and the signal levels of the candle panes.
#include <stdexcept>
#include <utility>

#include "chart_core/chart_calculation_panes.h"
#include "core/averages.h"
#include "core/momentum.h"
#include "core/signal_generator.h"
#include "core/trend_regime.h"

namespace Quorvant {

PaneSource::PaneSource(std::shared_ptr<const Security> security, bool weekly, bool monthly)
    : mSecurity(std::move(security)), mWeekly(weekly), mMonthly(monthly) {
  if (!mSecurity) throw std::invalid_argument("PaneSource: no security");
}

const Series& PaneSource::Price(const Series& series, const char* name) const {
  if (series.size() != Count())
    throw std::length_error(std::string(name) + " holds " + std::to_string(series.size()) +
                            " values for " + std::to_string(Count()) + " bars");
  return series;
}

void PaneSource::AppendPrice(DoubleSequenceStack& stack, const Series& series) const {
  stack.Sequence.push_back(ShareSeries(mSecurity, series));
}

void PaneSource::AppendComputed(DoubleSequenceStack& stack, Series series) const {
  // Some indicators return one element more than bars when nothing is present, or none
  // at all for a too short input; the readers index every series by bar.
  series.resize(Count(), NoValue);
  stack.Sequence.push_back(std::make_shared<const Series>(std::move(series)));
}

Series PaneSource::TrendFactorOfCloses() const {
  return TrendFactor(Close(), mWeekly, mMonthly);
}

void PaneSource::AppendSignalLines(DoubleSequenceStack& stack, const QString& generator) const {
  SignalLines lines = BuildSignalLines(generator, TrendFactorOfCloses());
  AppendComputed(stack, std::move(lines.Buy));
  AppendComputed(stack, std::move(lines.Sell));
}

namespace {

void AppendOHLC(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendPrice(stack, source.Open());
  source.AppendPrice(stack, source.High());
  source.AppendPrice(stack, source.Low());
  source.AppendPrice(stack, source.Close());
}

// Levels only for the two cyclic generators; the painter reads them for those alone.
void AppendGeneratorLevels(const PaneSource& source, DoubleSequenceStack& stack) {
  const QString generator = SignalGenerator();
  if (CyclicGeneratorNumber(generator) != 0) source.AppendSignalLines(stack, generator);
}

}  // namespace

void BuildCandlesticksPane(const PaneSource& source, DoubleSequenceStack& stack) {
  AppendOHLC(source, stack);
  AppendGeneratorLevels(source, stack);
}

void BuildTrendCandlesPane(const PaneSource& source, DoubleSequenceStack& stack) {
  AppendOHLC(source, stack);
  source.AppendComputed(stack, EMA(source.Close(), 8));
  AppendGeneratorLevels(source, stack);
}

void BuildHeikinAshiPane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendPrice(stack, source.HAOpen());
  source.AppendPrice(stack, source.HAHigh());
  source.AppendPrice(stack, source.HALow());
  source.AppendPrice(stack, source.HAClose());
}

void BuildVolumePane(const PaneSource& source, DoubleSequenceStack& stack) {
  source.AppendPrice(stack, source.Volume());
}

}  // namespace Quorvant
