// The chart painted at device pixel ratios other than one lies where it lies at one:
// along sample rows and columns every run of one colour (candles, wicks, bars, lines,
// fills, bands, the heat strip) starts and ends where it does at ratio one, a one-pixel
// line (wicks, dividers, the crosshair) is one or two device pixels wide, and no device
// pixel is left unpainted. Texts and small pictures are left out: their pixels depend
// on the font's and the picture's own scaling.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chart_paint_fixture.h"
#include "core/series_test_support.h"

using namespace ChartTestSupport;
using Quorvant::DrawOp;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr QRgb kUnpainted = 0xFFFF00FFu;

struct ColorRun {
  int start, end;  // end not included
  QRgb color;
};

// The runs of one colour along row or column index.
std::vector<ColorRun> RunsAlong(const QImage& image, bool row, int index) {
  std::vector<ColorRun> runs;
  const int length = row ? image.width() : image.height();
  for (int i = 0; i < length; ++i) {
    const QRgb c = row ? image.pixel(i, index) : image.pixel(index, i);
    if (runs.empty() || runs.back().color != c) {
      runs.push_back({i, i + 1, c});
    } else {
      runs.back().end = i + 1;
    }
  }
  return runs;
}

class RatioPaintTest : public PaintTest {
 protected:
  void SetUp() override {
    QDate day;
    const Quorvant::SecurityPtr security = WalkingSecurity(400, 5, QDate(2020, 1, 6), &day);
    chart.SetChartItems(Quorvant::CopyChartItems(*Quorvant::App::Get().DefaultTemplate()));
    // Today is the last bar's day, so no stale-data badge covers the panes.
    Platform::Clock::SetFixed(QDateTime(day.addDays(-1), QTime(12, 0)));
    Chart(security);
    ASSERT_TRUE(chart.DataUpToDate());
  }

  QImage Render(double ratio) {
    QImage image(static_cast<int>(std::ceil(kWidth * ratio)), static_cast<int>(std::ceil(kHeight * ratio)),
                 QImage::Format_RGB32);
    image.fill(kUnpainted);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    Quorvant::Graphics g(&painter, kWidth, kHeight);
    chart.canChart_Paint(chart.canChart(), g, {});
    return image;
  }

