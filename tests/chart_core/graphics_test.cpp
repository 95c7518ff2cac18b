#include "chart_core/graphics.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using Quorvant::DrawOp;
using Quorvant::Graphics;

TEST(Graphics, TransparencyByteBecomesAlpha) {
  const QColor c = Quorvant::ColorFromValue(0x30FFFFFF);
  EXPECT_EQ(c.rgb() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(c.alpha(), 255 - 0x30);
  EXPECT_EQ(Quorvant::ColorFromValue(0xAA0000).alpha(), 255);
}

TEST(Graphics, ClipHasItsOwnOriginAndStaysInside) {
  QImage image(100, 100, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  Graphics g(&painter, 100, 100);
  auto pane = g.Clip(10, 20, 30, 40);
  pane->SetColor(0xFF0000);
  pane->FillRect(0, 0, 1000, 1000);  // clipped to the pane
  painter.end();
  EXPECT_EQ(image.pixel(10, 20) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(39, 59) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(image.pixel(40, 60) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(image.pixel(9, 19) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Graphics, ChildStateIsACopy) {
  Graphics g(100, 100);
  g.SetColor(0x00FF00);
  g.SetFontSize(16);
  auto child = g.Clip(0, 0, 10, 10);
  EXPECT_EQ(child->Color(), QColor(0, 255, 0));
  child->SetColor(0x0000FF);
  EXPECT_EQ(g.Color(), QColor(0, 255, 0));
  EXPECT_EQ(child->FontSize(), 16);
}

TEST(Graphics, RecordsInCanvasCoordinatesAndDropsNonFinite) {
  Graphics g(200, 200);
  auto pane = g.Clip(5, 50, 100, 100);
  pane->SetColor(0x123456);
  pane->DrawLine(0, 0, 10, 10);
  pane->DrawLine(0, std::numeric_limits<double>::quiet_NaN(), 1, 1);
  pane->FillRect(1, 2, 3, std::numeric_limits<double>::infinity());
  ASSERT_EQ(g.Recorded().size(), 1u);
  const DrawOp& op = g.Recorded()[0];
  EXPECT_EQ(op.kind, DrawOp::Line);
  EXPECT_EQ(op.rect.topLeft(), QPointF(5, 50));
  EXPECT_EQ(op.rect.bottomRight(), QPointF(15, 60));
  EXPECT_EQ(op.color, QColor(0x12, 0x34, 0x56));
}

TEST(Graphics, LinesInOneCallDrawAndRecordAsOneByOne) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<QLineF> lines = {{2, 3, 40, 30}, {40, 30, 70, 5}, {0, nan, 5, 5}, {70, 5, 95, 60}};
  for (bool antiAlias : {false, true}) {
    SCOPED_TRACE(antiAlias ? "anti-aliased" : "aliased");
    QImage apart(100, 100, QImage::Format_ARGB32), together(100, 100, QImage::Format_ARGB32);
    std::vector<DrawOp> recordedApart, recordedTogether;
    for (bool inOneCall : {false, true}) {
      QImage& image = inOneCall ? together : apart;
      image.fill(Qt::white);
      QPainter painter(&image);
      Graphics g(&painter, 100, 100);
      Graphics recorder(100, 100);
      for (Graphics* surface : {&g, &recorder}) {
        auto pane = surface->Clip(3, 4, 90, 90);
        pane->SetAntiAlias(antiAlias);
        pane->SetColor(0x2050A0);
        if (inOneCall) {
          pane->DrawLines(lines);
        } else {
          for (const QLineF& l : lines) pane->DrawLine(l.x1(), l.y1(), l.x2(), l.y2());
        }
      }
      (inOneCall ? recordedTogether : recordedApart) = recorder.Recorded();
    }
    EXPECT_EQ(together, apart);
    ASSERT_EQ(recordedTogether.size(), 3u) << "the line that is not finite is left out";
    for (size_t i = 0; i < recordedApart.size(); ++i) EXPECT_EQ(recordedTogether[i].rect, recordedApart[i].rect);
  }
}

// A surface for the comparisons below: the image's format, the clipped pane's origin and
// size on it, the colour and anti-aliasing.
struct Surface {
  QImage::Format format;
  QPointF origin;
  QSizeF clip;
  uint32_t color;
  bool antiAlias = false;
};

// Each shape of shapes with a partner, painted over a pattern three ways: through the
// pane in one call (together), through it one by one (apart), and by plain(painter, pair)
// straight through a painter clipped as the pane is. Fails at the first pair that
// differs; name(shape) tells which.
template <class Shape, class Together, class Apart, class Plain, class Name>
void ExpectPlainPixels(const Surface& s, const std::vector<Shape>& shapes, Together together, Apart apart,
                       Plain plain, Name name) {
  QImage pattern(100, 100, s.format);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) pattern.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 2654435761u ^ y * 40503u));
  for (size_t k = 0; k < shapes.size(); ++k) {
    QImage inOneCall = pattern.copy(), oneByOne = pattern.copy(), reference = pattern.copy();
    const std::vector<Shape> pair = {shapes[k], shapes[(k * 7 + 3) % shapes.size()]};
    for (QImage* image : {&inOneCall, &oneByOne}) {
      QPainter painter(image);
      Graphics g(&painter, 100, 100);
      auto pane = g.Clip(s.origin.x(), s.origin.y(), s.clip.width(), s.clip.height());
      pane->SetAntiAlias(s.antiAlias);
      pane->SetColor(s.color);
      if (image == &inOneCall) {
        together(*pane, pair);
      } else {
        for (const Shape& shape : pair) apart(*pane, shape);
      }
    }
    {
      QPainter painter(&reference);
      painter.setClipRect(QRectF(s.origin, s.clip).intersected(QRectF(0, 0, 100, 100)));
      painter.setRenderHint(QPainter::Antialiasing, s.antiAlias);
      plain(painter, pair);
    }
    if (inOneCall != reference || oneByOne != reference) {
      ADD_FAILURE() << name(pair[0]) << (inOneCall != reference ? " in one call" : " one at a time");
      return;
    }
  }
}

// Fills of rectangles, one at a time and many in one call, fill the pixels of the
// painter's general fill: on whole pixels or not (edges from the middle of a pixel to a
// whole pixel and at random), empty, reversed or past the clip, opaque or translucent,
// with and without anti-aliasing, on a surface whose origin lies on a pixel or between.
TEST(Graphics, RectangleFillsChooseThePixelsOfThePaintersGeneralFill) {
  std::vector<QRectF> rects = {{2, 3, 1, 7},      {5, 5, 4, 2},     {5, 6, 4, 2},     {9, 1, 0, 5},
                               {12, 20, 3, -6},   {30, 30, -2, -3}, {7.5, 2, 3, 4},   {1, 1.25, 2, 2},
                               {-10, 40, 200, 1}, {60, 60, 3, 0},   {88, 80, 30, 30}, {40, 10, 1, 1},
                               {20.49, 30.51, 2.02, 1.98}, {44.484375, 50.515625, 1, 1},
                               {24.125, 12.5, 3.54296875, 3.83203125}, {3.5, 7.31640625, 4.8671875, 1.0625},
                               {2.203125, 11.4921875, 7.9609375, 0.01171875}, {6.5859375, 12.5, 1.87109375, 5.72265625}};
  uint64_t state = 1;
  const auto next = [&state](double span) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * span;
  };
  for (int i = 0; i < 600; ++i) {
    // Every fourth on a grid of 1/256 pixel, which holds the middle of a pixel.
    const auto coordinate = [&](double span) {
      const double v = next(span);
      return i % 4 == 0 ? std::round(v * 256) / 256 : v;
    };
    rects.emplace_back(coordinate(100) - 5, coordinate(100) - 5, coordinate(8), coordinate(8));
  }
  struct Case {
    const char* name;
    Surface surface;
  };
  const Case cases[] = {
      {"opaque on the canvas's format", {QImage::Format_RGB32, {3, 4}, {85.5, 80}, 0x2050A0}},
      {"translucent", {QImage::Format_RGB32, {3, 4}, {85.5, 80}, 0x80C03010}},
      {"premultiplied surface", {QImage::Format_ARGB32_Premultiplied, {0, 0}, {85.5, 80}, 0x40102030}},
      {"plain alpha surface", {QImage::Format_ARGB32, {1, 2}, {85.5, 80}, 0x2050A0}},
      {"origin between pixels", {QImage::Format_RGB32, {2.5, 4.25}, {85.5, 80}, 0x80C03010}},
      {"anti-aliased", {QImage::Format_RGB32, {3, 4}, {85.5, 80}, 0x80C03010, true}},
      {"opaque through a clip on whole pixels", {QImage::Format_RGB32, {3, 4}, {85, 80}, 0x2050A0}},
      {"opaque, premultiplied, clip past the surface", {QImage::Format_ARGB32_Premultiplied, {0, 0}, {120, 90}, 0x102030}},
      {"opaque, plain alpha, whole clip", {QImage::Format_ARGB32, {1, 2}, {90, 77}, 0xFFFFFF}},
      {"opaque, origin between pixels, whole clip", {QImage::Format_RGB32, {2.5, 4}, {85, 80}, 0x2050A0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPlainPixels(
        c.surface, rects, [](Graphics& g, const std::vector<QRectF>& pair) { g.FillRects(pair); },
        [](Graphics& g, const QRectF& r) { g.FillRect(r.x(), r.y(), r.width(), r.height()); },
        [&](QPainter& painter, const std::vector<QRectF>& pair) {
          painter.setPen(Qt::NoPen);
          painter.setBrush(Quorvant::ColorFromValue(c.surface.color));
          for (const QRectF& r : pair) painter.drawRect(r.translated(c.surface.origin));
        },
        [](const QRectF& r) {
          return testing::Message() << "rectangle " << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height();
        });
  }
}

// Lines of a pen one pixel wide, in one call and one at a time, set the pixels of the
// painter's own line: across and along the surface on whole pixels, halves, fractions
// and a hair off whole pixels, short and empty ones, slanted ones; opaque or translucent,
// through clips on whole pixels or not, on surfaces of each 32-bit format.
TEST(Graphics, LinesSetThePixelsOfThePaintersPen) {
  std::vector<QLineF> lines = {{10, 5, 10, 60},      {10.5, 5, 10.5, 60},   {3, 20.25, 70, 20.25}, {70, 30, 3, 30},
                               {40, 70, 40, 2},      {12, 12, 12.4, 12},    {15, 15, 15, 15},      {20, 3, 20, 3.9},
                               {30.99999999, 3, 30.99999999, 50},           {2, 44.00000001, 90, 44.00000001},
                               {5, 5, 60, 70},       {-20, 50, 200, 50},    {60, -30, 60, 300},    {33.3, 7.7, 33.3, 8.7}};
  uint64_t state = 7;
  const auto next = [&state](double span) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * span;
  };
  for (int i = 0; i < 400; ++i) {
    const auto coordinate = [&](double span) {
      const double v = next(span) - 5;
      return i % 3 == 0 ? std::round(v) : i % 3 == 1 ? std::round(v * 64) / 64 : v;
    };
    const double across = coordinate(100), a = coordinate(100), b = coordinate(100);
    if (i % 2 == 0) {
      lines.emplace_back(across, a, across, b);
    } else {
      lines.emplace_back(a, across, b, across);
    }
  }
  struct Case {
    const char* name;
    Surface surface;
  };
  const Case cases[] = {
      {"opaque, clip on whole pixels", {QImage::Format_RGB32, {3, 4}, {85, 80}, 0x2050A0}},
      {"opaque, premultiplied", {QImage::Format_ARGB32_Premultiplied, {0, 0}, {100, 100}, 0x000000}},
      {"opaque, plain alpha", {QImage::Format_ARGB32, {1, 2}, {90, 77}, 0xE0E0E0}},
      {"opaque, clip between pixels", {QImage::Format_RGB32, {3, 4}, {85.5, 80}, 0x2050A0}},
      {"opaque, origin between pixels", {QImage::Format_RGB32, {2.5, 4.25}, {85, 80}, 0x2050A0}},
      {"translucent", {QImage::Format_RGB32, {3, 4}, {85, 80}, 0x80C03010}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPlainPixels(
        c.surface, lines, [](Graphics& g, const std::vector<QLineF>& pair) { g.DrawLines(pair); },
        [](Graphics& g, const QLineF& l) { g.DrawLine(l.x1(), l.y1(), l.x2(), l.y2()); },
        [&](QPainter& painter, const std::vector<QLineF>& pair) {
          QPen pen(Quorvant::ColorFromValue(c.surface.color));
          pen.setWidthF(1);
          pen.setCapStyle(Qt::SquareCap);
          pen.setJoinStyle(Qt::MiterJoin);
          painter.setPen(pen);
          for (const QLineF& l : pair) painter.drawLine(l.translated(c.surface.origin));
        },
        [](const QLineF& l) { return testing::Message() << "line " << l.x1() << ", " << l.y1() << " to " << l.x2() << ", " << l.y2(); });
  }
}

// Widths are kept per font and text; every width read back is the font's own measure of
// the text, whatever was measured before, on this surface, a child or another one.
TEST(Graphics, KeptTextWidthsAreTheFontsOwnMeasure) {
  struct Font {
    const char* family;
    double size;
    bool bold, italic;
  };
  const Font fonts[] = {{"Arial", 12, false, false}, {"Arial", 12, true, false},  {"Arial", 12, false, true},
                        {"Arial", 16, false, false}, {"Courier New", 16, false, false}, {"Courier New", 11.6, true, true}};
  const QString texts[] = {QStringLiteral("aaa aa"), QStringLiteral("Sep 28"), QStringLiteral("2038"),
                           QStringLiteral("RQ2 100.0  "), QStringLiteral(""), QStringLiteral("\u25B2-0.4%"),
                           QStringLiteral("W")};
  const auto plain = [](const Graphics& g, const QString& text) {
    return QFontMetricsF(g.Font()).horizontalAdvance(text);
  };
  Graphics g(100, 100);
  auto child = g.Clip(0, 0, 10, 10);
  // Twice over: the second round reads what the first kept.
  for (int round = 0; round < 2; ++round) {
    for (const Font& f : fonts) {
      for (Graphics* surface : {&g, child.get()}) {
        surface->SetFontName(QString::fromLatin1(f.family));
        surface->SetFontSize(f.size);
        surface->SetBold(f.bold);
        surface->SetItalic(f.italic);
        for (const QString& text : texts) {
          SCOPED_TRACE(QStringLiteral("%1 %2 %3%4 \"%5\" round %6")
                           .arg(QString::fromLatin1(f.family)).arg(f.size).arg(f.bold).arg(f.italic).arg(text)
                           .arg(round).toStdString());
          EXPECT_EQ(surface->TextWidth(text), plain(*surface, text));
        }
      }
    }
  }
  // A surface keeps its widths through many other fonts measured meanwhile, and one font
  // change of its own takes it to that font's widths.
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
  g.SetBold(false);
  g.SetItalic(false);
  const QString text = QStringLiteral("Sep 28");
  EXPECT_EQ(g.TextWidth(text), plain(g, text));
  for (int size = 5; size < 60; ++size) {
    Graphics other(10, 10);
    other.SetFontSize(size);
    EXPECT_EQ(other.TextWidth(text), plain(other, text)) << size;
  }
  EXPECT_EQ(g.TextWidth(text), plain(g, text));
  g.SetFontSize(30);
  EXPECT_EQ(g.TextWidth(text), plain(g, text));
  EXPECT_NE(g.TextWidth(text), QFontMetricsF(child->Font()).horizontalAdvance(text));
}

// Heights of wrapped texts are kept per font, text and wrap width; each read back is the
// font's own measure.
TEST(Graphics, KeptWrappedHeightsAreTheFontsOwnMeasure) {
  const QString texts[] = {QStringLiteral("Close 101.20\nHigh 103.00\nRSI 54.3"), QStringLiteral("one two three four"),
                           QStringLiteral("x")};
  Graphics g(100, 100);
  for (int round = 0; round < 2; ++round) {
    for (double size : {12.0, 16.0}) {
      g.SetFontSize(size);
      for (const QString& text : texts) {
        for (double wrap : {30.0, 80.0, 400.0}) {
          SCOPED_TRACE(testing::Message() << size << " '" << text.toStdString() << "' wrapped at " << wrap);
          const QRectF r = QFontMetricsF(g.Font()).boundingRect(QRectF(0, 0, wrap, 1e6), Qt::TextWordWrap, text);
          EXPECT_EQ(g.TextHeight(text, wrap), std::max(r.height(), g.TextHeight()));
        }
      }
    }
  }
}

// Pictures laid on a surface take the pixels the painter gives them: premultiplied ones
// with every alpha blended over the pattern, opaque ones copied, others as the painter
// draws them; at whole pixels, half pixels and between, partly or wholly past the clip.
TEST(Graphics, PicturesSetThePixelsOfThePainter) {
  QImage blended(16, 16, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < 256; ++i) {
    const uint32_t a = static_cast<uint32_t>(i), mix = static_cast<uint32_t>(i) * 2654435761u;
    const uint32_t r = (mix >> 8) % (a + 1), g = (mix >> 16) % (a + 1), b = (mix >> 24) % (a + 1);
    blended.setPixel(i % 16, i / 16, a << 24 | r << 16 | g << 8 | b);
  }
  QImage soft(9, 13, QImage::Format_ARGB32);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 9; ++x) soft.setPixel(x, y, static_cast<uint32_t>((x * 21 + y * 9) % 256) << 24 | 0x33AA11u);
  const QImage softBlended = soft.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage opaque(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) opaque.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 40503u + y * 977u));
  struct Placed {
    const QImage* picture;
    QPointF at;
  };
  std::vector<Placed> placed;
  for (const QImage* picture : std::initializer_list<const QImage*>{&blended, &softBlended, &opaque, &soft})
    for (QPointF at : {QPointF(10, 20), QPointF(-5, -3), QPointF(90, 95), QPointF(12.5, 7.5), QPointF(3.25, 4),
                       QPointF(-2.5, 6), QPointF(0.5, 40.5), QPointF(1e9, 0), QPointF(30, 30.75)})
      placed.push_back({picture, at});
  const Surface surfaces[] = {
      {QImage::Format_RGB32, {0, 0}, {100, 100}, 0},
      {QImage::Format_ARGB32_Premultiplied, {0, 0}, {100, 100}, 0},
      {QImage::Format_ARGB32, {0, 0}, {100, 100}, 0},
      {QImage::Format_RGB32, {7, 11}, {50, 40}, 0},
      {QImage::Format_ARGB32_Premultiplied, {-20, 60}, {300, 20}, 0},
      {QImage::Format_RGB32, {2.5, 3}, {60, 60}, 0},
      {QImage::Format_RGB32, {0, 0}, {100, 100}, 0, true},
  };
  for (const Surface& s : surfaces) {
    SCOPED_TRACE(testing::Message() << "format " << s.format << ", origin " << s.origin.x() << "," << s.origin.y()
                                    << ", anti-aliased " << s.antiAlias);
    const auto draw = [](Graphics& g, const Placed& p) { g.DrawPicture(*p.picture, p.at.x(), p.at.y()); };
    ExpectPlainPixels(
        s, placed,
        [&](Graphics& g, const std::vector<Placed>& pair) {
          std::vector<Quorvant::PlacedPicture> pictures;
          for (const Placed& p : pair) pictures.push_back({p.picture, p.at.x(), p.at.y()});
          g.DrawPictures(pictures);
        },
        draw,
        [&](QPainter& painter, const std::vector<Placed>& pair) {
          for (const Placed& p : pair) painter.drawImage(p.at + s.origin, *p.picture);
        },
        [&](const Placed& p) {
          return testing::PrintToString(p.picture->format()) + " at " + testing::PrintToString(p.at.x()) + "," +
                 testing::PrintToString(p.at.y());
        });
  }
}

