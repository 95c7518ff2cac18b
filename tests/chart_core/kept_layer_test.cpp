#include "chart_core/kept_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

using Quorvant::Graphics;
using Quorvant::KeptLayer;
using Quorvant::LayerKey;

namespace {

using Draw = std::function<void(Graphics&)>;

QImage Canvas(double width, double height, double ratio, QImage::Format format = QImage::Format_RGB32) {
  QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)), format);
  image.fill(0xFFFF00FFu);
  image.setDevicePixelRatio(ratio);
  return image;
}

// What draw paints straight onto a fresh canvas.
QImage Painted(const Draw& draw, double width, double height, double ratio) {
  QImage image = Canvas(width, height, ratio);
  QPainter painter(&image);
  Graphics g(&painter, width, height);
  draw(g);
  return image;
}

LayerKey Key(int64_t value) { return LayerKey().Add(value); }

// Runs of equal rows of several lengths, at the top, the middle and the bottom, with
// single rows between them.
void Bands(Graphics& g) {
  g.SetColor(0xFFFFFF);
  g.FillRect(0, 0, g.Width(), g.Height());
  g.SetColor(0x336699);
  g.FillRect(0, 0, g.Width(), 7);
  g.SetColor(0xCC0000);
  g.DrawLine(0, 9, g.Width(), 9);
  g.SetColor(0xAAAAAA);
  std::vector<QLineF> grid;
  for (double x = 3.5; x < g.Width(); x += 17.25) grid.emplace_back(x, 12, x, g.Height() - 10);
  g.DrawLines(grid);
  g.SetColor(0x000000);
  g.DrawText(QStringLiteral("Jan 3"), 5, g.Height() - 2);
}

// No two neighbouring canvas rows alike.
void EveryRowItsOwn(Graphics& g) {
  for (int y = 0; y < static_cast<int>(g.Height()); ++y) {
    g.SetColor(static_cast<uint32_t>(y * 0x010203) & 0xFFFFFF);
    g.FillRect(0, y, g.Width(), 1);
    g.SetColor(0x00FF00);
    g.FillRect(y % static_cast<int>(g.Width()), y, 1, 1);
  }
}

void OneColour(Graphics& g) {
  g.SetColor(0x123456);
  g.FillRect(0, 0, g.Width(), g.Height());
}

// The first paint to show a key draws it itself; the second makes the picture.
void LayTwice(KeptLayer& layer, QImage& target, double width, double height, int64_t key, const Draw& draw) {
  EXPECT_FALSE(layer.Lay(target, width, height, Key(key), [](Graphics&) { FAIL() << "drawn for a first paint"; }));
  EXPECT_TRUE(layer.Lay(target, width, height, Key(key), draw));
}

const Draw kNotAgain = [](Graphics&) { FAIL() << "drawn again"; };

}  // namespace

TEST(KeptLayer, LaysWhatItsDrawingPaintsOverWhateverTheTargetHeld) {
  struct Case {
    const char* name;
    Draw draw;
    double width, height;
  };
  const std::vector<Case> cases = {
      {"bands of equal rows", Bands, 120, 80},
      {"every row its own", EveryRowItsOwn, 40, 30},
      {"one colour", OneColour, 48, 20},
  };
  for (const Case& c : cases) {
    for (const double ratio : {1.0, 1.25, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << c.name << " at ratio " << ratio);
      KeptLayer layer;
      const QImage expected = Painted(c.draw, c.width, c.height, ratio);
      QImage target = Canvas(c.width, c.height, ratio);
      LayTwice(layer, target, c.width, c.height, 1, c.draw);
      EXPECT_TRUE(target == expected);
      // Kept: scribbled over, the target gets the same picture again without a new drawing.
      target.fill(0xFF00FF00u);
      EXPECT_TRUE(layer.Lay(target, c.width, c.height, Key(1), kNotAgain));
      EXPECT_TRUE(target == expected);
      EXPECT_EQ(layer.Made(), 1);
    }
  }
}

