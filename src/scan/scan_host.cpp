/*
 * Reads the application's stop flag for a host, and lets the headless one clear it in a chosen
 * event pass.
 */
#include "scan/scan_host.h"

#include "platform/app_state.h"

namespace Quorvant {

bool ScanHost::Analyzing() const { return Platform::AppState::Get().Analyzing; }

void HeadlessScanHost::StartProgress(int64_t maximum) {
  mMaximum = maximum;
  mProgress = 0;
}

void HeadlessScanHost::ProcessEvents() {
  const int64_t pass = mEventPasses++;
  // The default -1 matches no pass.
  if (pass == mStopAfter) Platform::AppState::Get().Analyzing = false;
  if (mOnEvents) mOnEvents(pass);
}

}  // namespace Quorvant