// A line of text, shaped once per font and kept, is drawn pixel for pixel as the painter
// draws the text itself: fonts, texts and fractional positions, on a painter moved by
// whole pixels (as a widget inside its window), through a pane clip, with anti-aliasing
// on and off, the first time and from the kept shape; near or past the canvas's edges.
TEST(Graphics, KeptTextsAreDrawnAsThePainterDrawsThem) {
  struct Font {
    const char* name;
    double size;
    bool bold, italic;
  };
  const Font fonts[] = {{"Arial", 12, false, false}, {"Courier New", 16, false, false},
                        {"Arial", 12, true, false},  {"Arial", 10, false, true}};
  const QString texts[] = {QStringLiteral("Jan 05"), QStringLiteral("2019"), QStringLiteral("RSI 54.3  "),
                           QStringLiteral("\u25B2" "1.2%"), QStringLiteral("Heikin-Ashi: Open 101.20  High 103.00"),
                           QStringLiteral("fiffl AV To"), QStringLiteral("a\tb"),
                           QStringLiteral("Stochastic 12.8  ")};
  const QPointF positions[] = {{3, 14},     {10.3, 20.7},  {0, 12},     {41.515625, 30},  {17.5, 25.5},
                               {-2.25, 20}, {30, 3.5},     {5.1, 61.9}, {77.77, 44.44}, {1e9, 20},
                               {-1.270395054465336, 8.3131865455750997}};
  struct Painted {
    QImage::Format format;
    QPoint moved;      // the painter's move, whole pixels
    QPointF origin;    // of the pane
    bool antiAlias;
  };
  const Painted surfaces[] = {{QImage::Format_RGB32, {0, 0}, {0, 0}, false},
                              {QImage::Format_ARGB32_Premultiplied, {0, 0}, {0, 0}, true},
                              {QImage::Format_RGB32, {7, 3}, {0, 0}, false},
                              {QImage::Format_RGB32, {2, 20}, {0, 0}, true},
                              {QImage::Format_RGB32, {0, 0}, {6, 9}, true},
                              {QImage::Format_ARGB32_Premultiplied, {-4, -6}, {2, 1}, false}};
  for (const Painted& s : surfaces) {
    for (const Font& f : fonts) {
      for (const QString& text : texts) {
        for (const QPointF& at : positions) {
          SCOPED_TRACE(testing::Message() << f.name << " " << f.size << " '" << text.toStdString() << "' at " << at.x()
                                          << "," << at.y() << ", moved " << s.moved.x() << "," << s.moved.y()
                                          << ", pane at " << s.origin.x() << "," << s.origin.y());
          QImage drawn(160, 90, s.format), reference(160, 90, s.format);
          drawn.fill(0xFFEEDDCCu);
          reference.fill(0xFFEEDDCCu);
          for (int round = 0; round < 2; ++round) {
            QPainter painter(&drawn);
            painter.translate(s.moved);
            Graphics g(&painter, 160, 90);
            auto pane = g.Clip(s.origin.x(), s.origin.y(), 120, 70);
            pane->SetAntiAlias(s.antiAlias);
            pane->SetFontName(QString::fromLatin1(f.name));
            pane->SetFontSize(f.size);
            pane->SetBold(f.bold);
            pane->SetItalic(f.italic);
            pane->SetColor(0x3300CCu);
            pane->DrawText(text, at.x(), at.y());
          }
          for (int round = 0; round < 2; ++round) {
            QPainter painter(&reference);
            painter.translate(s.moved);
            painter.setClipRect(QRectF(s.origin, QSizeF(120, 70)));
            painter.setRenderHint(QPainter::Antialiasing, s.antiAlias);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            QFont font(QString::fromLatin1(f.name));
            font.setPixelSize(static_cast<int>(f.size));
            font.setBold(f.bold);
            font.setItalic(f.italic);
            painter.setFont(font);
            painter.setPen(QColor(0x33, 0x00, 0xCC));
            painter.drawText(at + s.origin, text);
          }
          ASSERT_TRUE(drawn == reference);
        }
      }
    }
  }
}

