#pragma once
// Program-wide flags that the application object owns and lower layers read: the data
// client's delivery gate, the scanners' stop flag and the developer password prompt.

#include <QString>

namespace Platform {

struct AppState {
  bool Analyzing = false;           // cleared to stop a running scan
  bool UpdateWindowOpen = false;    // the Update Data window is open
  bool FeedbackWindowOpen = false;  // the feedback window is open
  QString DevPassword;              // last text confirmed in the developer password prompt

  static AppState& Get();
};

}  // namespace Platform
