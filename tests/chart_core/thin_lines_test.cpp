// One-pixel segments set directly into an image: the pixels of the painter's own pen,
// compared pixel for pixel on every 32-bit format the chart paints into.
#include "chart_core/thin_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chart_core/graphics.h"

namespace {

using Quorvant::ThinLines::Target;

// A fixed-seed stream of numbers.
class Random {
 public:
  explicit Random(uint64_t seed) : mState(seed) {}
  uint64_t Next() {
    mState = mState * 6364136223846793005ULL + 1442695040888963407ULL;
    return mState >> 11;
  }
  double Uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(Next()) / 9007199254740992.0; }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t mState;
};

// The painter's pen as the chart's surface sets it for a one-pixel line.
QPen ChartPen(QRgb colour) {
  QPen pen{QColor::fromRgb(colour)};
  pen.setWidthF(1);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// An image, what the painter translates onto it and the clip, in image pixels.
struct Canvas {
  QImage::Format format;
  QSize size;
  QPoint offset;
  QRect clip;
};

QImage Background(const Canvas& c) {
  QImage image(c.size, c.format);
  // Premultiplied-valid, not opaque, so that a pixel the pen sets always differs.
  image.fill(c.format == QImage::Format_RGB32 ? 0xFFF0E8E0u : 0x80402010u);
  return image;
}

// The lines through the painter, in one call, as the chart's surface hands them over.
void Paint(QImage& image, const Canvas& c, const std::vector<QLineF>& lines, QRgb colour) {
  QPainter painter(&image);
  painter.translate(c.offset);
  painter.setClipRect(QRectF(c.clip.translated(-c.offset)));
  painter.setPen(ChartPen(colour));
  painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

// The lines set directly; those it leaves go to the painter. The count left is returned.
int Set(QImage& image, const Canvas& c, const std::vector<QLineF>& lines, QRgb colour) {
  Target target;
  target.bits = reinterpret_cast<uint32_t*>(image.bits());
  target.stride = image.bytesPerLine() / 4;
  target.image = image.size();
  target.clip = c.clip.intersected(image.rect());
  target.offset = c.offset;
  target.value = colour | 0xFF000000u;
  std::vector<QLineF> left;
  for (const QLineF& l : lines)
    if (!Quorvant::ThinLines::Draw(target, l.x1(), l.y1(), l.x2(), l.y2())) left.push_back(l);
  if (!left.empty()) Paint(image, c, left, colour);
  return static_cast<int>(left.size());
}

std::string Describe(const std::vector<QLineF>& lines) {
  std::string text;
  char buffer[160];
  for (const QLineF& l : lines) {
    std::snprintf(buffer, sizeof buffer, " (%.17g, %.17g)-(%.17g, %.17g)", l.x1(), l.y1(), l.x2(), l.y2());
    text += buffer;
  }
  return text;
}

// The pixels where two images differ: + where only the first differs from background,
// - where only the second does, * where both do.
std::string Differences(const QImage& painted, const QImage& set, const QImage& background) {
  std::string text;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x)
      if (painted.pixel(x, y) != set.pixel(x, y) && text.size() < 400) {
        const bool byPainter = painted.pixel(x, y) != background.pixel(x, y);
        const bool bySet = set.pixel(x, y) != background.pixel(x, y);
        text += " " + std::to_string(x) + "," + std::to_string(y) + (byPainter && bySet ? "*" : byPainter ? "+" : "-");
      }
  return text;
}

const QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied};

// The canvases: the whole image, a pane away from the origin as a child surface clips
// it, a painter translated onto the image with the clip against its edges.
std::vector<Canvas> Canvases(QImage::Format format) {
  return {{format, {48, 40}, {0, 0}, {0, 0, 48, 40}},
          {format, {48, 40}, {0, 0}, {7, 11, 23, 17}},
          {format, {61, 37}, {5, 3}, {5, 3, 56, 34}},
          {format, {40, 52}, {-4, 9}, {0, 30, 40, 22}},
          {format, {53, 41}, {2, 0}, {30, 0, 1, 41}}};
}

// Kinds of segment, each as the generator makes it.
enum Kind { Any, Short, Diagonal, NearlyFlat, NearlySteep, AlongAnAxis, NearlyDiagonal, Point, NearlyPoint, Far, kKinds };

