#pragma once
// Fixture of the drawing and watchlist file tests: an empty data folder for every test and
// small helpers to put bytes on disk and read them back.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "kit/file_error_box.h"
#include "platform/folders.h"

namespace FilesTest {

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

class EmptyProductFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir product = Platform::ProductFolder();
    ASSERT_TRUE(product.removeRecursively());
    mProduct = Platform::ProductFolder();
    Quorvant::TellWriteFailuresInBoxes();  // the failed saves' boxes, as the program shows them
  }
  QString Path(const QString& relative) const { return mProduct.filePath(relative); }
  QDir mProduct;
};

}  // namespace FilesTest
