#include "store/whole_file.h"

#include <gtest/gtest.h>

using namespace Quorvant;

TEST(WholeFile, PermissionAndOtherWriteFailureMessages) {
  WholeFile::WriteFailure denied{"/data/w/banks1.wl", true, "Permission denied"};
  Platform::MessageRequest r = WholeFile::WriteFailureMessage(denied);
  EXPECT_EQ(r.title, "File Permission Error");
  EXPECT_EQ(r.icon, Platform::MessageIcon::None);
  EXPECT_EQ(r.text, "Please make sure you have write permissions on the following file:\n/data/w/banks1.wl");

  WholeFile::WriteFailure full{"/data/w/banks1.wl", false, "No space left on device"};
  r = WholeFile::WriteFailureMessage(full);
  EXPECT_EQ(r.title, "File Error");
  EXPECT_EQ(r.text, "The following file could not be written:\n/data/w/banks1.wl");
  EXPECT_EQ(r.explanation, "No space left on device");
}

TEST(WholeFile, FilteredStemKeepsOneSafeName) {
  const std::vector<std::pair<QString, QString>> cases = {
      {"Grp", "Grp"}, {"a/b\\c", "abc"}, {"..", ""}, {".", ""}, {"../x", "..x"}, {"t\tab\x01", "tab"}, {"", ""},
  };
  for (const auto& [text, stem] : cases) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(WholeFile::FilteredStem(text), stem);
  }
}

TEST(WholeFile, ParseJsonRefusesDeepNesting) {
  const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
  EXPECT_FALSE(WholeFile::ParseJson(nested(WholeFile::kMaxJsonDepth)).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(nested(WholeFile::kMaxJsonDepth + 1)).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(nested(200000)).is_discarded());
  const QByteArray bracketsInText = "[\"" + QByteArray(500, '[') + "\\\"{\"]";
  EXPECT_FALSE(WholeFile::ParseJson(bracketsInText).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson("[1,").is_discarded());
}
