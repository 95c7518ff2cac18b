#include "chart_core/price_pane_report.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/ui.h"

namespace Quorvant {

PricePaneReport& PricePaneReport::ForChart() {
  static PricePaneReport report;
  return report;
}

QString PricePaneReport::MessageText(const QString& fault) {
  return QStringLiteral("The chart passed over an item it cannot draw: %1").arg(fault);
}

void PricePaneReport::Skipped(const QString& fault) {
  if (mSeen[fault]++ > 0) return;
  mPending.append(MessageText(fault));
  if (mPending.size() > 1) return;  // one message for all the faults of a paint is on its way
  auto show = [this] {
    if (mPending.isEmpty()) return;
    const QString text = mPending.join(QLatin1Char('\n'));
    mPending.clear();
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Unexpected Error"), text);
  };
  // Called inside a paint: the box opens from the event loop afterwards.
  if (QCoreApplication::instance()) {
    QTimer::singleShot(0, QCoreApplication::instance(), show);
  } else {
    show();
  }
}

int64_t PricePaneReport::Count(const QString& fault) const {
  auto it = mSeen.find(fault);
  return it == mSeen.end() ? 0 : it->second;
}

}  // namespace Quorvant