// Lines of text in a box, shaped once per font and kept, are drawn pixel for pixel as the
// painter draws them in that box: texts of one and many lines (empty lines, a last line
// break, lines too wide for the box, tabs and carriage returns), fonts, box widths and
// fractional positions, at device pixel ratios 1, 1.25, 1.5 and 2, on a painter moved by
// whole pixels, through a pane clip, the first time and from the kept shape.
TEST(Graphics, KeptLinesOfTextAreDrawnAsThePainterDrawsThemInABox) {
  struct Font {
    const char* name;
    double size;
    bool bold;
  };
  const Font fonts[] = {{"Arial", 12, false}, {"Courier New", 16, false}, {"Arial", 10, true}};
  const QString texts[] = {
      QStringLiteral("Date 2024-03-05\nOpen 123.45\nHigh 125.00\nLow 121.10\nClose 124.20\nVolume 1,234,567"),
      QStringLiteral("RSI 55.3\n\nStoch 72.0 / 65.4\n"),
      QStringLiteral("A line far too wide to fit in the box it is drawn in\nshort"),
      QStringLiteral("tab\there\nnext"), QStringLiteral("carriage\r\nreturn"), QStringLiteral("fiffl AV To\n\u25B2" "1.2%")};
  const double widths[] = {0, 90, 200};
  const QPointF positions[] = {{3, 14}, {10.3, 20.7}, {41.515625, 30}, {-2.25, 20}, {30, 3.5}};
  struct Painted {
    double ratio;
    QImage::Format format;
    QPoint moved;    // the painter's move, whole pixels
    QPointF origin;  // of the pane
  };
  const Painted surfaces[] = {{1, QImage::Format_RGB32, {0, 0}, {0, 0}},
                              {1, QImage::Format_ARGB32_Premultiplied, {7, 3}, {6, 9}},
                              {1.25, QImage::Format_RGB32, {0, 0}, {2, 1}},
                              {1.5, QImage::Format_ARGB32_Premultiplied, {0, 0}, {0, 0}},
                              {2, QImage::Format_RGB32, {0, 0}, {0, 0}},
                              {2, QImage::Format_ARGB32_Premultiplied, {2, 20}, {6, 9}}};
  for (const Painted& s : surfaces) {
    for (const Font& f : fonts) {
      for (const QString& text : texts) {
        for (const double width : widths) {
          for (const QPointF& at : positions) {
            SCOPED_TRACE(testing::Message() << "ratio " << s.ratio << " " << f.name << " " << f.size << " '"
                                            << text.toStdString() << "' in " << width << " at " << at.x() << ","
                                            << at.y() << ", moved " << s.moved.x() << "," << s.moved.y());
            const int side = static_cast<int>(std::ceil(220 * s.ratio));
            QImage drawn(side, side, s.format);
            drawn.fill(0xFFEEDDCCu);
            drawn.setDevicePixelRatio(s.ratio);
            QImage reference = drawn.copy();
            for (int round = 0; round < 2; ++round) {
              QPainter painter(&drawn);
              painter.translate(s.moved);
              Graphics g(&painter, 220, 220);
              auto pane = g.Clip(s.origin.x(), s.origin.y(), 200, 200);
              pane->SetFontName(QString::fromLatin1(f.name));
              pane->SetFontSize(f.size);
              pane->SetBold(f.bold);
              pane->SetColor(0x3300CCu);
              pane->DrawText(text, at.x(), at.y(), width);
            }
            for (int round = 0; round < 2; ++round) {
              QPainter painter(&reference);
              painter.translate(s.moved);
              painter.setClipRect(QRectF(s.origin, QSizeF(200, 200)));
              painter.setRenderHint(QPainter::TextAntialiasing, true);
              QFont font(QString::fromLatin1(f.name));
              font.setPixelSize(static_cast<int>(f.size));
              font.setBold(f.bold);
              painter.setFont(font);
              painter.setPen(QColor(0x33, 0x00, 0xCC));
              const double ascent = QFontMetricsF(font).ascent();
              painter.drawText(QRectF(at + s.origin - QPointF(0, ascent), QSizeF(width > 0 ? width : 1e6, 1e6)),
                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
            }
            ASSERT_TRUE(drawn == reference);
          }
        }
      }
    }
  }
}

// A pane for the comparisons of laid pixels below: the canvas's format and device pixel
// ratio, the pane's origin and size on a 100 x 100 canvas, its anti-aliasing.
struct RatioPane {
  QImage::Format format;
  double ratio;
  QPointF origin;
  QSizeF clip;
  bool antiAlias;
};

// paint(pane) on the pane of p over image; with writes, the surface may write image's
// pixels itself.
template <class Paint>
void PaintPane(QImage& image, const RatioPane& p, Paint paint, bool writes = false) {
  uchar* const bits = writes ? image.bits() : nullptr;
  QPainter painter(&image);
  Graphics g(&painter, 100, 100);
  if (writes) g.WritesInto(&image, bits);
  auto pane = g.Clip(p.origin.x(), p.origin.y(), p.clip.width(), p.clip.height());
  pane->SetAntiAlias(p.antiAlias);
  paint(*pane);
}

// The pane painted over a pattern by direct(pane) and by laid(pane) (with writes, on a
// surface that may write the pixels itself): both pictures.
template <class Direct, class Laid>
std::pair<QImage, QImage> PaintedTwoWays(const RatioPane& p, Direct direct, Laid laid, bool writes = false) {
  const int side = static_cast<int>(std::ceil(100 * p.ratio));
  QImage pattern(side, side, p.format);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) pattern.setPixel(x, y, 0xFF000000u | (x * 2654435761u ^ y * 40503u));
  pattern.setDevicePixelRatio(p.ratio);
  std::pair<QImage, QImage> painted = {pattern.copy(), pattern.copy()};
  PaintPane(painted.first, p, direct);
  PaintPane(painted.second, p, laid, writes);
  return painted;
}

