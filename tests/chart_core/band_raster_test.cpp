/*
 * Holds the pixels that BandRaster sets for pen segments and rectangles to those QPainter sets.
 * Cases makes random shapes, clips and offsets from a seed; Compare paints each shape into one
 * image, sets it through SetInk into a second, and compares the two inside the clip. PenLine and
 * Rect may decline a case by returning false, which leaves it to the painter, so the tests also
 * demand that few are declined. Writing ink directly is then held to the spans, and the chart's
 * Graphics to plain painter calls. A last table keeps single hard cases.
 */
#include "chart_core/band_raster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "chart_core/graphics.h"

namespace BandRaster = Quorvant::BandRaster;
using Quorvant::Graphics;

namespace {

// Smaller than the range of the random coordinates, which run from -20 to 68 on both axes, so
// shapes hang over every edge of the canvas.
constexpr int kWidth = 48;
constexpr int kHeight = 40;
// Both colours are opaque. Their words are therefore the same in premultiplied and plain formats,
// and one comparison serves for all three.
constexpr uint32_t kPaper = 0xFFFFFFFFu;
constexpr uint32_t kInk = 0xFF1E64C8u;

// Each of these takes 32 bits a pixel, which Bits and the division of bytesPerLine() by 4 depend
// on.
const QImage::Format kFormats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied};

// Where the spans go: the ink into an image, and whether any left the clip.
struct Target {
  uint32_t* bits;
  // Counted in pixels and not in bytes, since bits points to whole pixels.
  qsizetype stride;
  QRect clip;
  // Mutable because SetInk receives the target through a pointer to const and still has to report
  // a stray span.
  mutable bool outside = false;
};

// A span covers x0 up to but not including x1, so x1 may be one past the clip's last column: with
// columns 0 to 47, 48 is allowed. A span that is empty or leaves the clip is flagged and not
// drawn, so a wrong one fails the test instead of writing beyond the image.
void SetInk(const void* context, const BandRaster::Span* spans, int count) {
  const Target& t = *static_cast<const Target*>(context);
  for (int i = 0; i < count; ++i) {
    const auto [y, x0, x1] = spans[i];
    if (y < t.clip.top() || y > t.clip.bottom() || x0 < t.clip.left() || x1 > t.clip.right() + 1 || x0 >= x1) {
      t.outside = true;
      continue;
    }
    for (int x = x0; x < x1; ++x) t.bits[y * t.stride + x] = kInk;
  }
}

uint32_t* Bits(QImage& image) { return reinterpret_cast<uint32_t*>(image.bits()); }

// The first pixel inside clip where the two images differ, as text; empty when none.
QString FirstDifference(const QImage& painted, const QImage& set, const QRect& clip) {
  // There is no check of bounds, so the clip has to lie within both images. Callers pass the
  // image's own rectangle or one already cut to it.
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    const auto* p = reinterpret_cast<const uint32_t*>(painted.constScanLine(y));
    const auto* s = reinterpret_cast<const uint32_t*>(set.constScanLine(y));
    for (int x = clip.left(); x <= clip.right(); ++x)
      if (p[x] != s[x]) return QString("pixel %1,%2: painter %3, here %4").arg(x).arg(y).arg(p[x], 8, 16).arg(s[x], 8, 16);
  }
  return {};
}

void Clear(QImage& image, const QRect& clip) {
  // Clearing the clip alone is enough after a compared case, as neither side may set a pixel
  // outside it, and it costs less than filling the image for each of many thousand cases.
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = clip.left(); x <= clip.right(); ++x) row[x] = kPaper;
  }
}

// Random cases over a small canvas: positions anywhere around it, on the 26.6 grid, on
// half pixels, far off it, and at a bar's step as the chart spaces them.
class Cases {
 public:
  // The generator gives the same numbers for the same seed everywhere, but the distributions drawn
  // from it may differ between standard libraries, and so may the cases.
  explicit Cases(uint32_t seed) : mRandom(seed) {}

