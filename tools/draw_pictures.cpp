// Draws the program's pictures into a folder (resources/pictures by default), each at its
// size as "name.png" and at twice its size as "name@2x.png":
//   build/tools/draw_pictures resources/pictures
// The PNG files are committed; run this again after changing a drawing.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

const QColor kInk(38, 52, 74);
const QColor kBlue(36, 110, 190);
const QColor kGreen(22, 150, 70);
const QColor kRed(200, 40, 40);

QString gOut;
int gFailures = 0;

// The file name of a picture drawn at twice the size: "name@2x.png" beside "name.png".
QString AtTwice(const char* name) {
  QString file = QString::fromLatin1(name);
  return file.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
}

void Write(const QImage& image, const QString& name) {
  const QString path = QDir(gOut).filePath(name);
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++gFailures;
  }
}

// Draws the picture twice from the same drawing, in its w x h units: at 1x, and at twice
// the size with the painter scaled, so that the larger one has its own detail.
void Save(const char* name, int w, int h, const std::function<void(QPainter&)>& draw) {
  for (const int scale : {1, 2}) {
    QImage image(w * scale, h * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(scale, scale);
      draw(p);
    }
    Write(image.convertToFormat(QImage::Format_ARGB32),
          scale == 1 ? QString::fromLatin1(name) : AtTwice(name));
  }
}

