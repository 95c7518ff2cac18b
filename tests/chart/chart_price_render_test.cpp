// A whole chart of the three price panes rendered into a picture: a random-walk security
// with three overlays and drawings of every kind, saved as price_panes.png in the build
// folder for a look, and checked for the colours each pane must show.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>

#include "chart_price_fixture.h"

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
  for (const char* type : {"candlesticks", "heikinashi", "trendcandles"}) {
    auto item = std::make_shared<Quorvant::ChartItem>();
    item->Chart = type;
    item->Height = 1;
    items->push_back(item);
  }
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

}  // namespace

TEST_F(PricePaneTest, WholeChartOfThePricePanes) {
  const int bars = 300;
  chart.SetChartItems(PricePanes());
  Chart(WalkingSecurity(bars));
  const auto& layout = QuorvantChartProbe::Layout(chart);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->Count(), 3);

  const int width = 1000, height = 780, scaleWidth = 60;
  const int64_t first = bars - 130, last = bars - 1;
  const double graphWidth = width - 20 - scaleWidth;
  View(first, last, (graphWidth - 0.02 * width) / static_cast<double>(last - first + 1));
  QuorvantChartProbe::GraphWidth(chart) = graphWidth;

  const auto& close = layout->Data[0]->GetArray(3);
  const double recent = close[static_cast<size_t>(last)];
  const double older = close[static_cast<size_t>(first + 20)];
  chart.TrendLinesDaily = {Line(first + 20, older * 0.97, first + 70, close[static_cast<size_t>(first + 70)] * 0.97,
                                "0066cc"),
                           Line(first + 30, recent * 1.04, first + 31, recent * 1.04, "cc3300", true)};
  chart.TrendLinesDaily[0]->LineWidth = 2;
  chart.GainRulersDaily = {Ruler(first + 45, close[static_cast<size_t>(first + 45)], first + 95,
                                 close[static_cast<size_t>(first + 95)], "444444")};
  chart.NotesDaily = {Note(first + 98, recent * 1.13, "Watch the breakdown", "aa00aa"),
                      Note(first + 10, older, "Base")};
  Overlays(Platform::Json::parse(R"([{"type":"simplema","period":20,"color":"0000ff","linewidth":1},
                                    {"type":"expma","period":50,"color":"ff8800","linewidth":2},
                                    {"type":"zigzag","percentage":6,"color":"8800cc","linewidth":1}])"));

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Graphics canvas(&painter, width, height);
  struct Band {
    int top, bottom;
  };
  const std::vector<Band> bands = {{30, 320}, {330, 540}, {550, 760}};
  for (int64_t pane = 0; pane < 3; ++pane) {
    const Band band = bands[static_cast<size_t>(pane)];
    const auto& stack = *layout->Data[static_cast<size_t>(pane)];
    double lowest = 0, highest = 0;
    if (layout->Type[static_cast<size_t>(pane)] == "heikinashi") {
      layout->HeikinAshiMinMax(first, last, lowest, highest);
    } else {
      layout->CandlesticksMinMax(first, last, lowest, highest);
    }
    // A frame and a few grid lines stand in for the scale, which is not drawn here.
    canvas.SetAntiAlias(false);
    canvas.SetColor(0xDDDDDD);
    for (int k = 1; k < 5; ++k) {
      const double y = band.top + (band.bottom - band.top) * k / 5.0;
      canvas.DrawLine(0, y, graphWidth, y);
    }
    canvas.SetColor(0x888888);
    canvas.DrawRect(0, band.top, graphWidth, band.bottom - band.top + 1);
    auto g = canvas.Clip(0, band.top, graphWidth, band.bottom - band.top + 1);
    g->SetFontName("Courier New");
    switch (pane) {
      case 0:
        QuorvantChartProbe::PlotCandlesticks(chart, *g, int64_t{scaleWidth}, lowest, highest, stack.GetArray(0),
                                             stack.GetArray(1), stack.GetArray(2), stack.GetArray(3));
        break;
      case 1:
        QuorvantChartProbe::PlotHeikinAshi(chart, *g, int64_t{scaleWidth}, lowest, highest, stack.GetArray(0),
                                           stack.GetArray(1), stack.GetArray(2), stack.GetArray(3));
        break;
      default:
        QuorvantChartProbe::PlotTrendCandles(chart, *g, int64_t{scaleWidth}, lowest, highest, stack.GetArray(0),
                                             stack.GetArray(1), stack.GetArray(2), stack.GetArray(3),
                                             stack.GetArray(4));
        break;
    }
  }
  canvas.SetColor(0x000000);
  canvas.SetFontName("Arial");
  canvas.SetFontSize(16);
  canvas.DrawText("Walker Industries (WLK)", 10, 20);
  painter.end();

  const QString path = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath("price_panes.png");
  EXPECT_TRUE(image.save(path));
  // Three times enlarged, without smoothing: the candles of the three panes up close.
  const QImage detail = image.copy(560, 30, 240, 730).scaled(720, 2190, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_TRUE(detail.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath("price_panes_detail.png")));

  struct Expect {
    const char* what;
    int band;
    QRgb color;
  };
  const std::vector<Expect> expected = {
      {"rising candle", 0, 0x00DD00},        {"falling candle", 0, 0xDD0000},
      {"rising Heikin-Ashi", 1, 0x41BBE8},   {"falling Heikin-Ashi", 1, 0xDD0000},
      {"trend candle above", 2, 0x00C800},   {"trend candle below", 2, 0xC80000},
      {"simple average", 0, 0x0000FF},       {"exponential average", 1, 0xFF8800},
      {"trendline", 2, 0x0066CC},            {"horizontal trendline", 0, 0xCC3300},
      {"gain ruler", 1, 0x444444},           {"rise label", 0, 0x007700},           {"note", 0, 0xAA00AA},
      {"trend candle between", 2, 0xC8C800},
  };
  std::vector<std::set<QRgb>> colors;
  for (const Band& band : bands) colors.push_back(ColorsIn(image, band.top, band.bottom));
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.what);
    EXPECT_TRUE(Shows(colors[static_cast<size_t>(e.band)], e.color));
  }
  EXPECT_EQ(Quorvant::PricePaneReport::ForChart().Faults(), 0);
}
