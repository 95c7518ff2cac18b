// Test main of every test executable: offscreen platform, a temporary data folder for
// the whole process, and the application object that Qt needs for fonts and pictures.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir dataHome;
  setenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit().constData(), 1);
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
