#pragma once
// The pane steps of the calculation pass, one per pane type. Each appends its series to
// the pane's new, empty stack in the order its readers rely on and changes nothing else;
// a failure is thrown to the pass. Price series go in as the security's own arrays,
// computed series as new arrays of exactly one value per bar.

#include <QString>
#include <cstddef>
#include <memory>
#include <string>

#include "chart_core/double_sequence_stack.h"
#include "core/security.h"

namespace Quorvant {

// What a step reads: the period security and the chart's period flags.
class PaneSource {
 public:
  PaneSource(std::shared_ptr<const Security> security, bool weekly, bool monthly);

  bool Weekly() const { return mWeekly; }
  bool Monthly() const { return mMonthly; }
  // Bars of the period: the length of Close.
  size_t Count() const { return mSecurity->Close.size(); }

  // The security's nine price series, each checked to hold one value per bar
  // (std::length_error otherwise, so no pane holds or reads a short series).
  const Series& Open() const { return Price(mSecurity->Open, "Open"); }
  const Series& High() const { return Price(mSecurity->High, "High"); }
  const Series& Low() const { return Price(mSecurity->Low, "Low"); }
  const Series& Close() const { return Price(mSecurity->Close, "Close"); }
  const Series& Volume() const { return Price(mSecurity->Volume, "Volume"); }
  const Series& HAOpen() const { return Price(mSecurity->HAOpen, "HAOpen"); }
  const Series& HAHigh() const { return Price(mSecurity->HAHigh, "HAHigh"); }
  const Series& HALow() const { return Price(mSecurity->HALow, "HALow"); }
  const Series& HAClose() const { return Price(mSecurity->HAClose, "HAClose"); }

  // Appends one of the price series above itself, not a copy.
  void AppendPrice(DoubleSequenceStack& stack, const Series& series) const;
  // Appends a computed series, cut or padded with NoValue to one value per bar.
  void AppendComputed(DoubleSequenceStack& stack, Series series) const;
  // Appends the buy, then the sell series of the generator's levels over the trend factor.
  void AppendSignalLines(DoubleSequenceStack& stack, const QString& generator) const;
  // The trend factor of the closes with the period's look-back periods.
  Series TrendFactorOfCloses() const;

 private:
  const Series& Price(const Series& series, const char* name) const;

  std::shared_ptr<const Security> mSecurity;
  bool mWeekly;
  bool mMonthly;
};

using PaneStep = void (*)(const PaneSource& source, DoubleSequenceStack& stack);

// The step of a pane type, compared as written; nullptr for a type no step knows.
PaneStep FindPaneStep(const std::string& type);

// Price panes.
void BuildCandlesticksPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildTrendCandlesPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildHeikinAshiPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildVolumePane(const PaneSource& source, DoubleSequenceStack& stack);

// Indicator panes.
void BuildRQC1Pane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildRQC2Pane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildRQOscillatorPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildTrendFactorPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildDerOscPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildRudiruzirirPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildRSIPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildRMIPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildMACDPane(const PaneSource& source, DoubleSequenceStack& stack);
void BuildStochasticPane(const PaneSource& source, DoubleSequenceStack& stack);

}  // namespace Quorvant