// Opaque fills on whole device pixels, laid as the picture of the pixels they set, give
// the pixels of the fills themselves run after run (a pixel takes the colour of the last
// run that covers it): at ratios 1, 1.25, 1.5 and 2, on both canvas formats, through
// clips and past the canvas, with empty, reversed and non-finite rectangles among them.
// Where a fill would not take whole device pixels (translucent, anti-aliased, off whole
// pixels at ratio 1, a clip between device pixels) no picture is made.
TEST(Graphics, FillsLaidAsTheirDevicePixelsAreTheFills) {
  uint64_t state = 7;
  const auto next = [&state](int span) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(span));
  };
  const auto runsOf = [&](bool whole, uint32_t firstColor) {
    std::vector<Quorvant::FillRun> runs;
    for (const uint32_t color : {firstColor, 0xDD0000u, 0x00AA00u}) {
      runs.push_back({Quorvant::ColorFromValue(color), {}});
      for (int i = 0; i < 60; ++i) {
        const double fraction = whole ? 0 : next(8) / 8.0;
        runs.back().rects.emplace_back(next(120) - 10 + fraction, next(120) - 10, next(30) - 3, next(40) - 4);
      }
      runs.back().rects.emplace_back(std::numeric_limits<double>::quiet_NaN(), 1, 5, 5);
      // A tall column and a long row, as a dense line and a volume bar have them.
      runs.back().rects.emplace_back(next(90), 0, 1, 95);
      runs.back().rects.emplace_back(-4, next(90), 140, 1);
    }
    return runs;
  };
  struct Case {
    const char* name;
    RatioPane pane;
    bool whole;
    uint32_t firstColor;
    bool pictured;
  };
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const Case cases[] = {
      {"ratio 1", {kRgb, 1, {3, 4}, {85, 80}, false}, true, 0x000000, true},
      {"ratio 1, premultiplied", {kPremultiplied, 1, {0, 0}, {120, 90}, false}, true, 0x0000CC, true},
      {"ratio 2", {kRgb, 2, {3, 4}, {85, 80}, false}, false, 0x000000, true},
      {"ratio 2, premultiplied", {kPremultiplied, 2, {0, 40}, {100, 30}, false}, false, 0xFF6400, true},
      {"ratio 1.25", {kRgb, 1.25, {4, 8}, {84, 80}, false}, false, 0x000000, true},
      {"ratio 1.5", {kPremultiplied, 1.5, {2, 4}, {84, 80}, false}, false, 0x000000, true},
      {"ratio 1, off whole pixels", {kRgb, 1, {3, 4}, {85, 80}, false}, false, 0x000000, false},
      {"ratio 1, origin between pixels", {kRgb, 1, {2.5, 4}, {85, 80}, false}, true, 0x000000, false},
      {"translucent", {kRgb, 2, {3, 4}, {85, 80}, false}, true, 0x80000000, false},
      {"anti-aliased", {kRgb, 1, {3, 4}, {85, 80}, true}, true, 0x000000, false},
      {"clip between device pixels", {kRgb, 1.25, {3, 4}, {85, 80}, false}, false, 0x000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Quorvant::FillRun> runs = runsOf(c.whole, c.firstColor);
    std::optional<Quorvant::DevicePixels> pixels;
    const auto [filled, laid] = PaintedTwoWays(
        c.pane,
        [&](Graphics& pane) {
          for (const Quorvant::FillRun& run : runs) {
            pane.SetColor(run.color);
            pane.FillRects(run.rects);
          }
        },
        [&](Graphics& pane) {
          pixels = pane.FillsAsPixels(runs);
          if (pixels) pane.DrawDevicePixels(*pixels);
        });
    ASSERT_EQ(pixels.has_value(), c.pictured);
    if (c.pictured) {
      EXPECT_TRUE(laid == filled);
      // The parts taken from the fills are those a look at the picture finds.
      EXPECT_EQ(pixels->parts, *Quorvant::SetParts(pixels->picture, false));
    }
  }
  // A surface that records or does not paint makes no picture.
  Graphics recording(100, 100);
  EXPECT_FALSE(recording.FillsAsPixels(runsOf(true, 0)));
  QImage image(100, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  Graphics painting(&painter, 100, 100);
  painting.StartRecording();
  EXPECT_FALSE(painting.FillsAsPixels(runsOf(true, 0)));
}

// Fills laid from their pixels packed strip by strip set the pixels of the fills: a
// line's strokes a column each across the pane, which are packed, scattered dots, and a
// block, which lays from its parts as it is; at ratios 1, 1.25 and 2, on both formats;
// and so do their runs, written by a surface that may write its picture's pixels.
TEST(Graphics, PackedPixelsLaidAreTheFills) {
  std::vector<QRectF> line, dots;
  const auto wave = [](int x) { return std::round(50 + 45 * std::sin(x / 16.0)); };
  for (int x = -3; x < 104; ++x)
    line.emplace_back(x, std::min(wave(x), wave(x + 1)), 1, std::fabs(wave(x + 1) - wave(x)) + 1);
  for (int i = 0; i < 40; ++i) dots.emplace_back((i * 37) % 97, (i * 53) % 89, 1 + i % 3, 1 + i % 2);
  struct Case {
    const char* name;
    std::vector<Quorvant::FillRun> runs;
    bool packed;
  };
  const std::vector<Case> shapes = {
      {"a line", {{Quorvant::ColorFromValue(0x0000EEu), line}, {Quorvant::ColorFromValue(0xDD0000u), {QRectF(40, 30, 9, 2)}}}, true},
      {"dots", {{Quorvant::ColorFromValue(0x00AA00u), dots}}, false},
      {"a block", {{Quorvant::ColorFromValue(0x000000u), {QRectF(5, 5, 90, 90)}}}, false},
  };
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const RatioPane panes[] = {{kRgb, 1, {3, 4}, {97, 96}, false},
                             {kPremultiplied, 1, {0, 0}, {100, 100}, false},
                             {kRgb, 2, {3, 4}, {97, 96}, false},
                             {kPremultiplied, 1.25, {4, 8}, {84, 80}, false}};
  // Written as runs by a surface that may write its picture's pixels: down the columns
  // and along the rows, each somewhere.
  bool down = false, along = false;
  for (const Case& c : shapes) {
    for (const RatioPane& pane : panes) {
      for (const bool writes : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << ", ratio " << pane.ratio << (writes ? ", written" : ""));
        bool packed = false;
        const auto [filled, laid] = PaintedTwoWays(
            pane,
            [&](Graphics& g) {
              for (const Quorvant::FillRun& run : c.runs) {
                g.SetColor(run.color);
                g.FillRects(run.rects);
              }
            },
            [&](Graphics& g) {
              std::optional<Quorvant::DevicePixels> pixels = g.FillsAsPixels(c.runs);
              ASSERT_TRUE(pixels);
              Quorvant::PackForLaying(*pixels);
              packed = !pixels->strips.empty();
              if (writes && !pixels->runs.empty()) (pixels->down ? down : along) = true;
              g.DrawDevicePixels(*pixels);
            },
            writes);
        EXPECT_TRUE(laid == filled);
        if (c.packed) {
          EXPECT_TRUE(packed);
        }
        if (std::string(c.name) == "a block") {
          EXPECT_FALSE(packed);
        }
      }
    }
  }
  EXPECT_TRUE(down);
  EXPECT_TRUE(along);
}

