// The rules of the template files: reserved names, the search by name, the file name of a
// new template, and the file as it is written.
#include "chart_core/chart_template.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Quorvant;

namespace {

// A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
// runs on.
void Put(const QDir& dir, const QString& name, const QByteArray& bytes = "x") {
  QFile file(dir.filePath(name));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from one that is empty, so a comparison
// of bytes fails visibly in the first case.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets the name alone, since the search by name is compared on nothing else here.
ChartTemplatePtr Named(const QString& name) {
  auto t = std::make_shared<ChartTemplate>();
  t->Name = name;
  return t;
}

}  // namespace

// The whole name has to match, apart from letter case. A suffix such as the 2 in "Candlesticks 2"
// or a doubled space makes it an ordinary name.
TEST(ChartTemplateRules, ReservedNamesWithLetterCaseIgnored) {
  const struct {
    const char* name;
    bool reserved;
  } cases[] = {
      {"Candlesticks", true},
      {"candlesticks", true},
      {"HEIKIN ASHI", true},
      {"rudiruzirir (with macd)", true},
      {"Rudiruzirir (With Stochastic)", true},
      {"Candlesticks 2", false},
      {"Heikin  Ashi", false},
      {"Rudiruzirir", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsReservedTemplateName(QString::fromUtf8(c.name)), c.reserved);
  }
}

TEST(ChartTemplateRules, FirstTemplateOfTheNameWins) {
  const ChartTemplateList list = {Named("Weekly Setup"), Named("Alpha"), Named("weekly setup")};
  // Comparing pointers tells the first entry from the third, whose name differs only in letter
  // case.
  EXPECT_EQ(FindTemplateByName(list, "WEEKLY SETUP"), list[0]);
  EXPECT_EQ(FindTemplateByName(list, "alpha"), list[1]);
  EXPECT_EQ(FindTemplateByName(list, "Alpha "), nullptr) << "the caller trims";
  EXPECT_EQ(FindTemplateByName({}, "Alpha"), nullptr);
}

// The stem is the name in lower case, without spaces, separators and control characters, cut to
// five characters. "RSI/MACD" loses its slash before the cut and becomes rsima. The number is the
// lowest free one from 1, so with 1, 2 and 4 present the new file gets 3. "Alpha One" and
// "Alphabet" share the stem alpha and therefore one run of numbers.
TEST(ChartTemplateRules, NewFileNames) {
  const struct {
    const char* name;
    std::vector<const char*> present;  // items of the folder before the save
    const char* file;
  } cases[] = {
      {"My Template", {}, "mytem1.kvs"},
      {"My Template", {"mytem1.kvs"}, "mytem2.kvs"},
      {"My Template", {"mytem1.kvs", "mytem2.kvs", "mytem4.kvs"}, "mytem3.kvs"},
      {"A B", {}, "ab1.kvs"},
      {"RSI/MACD", {}, "rsima1.kvs"},
      {"Alpha One", {"alpha1.kvs"}, "alpha2.kvs"},
      {"Alphabet", {"alpha1.kvs"}, "alpha2.kvs"},
      {"Abc", {}, "abc1.kvs"},
      // The stem is a plain file name: no separators, no control characters, no dots only.
      {"../../evil", {}, "....e1.kvs"},
      {"..", {}, "1.kvs"},
      {".....x", {}, "1.kvs"},
      {"a\\b\\c", {}, "abc1.kvs"},
      {"x\ty\nz", {}, "xyz1.kvs"},
      {"///", {}, "1.kvs"},
      {"", {"1.kvs"}, "2.kvs"},
      // Five characters, a character outside the basic plane counted once.
      {"\xF0\x9D\x90\x80\xF0\x9D\x90\x81" "cdefg", {}, "\xF0\x9D\x90\x80\xF0\x9D\x90\x81" "cde1.kvs"},
      {"\xC3\x84PFEL Baum", {}, "\xC3\xA4pfel1.kvs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, because files left by an earlier case would raise the number.
    // The test for a stem of dots comes after the cut: ".....x" is cut to five dots and ends up
    // with no stem, while "../../evil" keeps its e.
    QTemporaryDir dir;
    const QDir d(dir.path());
    for (const char* item : c.present) Put(d, QString::fromUtf8(item));
    EXPECT_EQ(NewTemplateFileName(dir.path(), QString::fromUtf8(c.name)), QString::fromUtf8(c.file));
  }
}

TEST(ChartTemplateRules, AnyItemOfTheFolderIsTakenIncludingFoldersAndBrokenLinks) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  ASSERT_TRUE(d.mkdir("mytem1.kvs"));
  // The link points at nothing. QFile::exists follows links and would report such a name as free,
  // so the choice of a name has to look at the folder's entries themselves.
  ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("mytem2.kvs")));
  EXPECT_EQ(NewTemplateFileName(dir.path(), "My Template"), "mytem3.kvs");
}