QLineF Segment(Random& r, Kind kind, const QSize& size) {
  // Coordinates continuous, on 1/64 of a pixel, on half pixels or on whole ones.
  const int grid = r.Below(4);
  const auto snap = [grid](double v) {
    return grid == 0 ? v : grid == 1 ? std::round(v * 64) / 64 : grid == 2 ? std::round(v * 2) / 2 : std::round(v);
  };
  const double w = size.width(), h = size.height();
  const double x1 = snap(r.Uniform(-14, w + 14)), y1 = snap(r.Uniform(-14, h + 14));
  const double reach = r.Below(3) == 0 ? 3 : 40;
  const double d = snap(r.Uniform(-reach, reach)), e = snap(r.Uniform(-0.5, 0.5));
  switch (kind) {
    case Any:
      return {x1, y1, snap(r.Uniform(-14, w + 14)), snap(r.Uniform(-14, h + 14))};
    case Short:
      return {x1, y1, x1 + snap(r.Uniform(-1.5, 1.5)), y1 + snap(r.Uniform(-1.5, 1.5))};
    case Diagonal:
      return {x1, y1, x1 + d, y1 + (r.Below(2) ? d : -d)};
    case NearlyFlat:
      return {x1, y1, x1 + d, y1 + e};
    case NearlySteep:
      return {x1, y1, x1 + e, y1 + d};
    case AlongAnAxis:
      return r.Below(2) ? QLineF(x1, y1, x1 + d, y1) : QLineF(x1, y1, x1, y1 + d);
    case NearlyDiagonal: {
      // Lengths along the two axes a 1/64 pixel or two apart: where the long axis changes.
      const double other = d + (r.Below(5) - 2) / 64.0;
      return r.Below(2) ? QLineF(x1, y1, x1 + d, y1 - other) : QLineF(x1, y1, x1 - other, y1 + d);
    }
    case Point:
      return {x1, y1, x1, y1};
    case NearlyPoint:
      return {x1, y1, x1 + r.Uniform(-1e-12, 1e-12), y1 + r.Uniform(-1e-12, 1e-12)};
    case Far: {
      // An end far out, as a line to a missing value lies far below its pane.
      const double far = std::pow(10.0, r.Uniform(2, 11)) * (r.Below(2) ? 1 : -1);
      const double x2 = snap(r.Uniform(-14, w + 14));
      return r.Below(2) ? QLineF(x1, y1, x2, far) : QLineF(x1, y1, far, snap(r.Uniform(-h, 2 * h)));
    }
    default:
      return {};
  }
}

// Draws the lines both ways over background; a failure names them and the pixels.
bool SameAsPainted(const Canvas& c, const QImage& background, const std::vector<QLineF>& lines, QRgb colour,
                   int& left) {
  QImage painted = background.copy(), set = background.copy();
  Paint(painted, c, lines, colour);
  left = Set(set, c, lines, colour);
  if (painted == set) return true;
  ADD_FAILURE() << "format " << c.format << ", offset " << c.offset.x() << "," << c.offset.y() << ", clip "
                << c.clip.x() << "," << c.clip.y() << " " << c.clip.width() << "x" << c.clip.height() << ":"
                << Describe(lines) << "; pixels (+ the painter's only, - ours only):"
                << Differences(painted, set, background);
  return false;
}

// Random segments of every kind, three to a call as the chart's lines come, on every
// format and canvas: the pixels are the painter's. Only ends that are nearly but not
// quite equal are left to the painter.
TEST(ThinLines, SetThePaintersPixels) {
  Random r(20261227);
  int failures = 0;
  int segments[kKinds] = {}, leftToPainter[kKinds] = {};
  for (QImage::Format format : kFormats) {
    for (const Canvas& c : Canvases(format)) {
      const QImage background = Background(c);
      for (int round = 0; round < 7000 && failures < 5; ++round) {
        std::vector<QLineF> lines;
        std::vector<Kind> kinds;
        for (int i = 0; i < 3; ++i) {
          kinds.push_back(static_cast<Kind>(r.Below(kKinds)));
          lines.push_back(Segment(r, kinds.back(), c.size));
        }
        int left = 0;
        if (!SameAsPainted(c, background, lines, 0xFF000000u | static_cast<QRgb>(r.Next() & 0xFFFFFF), left))
          ++failures;
        for (Kind k : kinds) ++segments[k];
        // What was left goes to the first kinds that may leave it, the rest to Any.
        for (Kind k : kinds)
          if (left > 0 && k == NearlyPoint) {
            ++leftToPainter[k];
            --left;
          }
        leftToPainter[Any] += left;
      }
    }
  }
  for (int k = 0; k < kKinds; ++k) {
    SCOPED_TRACE(k);
    EXPECT_GT(segments[k], 20000);
    if (k != NearlyPoint) {
      EXPECT_EQ(leftToPainter[k], 0);
    }
  }
}

// Segments across the width or the height of a chart-sized canvas, hundreds of steps
// long, with a pane's clip: the fixed-point walk stays on the painter's pixels to the end.
TEST(ThinLines, LongSegmentsSetThePaintersPixels) {
  Random r(1600);
  int failures = 0;
  for (QImage::Format format : kFormats) {
    const Canvas canvases[] = {{format, {1600, 90}, {0, 0}, {0, 10, 1600, 70}},
                               {format, {90, 1000}, {3, -2}, {0, 0, 90, 1000}}};
    for (const Canvas& c : canvases) {
      const QImage background = Background(c);
      const double w = c.size.width(), h = c.size.height();
      for (int round = 0; round < 150 && failures < 5; ++round) {
        std::vector<QLineF> lines;
        for (int i = 0; i < 4; ++i) {
          const auto snap = [&](double v) { return r.Below(2) ? std::round(v * 64) / 64 : v; };
          lines.emplace_back(snap(r.Uniform(-30, w + 30)), snap(r.Uniform(-30, h + 30)), snap(r.Uniform(-30, w + 30)),
                             snap(r.Uniform(-30, h + 30)));
        }
        int left = 0;
        if (!SameAsPainted(c, background, lines, 0xFF3060C0u, left)) ++failures;
        EXPECT_EQ(left, 0);
      }
    }
  }
}