  // The canvas pixels of texts, small pictures, slanted lines (whose steps the pen's
  // stroke decides), and fills a pixel thin or less and outlines two pixels thin or less
  // (whose pixels the painter's rounding decides at one device pixel a pixel: a flat
  // candle's body), from a paint that records.
  std::vector<std::vector<bool>> Masked() {
    std::vector<std::vector<bool>> masked(kHeight, std::vector<bool>(kWidth, false));
    const auto g = Paint(kWidth, kHeight);
    for (const DrawOp& op : g->Recorded()) {
      const bool text = op.kind == DrawOp::Text;
      const bool small = op.kind == DrawOp::Picture && op.rect.width() < 100;
      const bool thin = (op.kind == DrawOp::FillRect && (std::fabs(op.rect.width()) <= 1 || std::fabs(op.rect.height()) <= 1)) ||
                        (op.kind == DrawOp::Rect && (std::fabs(op.rect.width()) <= 2 || std::fabs(op.rect.height()) <= 2));
      const bool slanted = op.kind == DrawOp::Line && op.rect.width() != 0 && op.rect.height() != 0;
      if (!text && !small && !thin && !slanted) continue;
      // A text of several lines records its first line's height.
      QRectF area = op.rect.normalized();
      if (text) area.setHeight(area.height() * static_cast<double>(op.text.count(QLatin1Char('\n')) + 1));
      const QRect r = area.adjusted(-3, -3, 3, 3).toAlignedRect().intersected(QRect(0, 0, kWidth, kHeight));
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) masked[y][x] = true;
    }
    return masked;
  }

  // Every run two pixels long or more along sampled rows and columns of one, clear of the
  // masked pixels, has its counterpart at ratio: each end within half a pixel and half a
  // device pixel of its place (the rounding of both). Each one-pixel line across or along
  // the canvas, where one shows it alone, is one or two device pixels wide at ratio and
  // lies within a device pixel of its pixel. No device pixel is left unpainted.
  void ExpectSameGeometry(const QImage& one, const QImage& scaled, double ratio) {
    const auto masked = Masked();
    const double reach = 0.5 * ratio + 0.5 + 1e-9;
    int compared = 0, missing = 0;
    std::vector<std::string> firstMissing;
    for (bool row : {true, false}) {
      const int lines = row ? kHeight : kWidth;
      for (int line = 1; line < lines; line += 5) {
        // Every device line across the pixel line: at ratio the pixel's parts may show
        // neighbours of finer pictures (the heat strip's cells).
        std::vector<std::vector<ColorRun>> scaledRuns;
        for (int d = static_cast<int>(std::floor(line * ratio)); d < static_cast<int>(std::ceil((line + 1) * ratio)); ++d)
          scaledRuns.push_back(RunsAlong(scaled, row, d));
        const std::vector<ColorRun> oneRuns = RunsAlong(one, row, line);
        for (size_t k = 0; k < oneRuns.size(); ++k) {
          const ColorRun& run = oneRuns[k];
          if (run.end - run.start < 2) continue;
          bool clear = true;
          for (int i = std::max(0, run.start - 1); i < std::min(row ? kWidth : kHeight, run.end + 1) && clear; ++i)
            clear = !(row ? masked[line][i] : masked[i][line]);
          if (!clear) continue;
          // A one-pixel neighbour at ratio one may be a sliver of the painter's rounding
          // there (a fill's edge and a pen's on the same half pixel), which ratio resolves
          // the other way: the end beside it may lie a pixel further.
          const auto sliver = [&](size_t i) { return oneRuns[i].end - oneRuns[i].start == 1 ? ratio : 0.0; };
          const double startReach = reach + (k > 0 ? sliver(k - 1) : 0.0);
          const double endReach = reach + (k + 1 < oneRuns.size() ? sliver(k + 1) : 0.0);
          const double start = run.start * ratio, end = run.end * ratio;
          bool found = false;
          for (const auto& runs : scaledRuns)
            for (const ColorRun& r : runs)
              found = found || (r.color == run.color && std::fabs(r.start - start) <= startReach &&
                                std::fabs(r.end - end) <= endReach);
          if (!found && missing++ < 3)
            firstMissing.push_back(std::string(row ? "row " : "column ") + std::to_string(line) + ": run " +
                                   std::to_string(run.start) + " to " + std::to_string(run.end));
          ++compared;
        }
      }
    }
    EXPECT_GT(compared, 1000);
    // The painter's own rounding at ratio one (a fill's edge and a pen's on one half
    // pixel, its 1/64 grid) leaves a few runs a pixel off there.
    EXPECT_LE(missing, compared / 100) << "of " << compared << " runs, first " << testing::PrintToString(firstMissing);
    int lines = 0;
    const auto recorded = Paint(kWidth, kHeight);
    for (const DrawOp& op : recorded->Recorded()) {
      const QLineF l(op.rect.topLeft(), op.rect.bottomRight());
      const bool vertical = l.x1() == l.x2(), horizontal = l.y1() == l.y2();
      if (op.kind != DrawOp::Line || op.penSize != 1 || vertical == horizontal || op.color.alpha() != 255) continue;
      // Pixels the line holds along its length, where one shows it alone (others may
      // cover it elsewhere), and the runs across the line there.
      const QRgb color = op.color.rgba();
      bool found = false, shown = false;
      for (double along : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const QPointF p = l.pointAt(along);
        const int x = static_cast<int>(std::floor(p.x())), y = static_cast<int>(std::floor(p.y()));
        if (x < 1 || y < 1 || x + 1 >= kWidth || y + 1 >= kHeight || masked[y][x]) continue;
        const int across = vertical ? x : y;
        const auto at = [&](int i) { return vertical ? one.pixel(i, y) : one.pixel(x, i); };
        if (at(across) != color || at(across - 1) == color || at(across + 1) == color) continue;
        shown = true;
        // Any device line across the pixel: its neighbours' edges may take one of them.
        const int along0 = vertical ? y : x;
        for (int d = static_cast<int>(std::floor(along0 * ratio)); d < static_cast<int>(std::ceil((along0 + 1) * ratio));
             ++d) {
          for (const ColorRun& r : RunsAlong(scaled, vertical, d)) {
            // One or two device pixels wide: a line never blurs across three.
            found = found || (r.color == color && std::fabs(r.start - across * ratio) <= 1 &&
                              r.end - r.start <= std::ceil(ratio));
          }
        }
      }
      if (!shown) continue;
      EXPECT_TRUE(found) << "the line from " << l.x1() << ", " << l.y1() << " of " << std::hex << color
                         << ", a device pixel or two wide where it is shown alone";
      ++lines;
    }
    EXPECT_GT(lines, 20);
    for (int y = 0; y < scaled.height(); ++y)
      for (int x = 0; x < scaled.width(); ++x)
        ASSERT_NE(scaled.pixel(x, y), kUnpainted) << "device pixel " << x << ", " << y << " unpainted";
  }
};

}  // namespace

TEST_F(RatioPaintTest, PanesLieWhereTheyLieAtRatioOne) {
  // Wide candles and the whole series, a few device pixels a bar.
  for (int64_t zoom : {int64_t{60}, int64_t{400}}) {
    chart.SetZoomDays(zoom);
    const QImage one = Render(1);
    for (double ratio : {1.25, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << ", ratio " << ratio);
      ExpectSameGeometry(one, Render(ratio), ratio);
    }
  }
}

TEST_F(RatioPaintTest, PointerLayerLiesWhereItLiesAtRatioOne) {
  chart.SetZoomDays(120);
  chart.SetCrosshairVisible(true);
  Render(1);
  int64_t y = 40;
  while (y < kHeight && chart.ReadOutText(333, y).isEmpty()) ++y;
  chart.canChart_MouseMove(chart.canChart(), 333, y);
  ASSERT_FALSE(chart.LegendText().isEmpty()) << "a read-out box is shown";
  const QImage one = Render(1);
  for (double ratio : {1.25, 1.5, 2.0}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    ExpectSameGeometry(one, Render(ratio), ratio);
  }
}
