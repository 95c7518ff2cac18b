/*
 * Shows a scan's progress on a bar while limiting how often it is drawn. StartProgress sets the
 * range and draws at once; AdvanceProgress counts up and lets the bar draw only when kFrame has
 * passed since the last drawing.
 */
#include "scan/windows/window_scan_host.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

#include "scan/windows/run_progress_bar.h"

namespace Quorvant {
namespace {

// Fits a 64-bit count to the bar's int: -5 gives 0, 3000000000 gives 2147483647.
int BarNumber(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }

}  // namespace

void ClearUpperVectorHalves() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool avx = __builtin_cpu_supports("avx");
  // An AVX instruction, so it must not run on a processor without AVX.
  if (avx) asm volatile("vzeroupper" ::: "memory");
#endif
}

WindowScanHost::WindowScanHost(RunProgressBar* bar, const bool& windowClosed)
    : mBar(bar), mWindowClosed(windowClosed) {}

WindowScanHost::~WindowScanHost() {
  // The last value may have come within kFrame of a drawing and left updates off; without this the
  // bar would stay frozen.
  if (mBar) mBar->setUpdatesEnabled(true);
}

void WindowScanHost::Show(int64_t value, bool drawNow) {
  if (!mBar || mWindowClosed) return;
  // With its updates held off the bar takes the value without drawing it; letting them
  // go again asks the event loop for one drawing.
  mBar->setUpdatesEnabled(false);
  mBar->setValue(BarNumber(value));
  const auto now = std::chrono::steady_clock::now();
  if (drawNow || now - mDrawn >= kFrame) {
    mDrawn = now;
    mBar->KeepDrawing();
    ClearUpperVectorHalves();
    mBar->setUpdatesEnabled(true);
  }
}

void WindowScanHost::StartProgress(int64_t maximum) {
  mValue = 0;
  if (!mBar || mWindowClosed) return;
  mBar->setMaximum(BarNumber(maximum));
  Show(0, true);
}

void WindowScanHost::AdvanceProgress() {
  ++mValue;
  Show(mValue, false);
}

void WindowScanHost::ProcessEvents() {
  QCoreApplication::processEvents();
  ClearUpperVectorHalves();
}

}  // namespace Quorvant
