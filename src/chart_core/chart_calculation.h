#pragma once
// The chart's calculation pass: the series of every pane for one period security, built
// anew at each call into a new layout. Window-free; QuorvantChart::CalculateData calls it
// and stores the result, the painting and the pointer read-out only read the layout.

#include <memory>

#include "chart_core/chart_item.h"
#include "chart_core/chart_layout.h"
#include "chart_core/pane_fault_report.h"
#include "core/security.h"

namespace Quorvant {

// One entry per chart item, in item order, whatever the item's type: a type no step knows
// and a pane whose step fails both get an empty stack, and the failure goes to faults
// (reported once, later). Without a security the layout is empty. weekly and monthly are
// the chart's period flags, passed to the trend factor.
ChartLayoutPtr CalculateChartData(const std::shared_ptr<const Security>& securityPeriod,
                                  const ChartItemList& chartItems, bool weekly, bool monthly,
                                  PaneFaultReport& faults = PaneFaultReport::ForChart());

}  // namespace Quorvant