// Pixels laid on a surface clipped tighter than the one that made them keep to its clip,
// whether the surface may write them itself or not.
TEST(Graphics, PixelsLaidKeepToTheClip) {
  std::vector<QRectF> line;
  for (int x = 0; x < 100; ++x) line.emplace_back(x, 10 + (x * 7) % 80, 1, 9);
  const std::vector<Quorvant::FillRun> runs = {{Quorvant::ColorFromValue(0x0000EEu), line}};
  for (const double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "ratio " << ratio);
    const RatioPane whole{QImage::Format_ARGB32_Premultiplied, ratio, {0, 0}, {100, 100}, false};
    const RatioPane tight{QImage::Format_ARGB32_Premultiplied, ratio, {0, 0}, {60, 70}, false};
    std::optional<Quorvant::DevicePixels> pixels;
    QImage scratch(static_cast<int>(100 * ratio), static_cast<int>(100 * ratio), QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    PaintPane(scratch, whole, [&](Graphics& g) { pixels = g.FillsAsPixels(runs); });
    ASSERT_TRUE(pixels);
    Quorvant::PackForLaying(*pixels);
    ASSERT_FALSE(pixels->runs.empty());
    const auto [filled, laid] = PaintedTwoWays(
        tight,
        [&](Graphics& g) {
          g.SetColor(runs[0].color);
          g.FillRects(line);
        },
        [&](Graphics& g) { g.DrawDevicePixels(*pixels); }, true);
    EXPECT_TRUE(laid == filled);
  }
}

