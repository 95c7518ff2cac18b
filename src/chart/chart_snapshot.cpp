// The chart's snapshot: the canvas drawn by its own paint into a picture, below a white
// band as tall as the brand logo (whose pixels are not used), and saved as PNG where the
// user says.
#include <QBuffer>
#include <QPainter>
#include <stdexcept>

#include "kit/file_error_box.h"
#include "platform/pictures.h"
#include "chart/chart_canvas.h"
#include "chart_core/graphics.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"
#include "store/whole_file.h"

QImage QuorvantChart::Snapshot() {
  const Quorvant::PicturePtr logo = Quorvant::imgHalvorskFull();
  if (!logo) throw std::runtime_error("Snapshot: the logo picture kxfull.png is missing");
  const int width = mCanChart->width();
  const int height = mCanChart->height();
  if (width <= 0 || height <= 0) throw std::runtime_error("Snapshot: the chart canvas has no area");

  // The canvas alone first, as the screen gets it: the paint lays its own picture of the
  // panes down on the surface it is given.
  QImage canvas(width, height, QImage::Format_RGB32);
  {
    QPainter painter(&canvas);
    Quorvant::Graphics g(&painter, width, height);
    canChart_Paint(mCanChart, g, {QRect(0, 0, width, height)});
  }
  QImage picture(width, height + logo->height(), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, logo->height(), canvas);
  return picture;
}

void QuorvantChart::TakeSnapshot() {
  // Taken before the dialog opens: the file holds the chart as it was when chosen.
  const QImage picture = Snapshot();
  Platform::SaveRequest request;
  request.filter = QStringLiteral("PNG Image (*.png)");
  request.defaultSuffix = QStringLiteral("png");
  const QString path = Platform::Ui::Get().SaveFile(request);
  if (path.isEmpty()) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  Quorvant::WholeFile::WriteFailure failure;
  failure.path = path;
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
    failure.reason = QStringLiteral("The picture could not be made into a PNG image.");
    Quorvant::ReportWriteFailure(failure);
    return;
  }
  // Written whole or not at all: a file of that name stays as it was on a failure.
  if (!Quorvant::WholeFile::Write(path, bytes, &failure)) Quorvant::ReportWriteFailure(failure);
}
