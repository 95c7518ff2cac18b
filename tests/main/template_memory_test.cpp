// The memory of the costliest template at its bound: read at the start, chosen in the main
// window's popup and charted under a security. Each run is a child process, measured
// against the same run without the template; the template's bound must keep its peak
// under 1 GB.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart/dialogs/template_popup.h"
#include "chart/quorvant_chart.h"
#include "chart_core/price_pane_report.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/whole_file.h"
#include "support/base/file_memory.h"
#include "support/base/scripted_ui.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The start and the main window, the template "Big" chosen when there is one, the first
// security charted and painted; then the overlays the chart holds and the boxes shown.
int ChosenAndChartedChild() {
  TestSupport::LimitAddressSpace();
  TestSupport::ScopedScriptedUi ui;
  App::Get().Event_Open();
  MarketSpec market;
  market.exchanges = 1;
  market.securitiesPerExchange = 1;
  market.bars = 300;
  if (!GenerateMarket(*App::Get().DataDriver(), market)) return 3;
  WindowMain* window = WindowMain::Get();
  window->resize(1200, 800);
  window->show();
  Settle();
  const std::vector<int> rows = TemplatePopup::RowsNamed(window->comTemplate(), QStringLiteral("Big"));
  if (!rows.empty()) window->comTemplate()->setCurrentIndex(rows.front());
  window->DisplaySecurity(market.firstSecurityId);
  window->chartMain()->canChart()->grab();
  Settle();
  const IndicatorListPtr& overlays = window->chartMain()->Indicators();
  TestSupport::ReportLine("overlays", QString::number(overlays ? overlays->size() : 0));
  for (const auto& box : ui->messages) TestSupport::ReportLine("box", box.title + QStringLiteral(": ") + box.text.section(u'\n', 0, 0));
  TestSupport::ReportPeakMemory();
  return 0;
}
const TestSupport::ChildEntry kChild("TemplateChosenAndCharted", &ChosenAndChartedChild);

}  // namespace

// Overlays of empty texts, none an overlay that the chart can draw: each is read, kept by
// the template list, the popup's row and the chart, and passed over at every paint.
TEST(TemplateMemory, TheCostliestTemplateChosenAndChartedStaysWithinItsBoundsShare) {
  if (!TestSupport::kPeaksMeasured) GTEST_SKIP() << TestSupport::kPeaksNotMeasured;
  const QByteArray text = TestSupport::TemplateOfEmptyOverlays(WholeFile::kTemplateBound);
  const qsizetype overlays = text.count(QByteArray(R"("")"));
  const TestSupport::FileMemory memory =
      TestSupport::MeasureFileMemory("TemplateChosenAndCharted", QStringLiteral("Halvorsk/Quorvant/templates/big.kvs"), text);
  ASSERT_TRUE(memory.ended);
  std::printf("%lld kB above an empty start, %.1f bytes a byte\n", static_cast<long long>(memory.peakKiB), memory.perByte);
  EXPECT_LE(memory.perByte, TestSupport::PerByteWithin1GiB(WholeFile::kTemplateBound))
      << memory.peakKiB << " kB above an empty start";
  // Chosen and charted, and its overlays passed over in one box that counts them.
  EXPECT_TRUE(memory.lines.contains(QStringLiteral("overlays=%1").arg(overlays))) << memory.lines.join(' ').toStdString();
  const QStringList boxes = memory.lines.filter(QRegularExpression(QStringLiteral("^box=")));
  EXPECT_EQ(boxes, QStringList{QStringLiteral("box=%1: The chart passed over %2 items it cannot draw (overlay):")
                                   .arg(PricePaneReport::Title())
                                   .arg(overlays)});
}