  double Uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(mRandom); }
  int Int(int from, int to) { return std::uniform_int_distribution<int>(from, to)(mRandom); }

  double Coordinate(int kind) {
    const double v = Uniform(-20, kWidth + 20);
    // Kind 0 rounds to 1/64, so 3.3 becomes 211/64 = 3.296875. Kind 1 rounds to halves, and kind 2
    // lies within a billionth of a pixel centre, where a rounding the wrong way shows. Callers
    // pick from 0 to 4, so two kinds in five stay as drawn.
    switch (kind) {
      case 0: return std::round(v * 64) / 64;
      case 1: return std::round(v * 2) / 2;
      case 2: return std::round(v) + 0.5 + Uniform(-1e-9, 1e-9);
      default: return v;
    }
  }

  QLineF Segment() {
    // One kind serves all four coordinates, so that both ends lie on the same grid unless the
    // switch below moves the second.
    const int kind = Int(0, 4);
    const QPointF p(Coordinate(kind), Coordinate(kind));
    QPointF q(Coordinate(kind), Coordinate(kind));
    // Values 8 and 9 fall to the default and keep the second end where it was drawn.
    switch (Int(0, 9)) {
      case 0: q.setY(p.y() + Uniform(-0.05, 0.05)); break;                         // near a row
      case 1: q.setX(p.x() + Uniform(-0.05, 0.05)); break;                         // near a column
      case 2: { const double d = Uniform(-15, 15); q = p + QPointF(d, Int(0, 1) ? d : -d); break; }  // 45 degrees
      case 3: q = p + QPointF(Uniform(-1.5, 1.5), Uniform(-1.5, 1.5)); break;      // under a pixel or so
      case 4: q = p; break;                                                        // a dot
      case 5: q = QPointF(Uniform(-3000, 3000), Uniform(-3000, 3000)); break;      // far off the canvas
      case 6: {                                                                    // one bar to the next
        // Slightly over a pixel, so bars drift against the pixel grid: 45 steps on, they have
        // moved by 45 * 0.0007 = 0.0315 of a pixel.
        const double step = 1.0007;
        const double x = 1 + step * Int(0, 45);
        return QLineF(x, p.y(), x + step, q.y());
      }
      case 7: q.setY(p.y()); break;                                                // along a row
      default: break;
    }
    return QLineF(p, q);
  }

  QRectF Rectangle() {
    const int kind = Int(0, 4);
    const double x = Coordinate(kind), y = Coordinate(kind);
    // Either size may come out negative, which puts the rectangle to the left of x or above y.
    double w = 0, h = 0;
    switch (Int(0, 5)) {
      case 0: w = 1.0007 + 1; h = Uniform(0, 45); break;                // a heat cell
      case 1: w = Uniform(-2, 2); h = Uniform(-2, 2); break;            // tiny, either way
      // Doubles near 2.03 lie about 4.4e-16 apart, so this gives 2.03 and its nearest neighbours,
      // up to two steps away on either side.
      case 2: w = 2.03 + Uniform(-1e-15, 1e-15); h = Int(1, 30); break;  // width's low bits
      case 3: w = Uniform(-3000, 3000); h = Uniform(-3000, 3000); break;
      default: w = Coordinate(kind) - x; h = Coordinate(kind) - y; break;
    }
    return QRectF(x, y, w, h);
  }

  // A clip as the chart's surfaces make them: whole pixels, somewhere around the canvas.
  QRect Clip() {
    // Half of the clips reach two pixels past the canvas on each side and so cut nothing inside
    // it.
    if (Int(0, 1) == 0) return QRect(-2, -2, kWidth + 4, kHeight + 4);
    const int x = Int(-4, kWidth - 12), y = Int(-4, kHeight - 12);
    // One time in 21 the least width is 0 and not 8, so that an empty clip can turn up too.
    return QRect(x, y, Int(Int(0, 20) == 0 ? 0 : 8, kWidth), Int(8, kHeight));
  }

  QPoint Offset() { return Int(0, 2) == 0 ? QPoint() : QPoint(Int(-10, 10), Int(-10, 10)); }

 private:
  std::mt19937 mRandom;
};