// Only the last part of the file name is used, so "../x.kvs" becomes /t/x.kvs. An empty name, a
// name of one or two dots, or an empty folder gives an empty path, which callers have to treat as
// no path.
TEST(ChartTemplateRules, FilePathsStayInsideTheFolder) {
  const struct {
    const char* folder;
    const char* file;
    const char* path;
  } cases[] = {
      {"/t", "mytem1.kvs", "/t/mytem1.kvs"},
      {"/t", "sub/x.kvs", "/t/x.kvs"},
      {"/t", "../x.kvs", "/t/x.kvs"},
      {"/t", "", ""},
      {"/t", ".", ""},
      {"/t", "..", ""},
      {"", "x.kvs", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(TemplateFilePath(c.folder, c.file), QString::fromUtf8(c.path));
  }
}

TEST(ChartTemplateRules, WrittenFileIsOneCompactObjectWithoutLineEnd) {
  QTemporaryDir dir;
  ChartTemplate t;
  t.Name = QString::fromUtf8("My \xC3\x84 Template");
  t.FileName = "mytem1.kvs";
  t.Layout = ChartItemsFromJson(Platform::Json::parse(R"([{"chart":"candlesticks","height":0.75},{"chart":"rsi","height":0.25}])"));
  WholeFile::WriteFailure failure;
  ASSERT_TRUE(WriteChartTemplate(dir.path(), t, &failure)) << failure.reason.toStdString();
  // The comparison is byte for byte, so the order of the keys, the raw UTF-8 of the name and the
  // absence of a line end all count as part of the format.
  EXPECT_EQ(Bytes(QDir(dir.path()).filePath("mytem1.kvs")),
            QByteArray("{\"name\":\"My \xC3\x84 Template\",\"filename\":\"mytem1.kvs\",\"system\":false,"
                       "\"layout\":[{\"chart\":\"candlesticks\",\"height\":0.75},{\"chart\":\"rsi\",\"height\":0.25}],"
                       "\"indicators\":null}"))
      << "a template without overlays holds null";

  t.Indicators = Platform::Json::parse(R"([{"type":"simplema","period":20,"color":"00CC00","linewidth":1}])");
  // The keys in Extra are written at the top level after the known ones and in their own order, so
  // fields the template has no member for are kept.
  t.Extra = Platform::Json::parse(R"({"note":"kept","n":[1]})");
  t.System = true;
  ASSERT_TRUE(WriteChartTemplate(dir.path(), t));
  EXPECT_EQ(Bytes(QDir(dir.path()).filePath("mytem1.kvs")),
            QByteArray("{\"name\":\"My \xC3\x84 Template\",\"filename\":\"mytem1.kvs\",\"system\":true,"
                       "\"layout\":[{\"chart\":\"candlesticks\",\"height\":0.75},{\"chart\":\"rsi\",\"height\":0.25}],"
                       "\"indicators\":[{\"type\":\"simplema\",\"period\":20,\"color\":\"00CC00\",\"linewidth\":1}],"
                       "\"note\":\"kept\",\"n\":[1]}"));
}

TEST(ChartTemplateRules, FailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  ChartTemplate t;
  t.Name = "Sub";
  t.FileName = "sub.kvs";
  // A folder already has the name of the target file, which makes the write fail without any need
  // to change permissions.
  ASSERT_TRUE(d.mkdir("sub.kvs"));
  WholeFile::WriteFailure failure;
  EXPECT_FALSE(WriteChartTemplate(dir.path(), t, &failure));
  EXPECT_EQ(failure.path, d.filePath("sub.kvs"));
  EXPECT_FALSE(failure.reason.isEmpty());

  // TemplateFilePath gives an empty path for this name. The write has to fail with a reason, and
  // the listing below shows that it added no visible entry to the folder.
  t.FileName = "..";
  EXPECT_FALSE(WriteChartTemplate(dir.path(), t, &failure));
  EXPECT_FALSE(failure.reason.isEmpty());
  EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"sub.kvs"}));

  t.FileName = "gone.kvs";
  // The writer does not create the folder it is given.
  EXPECT_FALSE(WriteChartTemplate(d.filePath("missing"), t, &failure)) << "a folder that is gone";
}

// The writer refuses a template that its reader would refuse, past the template's bound,
// before it touches the file.
TEST(ChartTemplateRules, ATemplatePastItsReadersBoundIsNotWritten) {
  QTemporaryDir dir;
  ChartTemplate t;
  t.Name = "Big";
  t.FileName = "big1.kvs";
  // A small template is written first, so that there are old bytes to compare with once the large
  // one is refused.
  ASSERT_TRUE(WriteChartTemplate(dir.path(), t));
  const QByteArray before = Bytes(QDir(dir.path()).filePath("big1.kvs"));
  t.Indicators = Platform::Json::array();
  // Three bytes an overlay ("" and a comma): a text a few bytes past the bound.
  for (qint64 i = 0; i < WholeFile::kTemplateBound / 3; ++i) t.Indicators.push_back("");
  WholeFile::WriteFailure failure;
  EXPECT_FALSE(WriteChartTemplate(dir.path(), t, &failure));
  EXPECT_TRUE(failure.tooLarge);
  EXPECT_EQ(failure.path, QDir(dir.path()).filePath("big1.kvs"));
  EXPECT_EQ(Bytes(QDir(dir.path()).filePath("big1.kvs")), before);
  // Taking off 200 overlays frees 600 bytes, enough for the name, the file name and the other keys
  // that had pushed the text past the bound. Erasing from the end avoids shifting the rest of the
  // array.
  for (int i = 0; i < 200; ++i) t.Indicators.erase(t.Indicators.size() - 1);
  EXPECT_TRUE(WriteChartTemplate(dir.path(), t)) << "within the bound";
}
