/*
 * Draws black lines through the pointer position and a text box beside it. ReadOutBox measures the
 * text on its own surface and returns a rectangle; PaintReadOutBox then draws into that. Both set
 * the same font first, so the measured size fits the drawn text.
 */
#include "chart_core/pointer_plots.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr uint32_t kBlack = 0x00000000u;
constexpr uint32_t kReadOutFill = 0x33ECDDBEu;  // 80 % opaque

void ReadOutFont(Quorvant::Graphics& g) {
  g.SetFontName(QStringLiteral("Arial"));
  g.SetFontSize(12);
}

}  // namespace

void Quorvant::PanePaint::PaintCrosshair(Graphics& g, double x, double y) {
  g.SetColor(kBlack);
  g.DrawLine(0, y, g.Width(), y);
  g.DrawLine(x, 0, x, g.Height());
}

QRectF Quorvant::PanePaint::ReadOutBox(const QString& text, int64_t x, int64_t y, double width) {
  // Serves only to measure text, so its height can be 0.
  Graphics g(width, 0);
  ReadOutFont(g);
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(lineEnd);
  // The widest line in whole pixels; the box leaves 5 pixels around the text.
  int64_t widest = 0;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double w = g.TextWidth(lines[i]);
    // Truncated: widths 70.6 and 42 give 70, hence a box 80 wide.
    if (i == 0 || w > static_cast<double>(widest)) widest = static_cast<int64_t>(w);
  }
  const int64_t boxWidth = widest + 10;
  const double textHeight = g.TextHeight(text, static_cast<double>(boxWidth));
  const int64_t boxHeight = static_cast<int64_t>(textHeight) + 10;
  if (static_cast<double>(x + boxWidth) > width) x -= boxWidth;
  return QRectF(static_cast<double>(x), static_cast<double>(y), static_cast<double>(boxWidth),
                static_cast<double>(boxHeight));
}

void Quorvant::PanePaint::PaintReadOutBox(Graphics& g, const QString& text, const QRectF& box) {
  ReadOutFont(g);
  g.SetColor(kReadOutFill);
  g.FillRect(box.x(), box.y(), box.width(), box.height());
  g.SetColor(kBlack);
  g.DrawRect(box.x(), box.y(), box.width(), box.height());
  // Adding the ascent to the baseline puts the text's top 5 pixels inside the box.
  g.DrawText(text, box.x() + 5, box.y() + 5 + g.TextAscent(), box.width());
}
