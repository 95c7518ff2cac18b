#pragma once
// The scan host of a scanner window: a run's progress on the window's progress bar, its
// event passes through the application's event loop, its stop flag the application's
// Analyzing. Once the window has closed the host leaves the bar alone.
//
// The bar takes every value as the run reaches it (its value and valueChanged follow
// each security), but it is drawn by the event loop at most once a frame: a forced
// repaint per security (QProgressBar::setValue repaints at once whenever its look
// changes) or a paint in every event pass costs more than the analysis itself.

#include <QPointer>

#include <chrono>

#include "scan/scan_host.h"

class QProgressBar;

namespace Quorvant {

class WindowScanHost : public ScanHost {
 public:
  // windowClosed: the window's flag, read at every touch of the bar.
  WindowScanHost(QProgressBar* bar, const bool& windowClosed);
  // Leaves the bar drawn with its last value.
  ~WindowScanHost() override;

  void StartProgress(int64_t maximum) override;
  void AdvanceProgress() override;
  void ProcessEvents() override;

  // Time between two drawings of the bar during a run.
  static constexpr std::chrono::milliseconds kFrame{30};

 private:
  void Show(int64_t value, bool drawNow);

  QPointer<QProgressBar> mBar;
  const bool& mWindowClosed;
  int64_t mValue = 0;
  std::chrono::steady_clock::time_point mDrawn{};
};

}  // namespace Quorvant