TEST(KeptLayer, AFirstPaintAfterAChangeOfKeyOrCanvasLaysNothing) {
  KeptLayer layer;
  QImage target = Canvas(60, 40, 1);
  LayTwice(layer, target, 60, 40, 1, Bands);
  const QImage before = target;
  EXPECT_FALSE(layer.Lay(target, 60, 40, Key(2), kNotAgain));
  EXPECT_TRUE(target == before);
  EXPECT_TRUE(layer.Lay(target, 60, 40, Key(2), OneColour));
  EXPECT_TRUE(target == Painted(OneColour, 60, 40, 1));

  // The same key on a canvas of another size or ratio.
  QImage wider = Canvas(70, 40, 1);
  LayTwice(layer, wider, 70, 40, 2, Bands);
  EXPECT_TRUE(wider == Painted(Bands, 70, 40, 1));
  QImage sharper = Canvas(70, 40, 2);
  LayTwice(layer, sharper, 70, 40, 2, EveryRowItsOwn);
  EXPECT_TRUE(sharper == Painted(EveryRowItsOwn, 70, 40, 2));
  EXPECT_EQ(layer.Made(), 4);

  // Back to the earlier key: made again.
  LayTwice(layer, target, 60, 40, 1, Bands);
  EXPECT_TRUE(target == before);
  EXPECT_EQ(layer.Made(), 5);
}

TEST(KeptLayer, ATargetOfAnotherFormatGetsThePicturesPixels) {
  KeptLayer layer;
  QImage target = Canvas(90, 50, 2, QImage::Format_ARGB32_Premultiplied);
  LayTwice(layer, target, 90, 50, 1, Bands);
  EXPECT_TRUE(target.convertToFormat(QImage::Format_RGB32) == Painted(Bands, 90, 50, 2));
}

TEST(KeptLayer, AFailedDrawingIsLaidAsFarAsItGotAndDrawnAgainNextTime) {
  KeptLayer layer;
  const auto failing = [](Graphics& g) {
    OneColour(g);
    g.SetColor(0xABCDEF);
    throw std::runtime_error("stopped");
  };
  QImage target = Canvas(40, 30, 1);
  EXPECT_FALSE(layer.Lay(target, 40, 30, Key(1), kNotAgain));
  EXPECT_THROW(layer.Lay(target, 40, 30, Key(1), failing), std::runtime_error);
  EXPECT_TRUE(target == Painted(OneColour, 40, 30, 1));
  EXPECT_EQ(layer.State().Color(), QColor(0xAB, 0xCD, 0xEF));
  EXPECT_TRUE(layer.Lay(target, 40, 30, Key(1), Bands));
  EXPECT_TRUE(target == Painted(Bands, 40, 30, 1));
  EXPECT_EQ(layer.Made(), 1);
}

TEST(KeptLayer, HandsOnTheStateItsDrawingLeft) {
  KeptLayer layer;
  QImage target = Canvas(40, 30, 1);
  LayTwice(layer, target, 40, 30, 1, [](Graphics& g) {
    g.SetColor(0x112233);
    g.SetFontSize(17);
  });
  EXPECT_EQ(layer.State().Color(), QColor(0x11, 0x22, 0x33));
  EXPECT_EQ(layer.State().FontSize(), 17);
}

namespace {

// A background over the whole canvas, a band along its top, grid columns down most of it
// and a block over some of them: fills in bands of equal rows, a later run over an earlier.
std::vector<Quorvant::FillRun> BackdropFills(double width, double height, bool background) {
  std::vector<Quorvant::FillRun> runs;
  if (background) runs.push_back({Quorvant::ColorFromValue(0xFFFFFF), {QRectF(0, 0, width, height)}});
  runs.push_back({Quorvant::ColorFromValue(0x336699), {QRectF(0, 0, width, 7)}});
  runs.push_back({Quorvant::ColorFromValue(0xE0E0E0), {}});
  for (double x = 3; x < width; x += 17) runs.back().rects.emplace_back(x, 12, 1, height - 22);
  runs.back().rects.emplace_back(std::numeric_limits<double>::quiet_NaN(), 1, 5, 5);
  runs.push_back({Quorvant::ColorFromValue(0xCC0000), {QRectF(20, 30, 40, 10), QRectF(55, 34, -9, 3)}});
  return runs;
}

// What rows(painting) gives for a picture of format, with no painter open on it after.
std::optional<Quorvant::DeviceRows> RowsFor(QImage& picture, double width, double height,
                                            const std::function<std::optional<Quorvant::DeviceRows>(Graphics&)>& rows) {
  QPainter painter(&picture);
  Graphics g(&painter, width, height);
  return rows(g);
}

}  // namespace