// Draws cases with the painter and sets them here, case by case, on each format; counts
// the cases taken here (the rest are left to the painter).
struct Comparison {
  int cases = 0;
  // Set against cases by the tests, so that code which declined most shapes could not pass for
  // want of comparisons.
  int taken = 0;
  int inked = 0;  // cases where the painter set a pixel
};

bool Inked(const QImage& image, const QRect& clip) {
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    for (int x = clip.left(); x <= clip.right(); ++x)
      if (row[x] != kPaper) return true;
  }
  return false;
}

// The paint callback draws a random shape, leaves it in a variable both callbacks share and
// returns its description. The set callback repeats that shape through BandRaster and returns
// whether it was taken. So paint has to run first in each case.
template <typename PaintOne, typename SetOne>
void Compare(int count, uint32_t seed, PaintOne paint, SetOne set, Comparison& result) {
  Cases cases(seed);
  for (const QImage::Format format : kFormats) {
    SCOPED_TRACE(static_cast<int>(format));
    QImage painted(kWidth, kHeight, format), here(kWidth, kHeight, format);
    painted.fill(kPaper);
    here.fill(kPaper);
    // Antialiasing is off unless asked for, so a pixel is either ink or paper and the images can
    // be compared exactly.
    QPainter painter(&painted);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
      const QRect clip = cases.Clip();
      const QPoint offset = cases.Offset();
      // The painter's clip moves with its translation, while BandRaster takes one in pixels of the
      // image. A clip of -2,-2 52x44 moved by 3,-2 becomes 1,-4 52x44, and cut to the canvas 1,0
      // 47x40.
      const QRect device = clip.translated(offset).intersected(here.rect());
      // Translations add up, so without the reset each case would also carry the offsets of those
      // before it.
      painter.resetTransform();
      painter.translate(offset);
      painter.setClipRect(clip);
      const QString what = paint(painter, cases);
      Target target{Bits(here), here.bytesPerLine() / 4, device};
      ++result.cases;
      // A declined case is counted but not compared; the painter's pixels from it are still
      // cleared below.
      if (set(target, offset)) {
        ++result.taken;
        ASSERT_FALSE(target.outside) << what.toStdString();
        const QString difference = device.isEmpty() ? QString() : FirstDifference(painted, here, device);
        ASSERT_TRUE(difference.isEmpty()) << "case " << i << ": " << what.toStdString() << " clip "
                                          << clip.x() << "," << clip.y() << " " << clip.width() << "x"
                                          << clip.height() << " offset " << offset.x() << "," << offset.y()
                                          << ": " << difference.toStdString();
      }
      if (!device.isEmpty()) {
        // Counted before the clearing, which takes away what it looks for. Both images then start
        // the next case as blank paper.
        result.inked += Inked(painted, device) ? 1 : 0;
        Clear(painted, device);
        Clear(here, device);
      }
    }
  }
}

QString Describe(const QLineF& l) {
  // Seventeen significant digits bring back the exact double, so a shape from a failure message
  // can be repeated to its last bit.
  return QString("line %1,%2 to %3,%4").arg(l.x1(), 0, 'g', 17).arg(l.y1(), 0, 'g', 17).arg(l.x2(), 0, 'g', 17).arg(l.y2(), 0, 'g', 17);
}

QString Describe(const QRectF& r) {
  return QString("rect %1,%2 %3x%4").arg(r.x(), 0, 'g', 17).arg(r.y(), 0, 'g', 17).arg(r.width(), 0, 'g', 17).arg(r.height(), 0, 'g', 17);
}

