#include "scan/windows/window_scan_host.h"

#include <QCoreApplication>
#include <QProgressBar>

#include <algorithm>
#include <climits>

namespace Quorvant {
namespace {

int BarNumber(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }

}  // namespace

WindowScanHost::WindowScanHost(QProgressBar* bar, const bool& windowClosed) : mBar(bar), mWindowClosed(windowClosed) {}

void WindowScanHost::SetValueLater(QProgressBar* bar, int value) {
  bar->setUpdatesEnabled(false);
  bar->setValue(value);
  bar->setUpdatesEnabled(true);  // schedules the repaint
}

void WindowScanHost::StartProgress(int64_t maximum) {
  mValue = 0;
  if (!mBar || mWindowClosed) return;
  mBar->setMaximum(BarNumber(maximum));
  SetValueLater(mBar, 0);
}

void WindowScanHost::AdvanceProgress() {
  ++mValue;
  if (!mBar || mWindowClosed) return;
  SetValueLater(mBar, BarNumber(mValue));
}

void WindowScanHost::ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace Quorvant