// Lines across and along the canvas with a one-pixel pen on a device that scales, filled
// as the rectangles LinesAsFills gives, set the pixels of drawing them: at ratios 1.25,
// 1.5 and 2, on both formats, through pane clips with their own origins, lines reversed,
// of no length, past the pane and not finite. None where the pen strokes them itself.
TEST(Graphics, LinesAsFillsFilledAreTheLines) {
  const std::vector<QLineF> lines = {{10, 5, 10, 60},        {10.5, 5, 10.5, 60}, {3, 20.25, 70, 20.25},
                                     {70, 30, 3, 30},        {40, 70, 40, 2},     {15, 15, 15, 15},
                                     {33.3, 7.7, 33.3, 8.7}, {60, -30, 60, 300},  {-20, 50, 200, 50},
                                     {std::numeric_limits<double>::quiet_NaN(), 1, 5, 1}};
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const RatioPane panes[] = {
      {kRgb, 2, {3, 4}, {85, 80}, false},
      {kPremultiplied, 2, {0, 40}, {100, 30}, false},
      {kRgb, 1.25, {4, 8}, {84, 80}, false},
      {kPremultiplied, 1.5, {2, 4}, {84, 80}, false},
      {kRgb, 2, {2.5, 4.25}, {85, 80}, false},
  };
  for (const RatioPane& p : panes) {
    SCOPED_TRACE(testing::Message() << "ratio " << p.ratio << " at " << p.origin.x() << ", " << p.origin.y());
    std::optional<std::vector<QRectF>> fills;
    const auto [drawn, filled] = PaintedTwoWays(
        p,
        [&](Graphics& pane) {
          pane.SetColor(0xE0E0E0);
          pane.DrawLines(lines);
        },
        [&](Graphics& pane) {
          pane.SetColor(0xE0E0E0);
          fills = pane.LinesAsFills(lines);
          if (fills) pane.FillRects(*fills);
        });
    ASSERT_TRUE(fills);
    EXPECT_EQ(fills->size(), lines.size() - 1);
    EXPECT_TRUE(filled == drawn);
  }
  // Stroked by the pen: at one device pixel a pixel, a wider pen, anti-aliased, a slanted
  // line among them; and on a surface that records or does not paint.
  struct Refused {
    const char* name;
    RatioPane pane;
    double pen;
    bool slanted;
  };
  const Refused refused[] = {
      {"ratio 1", {kRgb, 1, {3, 4}, {85, 80}, false}, 1, false},
      {"pen 2", {kRgb, 2, {3, 4}, {85, 80}, false}, 2, false},
      {"anti-aliased", {kRgb, 2, {3, 4}, {85, 80}, true}, 1, false},
      {"slanted", {kRgb, 2, {3, 4}, {85, 80}, false}, 1, true},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    std::vector<QLineF> some = lines;
    if (r.slanted) some.emplace_back(5, 5, 60, 70);
    QImage image(200, 200, kRgb);
    image.setDevicePixelRatio(r.pane.ratio);
    PaintPane(image, r.pane, [&](Graphics& pane) {
      pane.SetPenSize(r.pen);
      EXPECT_FALSE(pane.LinesAsFills(some));
    });
  }
  EXPECT_FALSE(Graphics(100, 100).LinesAsFills(lines));
}

