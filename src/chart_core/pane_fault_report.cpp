/*
 * Gathers one pass's failures in a set, compares it at the end with the set of the pass before,
 * and queues a single message for those not found there.
 */
#include "chart_core/pane_fault_report.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include "platform/ui.h"

namespace Quorvant {

PaneFaultReport& PaneFaultReport::ForChart() {
  static PaneFaultReport report;
  return report;
}

void PaneFaultReport::BeginPass() { mCurrent.clear(); }

void PaneFaultReport::Add(const std::string& type, const std::string& message) {
  // The same type and message added twice in a pass counts once.
  mCurrent.emplace(type, message);
}

QString PaneFaultReport::MessageText(const std::string& type, const std::string& message) {
  return QStringLiteral("The \"%1\" pane could not be calculated: %2")
      .arg(QString::fromStdString(type), QString::fromStdString(message));
}

void PaneFaultReport::EndPass() {
  QStringList lines;
  for (const auto& fault : mCurrent) {
    if (!mLast.count(fault)) lines.append(MessageText(fault.first, fault.second));
  }
  // Done before the early return, so a pass without failures empties mLast and a later recurrence
  // counts as new.
  mLast = std::move(mCurrent);
  mCurrent.clear();
  if (lines.isEmpty()) return;
  // The text is captured by value, as lines is gone when the timer fires.
  auto show = [text = lines.join(QLatin1Char('\n'))] {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Unexpected Error"), text);
  };
  // The pass may run inside a paint: the box opens from the event loop afterwards.
  if (QCoreApplication::instance()) {
    QTimer::singleShot(0, QCoreApplication::instance(), show);
  } else {
    show();
  }
}

}  // namespace Quorvant
