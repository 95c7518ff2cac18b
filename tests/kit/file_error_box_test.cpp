// The boxes of failed writes: the permission box for a refused access, the File Error box
// with the reason otherwise, one box for the failures of one action.
#include "kit/file_error_box.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <tuple>
#include <vector>

using namespace Quorvant;

TEST(FileErrorBox, PermissionAndOtherWriteFailureMessages) {
  WholeFile::WriteFailure denied{"/data/w/banks1.wl", true, "Permission denied"};
  Platform::MessageRequest r = WriteFailureMessage(denied);
  EXPECT_EQ(r.title, "File Permission Error");
  EXPECT_EQ(r.icon, Platform::MessageIcon::None);
  EXPECT_EQ(r.text, "Please make sure you have write permissions on the following file:\n/data/w/banks1.wl");

  WholeFile::WriteFailure full{"/data/w/banks1.wl", false, "No space left on device"};
  r = WriteFailureMessage(full);
  EXPECT_EQ(r.title, "File Error");
  EXPECT_EQ(r.text, "The following file could not be written:\n/data/w/banks1.wl");
  EXPECT_EQ(r.explanation, "No space left on device");
}

// A text too large to read back is told as a File Error whose reason says so.
TEST(FileErrorBox, ATextTooLargeToReadBackIsAFileError) {
  const WholeFile::WriteFailure failure = WholeFile::TooLargeWrite(QDir::temp().filePath("3.ntd"), 65, 64);
  const Platform::MessageRequest box = WriteFailureMessage(failure);
  EXPECT_EQ(box.title, "File Error");
  EXPECT_TRUE(box.text.endsWith(QFileInfo(failure.path).fileName())) << box.text.toStdString();
  EXPECT_TRUE(box.explanation.startsWith("It would be too large to read back")) << box.explanation.toStdString();
  EXPECT_TRUE(box.explanation.endsWith("The file is left as it was.")) << box.explanation.toStdString();
  const WholeFile::WriteFailure denied{failure.path, true, failure.reason, true};
  EXPECT_EQ(WriteFailureMessage(denied).title, "File Error") << "too large, whatever the access";
}

// The one box of an action whose saves of several files failed: the permission box when
// each was a refused access, else the File Error box with each file's reason, or the one
// reason they share; one failure is told as on its own.
TEST(FileErrorBox, SeveralFailedWritesAreToldInOneBoxNamingEachFile) {
  const QString a = QDir::toNativeSeparators(QDir::temp().filePath("chartlayout.dat"));
  const QString b = QDir::toNativeSeparators(QDir::temp().filePath("settings.dat"));
  const WholeFile::WriteFailure deniedA{a, true, "Permission denied"}, deniedB{b, true, "Permission denied"};
  const WholeFile::WriteFailure fullA{a, false, "No space left on device"}, fullB{b, false, "No space left on device"};
  const WholeFile::WriteFailure tooLargeB = WholeFile::TooLargeWrite(b, 20, 10);
  struct Case {
    const char* name;
    std::vector<WholeFile::WriteFailure> failures;
    const char* title;
    QString text, explanation;
  };
  const Case cases[] = {
      {"both refused access", {deniedA, deniedB}, "File Permission Error",
       "Please make sure you have write permissions on the following files:\n" + a + "\n" + b, ""},
      {"both on a full disk", {fullA, fullB}, "File Error", "The following files could not be written:\n" + a + "\n" + b,
       "No space left on device"},
      {"one refused, one too large", {deniedA, tooLargeB}, "File Error",
       "The following files could not be written:\n" + a + "\n" + b,
       "chartlayout.dat: Permission denied\nsettings.dat: " + tooLargeB.reason},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Platform::MessageRequest box = WriteFailuresMessage(c.failures, "Note.");
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.text, c.text + "\n\nNote.");
    EXPECT_EQ(box.explanation, c.explanation);
  }
  for (const WholeFile::WriteFailure& one : {deniedA, fullB, tooLargeB}) {
    const Platform::MessageRequest alone = WriteFailureMessage(one), inOne = WriteFailuresMessage({one});
    EXPECT_EQ(std::make_tuple(alone.title, alone.text, alone.explanation),
              std::make_tuple(inOne.title, inOne.text, inOne.explanation));
  }
}
