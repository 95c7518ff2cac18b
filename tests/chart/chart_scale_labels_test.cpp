// The whole chart's labels at its widest and narrowest views, and the MACD scale zoomed
// in: none is cut at an edge, none is left out.
#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "chart_paint_fixture.h"
#include "platform/number_format.h"

namespace ChartTestSupport {
namespace {

using Quorvant::DrawOp;

struct Day {
  double open, high, low, close, volume;
};

// 1500 daily bars from 2019-01-07 whose bar i is day(i), Heikin-Ashi and RQC worked out.
Quorvant::SecurityPtr SwingingSecurity(const std::function<Day(size_t)>& day) {
  auto security = MakeSecurity(1500, QDate(2019, 1, 7));
  for (size_t i = 0; i < security->Close.size(); ++i) {
    const Day d = day(i);
    security->Open[i] = d.open;
    security->High[i] = d.high;
    security->Low[i] = d.low;
    security->Close[i] = d.close;
    security->Volume[i] = d.volume;
  }
  security->CalculateHeikinAshi();
  security->CalculateRQC();
  return security;
}

// The whole chart at its widest and narrowest views on every period: no text is cut at
// either edge of the canvas.
class WholeChartLabelsTest : public PaintTest {};

TEST_F(WholeChartLabelsTest, NoTextIsCutAtAnEdgeOnAnyPeriodOrZoom) {
  // Prices about 0.3 and volumes in the billions make the longest labels.
  const auto security = SwingingSecurity([](size_t i) {
    const double p = 0.3 + 0.05 * std::sin(static_cast<double>(i) / 40);
    return Day{p, p + 0.004, p - 0.004, p + 0.001, 5e9 + 1e7 * static_cast<double>(i % 17)};
  });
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

// A daily chart of a low-priced share, zoomed in 14 steps: its MACD is a few hundredths
// either side of zero, and its label column is narrow (short prices, small volumes). Each
// guide line of the MACD scale (zero, minimum, maximum) has its number centred on it,
// within the canvas.
TEST_F(WholeChartLabelsTest, TheMACDScaleLabelsEveryGuideLineWhenZoomedIn) {
  const auto security = SwingingSecurity([](size_t i) {
    const double p = 0.5 + 0.2 * std::sin(static_cast<double>(i) / 7);
    return Day{p, p + 0.01, p - 0.01, p, 900};
  });
  SetPanes({{"candlesticks", 0.6}, {"macd", 0.4}});
  chart.resize(900, 700);
  Chart(security);
  for (int step = 0; step < 14; ++step) chart.actionZoomIn();
  const auto g = Paint(900, 700);
  std::vector<double> guides;
  for (const DrawOp& op : OpsOf(*g, DrawOp::Line))
    if ((op.color.rgb() & 0xFFFFFFu) == 0x444444u) guides.push_back(op.rect.top());
  ASSERT_EQ(guides.size(), 3u);
  const auto texts = OpsOf(*g, DrawOp::Text);
  for (const double row : guides) {
    SCOPED_TRACE(row);
    const auto label = std::find_if(texts.begin(), texts.end(), [&](const DrawOp& op) {
      bool number = false;
      Platform::ParseNumber(op.text, &number);
      return number && std::fabs(op.rect.center().y() - row) < 0.01;
    });
    ASSERT_TRUE(label != texts.end()) << "no label";
    EXPECT_LE(label->rect.right(), g->Width()) << label->text.toStdString();
  }
}

}  // namespace
}  // namespace ChartTestSupport
