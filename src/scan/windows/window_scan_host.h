#pragma once
// The scan host of a scanner window: a run's progress on the window's progress bar, its
// event passes through the application's event loop, its stop flag the application's
// Analyzing. Once the window has closed the host leaves the bar alone.
//
// The bar takes every value as the run reaches it (its value and valueChanged follow
// each security), but it is drawn by the event loop at most once a frame: a forced
// repaint per security (QProgressBar::setValue repaints at once whenever its look
// changes) or a paint in every event pass costs more than the analysis itself. Before
// each frame the bar brings its kept drawing up to date (RunProgressBar::KeepDrawing).
//
// The toolkit's drawing on the window's thread can leave the upper halves of the AVX
// registers in use (copying the kept bar does); until they are cleared every SSE
// instruction of the analysis pays for it, and the engine ran at 40 % of its speed. So each
// event pass and each drawing of the bar ends by clearing them (vzeroupper, one cycle).

#include <QPointer>

#include <chrono>

#include "scan/scan_host.h"

namespace Quorvant {

class RunProgressBar;

// Clears the upper halves of the AVX registers (nothing where there are none): for the
// window's thread after an event pass, before the analysis or a fill goes on.
void ClearUpperVectorHalves();

class WindowScanHost : public ScanHost {
 public:
  // windowClosed: the window's flag, read at every touch of the bar.
  WindowScanHost(RunProgressBar* bar, const bool& windowClosed);
  // Leaves the bar drawn with its last value.
  ~WindowScanHost() override;

  void StartProgress(int64_t maximum) override;
  void AdvanceProgress() override;
  void ProcessEvents() override;
  // The window saves the run's report: its rows' texts are made beside the analysis.
  bool KeepsRowTexts() const override { return true; }

  // Time between two drawings of the bar during a run.
  static constexpr std::chrono::milliseconds kFrame{30};

 private:
  void Show(int64_t value, bool drawNow);

  QPointer<RunProgressBar> mBar;
  const bool& mWindowClosed;
  int64_t mValue = 0;
  std::chrono::steady_clock::time_point mDrawn{};
};

}  // namespace Quorvant
