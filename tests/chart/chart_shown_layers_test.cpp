// What the chart hands its price panes: the drawing lists of the period shown, only the
// kinds shown, and the same period's horizontal trendlines as tags on the candlestick and
// trend-candle scales. Whole paints onto a surface that records.
#include <QComboBox>
#include <set>

#include "chart_paint_fixture.h"
#include "drawing_items_fixture.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

namespace {

class ShownLayersTest : public PaintTest {
 protected:
  void SetUp() override {
    auto security = MakeSecurity(300);
    security->CalculateHeikinAshi();
    SetPanes({{"candlesticks", 0.4}, {"heikinashi", 0.3}, {"trendcandles", 0.3}});
    chart.resize(900, 700);
    Chart(security);
    chart.SetZoomDays(100000);
  }
  // The colours from lowest to highest that a paint drew in.
  static std::set<QRgb> ColorsBetween(const Quorvant::Graphics& g, QRgb lowest, QRgb highest) {
    std::set<QRgb> colors;
    for (const DrawOp& op : g.Recorded()) {
      const QRgb rgb = op.color.rgb() & 0xFFFFFF;
      if (rgb >= lowest && rgb <= highest) colors.insert(rgb);
    }
    return colors;
  }
};

TEST_F(ShownLayersTest, DrawingsOfTheShownPeriod) {
  chart.TrendLinesDaily() = {Line(1, 10, 2, 20, "000001")};
  chart.TrendLinesWeekly() = {Line(1, 10, 2, 20, "000002")};
  chart.TrendLinesMonthly() = {Line(1, 10, 2, 20, "000003")};
  chart.GainRulersDaily() = {Ruler(1, 10, 2, 20, "000001")};
  chart.GainRulersWeekly() = {Ruler(1, 10, 2, 20, "000002")};
  chart.GainRulersMonthly() = {Ruler(1, 10, 2, 20, "000003")};
  chart.NotesDaily() = {Note(1, 10, "n", "000001")};
  chart.NotesWeekly() = {Note(1, 10, "n", "000002")};
  chart.NotesMonthly() = {Note(1, 10, "n", "000003")};
  for (int row : {0, 1, 2, -1}) {
    SCOPED_TRACE(row);
    chart.comPeriod()->setCurrentIndex(row);
    const std::set<QRgb> colors = ColorsBetween(*Paint(900, 700), 1, 3);
    if (row < 0) {
      EXPECT_TRUE(colors.empty());
    } else {
      EXPECT_EQ(colors, (std::set<QRgb>{static_cast<QRgb>(row + 1)}));
    }
  }
}

TEST_F(ShownLayersTest, AHiddenKindIsNotDrawn) {
  chart.TrendLinesDaily() = {Line(1, 10, 2, 20, "000011")};
  chart.GainRulersDaily() = {Ruler(1, 10, 2, 20, "000012")};
  chart.NotesDaily() = {Note(1, 10, "a note", "000013")};
  struct Case {
    const char* name;
    bool trendlines, gainRulers, notes;
    std::set<QRgb> colors;
  };
  for (const Case& c : {Case{"all shown", true, true, true, {0x11, 0x12, 0x13}},
                        Case{"trendlines hidden", false, true, true, {0x12, 0x13}},
                        Case{"gain rulers hidden", true, false, true, {0x11, 0x13}},
                        Case{"notes hidden", true, true, false, {0x11, 0x12}},
                        Case{"none shown", false, false, false, {}}}) {
    SCOPED_TRACE(c.name);
    chart.SetTrendlinesVisible(c.trendlines);
    chart.SetGainRulersVisible(c.gainRulers);
    chart.SetNotesVisible(c.notes);
    const auto g = Paint(900, 700);
    size_t labels = 0, notes = 0;
    for (const DrawOp& op : OpsOf(*g, DrawOp::Text)) {
      labels += op.text == QStringLiteral("\u25B2100.0%");  // 10 to 20
      notes += op.text == QStringLiteral("a note");
    }
    EXPECT_EQ(ColorsBetween(*g, 0x11, 0x13), c.colors);
    // Each of the three price panes draws the ruler's label and the note.
    EXPECT_EQ(labels, c.gainRulers ? 3u : 0u);
    EXPECT_EQ(notes, c.notes ? 3u : 0u);
  }
}

TEST_F(ShownLayersTest, TagsFollowThePeriodAndTheTrendlineLayer) {
  const auto horizontal = [](double price, const char* color) { return Line(3, price, 9, price, color, true); };
  chart.TrendLinesDaily() = {horizontal(15, "ff0000")};
  chart.TrendLinesWeekly() = {horizontal(12, "00ff00"), horizontal(13, "0000ff")};
  struct Case {
    const char* name;
    int row;
    bool visible;
    size_t tags;  // on each of the candlestick and trend-candle scales; none on Heikin-Ashi
  };
  for (const Case& c : {Case{"daily", 0, true, 1}, Case{"weekly", 1, true, 2}, Case{"monthly", 2, true, 0},
                        Case{"hidden", 1, false, 0}}) {
    SCOPED_TRACE(c.name);
    chart.SetPeriodRow(c.row);
    chart.SetTrendlinesVisible(c.visible);
    const auto g = Paint(900, 700);
    EXPECT_EQ(OpsOf(*g, DrawOp::FillRoundRect).size(), 2 * c.tags);
  }
}

}  // namespace