QPen Pen(double width, Qt::PenCapStyle cap) {
  // fromRgb ignores the alpha byte and gives an opaque colour, which matches the FF in kInk.
  QPen pen{QColor::fromRgb(kInk)};
  pen.setWidthF(width);
  pen.setCapStyle(cap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

}  // namespace

TEST(BandRaster, PenSegmentsSetThePixelsOfThePainter) {
  // Pens of two pixels with square caps, as the chart's lines, and a few other widths
  // and flat caps, which take the same path through the painter.
  struct Pen_ {
    double width;
    Qt::PenCapStyle cap;
  };
  // The repeated entries are weights: the square pen of two pixels comes up three times in seven.
  const Pen_ pens[] = {{2, Qt::SquareCap}, {2, Qt::SquareCap}, {2, Qt::SquareCap}, {2, Qt::FlatCap},
                       {3, Qt::SquareCap}, {1.5, Qt::SquareCap}, {4.25, Qt::FlatCap}};
  QLineF line;
  Pen_ pen{};
  Comparison c;
  Compare(
      80000, 20261227,
      [&](QPainter& painter, Cases& cases) {
        line = cases.Segment();
        pen = pens[cases.Int(0, static_cast<int>(std::size(pens)) - 1)];
        painter.setPen(Pen(pen.width, pen.cap));
        painter.drawLines(&line, 1);
        return Describe(line) + QString(" pen %1 cap %2").arg(pen.width).arg(pen.cap);
      },
      [&](const Target& target, QPoint offset) {
        return BandRaster::PenLine(line, offset, pen.width, pen.cap == Qt::SquareCap, target.clip, SetInk, &target);
      },
      c);
  // A failed ASSERT inside Compare leaves only Compare, so the full count of 240000 shows that it
  // went through all formats.
  EXPECT_EQ(c.cases, 3 * 80000);
  EXPECT_GT(c.taken, c.cases * 99 / 100);
  // Guards against passing on emptiness: with shapes that mostly miss the clip, blank images would
  // agree.
  EXPECT_GT(c.inked, c.cases / 4);
}

TEST(BandRaster, PenSegmentsSetStraightAsInkAreTheSpansSet) {
  // The same cases set through the span sink (held to the painter above) and straight
  // into the pixels: the same answer, the same pixels, and nothing outside the clip.
  const double pens[] = {2, 2, 2, 3, 1.5, 4.25};
  Cases cases(1226);
  QImage spans(kWidth, kHeight, QImage::Format_RGB32), ink(kWidth, kHeight, QImage::Format_RGB32);
  int taken = 0, inked = 0;
  for (int i = 0; i < 80000; ++i) {
    const QLineF line = cases.Segment();
    const double pen = pens[cases.Int(0, static_cast<int>(std::size(pens)) - 1)];
    const bool squareCap = cases.Int(0, 3) != 0;
    const QPoint offset = cases.Offset();
    const QRect device = cases.Clip().translated(offset).intersected(spans.rect());
    // Filled whole and not just inside the clip, because the direct writer could have left ink
    // anywhere.
    spans.fill(kPaper);
    ink.fill(kPaper);
    Target target{Bits(spans), spans.bytesPerLine() / 4, device};
    const bool bySpans = BandRaster::PenLine(line, offset, pen, squareCap, device, SetInk, &target);
    const bool byInk = BandRaster::PenLine(line, offset, pen, squareCap, device,
                                           BandRaster::Ink{Bits(ink), ink.bytesPerLine() / 4, kInk});
    const QString what = Describe(line) + QString(" pen %1 cap %2 offset %3,%4").arg(pen).arg(squareCap).arg(offset.x()).arg(offset.y());
    ASSERT_EQ(bySpans, byInk) << what.toStdString();
    ASSERT_FALSE(target.outside) << what.toStdString();
    // Compared over the whole image, as ink written directly has no SetInk to flag a pixel outside
    // the clip.
    ASSERT_EQ(FirstDifference(spans, ink, spans.rect()), QString()) << what.toStdString();
    taken += byInk ? 1 : 0;
    inked += Inked(ink, ink.rect()) ? 1 : 0;
  }
  EXPECT_GT(taken, 80000 * 99 / 100);
  EXPECT_GT(inked, 80000 / 4);
}

TEST(BandRaster, RectanglesSetThePixelsOfThePaintersGeneralFill) {
  QRectF rect;
  Comparison c;
  Compare(
      80000, 1227,
      [&](QPainter& painter, Cases& cases) {
        rect = cases.Rectangle();
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(kInk));
        painter.drawRect(rect);
        return Describe(rect);
      },
      [&](const Target& target, QPoint offset) { return BandRaster::Rect(rect, offset, target.clip, SetInk, &target); },
      c);
  EXPECT_EQ(c.cases, 3 * 80000);
  EXPECT_GT(c.taken, c.cases * 99 / 100);
  EXPECT_GT(c.inked, c.cases / 4);
}