// Fills that cover a picture wholly, made into rows of their device pixels and laid as
// copies of those rows, give the pixels of filling them run after run, at ratios 1,
// 1.25, 1.5 and 2 on both formats. Where the fills leave a pixel clear, or the picture's
// format or size is not the rows', nothing is laid.
TEST(LayRows, RowsOfFillsCoveringAPictureAreTheFills) {
  struct Case {
    const char* name;
    double width, height, ratio;
    QImage::Format format;
  };
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const Case cases[] = {
      {"ratio 1", 120, 80, 1, kRgb},          {"ratio 1, premultiplied", 97, 61, 1, kPremultiplied},
      {"ratio 1.25", 120, 80, 1.25, kRgb},    {"ratio 1.5", 96, 60, 1.5, kPremultiplied},
      {"ratio 2", 120, 80, 2, kRgb},          {"ratio 2, premultiplied", 97, 61, 2, kPremultiplied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Quorvant::FillRun> runs = BackdropFills(c.width, c.height, true);
    const QImage expected = Painted(
        [&](Graphics& g) {
          for (const Quorvant::FillRun& run : runs) {
            g.SetColor(run.color);
            g.FillRects(run.rects);
          }
        },
        c.width, c.height, c.ratio);
    QImage picture = Canvas(c.width, c.height, c.ratio, c.format);
    const std::optional<Quorvant::DeviceRows> rows =
        RowsFor(picture, c.width, c.height, [&](Graphics& g) { return g.FillsAsRows(runs); });
    ASSERT_TRUE(rows);
    // Bands only where a fill begins or ends.
    EXPECT_LE(rows->bands.size(), 8u);
    ASSERT_TRUE(Quorvant::LayRows(picture, *rows));
    EXPECT_TRUE(picture.convertToFormat(kRgb) == expected);
  }

  // Refused, the picture left as it was.
  QImage picture = Canvas(120, 80, 2);
  const QImage before = picture;
  const std::optional<Quorvant::DeviceRows> gaps =
      RowsFor(picture, 120, 80, [](Graphics& g) { return g.FillsAsRows(BackdropFills(120, 80, false)); });
  ASSERT_TRUE(gaps);
  EXPECT_FALSE(Quorvant::LayRows(picture, *gaps));
  const std::optional<Quorvant::DeviceRows> narrower =
      RowsFor(picture, 120, 80, [](Graphics& g) { return g.FillsAsRows(BackdropFills(110, 80, true)); });
  ASSERT_TRUE(narrower);
  EXPECT_FALSE(Quorvant::LayRows(picture, *narrower));
  QImage other = picture.convertToFormat(QImage::Format_RGB888);
  const std::optional<Quorvant::DeviceRows> whole =
      RowsFor(picture, 120, 80, [](Graphics& g) { return g.FillsAsRows(BackdropFills(120, 80, true)); });
  ASSERT_TRUE(whole);
  EXPECT_FALSE(Quorvant::LayRows(other, *whole));
  EXPECT_TRUE(picture == before);
  EXPECT_TRUE(other == before.convertToFormat(QImage::Format_RGB888));

  // No rows where the fills' pixels are not whole device pixels of one opaque colour each,
  // or fall into many bands.
  std::vector<Quorvant::FillRun> translucent = BackdropFills(120, 80, true);
  translucent.back().color.setAlpha(128);
  std::vector<Quorvant::FillRun> stairs = {{Quorvant::ColorFromValue(0x000000), {}}};
  for (int y = 0; y < 80; ++y) stairs.back().rects.emplace_back(y, y, 1, 1);
  EXPECT_FALSE(RowsFor(picture, 120, 80, [&](Graphics& g) { return g.FillsAsRows(translucent); }));
  EXPECT_FALSE(RowsFor(picture, 120, 80, [&](Graphics& g) { return g.FillsAsRows(stairs); }));
  EXPECT_FALSE(RowsFor(picture, 120, 80, [&](Graphics& g) {
    g.SetAntiAlias(true);
    return g.FillsAsRows(BackdropFills(120, 80, true));
  }));
  EXPECT_FALSE(Graphics(120, 80).FillsAsRows(BackdropFills(120, 80, true)));
}
