/*
 * Runs one calculation pass: each chart item's type is looked up in a fixed table, the step found
 * there fills a new stack, and the stack joins the layout under that type. The steps share one
 * read-only PaneSource. Both returns of the pass come after EndPass, which closes what BeginPass
 * opened.
 */
#include "chart_core/chart_calculation.h"

#include <array>
#include <exception>
#include <utility>

#include "chart_core/chart_calculation_panes.h"

namespace Quorvant {

PaneStep FindPaneStep(const std::string& type) {
  // The size must grow with the rows: too small does not compile, too large adds entries with a
  // null key.
  static const std::array<std::pair<const char*, PaneStep>, 14> kSteps{{
      {"candlesticks", BuildCandlesticksPane},
      {"derosc", BuildDerOscPane},
      {"rudiruzirir", BuildRudiruzirirPane},
      {"rqc1", BuildRQC1Pane},
      {"rqc2", BuildRQC2Pane},
      {"rqoscillator", BuildRQOscillatorPane},
      {"heikinashi", BuildHeikinAshiPane},
      {"macd", BuildMACDPane},
      {"rmi", BuildRMIPane},
      {"rsi", BuildRSIPane},
      {"stochastic", BuildStochasticPane},
      {"trendcandles", BuildTrendCandlesPane},
      {"trendfactor", BuildTrendFactorPane},
      {"volume", BuildVolumePane},
  }};
  for (const auto& [key, step] : kSteps) {
    if (IsPaneType(type, key)) return step;
  }
  return nullptr;
}

namespace {

// Runs the pane's step on a new stack. A failing step leaves the pane an empty stack,
// never a part-filled one, and its failure goes to the report.
DoubleSequenceStackPtr BuildPane(const PaneSource& source, const std::string& type,
                                 PaneFaultReport& faults) {
  auto stack = std::make_shared<DoubleSequenceStack>();
  const PaneStep step = FindPaneStep(type);
  // An unknown type adds nothing to the report.
  if (!step) return stack;
  try {
    step(source, *stack);
  } catch (const std::exception& e) {
    faults.Add(type, e.what());
    // Drops what the step appended before it threw: with a short Low, candlesticks already holds
    // Open and High.
    stack = std::make_shared<DoubleSequenceStack>();
  } catch (...) {
    faults.Add(type, "unknown error");
    stack = std::make_shared<DoubleSequenceStack>();
  }
  return stack;
}

}  // namespace

ChartLayoutPtr CalculateChartData(const std::shared_ptr<const Security>& securityPeriod,
                                  const ChartItemList& chartItems, bool weekly, bool monthly,
                                  PaneFaultReport& faults) {
  auto layout = std::make_shared<ChartLayout>();
  faults.BeginPass();
  // Must precede PaneSource, whose constructor throws without a security, outside BuildPane's try.
  if (!securityPeriod) {
    faults.EndPass();
    return layout;
  }
  const PaneSource source(securityPeriod, weekly, monthly);
  for (const ChartItemPtr& item : chartItems) {
    // A null item still takes a place, so later entries keep their item's index.
    if (!item) {
      faults.Add("", "pane without a type");
      layout->AddChartData("", std::make_shared<DoubleSequenceStack>());
      continue;
    }
    layout->AddChartData(item->Chart, BuildPane(source, item->Chart, faults));
  }
  faults.EndPass();
  return layout;
}

}  // namespace Quorvant