TEST(BandRaster, LeavesFarAndNonFiniteCasesToThePainter) {
  const QRect clip(0, 0, kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kPaper);
  Target target{Bits(image), image.bytesPerLine() / 4, clip};
  const double nan = std::nan("");
  // An end a million pixels off, one that is not a number and one at infinity. Each has to be
  // declined, not cut to the clip.
  const QLineF lines[] = {{0, 0, 1e6, 5}, {nan, 0, 4, 4}, {0, 0, 4, std::numeric_limits<double>::infinity()}};
  for (const QLineF& l : lines) {
    SCOPED_TRACE(Describe(l).toStdString());
    EXPECT_FALSE(BandRaster::PenLine(l, {}, 2, true, clip, SetInk, &target));
  }
  EXPECT_FALSE(BandRaster::PenLine(QLineF(0, 0, 5, 5), {}, nan, true, clip, SetInk, &target));
  // A pen of one pixel is declined as well, although the segment is short and finite.
  EXPECT_FALSE(BandRaster::PenLine(QLineF(0, 0, 5, 5), {}, 1, true, clip, SetInk, &target));
  EXPECT_FALSE(BandRaster::Rect(QRectF(0, 0, 1e9, 2.5), {}, clip, SetInk, &target));
  EXPECT_FALSE(BandRaster::Rect(QRectF(0, 0, nan, 2.5), {}, clip, SetInk, &target));
  // To decline also means to have set nothing, since the caller then gives the whole shape to the
  // painter. The image must still be blank.
  EXPECT_EQ(FirstDifference(image, [] {
              QImage blank(kWidth, kHeight, QImage::Format_RGB32);
              blank.fill(kPaper);
              return blank;
            }(), clip), QString());
}

