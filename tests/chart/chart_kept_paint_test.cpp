// What a paint keeps from the paints before it (the background, header and timeline, the
// runs of bars per pixel column, the panes' dense fills) never shows: after any change, a chart that painted
// before paints the picture a chart painting for the first time paints.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart_paint_fixture.h"

using namespace ChartTestSupport;

namespace {

Quorvant::SecurityPtr Walk(size_t bars) { return WalkingSecurity(bars, 11, QDate(2019, 12, 2)); }

struct Canvas {
  int width = 800, height = 600;
  double ratio = 1;
};

QImage Render(QuorvantChart& chart, const Canvas& c) {
  QImage image(static_cast<int>(std::ceil(c.width * c.ratio)), static_cast<int>(std::ceil(c.height * c.ratio)),
               QImage::Format_RGB32);
  image.fill(0xFFFF00FFu);
  image.setDevicePixelRatio(c.ratio);
  QPainter painter(&image);
  Quorvant::Graphics g(&painter, c.width, c.height);
  chart.canChart_Paint(chart.canChart(), g, {});
  return image;
}

class KeptPaintTest : public ChartTest {
 protected:
  void SetUp() override { Platform::Clock::SetFixed(QDateTime(QDate(2022, 6, 1), QTime(12, 0))); }
};

TEST_F(KeptPaintTest, EveryChangeAfterAPaintPaintsWhatAFreshChartPaints) {
  // Each change is made to the chart (its security and canvas); the canvas starts as `Canvas{}`.
  struct Change {
    const char* name;
    std::function<void(QuorvantChart&, Quorvant::Security&, Canvas&)> make;
  };
  const std::vector<Change> changes = {
      {"zoom in", [](QuorvantChart& c, Quorvant::Security&, Canvas&) { c.SetZoomDays(60); }},
      {"zoom to the whole series", [](QuorvantChart& c, Quorvant::Security&, Canvas&) { c.SetZoomDays(3000); }},
      {"scroll by a bar", [](QuorvantChart& c, Quorvant::Security&, Canvas&) {
         c.scrollDays()->setValue(c.scrollDays()->value() - 1);
       }},
      {"scroll by many bars", [](QuorvantChart& c, Quorvant::Security&, Canvas&) {
         c.scrollDays()->setValue(c.scrollDays()->value() - 97);
       }},
      {"narrower canvas", [](QuorvantChart&, Quorvant::Security&, Canvas& v) { v.width = 640; }},
      {"lower canvas", [](QuorvantChart&, Quorvant::Security&, Canvas& v) { v.height = 500; }},
      {"device pixel ratio 2", [](QuorvantChart&, Quorvant::Security&, Canvas& v) { v.ratio = 2; }},
      {"device pixel ratio 1.25", [](QuorvantChart&, Quorvant::Security&, Canvas& v) { v.ratio = 1.25; }},
      {"title", [](QuorvantChart&, Quorvant::Security& s, Canvas&) { s.Title = "Another title"; }},
      {"day move", [](QuorvantChart&, Quorvant::Security& s, Canvas&) { s.DayMove = -3.25; }},
      {"a new bar", [](QuorvantChart& c, Quorvant::Security& s, Canvas&) {
         s.AddDayRecord(20221230, 50, 55, 45, 52, 4000);
         s.CalculateHeikinAshi();
         s.CalculateRQC();
         c.SetSecurity(nullptr);
         c.SetSecurity(std::make_shared<Quorvant::Security>(s));
       }},
      {"prices and volumes changed in place", [](QuorvantChart& c, Quorvant::Security& s, Canvas&) {
         for (size_t i = s.Close.size() - 300; i < s.Close.size(); i += 7) {
           s.Close[i] = s.Open[i] = (s.High[i] + s.Low[i]) / 2;
           s.High[i] += 2;
           s.Volume[i] *= 3;
         }
         s.CalculateHeikinAshi();
         s.CalculateRQC();
         c.SetSecurity(nullptr);
         c.SetSecurity(std::make_shared<Quorvant::Security>(s));
       }},
  };
  // From wide bars drawn each paint, bars a few pixels wide, and many bars to a pixel column.
  for (const int64_t zoom : {30, 400, 3000}) {
    for (const Change& change : changes) {
      SCOPED_TRACE(change.name);
      SCOPED_TRACE(zoom);
      const auto setUp = [zoom](QuorvantChart& c, const Quorvant::SecurityPtr& s) {
        c.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
        c.SetSecurity(nullptr);
        c.SetSecurity(s);
        c.SetZoomDays(zoom);
      };
      Quorvant::SecurityPtr kept = Walk(1200), fresh = Walk(1200);
      QuorvantChart painted, first;
      Canvas keptCanvas, freshCanvas;
      setUp(painted, kept);
      // Twice, so that what the first paint showed is kept.
      Render(painted, keptCanvas);
      Render(painted, keptCanvas);
      change.make(painted, *kept, keptCanvas);
      setUp(first, fresh);
      change.make(first, *fresh, freshCanvas);
      const QImage expected = Render(first, freshCanvas);
      // The paint after the change, the one that keeps what it shows, and one from what is kept.
      for (int paint = 1; paint <= 3; ++paint) {
        SCOPED_TRACE(testing::Message() << "paint " << paint << " after the change");
        const QImage image = Render(painted, keptCanvas);
        ASSERT_EQ(image.size(), expected.size());
        EXPECT_TRUE(image == expected);
      }
    }
  }
}

// A view seen for the first time lays its background and the timeline's grid as rows of
// their pixels where it can: it paints what the same view paints next from its kept
// backdrop, which the painter drew, at ratios 1, 1.25, 1.5 and 2, from wide bars to many
// bars a pixel column, on canvases whose device pixels are whole or not.
TEST_F(KeptPaintTest, ANewViewPaintsWhatItsKeptBackdropShows) {
  for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
    for (const int64_t zoom : {10, 150, 1100}) {
      for (const int width : {800, 801}) {
        SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", zoom " << zoom << ", width " << width);
        QuorvantChart chart;
        chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
        chart.SetSecurity(Walk(1200));
        chart.SetZoomDays(zoom);
        const Canvas canvas{width, 600, ratio};
        for (int scroll = 0; scroll < 2; ++scroll) {
          chart.scrollDays()->setValue(chart.scrollDays()->value() - 1);
          const QImage first = Render(chart, canvas);
          EXPECT_TRUE(Render(chart, canvas) == first);
        }
      }
    }
  }
}

}  // namespace
