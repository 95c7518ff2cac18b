/*
 * Collects faults met while painting and tells them in one message. Skipped counts a known fault
 * in mSeen, or stores a new one there and in mPending under its kind. The first pending fault
 * schedules the message; those that follow before it opens only join mPending.
 */
#include "chart_core/price_pane_report.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

#include "platform/display_text.h"
#include "platform/ui.h"

namespace Quorvant {

PricePaneReport& PricePaneReport::ForChart() {
  static PricePaneReport report;
  return report;
}

QString PricePaneReport::Title() { return QStringLiteral("Unexpected Error"); }

QString PricePaneReport::MessageText(const QString& fault) {
  return QStringLiteral("The chart passed over an item it cannot draw: %1").arg(fault);
}

QString PricePaneReport::PendingText() const {
  QStringList lines;
  for (const Pending& kind : mPending) {
    if (kind.count == 1) {
      lines.append(MessageText(Platform::CutForBox(kind.first.front())));
      continue;
    }
    lines.append(QStringLiteral("The chart passed over %1 items it cannot draw (%2):").arg(kind.count).arg(kind.kind));
    lines.append(Platform::ListForBox(kind.first, kind.count));
  }
  return lines.join(QLatin1Char('\n'));
}

PricePaneReport::Pending& PricePaneReport::PendingOf(const QString& kind) {
  auto pending = std::find_if(mPending.begin(), mPending.end(), [&](const Pending& p) { return p.kind == kind; });
  // Inserting may move the vector's elements, so the returned reference holds only until the next
  // insertion.
  if (pending == mPending.end()) pending = mPending.insert(mPending.end(), Pending{kind, {}, 0});
  return *pending;
}

void PricePaneReport::Skipped(const QString& kind, const QString& fault) {
  // Read before PendingOf can add an entry, after which mPending would never be empty.
  const bool shown = !mPending.empty();  // one message for all the faults of a paint is on its way
  if (const auto seen = mSeen.find(fault); seen != mSeen.end()) {
    ++*seen;
    return;
  }
  if (mSeen.size() >= kKeptFaults) {
    if (shown) ++PendingOf(kind).count;
    return;
  }
  mSeen.insert(fault, 1);
  Pending& pending = PendingOf(kind);
  // The list stops growing at kBoxListLength while count runs on.
  if (pending.first.size() < Platform::kBoxListLength) pending.first.append(fault);
  ++pending.count;
  if (shown) return;
  auto show = [this] {
    // Clear may have emptied the list since the timer was set.
    if (mPending.empty()) return;
    const QString text = PendingText();
    // Emptied before the box opens: a fault reported while Show runs then starts a new message
    // instead of being wiped untold.
    mPending.clear();
    Platform::Ui::Show(Platform::MessageIcon::Stop, Title(), text);
  };
  // Called inside a paint: the box opens from the event loop afterwards.
  if (QCoreApplication::instance()) {
    QTimer::singleShot(0, QCoreApplication::instance(), show);
  } else {
    show();
  }
}

int64_t PricePaneReport::Count(const QString& fault) const {
  return mSeen.value(fault, 0);
}

}  // namespace Quorvant
