// Test main of every test executable: offscreen platform, a private folder for the whole
// process that HOME, the XDG folders and TMPDIR point into (ProcessFolder), the application
// object that Qt needs for fonts and pictures, and the program's deferred steps run without
// their waits (ImmediateSteps). A child started for one of the executable's child entries
// runs that entry instead, in the data folder its parent gave it and a folder inside its
// parent's. INT, TERM or HUP remove the folder before they end the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/base/child_entry.h"
#include "support/base/immediate_steps.h"
#include "support/base/process_folder.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* childVariable = std::getenv(TestSupport::kChildVariable);
  const bool isChild = childVariable != nullptr;
  const std::string child = isChild ? childVariable : "";
  // Static, so that an exit() from a test removes it too.
  static TestSupport::ProcessFolder folder(!isChild);
  if (folder.Path().empty()) {
    std::fprintf(stderr, "test main: %s\n", folder.Error().c_str());
    return 2;
  }
  folder.RemoveOnSignals();
  int code = 0;
  {
    TestApplication app(argc, argv);
    TestSupport::ImmediateSteps::Install();
    if (isChild) {
      code = TestSupport::RunChildEntry(child);
    } else {
      ::testing::InitGoogleTest(&argc, argv);
      code = RUN_ALL_TESTS();
    }
  }
  // Gone before the program's statics are, as a folder of main's own would be.
  folder.Remove();
  return code;
}
