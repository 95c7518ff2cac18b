// A whole chart of the three price panes rendered into a picture: a random-walk security
// with three overlays and drawings of every kind, saved as price_panes.png in the build
// folder for a look, and checked for the colours each pane must show.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>
#include <utility>

#include "chart_core/graphics.h"
#include "chart_core/price_pane_report.h"
#include "chart_fixture.h"
#include "drawing_items_fixture.h"
#include "platform/clock.h"

using namespace ChartTestSupport;

namespace {

// Daily bars of a random walk with a trend, from a fixed seed.
Quorvant::SecurityPtr WalkingSecurity(int bars) {
  auto security = std::make_shared<Quorvant::Security>();
  security->ID = 8;
  security->Symbol = "WLK";
  security->Title = "Walker Industries";
  uint64_t state = 77;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  QDate day(2021, 1, 4);
  double close = 40;
  for (int i = 0; i < bars; ++i) {
    while (day.dayOfWeek() > 5) day = day.addDays(1);
    const double drift = 0.002 * std::sin(i / 25.0);
    const double open = close * (1 + (next() - 0.5) * 0.015);
    close = open * (1 + drift + (next() - 0.5) * 0.035);
    const double high = std::max(open, close) * (1 + next() * 0.012);
    const double low = std::min(open, close) * (1 - next() * 0.012);
    security->AddDayRecord(static_cast<uint32_t>(day.year() * 10000 + day.month() * 100 + day.day()), open, high,
                           low, close, static_cast<uint64_t>(next() * 1e5));
    day = day.addDays(1);
  }
  security->CalculateHeikinAshi();
  return security;
}

Quorvant::ChartItemListPtr PricePanes() {
  auto items = std::make_shared<Quorvant::ChartItemList>();
  for (const auto& [type, share] : {std::pair{"candlesticks", 0.4}, {"heikinashi", 0.3}, {"trendcandles", 0.3}})
    items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, share}));
  return items;
}

// Colours of the pixels inside a band of the picture.
std::set<QRgb> ColorsIn(const QImage& image, int top, int bottom) {
  std::set<QRgb> colors;
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < image.width(); ++x) colors.insert(image.pixel(x, y) & 0xFFFFFF);
  return colors;
}

// Whether a colour shows, give or take what anti-aliasing blends into thin lines.
bool Shows(const std::set<QRgb>& colors, QRgb color) {
  for (QRgb c : colors)
    if (std::abs(qRed(c) - qRed(color)) + std::abs(qGreen(c) - qGreen(color)) + std::abs(qBlue(c) - qBlue(color)) <= 24)
      return true;
  return false;
}

class PricePanesPictureTest : public ChartTest {
 protected:
  void SetUp() override { Quorvant::PricePaneReport::ForChart().Clear(); }
};

}  // namespace

TEST_F(PricePanesPictureTest, WholeChartOfThePricePanes) {
  const int bars = 300;
  chart.SetChartItems(PricePanes());
  chart.SetZoomDays(130);
  const auto security = WalkingSecurity(bars);
  // Viewed on the day of the last bar: the data is up to date.
  const int64_t lastDate = security->Date.back();
  Platform::Clock::SetFixed(QDateTime(
      QDate(static_cast<int>(lastDate / 10000), static_cast<int>(lastDate / 100 % 100), static_cast<int>(lastDate % 100)),
      QTime(18, 0)));
  Chart(security);
  const auto& layout = chart.View().layout;
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->Count(), 3);

  // Drawings and overlays placed on the bars the view will show: the newest 130.
  const int64_t first = bars - 130, last = bars - 1;
  const auto& close = layout->Data[0]->GetArray(3);
  const auto at = [&](int64_t bar) { return close[static_cast<size_t>(bar)]; };
  chart.TrendLinesDaily() = {Line(first + 20, at(first + 20) * 0.97, first + 70, at(first + 70) * 0.97, "0066cc"),
                           Line(first + 30, at(last) * 1.04, first + 31, at(last) * 1.04, "cc3300", true)};
  chart.TrendLinesDaily()[0]->LineWidth = 2;
  chart.GainRulersDaily() = {Ruler(first + 45, at(first + 45), first + 95, at(first + 95), "444444")};
  chart.NotesDaily() = {Note(first + 98, at(last) * 1.13, "Watch the breakdown", "aa00aa"),
                      Note(first + 10, at(first + 20), "Base")};
  chart.SetIndicators(std::make_shared<Platform::Json>(Platform::Json::parse(R"([{"type":"simplema","period":20,"color":"0000ff","linewidth":1},
                                    {"type":"expma","period":50,"color":"ff8800","linewidth":2},
                                    {"type":"zigzag","percentage":6,"color":"8800cc","linewidth":1}])")));

  const int width = 1000, height = 800;
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    Quorvant::Graphics canvas(&painter, width, height);
    chart.canChart_Paint(chart.canChart(), canvas, {});
  }
  ASSERT_EQ(chart.View().startIndex, first);
  ASSERT_EQ(chart.View().endIndex, last);

  const QDir folder(QStringLiteral(QT_TESTCASE_BUILDDIR));
  EXPECT_TRUE(image.save(folder.filePath("price_panes.png")));
  // Three times enlarged, without smoothing: the newest candles of the three panes up close.
  const QImage detail = image.copy(560, 0, 240, height).scaled(720, 3 * height, Qt::IgnoreAspectRatio,
                                                               Qt::FastTransformation);
  EXPECT_TRUE(detail.save(folder.filePath("price_panes_detail.png")));

  struct Expect {
    const char* what;
    int pane;
    QRgb color;
  };
  const std::vector<Expect> expected = {
      {"rising candle", 0, 0x00DD00},        {"falling candle", 0, 0xDD0000},
      {"rising Heikin-Ashi", 1, 0x41BBE8},   {"falling Heikin-Ashi", 1, 0xDD0000},
      {"trend candle above", 2, 0x00C800},   {"trend candle below", 2, 0xC80000},
      {"trend candle between", 2, 0xC8C800}, {"simple average", 0, 0x0000FF},
      {"exponential average", 1, 0xFF8800},  {"zig-zag", 2, 0x8800CC},
      {"trendline", 2, 0x0066CC},            {"horizontal trendline", 0, 0xCC3300},
      {"gain ruler", 1, 0x444444},           {"rise label", 0, 0x007700},
      {"note", 0, 0xAA00AA},
  };
  std::vector<std::set<QRgb>> colors;
  for (int64_t pane = 0; pane < 3; ++pane)
    colors.push_back(ColorsIn(image, static_cast<int>(layout->Y1[static_cast<size_t>(pane)]),
                              static_cast<int>(layout->Y2[static_cast<size_t>(pane)])));
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.what);
    EXPECT_TRUE(Shows(colors[static_cast<size_t>(e.pane)], e.color));
  }
  EXPECT_EQ(Quorvant::PricePaneReport::ForChart().Faults(), 0);
}
