#include "store/whole_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>

#include "support/base/file_size_limit.h"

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

TEST(WholeFile, ParseJsonReadsAsTheLibraryReaderDoes) {
  std::string wide = "{";
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
  wide += "\"k3\":[{\"x\":1,\"x\":{\"y\":2}}]}";
  std::string sixteen = "{";  // a repeat right where the reader starts indexing keys
  for (int i = 0; i < 17; ++i) sixteen += "\"k" + std::to_string(i % 16) + "\":" + std::to_string(i) + ",";
  sixteen += "\"k15\":true}";
  const std::vector<std::string> cases = {
      "{}", "[]", "0", "-12", "18446744073709551615", "1.5e3", "\"t\\u00e9xt\\n\"", "null", "true",
      R"({"b":1,"a":[1,2,{"c":null}],"d":{}})", R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"a":[2]})",
      " [1 , 2 ] ", wide, sixteen,
      // not valid: both readers refuse
      "", "{", "[1,]", "{\"a\"}", "[1] 2", "1e999", "\"\xff\"", "{\"a\":1,}", "nul",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const Platform::Json ours = WholeFile::ParseJson(QByteArray::fromStdString(text));
    const Platform::Json theirs = Platform::Json::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded());
    if (!ours.is_discarded()) {
      EXPECT_EQ(ours.dump(), theirs.dump());
    }
  }
}

TEST(WholeFile, ParseJsonRefusesObjectsWiderThanTheBound) {
  const auto object = [](size_t members, const char* repeat) {
    std::string text = "{";
    text.reserve(members * 12);
    for (size_t i = 0; i < members; ++i) text += "\"" + std::to_string(i) + "\":0,";
    text += repeat;
    text += "\"last\":[{}]}";
    return QByteArray::fromStdString(text);
  };
  const Platform::Json widest = WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers - 1, ""));
  ASSERT_TRUE(widest.is_object());
  EXPECT_EQ(widest.size(), WholeFile::kMaxJsonMembers);
  EXPECT_EQ(widest.begin().key(), "0");
  EXPECT_EQ(widest.get_ref<const Platform::Json::object_t&>().back().first, "last");
  // Repeated keys do not widen an object; one more key does.
  EXPECT_FALSE(WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers - 1, "\"7\":1,")).is_discarded());
  EXPECT_TRUE(WholeFile::ParseJson(object(WholeFile::kMaxJsonMembers, "")).is_discarded());
}

// A write that stops part-way (a full disk) keeps the old file and says why in the
// system's words; a buffered write could have committed the part that fitted.
TEST(WholeFile, AShortWriteKeepsTheOldFileAndGivesTheReason) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.wl");
  ASSERT_TRUE(WholeFile::Write(path, "old"));
  WholeFile::WriteFailure failure;
  bool written = true;
  {
    TestSupport::FileSizeLimit limit(100);
    written = WholeFile::Write(path, QByteArray(300, 'n'), &failure);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(WholeFile::Read(path), QByteArray("old"));
  EXPECT_EQ(failure.reason, QString::fromLocal8Bit(std::strerror(EFBIG)));
  EXPECT_FALSE(failure.denied);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.wl"});
}