TEST(BandRaster, SurfacesSetWhatTheyGaveThePainter) {
  // Through the chart's surface, on a pane away from the canvas origin and a painter
  // moved by whole pixels: two-pixel lines, one by one and in batches, and fills off
  // whole pixels, against the painter's own calls as the surface made them before.
  Cases cases(77);
  for (const QImage::Format format : kFormats) {
    for (const QPoint offset : {QPoint(), QPoint(3, -2)}) {
      SCOPED_TRACE(QString("format %1 offset %2,%3").arg(format).arg(offset.x()).arg(offset.y()).toStdString());
      QImage painted(kWidth, kHeight, format), here(kWidth, kHeight, format);
      painted.fill(kPaper);
      here.fill(kPaper);
      QPainter reference(&painted), painter(&here);
      reference.translate(offset);
      painter.translate(offset);
      Graphics canvas(&painter, kWidth, kHeight);
      for (int round = 0; round < 1500; ++round) {
        const QRect pane(cases.Int(-3, 20), cases.Int(-3, 20), cases.Int(4, kWidth), cases.Int(4, kHeight));
        std::unique_ptr<Graphics> g = canvas.Clip(pane.x(), pane.y(), pane.width(), pane.height());
        // Takes the colour without its alpha byte.
        g->SetColor(kInk & 0xFFFFFF);
        g->SetPenSize(2);
        // With the painter moved by 3,-2 the canvas begins at column 3 of the image. A pane
        // starting at -3 would let the reference paint columns 0 to 2, which the surface leaves
        // alone, so the pane is cut to the canvas first.
        reference.setClipRect(pane.intersected(QRect(0, 0, kWidth, kHeight)));  // within the canvas
        reference.setPen(Pen(2, Qt::SquareCap));
        reference.setBrush(Qt::NoBrush);
        std::vector<QLineF> lines;
        for (int i = cases.Int(1, 6); i > 0; --i) lines.push_back(cases.Segment());
        QString what;
        for (const QLineF& l : lines) what += Describe(l) + "; ";
        // The surface takes coordinates from the corner of its pane; the reference draws on the
        // whole canvas, so its shapes are moved there by hand.
        for (const QLineF& l : lines) reference.drawLine(l.translated(pane.topLeft()));
        // Odd rounds go through the batch calls and even rounds through the single ones, and both
        // have to match the same reference.
        if (round % 2) {
          g->DrawLines(lines);
        } else {
          for (const QLineF& l : lines) g->DrawLine(l.x1(), l.y1(), l.x2(), l.y2());
        }
        ASSERT_EQ(FirstDifference(painted, here, painted.rect()), QString()) << "lines " << what.toStdString();
        reference.setPen(Qt::NoPen);
        reference.setBrush(QColor::fromRgb(kInk));
        std::vector<QRectF> rects;
        for (int i = cases.Int(1, 6); i > 0; --i) rects.push_back(cases.Rectangle());
        for (const QRectF& r : rects) {
          what += Describe(r) + "; ";
          const QRectF on = r.translated(pane.topLeft());
          // The edges are tested after the move to the pane. One edge that is not clear is enough
          // to send the rectangle to drawRect.
          if (Quorvant::ClearOfPixelCentres(on.left()) && Quorvant::ClearOfPixelCentres(on.right()) &&
              Quorvant::ClearOfPixelCentres(on.top()) && Quorvant::ClearOfPixelCentres(on.bottom())) {
            reference.fillRect(on, QColor::fromRgb(kInk));
          } else {
            reference.drawRect(on);
          }
        }
        if (round % 2) {
          g->FillRects(rects);
        } else {
          for (const QRectF& r : rects) g->FillRect(r.x(), r.y(), r.width(), r.height());
        }
        const QString difference = FirstDifference(painted, here, painted.rect());
        ASSERT_TRUE(difference.isEmpty()) << "round " << round << " pane " << pane.x() << "," << pane.y() << " "
                                          << pane.width() << "x" << pane.height() << ": " << what.toStdString()
                                          << difference.toStdString();
        // Shapes pile up over eight rounds in both images. Without this clearing the canvas would
        // fill with ink, and a wrong pixel on ink already there could not be seen.
        if (round % 8 == 7) {
          Clear(painted, painted.rect());
          Clear(here, here.rect());
        }
      }
    }
  }
}