QPen Pen(const QColor& c, double width) { return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The maker's emblem: two overlapping peaks over a base line.
void Emblem(QPainter& p, const QRectF& r) {
  QPainterPath back;
  back.moveTo(r.left(), r.bottom());
  back.lineTo(r.left() + r.width() * 0.62, r.top());
  back.lineTo(r.right(), r.bottom());
  back.closeSubpath();
  p.fillPath(back, kBlue);
  QPainterPath front;
  front.moveTo(r.left(), r.bottom());
  front.lineTo(r.left() + r.width() * 0.32, r.top() + r.height() * 0.35);
  front.lineTo(r.left() + r.width() * 0.64, r.bottom());
  front.closeSubpath();
  p.fillPath(front, kInk);
}

void Wordmark(QPainter& p, const QRectF& r, const QString& text, int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// A round tool-bar button face.
void ButtonFace(QPainter& p, const QColor& c) {
  QLinearGradient g(0, 4, 0, 46);
  g.setColorAt(0, c.lighter(135));
  g.setColorAt(1, c.darker(115));
  p.setPen(Pen(c.darker(140), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(4, 4, 42, 42), 10, 10);
}

// Drawing-tool button face: a light tile.
void ToolFace(QPainter& p) {
  p.setPen(Pen(QColor(150, 160, 175), 1));
  p.setBrush(QColor(244, 246, 250));
  p.drawRoundedRect(QRectF(1.5, 1.5, 37, 37), 6, 6);
}

void EndPoint(QPainter& p, QPointF c) {
  p.setPen(Pen(kInk, 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
}

// A trendline tool: a line between two end-point handles.
void LineTool(QPainter& p, QPointF a, QPointF b) {
  ToolFace(p);
  p.setPen(Pen(kBlue, 2));
  p.drawLine(a, b);
  EndPoint(p, a);
  EndPoint(p, b);
}

// An arrow of the chart's signal rows, pointing up (buy) or down (sell), 11 x 13 pixels.
void SignalArrow(QPainter& p, const QColor& c, bool up, int style) {
  p.save();
  if (!up) {
    p.translate(0, 13);
    p.scale(1, -1);
  }
  // Outlines of the five styles, pointing up, in an 11 x 13 box.
  static const QPolygonF heads[5] = {
      QPolygonF({{5.5, 0.5}, {10.5, 12.5}, {0.5, 12.5}}),  // plain triangle
      QPolygonF({{5.5, 0.5}, {10.5, 6.5}, {7.5, 6.5}, {7.5, 12.5}, {3.5, 12.5}, {3.5, 6.5}, {0.5, 6.5}}),  // shaft
      QPolygonF({{5.5, 0.5}, {10.5, 8.5}, {10.5, 12.5}, {5.5, 5.5}, {0.5, 12.5}, {0.5, 8.5}}),  // chevron
      QPolygonF({{5.5, 0.5}, {10.5, 8.5}, {0.5, 8.5}}),                  // triangle over a bar
      QPolygonF({{5.5, 0.5}, {10.5, 5.5}, {5.5, 10.5}, {0.5, 5.5}}),     // diamond head
  };
  QPainterPath path;
  path.addPolygon(heads[style - 1]);
  path.closeSubpath();
  if (style == 4) path.addRect(QRectF(2.5, 10, 6, 2.5));
  if (style == 5) path.addRect(QRectF(4.5, 10.5, 2, 2));
  p.setPen(Pen(c.darker(150), 1));
  p.setBrush(c);
  p.drawPath(path);
  p.restore();
}

void DrawAll() {
  Save("kxfull.png", 160, 28, [](QPainter& p) {
    Emblem(p, QRectF(4, 5, 26, 18));
    Wordmark(p, QRectF(36, 0, 124, 28), QStringLiteral("HALVORSK"), 16, true);
  });
  Save("kxlrgfulll.png", 189, 32, [](QPainter& p) {
    Emblem(p, QRectF(3, 4, 34, 24));
    Wordmark(p, QRectF(44, 0, 145, 32), QStringLiteral("HALVORSK"), 19, true);
  });
  Save("quorvantlogo.png", 123, 32, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(2, 3, 26, 26), 6, 6);
    const double bodies[3][2] = {{17, 24}, {12, 20}, {7, 15}};
    for (int i = 0; i < 3; ++i) {
      const double x = 7 + i * 6.5;
      p.setPen(Pen(Qt::white, 1));
      p.drawLine(QPointF(x + 1.5, bodies[i][0] - 3), QPointF(x + 1.5, bodies[i][1] + 2));
      p.setPen(Qt::NoPen);
      p.setBrush(i == 1 ? kRed.lighter(130) : kGreen.lighter(150));
      p.drawRect(QRectF(x, bodies[i][0], 3, bodies[i][1] - bodies[i][0]));
    }
    Wordmark(p, QRectF(33, 0, 90, 32), QStringLiteral("Quorvant"), 17, true);
  });

  Save("update.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, kBlue);
    p.setPen(Pen(Qt::white, 3));
    p.drawLine(QPointF(25, 12), QPointF(25, 30));
    p.drawLine(QPointF(18, 23), QPointF(25, 30));
    p.drawLine(QPointF(32, 23), QPointF(25, 30));
    p.drawPolyline(QPolygonF({QPointF(14, 31), QPointF(14, 37), QPointF(36, 37), QPointF(36, 31)}));
  });
  Save("spotlight.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, QColor(230, 160, 30));
    QPainterPath beam;
    beam.moveTo(13, 13);
    beam.lineTo(38, 30);
    beam.lineTo(30, 38);
    beam.closeSubpath();
    p.fillPath(beam, QColor(255, 250, 210, 220));
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(14, 14), 4.5, 4.5);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(34, 34), 5, 5);
  });
  Save("voderovizavar.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, kInk);
    const QColor cells[3] = {kGreen.lighter(130), QColor(240, 240, 240), kRed.lighter(130)};
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 3; ++col) {
        p.setPen(Qt::NoPen);
        p.setBrush(col == 0 ? QColor(200, 210, 225) : cells[(row + col) % 3]);
        p.drawRect(QRectF(12 + col * 9, 12 + row * 7, 8, 6));
      }
  });
  Save("trendtriggers.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, QColor(120, 70, 170));
    p.setPen(Pen(QColor(255, 255, 255, 200), 2));
    p.drawLine(QPointF(10, 34), QPointF(40, 18));
    p.setPen(Pen(QColor(255, 220, 60), 3));
    p.drawPolyline(QPolygonF({QPointF(11, 22), QPointF(19, 30), QPointF(26, 24), QPointF(33, 33), QPointF(39, 40)}));
  });
  Save("swing.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, kGreen);
    p.setPen(Pen(Qt::white, 3));
    p.drawPolyline(QPolygonF({QPointF(10, 34), QPointF(18, 16), QPointF(26, 30), QPointF(34, 12), QPointF(40, 22)}));
  });
  Save("feedback.png", 50, 50, [](QPainter& p) {
    ButtonFace(p, QColor(60, 150, 170));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(11, 12, 28, 19), 6, 6);
    bubble.moveTo(17, 30);
    bubble.lineTo(15, 38);
    bubble.lineTo(24, 30);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(bubble.simplified());
    p.setBrush(QColor(60, 150, 170));
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(18 + i * 7, 21.5), 2, 2);
  });

  Save("ctrlTLine.png", 40, 40, [](QPainter& p) { LineTool(p, QPointF(9, 30), QPointF(31, 10)); });
  Save("ctrlHTLine.png", 40, 40, [](QPainter& p) { LineTool(p, QPointF(8, 20), QPointF(32, 20)); });
  Save("ctrlGRuler.png", 40, 40, [](QPainter& p) {
    ToolFace(p);
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(QColor(255, 226, 140));
    p.drawRect(QRectF(15, 7, 10, 26));
    for (int i = 0; i < 6; ++i) {
      const double y = 10 + i * 4;
      p.drawLine(QPointF(15, y), QPointF(i % 2 ? 19 : 21, y));
    }
    p.setPen(Pen(kGreen, 2));
    p.drawLine(QPointF(29, 30), QPointF(29, 11));
    p.drawLine(QPointF(26, 14), QPointF(29, 11));
    p.drawLine(QPointF(32, 14), QPointF(29, 11));
  });
  Save("ctrlNotes.png", 40, 40, [](QPainter& p) {
    ToolFace(p);
    QPainterPath sheet;
    sheet.moveTo(10, 8);
    sheet.lineTo(25, 8);
    sheet.lineTo(31, 14);
    sheet.lineTo(31, 32);
    sheet.lineTo(10, 32);
    sheet.closeSubpath();
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(QColor(255, 245, 170));
    p.drawPath(sheet);
    p.drawPolyline(QPolygonF({QPointF(25, 8), QPointF(25, 14), QPointF(31, 14)}));
    p.setPen(Pen(QColor(120, 120, 120), 1));
    for (int i = 0; i < 3; ++i) p.drawLine(QPointF(14, 19 + i * 4), QPointF(27, 19 + i * 4));
  });
  Save("ctrlCrosshair.png", 40, 40, [](QPainter& p) {
    ToolFace(p);
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(20, 20), 8, 8);
    p.drawLine(QPointF(20, 7), QPointF(20, 15));
    p.drawLine(QPointF(20, 25), QPointF(20, 33));
    p.drawLine(QPointF(7, 20), QPointF(15, 20));
    p.drawLine(QPointF(25, 20), QPointF(33, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPointF(20, 20), 1.8, 1.8);
  });

  const QColor buys[5] = {kGreen, QColor(0, 150, 150), kBlue, QColor(110, 150, 20), QColor(40, 180, 120)};
  const QColor sells[5] = {kRed, QColor(200, 40, 150), QColor(230, 110, 20), QColor(150, 70, 30), QColor(170, 20, 60)};
  const char* buyNames[5] = {"buyarrow.png", "buyarrow2.png", "buyarrow3.png", "buyarrow4.png", "buyarrow5.png"};
  const char* sellNames[5] = {"sellarrow.png", "sellarrow2.png", "sellarrow3.png", "sellarrow4.png",
                              "sellarrow5.png"};
  for (int i = 0; i < 5; ++i) {
    Save(buyNames[i], 11, 13, [&](QPainter& p) { SignalArrow(p, buys[i], true, i + 1); });
    Save(sellNames[i], 11, 13, [&](QPainter& p) { SignalArrow(p, sells[i], false, i + 1); });
  }
  Save("uparrow.png", 12, 12, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF({QPointF(6, 1.5), QPointF(11, 10), QPointF(1, 10)}));
  });
  Save("downarrow.png", 12, 12, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF({QPointF(6, 10.5), QPointF(11, 2), QPointF(1, 2)}));
  });
  Save("datawarning.png", 24, 24, [](QPainter& p) {
    QPainterPath sign;
    sign.moveTo(12, 2);
    sign.lineTo(22.5, 21);
    sign.lineTo(1.5, 21);
    sign.closeSubpath();
    p.setPen(Pen(QColor(150, 100, 0), 1.5));
    p.setBrush(QColor(255, 200, 30));
    p.drawPath(sign);
    p.setPen(Pen(kInk, 2.4));
    p.drawLine(QPointF(12, 8.5), QPointF(12, 14));
    p.drawPoint(QPointF(12, 17.8));
  });

  // The colour picker takes the pixel under the pointer: hue by angle, saturation by
  // distance from the centre, full value; outside the wheel everything is transparent.
  // The larger wheel is worked out per pixel at its own size, not scaled.
  for (const int scale : {1, 2}) {
    const int side = 160 * scale;
    QImage wheel(side, side, QImage::Format_ARGB32);
    wheel.fill(Qt::transparent);
    const double centre = (side - 1) / 2.0, radius = 78.0 * scale;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double dx = x - centre, dy = centre - y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d > radius) continue;
        double hue = std::atan2(dy, dx) / (2 * M_PI);
        if (hue < 0) hue += 1;
        wheel.setPixelColor(x, y, QColor::fromHsvF(static_cast<float>(hue), static_cast<float>(d / radius), 1.0f));
      }
    Write(wheel, scale == 1 ? QStringLiteral("colorwheel.png") : AtTwice("colorwheel.png"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources/pictures");
  QDir().mkpath(gOut);
  DrawAll();
  return gFailures == 0 ? 0 : 1;
}
