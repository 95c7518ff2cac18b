#pragma once
// Drawing items made in memory as the store reads them, and the text of a drawing file.

#include <QFile>
#include <QString>

#include "app/app.h"
#include "chart_core/drawing_makers.h"
#include "store/database.h"
#include "store/drawing_items.h"

namespace ChartTestSupport {

// The bytes of a security's drawing file in the application's store, "<missing>" without one.
inline QByteArray FileText(const Quorvant::Security& security, Quorvant::DrawingKind kind,
                           Quorvant::DrawingPeriod period) {
  QFile f(Quorvant::App::Get().DB()->DrawingFilePath(security, kind, period));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace ChartTestSupport
