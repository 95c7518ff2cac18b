#pragma once
// Remembers which panes failed in the last calculation pass and tells the user about a
// new failure once, by a deferred message box (never inside a paint or the pass). A
// failure that repeats pass after pass is not shown again; once it stops, a later
// recurrence is shown anew.

#include <QString>
#include <set>
#include <string>
#include <utility>

namespace Quorvant {

class PaneFaultReport {
 public:
  // The report of the program's chart.
  static PaneFaultReport& ForChart();

  // Called by the pass before its first pane, then once per failed pane.
  void BeginPass();
  void Add(const std::string& type, const std::string& message);
  // Called when the pass is done: queues one message naming the new failures.
  void EndPass();

  // Failures of the last completed pass, as (type, message).
  const std::set<std::pair<std::string, std::string>>& LastFaults() const { return mLast; }

  static QString MessageText(const std::string& type, const std::string& message);

 private:
  std::set<std::pair<std::string, std::string>> mLast;
  std::set<std::pair<std::string, std::string>> mCurrent;
};

}  // namespace Quorvant