// Cases that once came out wrong, and limits of the fixed-point walk, on every format.
TEST(ThinLines, EdgeCasesSetThePaintersPixels) {
  struct Case {
    const char* name;
    QLineF line;
  };
  const Case cases[] = {
      {"a point left of the image rounds into its first column", {-0.41, 7.1, -0.41, 7.1}},
      {"a point half a pixel left of the image rounds away from it", {-0.5, 7, -0.5, 7}},
      {"a point on a half pixel rounds up", {12.5, 9.5, 12.5, 9.5}},
      {"ends within one 1/64 of a pixel set nothing", {10.001, 10.002, 10.01, 10.0}},
      {"a sub-pixel segment", {10.2, 10.2, 10.7, 10.4}},
      {"exactly diagonal, through pixel corners", {3, 3, 20, 20}},
      {"exactly diagonal, through pixel centres", {3.5, 20.5, 20.5, 3.5}},
      {"long axis a 1/64 pixel longer", {2, 2, 20 + 1.0 / 64, 20}},
      {"cut at the image's left edge", {-30, -5, 25, 33}},
      {"cut at the right and bottom edges, two pixels out", {10, 5, 200, 180}},
      {"an end a billion pixels below", {5.25, 12.75, 6.25, 1e9}},
      {"an end a billion pixels to the left", {30.5, 20, -1e9, 21}},
      {"through the image from far off to far off", {-1e6, -7e5, 1e6, 7e5 + 3}},
      {"wholly outside the widened image", {-3, -3, -1.5, 30}},
      {"along the widened edge", {-1, 0, -1, 30}},
  };
  for (QImage::Format format : kFormats) {
    for (const Canvas& c : Canvases(format)) {
      const QImage background = Background(c);
      for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << ", format " << format << ", clip " << c.clip.x() << ","
                                        << c.clip.y() << ", offset " << c.offset.x() << "," << c.offset.y());
        for (const QLineF& line : {k.line, QLineF(k.line.p2(), k.line.p1())}) {
          QImage painted = background.copy(), set = background.copy();
          Paint(painted, c, {line}, 0xFF204080u);
          EXPECT_EQ(Set(set, c, {line}, 0xFF204080u), 0);
          EXPECT_TRUE(painted == set) << Describe({line}) << Differences(painted, set, background);
        }
      }
    }
  }
}

// Through the chart's surfaces: a pane of a translated painter, its lines in one call and
// one by one, on every format, each with a random colour: the painter's pixels.
TEST(ThinLines, SurfacesSetThePaintersPixels) {
  Random r(7);
  for (QImage::Format format : kFormats) {
    SCOPED_TRACE(format);
    QImage background(90, 70, format);
    background.fill(0xFFFFFFFFu);
    for (int round = 0; round < 300; ++round) {
      std::vector<QLineF> lines;
      for (int i = 0; i < 6; ++i) lines.push_back(Segment(r, static_cast<Kind>(r.Below(kKinds)), {70, 50}));
      const QPoint offset(r.Below(9) - 4, r.Below(9) - 4);
      const QRectF pane(r.Below(20), r.Below(20), 20 + r.Below(60), 10 + r.Below(50));
      const uint32_t colour = static_cast<uint32_t>(r.Next() & 0xFFFFFF);
      QImage together = background.copy(), apart = background.copy(), painted = background.copy();
      for (QImage* image : {&together, &apart}) {
        QPainter painter(image);
        painter.translate(offset);
        Quorvant::Graphics g(&painter, 90, 70);
        auto child = g.Clip(pane.x(), pane.y(), pane.width(), pane.height());
        child->SetColor(colour);
        if (image == &together) {
          child->DrawLines(lines);
        } else {
          for (const QLineF& l : lines) child->DrawLine(l.x1(), l.y1(), l.x2(), l.y2());
        }
      }
      {
        QPainter painter(&painted);
        painter.translate(offset);
        painter.setClipRect(pane.intersected(QRectF(0, 0, 90, 70)));
        painter.setPen(ChartPen(0xFF000000u | colour));
        std::vector<QLineF> moved;
        for (const QLineF& l : lines) moved.push_back(l.translated(pane.topLeft()));
        painter.drawLines(moved.data(), static_cast<int>(moved.size()));
      }
      ASSERT_TRUE(together == painted) << "in one call:" << Describe(lines) << Differences(painted, together, background);
      ASSERT_TRUE(apart == painted) << "one by one:" << Describe(lines) << Differences(painted, apart, background);
    }
  }
}

}  // namespace