// Lines drawn on a clear picture of the device's size and laid from it give the pixels of
// drawing them on the canvas: slanted, across and along, pens one to three pixels wide,
// several colours over each other, at ratios 1, 1.25, 1.5 and 2, on both canvas formats,
// through pane clips. Where the drawing blends (translucent, anti-aliased), the clip lies
// between device pixels or the device is no picture, none is made.
TEST(Graphics, DrawingLaidFromAPictureOfItsPixelsIsTheDrawing) {
  uint64_t state = 11;
  const auto next = [&state](double span) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * span;
  };
  std::vector<QLineF> lines;
  for (int i = 0; i < 80; ++i) lines.emplace_back(next(110) - 5, next(110) - 5, next(110) - 5, next(110) - 5);
  for (int i = 0; i < 20; ++i) {
    const double x = std::round(next(100) * 2) / 2, y = std::round(next(100) * 2) / 2;
    lines.emplace_back(x, y, x, y + next(40));
    lines.emplace_back(x, y, x + next(40), y);
  }
  struct Case {
    const char* name;
    RatioPane pane;
    uint32_t lastColor;
    bool pictured;
  };
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const Case cases[] = {
      {"ratio 1", {kRgb, 1, {3, 4}, {85, 80}, false}, 0x000000, true},
      {"ratio 1, premultiplied, past the canvas", {kPremultiplied, 1, {0, 0}, {120, 90}, false}, 0x0000CC, true},
      {"ratio 2", {kRgb, 2, {3, 4}, {85, 80}, false}, 0x000000, true},
      {"ratio 1.25", {kRgb, 1.25, {4, 8}, {84, 80}, false}, 0xFF6400, true},
      {"ratio 1.5", {kPremultiplied, 1.5, {2, 4}, {84, 80}, false}, 0x000000, true},
      {"translucent", {kRgb, 1, {3, 4}, {85, 80}, false}, 0x80000000, false},
      {"anti-aliased", {kRgb, 1, {3, 4}, {85, 80}, true}, 0x000000, false},
      {"clip between device pixels", {kRgb, 1.25, {3, 4}, {85, 80}, false}, 0x000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto draw = [&](Graphics& g) {
      // Wider first, so that each shows beside the next, and the last moved off them.
      int pen = 3;
      for (const uint32_t color : {0xDD0000u, 0x00AA00u, c.lastColor}) {
        g.SetColor(color);
        g.SetPenSize(pen--);
        std::vector<QLineF> placed = lines;
        if (pen == 0)
          for (QLineF& line : placed) line.translate(7, 3);
        g.DrawLines(placed);
      }
    };
    QImage scratch;
    std::optional<Quorvant::DevicePixels> pixels;
    const auto [drawn, laid] = PaintedTwoWays(c.pane, draw, [&](Graphics& pane) {
      // After another drawing over the same scratch picture, which never shows.
      pane.DrawnAsPixels(scratch, [](Graphics& on) {
        on.SetColor(0x123456);
        on.FillRect(0, 0, 100, 100);
      });
      pixels = pane.DrawnAsPixels(scratch, draw);
      if (pixels) pane.DrawDevicePixels(*pixels);
    });
    ASSERT_EQ(pixels.has_value(), c.pictured);
    if (c.pictured) {
      EXPECT_TRUE(laid == drawn);
    }
  }
  // A device that is no picture.
  QPixmap pixmap(100, 100);
  QPainter painter(&pixmap);
  Graphics g(&painter, 100, 100);
  QImage scratch;
  EXPECT_FALSE(g.DrawnAsPixels(scratch, [](Graphics& on) { on.DrawLine(0, 0, 50, 50); }));
}

