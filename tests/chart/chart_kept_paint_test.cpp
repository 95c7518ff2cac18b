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

// The panes picture reaches the canvas pane by pane while the panes are painted, with
// the backdrop's rows laid as the paint reaches them: whatever a pane draws beyond its
// band (labels of a pane a few rows high, panes of every kind, the whole series), the
// canvas shows what it shows when the whole picture is laid at the end, which a canvas
// that also records gets, for a new view, the paint that keeps it and one from the kept.
TEST_F(KeptPaintTest, PaintingAlongTheCanvasShowsTheWholePicture) {
  struct Layout {
    const char* name;
    std::vector<std::pair<const char*, double>> panes;
  };
  const std::vector<Layout> layouts = {
      {"default", {}},
      {"panes a few rows high between tall ones",
       {{"candlesticks", 0.4}, {"volume", 0.01}, {"rsi", 0.005}, {"macd", 0.3}, {"stochastic", 0.002},
        {"heikinashi", 0.28}}},
      {"every kind",
       {{"candlesticks", 0.1}, {"derosc", 0.07}, {"rudiruzirir", 0.07}, {"rqc1", 0.07}, {"rqc2", 0.07},
        {"rqoscillator", 0.07}, {"heikinashi", 0.1}, {"trendcandles", 0.07}, {"macd", 0.07}, {"rmi", 0.07},
        {"rsi", 0.07}, {"stochastic", 0.07}, {"trendfactor", 0.05}, {"volume", 0.05}}},
      {"one pane over the whole height", {{"candlesticks", 1}}},
      {"panes beyond the canvas", {{"candlesticks", 0.8}, {"volume", 0.6}, {"rsi", 0.3}}},
  };
  for (const double ratio : {1.0, 1.5, 2.0}) {
    for (const int64_t zoom : {40, 1100}) {
      for (const Layout& layout : layouts) {
        SCOPED_TRACE(testing::Message() << layout.name << ", ratio " << ratio << ", zoom " << zoom);
        const auto setUp = [&](QuorvantChart& chart) {
          Quorvant::ChartItemListPtr items = Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate());
          if (!layout.panes.empty()) {
            items->clear();
            for (const auto& [kind, share] : layout.panes)
              items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{kind, share}));
          }
          chart.SetChartItems(items);
          chart.SetSecurity(Walk(1200));
          chart.SetZoomDays(zoom);
        };
        QuorvantChart along, whole;
        setUp(along);
        setUp(whole);
        const Canvas canvas{800, 600, ratio};
        for (int paint = 1; paint <= 3; ++paint) {
          SCOPED_TRACE(testing::Message() << "paint " << paint);
          QImage expected(static_cast<int>(std::ceil(800 * ratio)), static_cast<int>(std::ceil(600 * ratio)),
                          QImage::Format_RGB32);
          expected.fill(0xFFFF00FFu);
          expected.setDevicePixelRatio(ratio);
          {
            QPainter painter(&expected);
            Quorvant::Graphics g(&painter, 800, 600);
            g.StartRecording();
            whole.canChart_Paint(whole.canChart(), g, {});
          }
          EXPECT_TRUE(Render(along, canvas) == expected);
        }
      }
    }
  }
}

// Many drawings on the bars shown of a 1,200-bar chart zoomed to 150: trendlines and gain
// rulers crossing each other in three colours, and notes over them.
void AddDrawings(QuorvantChart& chart, const Quorvant::Security& s) {
  const double low = s.Low.back() * 0.9, span = s.High.back() * 0.2;
  const char* colours[] = {"0000FF", "CC0000", "008000"};
  for (int i = 0; i < 200; ++i) {
    auto line = std::make_shared<Quorvant::TrendlineItem>();
    line->Start = {1060 + i % 120, low + span * (i % 13) / 13};
    line->End = {1061 + i % 120 + i % 7, low + span * (i % 11) / 11};
    line->Color = colours[i % 3];
    line->LineWidth = 1 + i % 3;
    chart.TrendLinesDaily().push_back(line);
  }
  for (int i = 0; i < 100; ++i) {
    auto ruler = std::make_shared<Quorvant::GainRulerItem>();
    ruler->Start = {1055 + i % 130, low + span * (i % 5) / 5};
    ruler->End = {1060 + i % 130, low + span * (i % 9) / 9};
    ruler->Color = colours[(i + 1) % 3];
    chart.GainRulersDaily().push_back(ruler);
  }
  for (int i = 0; i < 20; ++i) {
    auto note = std::make_shared<Quorvant::NoteItem>();
    note->Pos = {1055 + i * 7, low + span * (i % 4) / 4};
    note->Text = QStringLiteral("Note %1\nsecond line").arg(i);
    note->Color = colours[i % 3];
    chart.NotesDaily().push_back(note);
  }
}

