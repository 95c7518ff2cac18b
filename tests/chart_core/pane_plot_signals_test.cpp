// The signal arrows: the frame all generators share, the rules of each generator and, through
// the paint's price-pane overlay, the choice of generator by "signalgenerator".
#include <algorithm>
#include <cmath>

#include "platform/pictures.h"
#include "chart_core/chart_layout.h"
#include "pane_plot_fixture.h"
#include "core/series_test_support.h"

namespace ChartTestSupport {
namespace {

using Quorvant::PicturePtr;

// Price frame of every test: rows 100 (price 20) to 300 (price 10), 20 rows per unit;
// every bar's high 15 lies on row 200 and its low 12 on row 260.
constexpr int64_t kTop = 100, kBottom = 300;
constexpr double kLowest = 10, kHighest = 20;

struct Arrow {
  int64_t bar;
  bool buy;
};

class PlotSignalsTest : public ChartPlotTest {
 protected:
  Series highs = Series(40, 15);
  Series lows = Series(40, 12);

  // Where an arrow of bar stands with the view starting at start and slots 10 wide.
  static QRectF Place(const Arrow& a, const PicturePtr& picture, int64_t start = 0) {
    const double centre = static_cast<double>(a.bar - start) * 10 + 5;
    const double y = a.buy ? 260 : 200 - picture->height();
    return QRectF(centre - picture->width() / 2.0, y, picture->width(), picture->height());
  }
  static void ExpectArrows(const Graphics& g, const std::vector<Arrow>& arrows, const PicturePtr& buy,
                           const PicturePtr& sell, int64_t start = 0) {
    const auto pictures = OpsOf(g, DrawOp::Picture);
    ASSERT_EQ(pictures.size(), arrows.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
      SCOPED_TRACE(arrows[i].bar);
      EXPECT_EQ(pictures[i].rect, Place(arrows[i], arrows[i].buy ? buy : sell, start));
    }
  }
  // A random walk of 10,000 bars and a line crossing its average of 0 every few bars.
  struct CrossingWalk {
    TestSupport::Bars walk = TestSupport::RandomWalk(10000, 5);
    Series line = Series(walk.low.size());
    Series average = Series(walk.low.size(), 0);
    double lowest = *std::min_element(walk.low.begin(), walk.low.end());
    double highest = *std::max_element(walk.high.begin(), walk.high.end());
    CrossingWalk() {
      for (size_t i = 0; i < line.size(); ++i)
        line[i] = std::sin(0.9 * static_cast<double>(i)) + 0.6 * std::sin(2.9 * static_cast<double>(i));
    }
  };
  // A trough at bar 4 below the buy level 25, a peak at bar 8 above the sell level 55.
  static Series Cyclic() { return {50, 50, 50, 45, 20, 30, 40, 50, 60, 50}; }
};

TEST_F(PlotSignalsTest, CyclicTurnsAreMarkedOnTheBarThatConfirmsThem) {
  struct Case {
    const char* name;
    int64_t start;
    Series signal;
    double buyLevel, sellLevel;
    std::vector<Arrow> arrows;
  };
  Series flat = Cyclic();
  flat[3] = 20;
  Series missing = Cyclic();
  missing[3] = NoValue;
  const std::vector<Case> cases = {
      {"turns", 0, Cyclic(), 25, 55, {{5, true}, {9, false}}},
      {"trough before the view", 5, Cyclic(), 25, 55, {{5, true}, {9, false}}},
      {"trough on the buy level, peak on the sell level", 0, Cyclic(), 20, 60, {}},
      {"flat trough", 0, flat, 25, 55, {{9, false}}},
      {"missing value", 0, missing, 25, 55, {{9, false}}},
      {"trough at bar 1", 0, {40, 20, 30, 30, 30, 30, 30, 30, 30, 30}, 25, 55, {{2, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View(c.start, 9, 10, 400);
    Graphics g(600, 400);
    Run(Plots::plotSignals, g, kTop, kBottom, 0, kLowest, kHighest, c.signal, Series(10, c.buyLevel),
        Series(10, c.sellLevel), highs, lows, int64_t{1});
    ExpectArrows(g, c.arrows, Quorvant::imgBuyArrow(), Quorvant::imgSellArrow(), c.start);
  }
}

TEST_F(PlotSignalsTest, StyleTwoDrawsTheSecondPicturesAndAnyOtherStyleTheFirst) {
  struct Case {
    int64_t style;
    PicturePtr buy;
  };
  for (const Case& c : {Case{2, Quorvant::imgBuyArrow2()}, Case{0, Quorvant::imgBuyArrow()},
                        Case{3, Quorvant::imgBuyArrow()}}) {
    SCOPED_TRACE(c.style);
    const QRectF at = Place({5, true}, c.buy);
    const QImage image = Render(600, 400, [&](Graphics& g) {
      Run(Plots::plotSignals, g, kTop, kBottom, 0, kLowest, kHighest, Cyclic(), Series(10, 25), Series(10, 100),
          highs, lows, c.style);
    });
    const QImage drawn = image.copy(at.toRect());
    QImage expected(c.buy->size(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    QPainter(&expected).drawImage(0, 0, *c.buy);
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
  }
}

TEST_F(PlotSignalsTest, AnEmptyPriceRangeDrawsNoArrows) {
  Graphics g(600, 400);
  Run(Plots::plotSignals, g, kTop, kBottom, 0, 15.0, 15.0, Cyclic(), Series(10, 25), Series(10, 55), highs, lows,
      int64_t{1});
  EXPECT_TRUE(g.Recorded().empty());
}

TEST_F(PlotSignalsTest, MACDCrossesItsAverage) {
  struct Case {
    const char* name;
    Series line;
    std::vector<Arrow> arrows;
  };
  // The average is 0 throughout.
  const std::vector<Case> cases = {
      {"cross up and down", {-1, -1, -1, 1, 1, -1, -1, -1, -1, -1}, {{3, true}, {5, false}}},
      {"touch then above", {-1, -1, 0, 1, 1, 1, 1, 1, 1, 1}, {{3, true}}},
      {"equal at the bar", {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graphics g(600, 400);
    Run(Plots::plotMACDSignals, g, kTop, kBottom, 0, kLowest, kHighest, c.line, Series(10, 0), highs, lows);
    ExpectArrows(g, c.arrows, Quorvant::imgBuyArrow4(), Quorvant::imgSellArrow4());
  }
  // Missing values take part as numbers.
  Graphics g(600, 400);
  Series line(10, NoValue), average(10, NoValue);
  line[3] = 5;
  average[3] = 1;
  Run(Plots::plotMACDSignals, g, kTop, kBottom, 0, kLowest, kHighest, line, average, highs, lows);
  EXPECT_EQ(OpsOf(g, DrawOp::Picture).size(), 1u);  // up at 3; equal missing values at 4 are no cross
}

TEST_F(PlotSignalsTest, PowerSignalsNeedAnExtremeCyclicValueInTheLastFourBars) {
  struct Case {
    const char* name;
    size_t cyclicBar;
    double rqc, rqc2;
    std::vector<Arrow> arrows;
  };
  // The Rudiruzirir crosses up at bar 6 and down at bar 8; one cyclic value is set per case.
  const std::vector<Case> cases = {
      {"16 allows the buy", 3, 16, 50, {{6, true}}},
      {"0 in the second series allows the buy", 4, 50, 0, {{6, true}}},
      {"below 0 does not", 3, -1, 50, {}},
      {"four bars back is too far", 2, 10, 50, {}},
      {"88 allows the sell", 8, 50, 88, {{8, false}}},
      {"87.9 does not", 8, 87.9, 50, {}},
  };
  Series line = {0, 0, 0, 0, 0, 0, 2, 2, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Series rqc(10, 50), rqc2(10, 50);
    rqc[c.cyclicBar] = c.rqc;
    rqc2[c.cyclicBar] = c.rqc2;
    Graphics g(600, 400);
    Run(Plots::plotPowerSignals, g, kTop, kBottom, 0, kLowest, kHighest, rqc, rqc2, line, Series(10, 1), highs,
        lows);
    ExpectArrows(g, c.arrows, Quorvant::imgBuyArrow3(), Quorvant::imgSellArrow3());
  }
}

TEST_F(PlotSignalsTest, PowerSignalsWindowNeverReachesBarZero) {
  Series line = {0, 0, 2, 2, 2, 2, 2, 2, 2, 2};  // crosses up at bar 2
  for (const auto& [bar, arrows] : {std::pair<size_t, size_t>{0, 0}, {1, 1}}) {
    Series rqc(10, 50);
    rqc[bar] = 10;
    Graphics g(600, 400);
    Run(Plots::plotPowerSignals, g, kTop, kBottom, 0, kLowest, kHighest, rqc, Series(10, 50), line, Series(10, 1),
        highs, lows);
    EXPECT_EQ(OpsOf(g, DrawOp::Picture).size(), arrows) << "extreme at bar " << bar;
  }
}

TEST_F(PlotSignalsTest, PowerSignalsTwoNeedTheCrossAtTheEndOfAnExtreme) {
  struct Case {
    const char* name;
    bool buy;
    size_t bar;
    double value;  // the line's value at bar
    double lowAt10;
    std::vector<Arrow> arrows;
  };
  const std::vector<Case> cases = {
      {"buy", true, 25, 50, 12, {{35, true}}},
      {"24-bar low of exactly 100", true, 25, 100, 12, {}},
      {"lower within 30 bars", true, 8, 40, 12, {}},
      {"price not at its 80-bar low", true, 25, 50, 11, {}},
      {"sell", false, 25, 350, 12, {{35, false}}},
      {"24-bar high of exactly 300", false, 25, 300, 12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Buy: the line at 150 under an average of 200 crosses an average of 100 at bar 35.
    // Sell: the line at 250 over an average of 200 crosses an average of 300 there.
    Series line(37, c.buy ? 150 : 250), average(37, 200);
    average[35] = c.buy ? 100 : 300;
    line[c.bar] = c.value;
    if (c.buy && c.bar == 8) line[25] = 50;
    Series lowSeries = lows;
    lowSeries[10] = c.lowAt10;
    View(30, 36, 10, 400);
    Graphics g(600, 400);
    Run(Plots::plotPowerSignals2, g, kTop, kBottom, 0, kLowest, kHighest, line, average, highs, lowSeries);
    ExpectArrows(g, c.arrows, Quorvant::imgBuyArrow5(), Quorvant::imgSellArrow5(), 30);
  }
}

// Crossings on a random walk of 10,000 bars, from 16 down to 0.15 pixels a bar: every
// arrow stands where its bar puts it, also where arrows of one kind lie on each other in
// one pixel column, and the canvas shows the pixels of every picture laid down one by one.
TEST_F(PlotSignalsTest, ArrowsStandWhereTheirBarsPutThemAtEveryZoom) {
  const CrossingWalk crossing;
  const TestSupport::Bars& walk = crossing.walk;
  const size_t count = walk.low.size();
  const Series &line = crossing.line, &average = crossing.average;
  const double lowest = crossing.lowest, highest = crossing.highest;
  const PicturePtr buy = Quorvant::imgBuyArrow4(), sell = Quorvant::imgSellArrow4();
  struct Placed {
    const QImage* picture;
    double centre;
    QRectF rect;
  };
  for (double dayWidth : {16.0, 3.5, 1.0, 0.5, 0.15}) {
    SCOPED_TRACE(dayWidth);
    const auto visible = std::min<int64_t>(static_cast<int64_t>(count), static_cast<int64_t>(1500 / dayWidth));
    const int64_t start = static_cast<int64_t>(count) - visible;
    View(start, static_cast<int64_t>(count) - 1, dayWidth, 1520);
    // Bar by bar, as the frame places each arrow.
    const double scale = static_cast<double>(kBottom - kTop) / (highest - lowest);
    std::vector<Placed> every;
    for (int64_t bar = std::max<int64_t>(start, 2); bar < static_cast<int64_t>(count); ++bar) {
      const auto i = static_cast<size_t>(bar);
      const bool up = line[i] > average[i] && line[i - 1] <= average[i - 1];
      const bool down = line[i] < average[i] && line[i - 1] >= average[i - 1];
      if (!up && !down) continue;
      const QImage& picture = up ? *buy : *sell;
      const double centre = std::trunc(static_cast<double>(bar - start) * dayWidth + (dayWidth - 2) / 2 + 1);
      const double y = up ? std::trunc(static_cast<double>(kBottom) - (walk.low[i] - lowest) * scale)
                          : std::trunc(static_cast<double>(kBottom) - (walk.high[i] - lowest) * scale - picture.height());
      every.push_back({&picture, centre, QRectF(centre - picture.width() / 2.0, y, picture.width(), picture.height())});
    }
    std::vector<QRectF> expected;
    size_t stacked = 0;
    for (size_t k = 0; k < every.size(); ++k) {
      expected.push_back(every[k].rect);
      for (size_t j = k; j-- > 0 && every[j].centre == every[k].centre;)
        stacked += every[j].picture == every[k].picture && every[j].rect == every[k].rect;
    }
    // Two crossings up need a crossing down between them: only a column of several bars
    // holds two arrows of one kind on each other.
    if (dayWidth < 0.2) {
      EXPECT_GT(stacked, 0u) << "some arrows lie on each other";
    }
    Graphics g(1600, 400);
    Run(Plots::plotMACDSignals, g, kTop, kBottom, 0, lowest, highest, line, average, walk.high, walk.low);
    std::vector<QRectF> drawn;
    for (const DrawOp& op : OpsOf(g, DrawOp::Picture)) drawn.push_back(op.rect);
    EXPECT_EQ(drawn, expected);
    // On the chart's opaque canvas, over a pattern.
    const auto canvas = [] {
      QImage image(1600, 400, QImage::Format_RGB32);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, static_cast<uint32_t>(x * 2654435761u ^ y * 97u));
      return image;
    };
    QImage painted = canvas(), reference = canvas();
    {
      QPainter painter(&painted);
      Graphics surface(&painter, painted.width(), painted.height());
      Run(Plots::plotMACDSignals, surface, kTop, kBottom, 0, lowest, highest, line, average, walk.high, walk.low);
      QPainter byHand(&reference);
      for (const Placed& p : every) byHand.drawImage(p.rect.topLeft(), *p.picture);
    }
    int differing = 0;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) differing += painted.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// A view paints its arrows again and again, as from the second paint it keeps them with the
// pixels they were drawn over: every paint shows the pixels of the pictures laid one by one,
// also over other pixels than before and back, at ratios 1 and 2, with many arrows on each
// other in a column and a few wide apart.
TEST_F(PlotSignalsTest, KeptArrowsShowThePixelsOfTheArrowsDrawn) {
  const CrossingWalk crossing;
  const TestSupport::Bars& walk = crossing.walk;
  const size_t count = walk.low.size();
  const Series &line = crossing.line, &average = crossing.average;
  const double lowest = crossing.lowest, highest = crossing.highest;
  const auto canvas = [](double ratio, uint32_t seed) {
    QImage image(static_cast<int>(1600 * ratio), static_cast<int>(400 * ratio), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2654435761u ^ y * seed));
    image.setDevicePixelRatio(ratio);
    return image;
  };
  for (const double ratio : {1.0, 2.0}) {
    for (const double dayWidth : {0.15, 6.0}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << dayWidth << " pixels a bar");
      const auto visible = std::min<int64_t>(static_cast<int64_t>(count), static_cast<int64_t>(1500 / dayWidth));
      View(static_cast<int64_t>(count) - visible, static_cast<int64_t>(count) - 1, dayWidth, 1520);
      const auto paint = [&](QImage image, bool byView) {
        QPainter painter(&image);
        Graphics g(&painter, 1600, 400);
        if (byView) {
          Run(Plots::plotMACDSignals, g, kTop, kBottom, 0, lowest, highest, line, average, walk.high, walk.low);
        } else {
          // A fresh view, which keeps nothing yet: each picture laid as it comes.
          Quorvant::ChartView fresh = view;
          fresh.columns = std::make_shared<Quorvant::PanePaint::PixelColumns>();
          Plots::plotMACDSignals(g, fresh, kTop, kBottom, 0, lowest, highest, line, average, walk.high, walk.low);
        }
        painter.end();
        return image;
      };
      for (const uint32_t seed : {97u, 97u, 97u, 40503u, 40503u, 40503u, 97u}) {
        SCOPED_TRACE(seed);
        const QImage under = canvas(ratio, seed);
        const QImage expected = paint(under, false);
        ASSERT_FALSE(expected == under);
        EXPECT_TRUE(paint(under, true) == expected);
      }
    }
  }
}

TEST_F(PlotSignalsTest, TheSettingChoosesTheGenerator) {
  auto security = std::make_shared<Quorvant::Security>();
  security->High = Series(10, 15);
  security->Low = Series(10, 12);
  security->RQC = Cyclic();                                // turns at 5 (buy) and 9 (sell)
  security->MACD = {-1, -1, -1, 1, 1, 1, 1, 1, 1, 1};       // crosses up at 3
  security->MACDMA = Series(10, 0);
  security->FR = {0, 0, 0, 0, 0, 0, 0, 2, 2, 2};           // crosses up at 7
  security->FRMA = Series(10, 1);
  security->RQC2 = Series(10, 10);
  view.period = security;
  auto stack = std::make_shared<Quorvant::DoubleSequenceStack>();
  for (int i = 0; i < 4; ++i) stack->Sequence.push_back(std::make_shared<Series>(10, 12));
  stack->Sequence.push_back(std::make_shared<Series>(10, 25));  // buy level
  stack->Sequence.push_back(std::make_shared<Series>(10, 55));  // sell level
  view.layout = std::make_shared<Quorvant::ChartLayout>();
  view.layout->AddChartData("candlesticks", stack);

  struct Case {
    const char* generator;  // nullptr: the key absent
    std::vector<Arrow> arrows;
    PicturePtr buy, sell;
  };
  const std::vector<Case> cases = {
      {nullptr, {{5, true}, {9, false}}, Quorvant::imgBuyArrow(), Quorvant::imgSellArrow()},
      {"rqc1", {{5, true}, {9, false}}, Quorvant::imgBuyArrow(), Quorvant::imgSellArrow()},
      {"RQC2", {{5, true}, {9, false}}, Quorvant::imgBuyArrow2(), Quorvant::imgSellArrow2()},
      {"macd", {{3, true}}, Quorvant::imgBuyArrow4(), Quorvant::imgSellArrow4()},
      {"powersignals", {{7, true}}, Quorvant::imgBuyArrow3(), Quorvant::imgSellArrow3()},
      {"powersignals2", {}, Quorvant::imgBuyArrow5(), Quorvant::imgSellArrow5()},
      {"none", {}, nullptr, nullptr},
      {"anything", {}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generator ? c.generator : "absent");
    if (c.generator)
      Platform::Settings::Get().Set("signalgenerator", c.generator);
    else
      Platform::Settings::Get().Remove("signalgenerator");
    Graphics g(600, 400);
    Run(Plots::PaintPriceOverlays, g, size_t{0}, kTop, kBottom, int64_t{0}, kLowest, kHighest, int64_t{4});
    ExpectArrows(g, c.arrows, c.buy, c.sell);
  }
}

}  // namespace
}  // namespace ChartTestSupport
