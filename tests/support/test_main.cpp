// Test main of every test executable: offscreen platform, a temporary data folder for
// the whole process, the application object that Qt needs for fonts and pictures, and the
// program's deferred steps run without their waits (ImmediateSteps). A
// child started for one of the executable's child entries runs that entry instead, in the
// data folder its parent gave it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "support/base/child_entry.h"
#include "support/base/immediate_steps.h"

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const char* child = std::getenv(TestSupport::kChildVariable);
  // A child has its parent's folder: one made for it would outlive a killed child, and one
  // that drops to another user.
  std::optional<QTemporaryDir> dataHome;
  if (!child) {
    dataHome.emplace();
    setenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit().constData(), 1);
  }
  TestApplication app(argc, argv);
  TestSupport::ImmediateSteps::Install();
  if (child) return TestSupport::RunChildEntry(child);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
