#pragma once
// The scan host: everything a scanner engine sees of the world outside it while a
// market run is in progress. The engine never asks for a window; it drives the host's
// progress, lets pending events run through it and reads the stop flag through it, so a
// run can never re-create a window that the user closed.
//
// The four scanners share it: each scanner window brings a host that drives its progress
// bar and its event loop, and HeadlessScanHost serves the tests and the benchmark.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Quorvant {

// A security that a run had to leave out because reading or analysing it failed: the
// list entry's id and symbol ("EXA:ABC") and the failure's text.
struct SkippedSecurity {
  int64_t securityId = 0;
  QString symbol;
  QString reason;
};

class ScanHost {
 public:
  virtual ~ScanHost() = default;

  // The progress runs from 0 to `maximum` (the number of listed securities); called once
  // at the start of a run, the value set to 0 and shown.
  virtual void StartProgress(int64_t maximum) = 0;
  // One security done; never called after the stop flag was found cleared.
  virtual void AdvanceProgress() = 0;
  // Lets the events waiting at this moment run (a window's close among them); once
  // before the first security and once after each.
  virtual void ProcessEvents() = 0;
  // The application's one stop flag of the four scanners (Platform::AppState's
  // Analyzing); a run tests it before every security.
  virtual bool Analyzing() const;
  // Told of each security the run leaves out, as it happens; the run also returns them.
  virtual void NoteSkipped(const SkippedSecurity& skipped) {}
  // Whether the run also hands back the JSON text of each row of its report
  // (ScanResult::reportRowTexts), made where the row is made, for a report that is saved
  // as text. Asked once, before the first security.
  virtual bool KeepsRowTexts() const { return false; }
};

// A host without a window. It counts what the run asks of it and can clear the stop
// flag in the event pass that follows the n-th security (StopAfter(0) clears it in the
// pass before the first).
class HeadlessScanHost : public ScanHost {
 public:
  void StartProgress(int64_t maximum) override;
  void AdvanceProgress() override { ++mProgress; }
  void ProcessEvents() override;
  void NoteSkipped(const SkippedSecurity& skipped) override { mSkipped.push_back(skipped); }

  void StopAfter(int64_t securities) { mStopAfter = securities; }
  // Runs in every event pass; `pass` 0 is the one before the first security.
  void OnEvents(std::function<void(int64_t pass)> handler) { mOnEvents = std::move(handler); }

  int64_t Maximum() const { return mMaximum; }
  int64_t Progress() const { return mProgress; }
  int64_t EventPasses() const { return mEventPasses; }
  const std::vector<SkippedSecurity>& Skipped() const { return mSkipped; }

 private:
  int64_t mMaximum = -1;  // -1 until a run started
  int64_t mProgress = 0;
  int64_t mEventPasses = 0;
  int64_t mStopAfter = -1;
  std::function<void(int64_t)> mOnEvents;
  std::vector<SkippedSecurity> mSkipped;
};

}  // namespace Quorvant
