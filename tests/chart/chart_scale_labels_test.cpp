// The whole chart's labels at its widest and narrowest views: none is cut at an edge.
#include <QDate>
#include <cmath>

#include "chart_paint_fixture.h"

namespace ChartTestSupport {
namespace {

using Quorvant::DrawOp;

// The whole chart at its widest and narrowest views on every period: no text is cut at
// either edge of the canvas.
class WholeChartLabelsTest : public PaintTest {};

TEST_F(WholeChartLabelsTest, NoTextIsCutAtAnEdgeOnAnyPeriodOrZoom) {
  auto security = MakeSecurity(1500, QDate(2019, 1, 7));
  // Prices about 0.3 and volumes in the billions make the longest labels.
  for (size_t i = 0; i < security->Close.size(); ++i) {
    const double p = 0.3 + 0.05 * std::sin(static_cast<double>(i) / 40);
    security->Open[i] = p;
    security->High[i] = p + 0.004;
    security->Low[i] = p - 0.004;
    security->Close[i] = p + 0.001;
    security->Volume[i] = 5e9 + 1e7 * static_cast<double>(i % 17);
  }
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  chart.resize(900, 700);
  Chart(security);
  for (const int period : {0, 1, 2}) {
    chart.SetPeriodRow(period);
    for (const int64_t zoom : {int64_t{10}, int64_t{100000}}) {
      SCOPED_TRACE(testing::Message() << "period " << period << ", zoom " << zoom);
      chart.SetZoomDays(zoom);
      // A surface that records gets every layer of the pass.
      const auto g = Paint(900, 700);
      const auto texts = OpsOf(*g, DrawOp::Text);
      ASSERT_GT(texts.size(), 10u);
      for (const DrawOp& op : texts) {
        SCOPED_TRACE(op.text.toStdString());
        EXPECT_GE(op.rect.left(), 0);
        EXPECT_LE(op.rect.right(), g->Width());
      }
    }
  }
}

}  // namespace
}  // namespace ChartTestSupport