TEST(BandRaster, CasesThatTookCareAreAsThePainterSetsThem) {
  // Each against the painter on each format: segments and rectangles whose pixels hang
  // on the order of the clip's cuts, on the low bits of a width, or on half pixels.
  struct Row {
    const char* what;
    QLineF line;  // a pen's segment, or
    QRectF rect;  // a fill where the line is empty
    // Zero marks a row as a rectangle; any other width makes it a segment and leaves rect unused.
    double pen;
    Qt::PenCapStyle cap;
    QRect clip;
    QPoint offset;
  };
  // Two pixels beyond the 200 by 60 image on each side, so before the offset this clip cuts
  // nothing off the image.
  const QRect all(-2, -2, 204, 64);
  // The widths 2.0299999999999998 and 2.0300000000000002 are neighbouring doubles, so those two
  // rows differ in the last bit alone.
  const Row rows[] = {
      {"long segment cut to the clip along x, then y", {3.7394447826145338, -9.770967608955889, 58.608962665720128, 64.053113314616425}, {}, 2, Qt::SquareCap, all, {10, 5}},
      {"rectangle far past both sides, its band cut", {}, {29, 33.5, -2005.9145708328883, -1027.6759791633497}, 0, Qt::FlatCap, all, {10, -1}},
      {"edges a hair off pixel centres", {}, {6.4999999997516866, 6.499999999715949, 2.0299999999999998, 12}, 0, Qt::FlatCap, all, {}},
      {"left edge on a centre, width just below", {}, {157.5, 3, 2.0299999999999998, 10}, 0, Qt::FlatCap, all, {}},
      {"left edge on a centre, width just above", {}, {157.5, 3, 2.0300000000000002, 10}, 0, Qt::FlatCap, all, {}},
      {"flat wide pen along a row on half pixels", {15.5, 22.5, 58.5, 22.5}, {}, 4.25, Qt::FlatCap, {6, 16, 18, 30}, {-9, 3}},
      {"steep segment from near half pixels", {48.49999999950181, -15.49999999956469, 29.499999999881513, 54.500000000596785}, {}, 4.25, Qt::FlatCap, all, {5, 3}},
      {"short segment near a row", {37.500000000420933, 9.5000000003611156, 36.245701286730281, 9.3438286090950786}, {}, 2, Qt::SquareCap, all, {}},
      {"a dot", {10.25, 10.75, 10.25, 10.75}, {}, 2, Qt::SquareCap, all, {}},
      {"45 degrees through pixel corners", {5, 5, 25, 25}, {}, 2, Qt::SquareCap, all, {}},
      {"a bar to the next at the widest zoom of lines", {1 + 1.0007 * 7, 30.25, 1 + 1.0007 * 8, 2.125}, {}, 2, Qt::SquareCap, {0, 0, 200, 40}, {0, 20}},
  };
  for (const Row& row : rows) {
    for (const QImage::Format format : kFormats) {
      SCOPED_TRACE(QString("%1, format %2").arg(row.what).arg(format).toStdString());
      QImage painted(200, 60, format), here(200, 60, format);
      painted.fill(kPaper);
      here.fill(kPaper);
      {
        // Has a scope of its own, so that painting has ended before the image is read.
        QPainter painter(&painted);
        painter.translate(row.offset);
        painter.setClipRect(row.clip);
        if (row.pen == 0) {
          painter.setPen(Qt::NoPen);
          painter.setBrush(QColor::fromRgb(kInk));
          painter.drawRect(row.rect);
        } else {
          painter.setPen(Pen(row.pen, row.cap));
          painter.drawLines(&row.line, 1);
        }
      }
      const QRect device = row.clip.translated(row.offset).intersected(here.rect());
      Target target{Bits(here), here.bytesPerLine() / 4, device};
      const bool taken = row.pen == 0 ? BandRaster::Rect(row.rect, row.offset, device, SetInk, &target)
                                      : BandRaster::PenLine(row.line, row.offset, row.pen, row.cap == Qt::SquareCap,
                                                            device, SetInk, &target);
      // Unlike a random case, none of these may be declined, for then the row would test nothing.
      ASSERT_TRUE(taken);
      EXPECT_FALSE(target.outside);
      EXPECT_EQ(FirstDifference(painted, here, here.rect()), QString());
      // Two blank images would agree as well, so the painter must have set at least one pixel.
      EXPECT_TRUE(Inked(painted, here.rect()));
    }
  }
}