namespace {

// A drawing that blends (soft-edged pictures on each other, at half pixels, across the
// pane's edges), kept with the pixels it was drawn over, laid over those pixels again
// gives the pixels of drawing it: at ratios 1, 1.25, 1.5 and 2, on both canvas formats.
// Over other pixels under it nothing is laid; a pixel outside what it covers may differ.
TEST(Graphics, BlendedDrawingLaidOverThePixelsItFoundIsTheDrawing) {
  QImage soft(11, 13, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < soft.height(); ++y)
    for (int x = 0; x < soft.width(); ++x) {
      const int alpha = std::clamp(255 - 30 * (std::abs(x - 5) + std::abs(y - 6)), 0, 255);
      soft.setPixel(x, y, qPremultiply(qRgba(0xCC, 0x20, 0x10, alpha)));
    }
  uint64_t state = 5;
  const auto next = [&state](int span) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state >> 33) % static_cast<uint64_t>(span));
  };
  std::vector<QPointF> places = {{30, 30}, {30, 30}, {30.5, 31}, {-4, 50}, {80, 75}};
  for (int i = 0; i < 60; ++i) places.emplace_back(10 + next(80) + (next(2) ? 0.5 : 0), 10 + next(70));
  std::vector<QRectF> within;
  for (const QPointF& p : places) within.emplace_back(p, soft.deviceIndependentSize());
  const auto draw = [&](Graphics& on) {
    for (const QPointF& p : places) on.DrawPicture(soft, p.x(), p.y());
  };
  struct Case {
    const char* name;
    RatioPane pane;
  };
  constexpr QImage::Format kRgb = QImage::Format_RGB32, kPremultiplied = QImage::Format_ARGB32_Premultiplied;
  const Case cases[] = {
      {"ratio 1", {kRgb, 1, {3, 4}, {85, 80}, false}},
      {"ratio 1, premultiplied", {kPremultiplied, 1, {0, 0}, {120, 90}, false}},
      {"ratio 2", {kRgb, 2, {3, 4}, {85, 80}, false}},
      {"ratio 1.25, clip between device pixels", {kRgb, 1.25, {3, 4}, {85, 80}, false}},
      {"ratio 1.5, premultiplied", {kPremultiplied, 1.5, {2, 4}, {84, 80}, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Quorvant::BlendedPixels> kept;
    const auto [drawn, made] = PaintedTwoWays(c.pane, draw, [&](Graphics& pane) { kept = pane.DrawBlended(within, draw); });
    ASSERT_TRUE(kept.has_value());
    ASSERT_FALSE(kept->areas.empty());
    EXPECT_TRUE(made == drawn);
    const QImage pattern = PaintedTwoWays(c.pane, [](Graphics&) {}, [](Graphics&) {}).first;
    ASSERT_FALSE(drawn == pattern);
    const auto lay = [&](QImage image) {
      bool laid = false;
      PaintPane(image, c.pane, [&](Graphics& pane) { laid = pane.LayBlended(*kept); });
      return std::pair<bool, QImage>(laid, image);
    };
    const auto [laid, image] = lay(pattern);
    EXPECT_TRUE(laid);
    EXPECT_TRUE(image == drawn);
    // A pixel under the first picture changed: nothing laid.
    QImage other = pattern;
    const QPoint under = ((places[0] + c.pane.origin + QPointF(5, 6)) * c.pane.ratio).toPoint();
    other.setPixel(under, 0xFF123456u);
    const auto [laidOver, unchanged] = lay(other);
    EXPECT_FALSE(laidOver);
    EXPECT_TRUE(unchanged == other);
    // A pixel far from every picture changed: laid, the pixel as it is.
    QImage corner = pattern;
    corner.setPixel(0, 0, 0xFF123456u);
    QImage expected = drawn;
    expected.setPixel(0, 0, 0xFF123456u);
    const auto [laidBeside, beside] = lay(corner);
    EXPECT_TRUE(laidBeside);
    EXPECT_TRUE(beside == expected);
  }
  // A device that is no picture, or a surface that records: drawn, nothing kept.
  QPixmap pixmap(100, 100);
  QPainter painter(&pixmap);
  Graphics g(&painter, 100, 100);
  int drawnTimes = 0;
  const auto count = [&](Graphics& on) {
    ++drawnTimes;
    draw(on);
  };
  EXPECT_FALSE(g.DrawBlended(within, count));
  Graphics recording(100, 100);
  EXPECT_FALSE(recording.DrawBlended(within, count));
  EXPECT_EQ(drawnTimes, 2);
  EXPECT_EQ(recording.Recorded().size(), places.size());
}

}  // namespace

// The parts of a picture that are laid hold every pixel that is not clear, lie inside the
// picture, do not overlap, and leave out the clear stretches between far pieces; a pixel
// neither clear nor opaque is refused where only opaque ones may be laid.
TEST(Graphics, APicturesSetPartsHoldAllItsPixelsAndLeaveTheFarClearOut) {
  struct Case {
    const char* name;
    std::vector<std::pair<QRect, QRgb>> fills;
    size_t parts;  // at least
    bool translucent;
  };
  constexpr QRgb kRed = 0xFFCC0000u, kBlue = 0xFF0000CCu, kHalf = 0x80400000u;
  const Case cases[] = {
      {"clear", {}, 0, false},
      {"one pixel", {{QRect(37, 21, 1, 1), kRed}}, 1, false},
      {"a row across", {{QRect(0, 30, 1000, 1), kRed}}, 1, false},
      {"pieces far apart", {{QRect(3, 2, 10, 70), kRed}, {QRect(500, 40, 3, 3), kBlue}, {QRect(990, 0, 10, 80), kRed}},
       3, false},
      {"a line down and up", {{QRect(0, 0, 300, 2), kBlue}, {QRect(299, 0, 2, 80), kBlue}, {QRect(301, 78, 699, 2), kRed}},
       2, false},
      {"translucent pieces", {{QRect(5, 5, 20, 20), kHalf}, {QRect(600, 60, 4, 4), kRed}}, 2, true},
      {"the edge pixels", {{QRect(0, 0, 1, 1), kRed}, {QRect(999, 79, 1, 1), kBlue}}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage picture(1000, 80, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    qsizetype set = 0;
    for (const auto& [r, colour] : c.fills) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) reinterpret_cast<QRgb*>(picture.scanLine(y))[x] = colour;
      set += static_cast<qsizetype>(r.width()) * r.height();
    }
    EXPECT_EQ(Quorvant::SetParts(picture, true).has_value(), !c.translucent);
    const std::optional<std::vector<QRect>> parts = Quorvant::SetParts(picture, false);
    ASSERT_TRUE(parts);
    EXPECT_GE(parts->size(), c.parts);
    qsizetype laid = 0;
    for (size_t i = 0; i < parts->size(); ++i) {
      const QRect& part = (*parts)[i];
      EXPECT_TRUE(picture.rect().contains(part));
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(part.intersects((*parts)[j]));
      laid += static_cast<qsizetype>(part.width()) * part.height();
    }
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) != 0) {
          EXPECT_TRUE(std::any_of(parts->begin(), parts->end(), [&](const QRect& r) { return r.contains(x, y); }))
              << x << "," << y;
        }
    // Never more than the whole picture, and far less where few pixels are set.
    const qsizetype whole = static_cast<qsizetype>(picture.width()) * picture.height();
    EXPECT_LE(laid, whole);
    if (set * 20 <= whole) {
      EXPECT_LE(laid * 4, whole);
    }
  }
  EXPECT_TRUE(Quorvant::SetParts(QImage(), true)->empty());
}