TEST_F(KeptPaintTest, ManyDrawingsPaintWhatAFreshChartPaints) {
  // What many drawings did to the pane is laid on a repaint where they and what lies under
  // them are unchanged; after any change the chart paints what a fresh chart paints.
  struct Change {
    const char* name;
    std::function<void(QuorvantChart&, Canvas&)> make;
  };
  const std::vector<Change> changes = {
      {"nothing", [](QuorvantChart&, Canvas&) {}},
      {"a trendline moved", [](QuorvantChart& c, Canvas&) { c.TrendLinesDaily()[150]->End.y += 3; }},
      {"a colour changed", [](QuorvantChart& c, Canvas&) { c.TrendLinesDaily()[7]->Color = "FF00FF"; }},
      {"a line width changed", [](QuorvantChart& c, Canvas&) { c.TrendLinesDaily()[0]->LineWidth = 9; }},
      {"a ruler removed",
       [](QuorvantChart& c, Canvas&) { c.GainRulersDaily().erase(c.GainRulersDaily().begin() + 3); }},
      {"a note's text changed", [](QuorvantChart& c, Canvas&) { c.NotesDaily()[5]->Text = "changed"; }},
      {"an empty slot", [](QuorvantChart& c, Canvas&) { c.NotesDaily()[2] = nullptr; }},
      {"scroll by a bar", [](QuorvantChart& c, Canvas&) { c.scrollDays()->setValue(c.scrollDays()->value() - 1); }},
      {"device pixel ratio 2", [](QuorvantChart&, Canvas& v) { v.ratio = 2; }},
      {"prices changed under", [](QuorvantChart& c, Canvas&) {
         auto s = std::make_shared<Quorvant::Security>(*c.View().period);
         for (size_t i = s->Close.size() - 100; i < s->Close.size(); i += 5) s->High[i] *= 1.01;
         s->CalculateHeikinAshi();
         s->CalculateRQC();
         const Quorvant::TrendlineList lines = c.TrendLinesDaily();
         const Quorvant::GainRulerList rulers = c.GainRulersDaily();
         const Quorvant::NoteList notes = c.NotesDaily();
         c.SetSecurity(s);
         c.TrendLinesDaily() = lines;
         c.GainRulersDaily() = rulers;
         c.NotesDaily() = notes;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const auto setUp = [](QuorvantChart& c) {
      c.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
      c.SetSecurity(Walk(1200));
      c.SetZoomDays(150);
      AddDrawings(c, *c.View().period);
    };
    QuorvantChart painted, first;
    Canvas keptCanvas, freshCanvas;
    setUp(painted);
    Render(painted, keptCanvas);
    Render(painted, keptCanvas);
    change.make(painted, keptCanvas);
    setUp(first);
    change.make(first, freshCanvas);
    const QImage expected = Render(first, freshCanvas);
    for (int paint = 1; paint <= 3; ++paint) {
      SCOPED_TRACE(testing::Message() << "paint " << paint << " after the change");
      const int64_t made = painted.View().columns->FillsMade();
      EXPECT_TRUE(Render(painted, keptCanvas) == expected);
      // With nothing changed, everything is laid from what was kept.
      if (std::string(change.name) == "nothing") {
        EXPECT_EQ(painted.View().columns->FillsMade(), made);
      }
    }
  }
}

}  // namespace
