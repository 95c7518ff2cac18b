#pragma once
// The scan host of a scanner window: a run's progress on the window's progress bar, its
// event passes through the application's event loop, its stop flag the application's
// Analyzing. Once the window has closed the host leaves the bar alone.

#include <QPointer>

#include "scan/scan_host.h"

class QProgressBar;

namespace Quorvant {

class WindowScanHost : public ScanHost {
 public:
  // windowClosed: the window's flag, read at every touch of the bar.
  WindowScanHost(QProgressBar* bar, const bool& windowClosed);

  void StartProgress(int64_t maximum) override;
  void AdvanceProgress() override;
  void ProcessEvents() override;

  // Sets the bar's value to be drawn by the next event pass. QProgressBar::setValue
  // repaints at once whenever the bar's look changes, which over a market run costs more
  // than the run itself; the event loop draws the bar at most once a frame instead.
  static void SetValueLater(QProgressBar* bar, int value);

 private:
  QPointer<QProgressBar> mBar;
  const bool& mWindowClosed;
  int64_t mValue = 0;
};

}  // namespace Quorvant
