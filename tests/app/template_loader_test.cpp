#include "app/template_loader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "data_home.h"
#include "support/base/hostile_json.h"
#include "support/base/worst_shapes.h"

using namespace Quorvant;
using TestSupport::WriteFile;

namespace {

// The folder's templates, without the shipped ones in front.
ChartTemplateList FolderOnly(const QString& folder) {
  ChartTemplateList all = LoadTemplateFolder(folder);
  const size_t shipped = SystemTemplates().size();
  return ChartTemplateList(all.begin() + static_cast<long>(shipped), all.end());
}

}  // namespace

TEST(TemplateLoader, SystemTemplatesAreShipped) {
  const ChartTemplateList shipped = SystemTemplates();
  QStringList names;
  for (const auto& t : shipped) {
    names << t->Name;
    EXPECT_TRUE(t->System);
    ASSERT_FALSE(t->Layout->empty());
    double sum = 0;
    for (const auto& item : *t->Layout) sum += item->Height;
    EXPECT_NEAR(sum, 1.0, 1e-9) << t->Name.toStdString();
    EXPECT_TRUE(t->Indicators.is_array());
  }
  names.sort();
  EXPECT_EQ(names, QStringList({"Candlesticks", "Heikin Ashi", "Rudiruzirir (with MACD)",
                                "Rudiruzirir (with Stochastic)"}));
  for (const auto& t : shipped) {
    std::vector<std::string> types;
    for (const auto& item : *t->Layout) types.push_back(item->Chart);
    auto has = [&](const char* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    EXPECT_TRUE(has("volume"));
    if (t->Name == "Heikin Ashi") {
      EXPECT_EQ(types.front(), "heikinashi");
    }
    if (t->Name == "Candlesticks") {
      EXPECT_EQ(types.front(), "candlesticks");
    }
    if (t->Name.startsWith("Rudiruzirir")) {
      EXPECT_TRUE(has("rudiruzirir"));
    }
    if (t->Name.contains("MACD")) {
      EXPECT_TRUE(has("macd"));
    }
    if (t->Name.contains("Stochastic")) {
      EXPECT_TRUE(has("stochastic"));
    }
  }
}

TEST(TemplateLoader, EmptyFolderGivesTheShippedTemplatesOnly) {
  QTemporaryDir dir;
  EXPECT_TRUE(FolderOnly(dir.path()).empty());
  EXPECT_EQ(LoadTemplateFolder(dir.path()).size(), 4u);
}

TEST(TemplateLoader, FolderEntries) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  WriteFile(d.filePath("a.kvs"), R"({"name":"One","filename":"elsewhere.kvs","layout":[{"chart":"rsi","height":1}]})");
  WriteFile(d.filePath("b.kvs"), "{not json");
  WriteFile(d.filePath("c.kvs"), "[1,2]");
  WriteFile(d.filePath("d.kvs"), "  ");
  WriteFile(d.filePath("e.txt"), R"({"name":"One","system":true,"extra":[1]})");
  WriteFile(d.filePath("f.kvs"), R"({"name":"Candlesticks","system":false})");
  WriteFile(d.filePath("g.kvs"), R"({"name":"Candlesticks","system":true})");
  d.mkpath("sub.kvs");

  const ChartTemplateList list = FolderOnly(dir.path());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->FileName, "a.kvs");
  EXPECT_EQ(list[0]->Name, "One");
  EXPECT_EQ(ChartItemsToJson(*list[0]->Layout).dump(), R"([{"chart":"rsi","height":1.0}])");
  EXPECT_EQ(list[1]->FileName, "e.txt") << "any extension, same names both load; a blank file is none";
  EXPECT_TRUE(list[1]->System);
  EXPECT_EQ(ChartTemplateToJson(*list[1]).dump(),
            R"({"name":"One","filename":"e.txt","system":true,"layout":[],"indicators":null,"extra":[1]})");
  EXPECT_EQ(list[2]->FileName, "f.kvs") << "a user template may carry a shipped name";
}

// A blank file (one that keeps an empty folder in a repository, say) is no template and
// no broken one: passed over, left in place, named nowhere. A template without a name
// could only be listed as a blank row; it is set aside with the unreadable ones.
TEST(TemplateLoader, BlankFilesArePassedOverAndNamelessOnesSetAside) {
  const struct {
    const char* file;
    QByteArray text;
    bool setAside;
  } cases[] = {
      {"empty.kvs", "", false},
      {".gitkeep", "", false},
      {"blank.kvs", "  \n", false},
      {"tabs.kvs", "\t\r\n", false},
      {"object.kvs", "{}", true},
      {"unnamed.kvs", R"({"layout":[{"chart":"rsi","height":1}]})", true},
      {"empty-name.kvs", R"({"name":"","layout":[]})", true},
      {"null-name.kvs", R"({"name":null})", true},
      {"list-name.kvs", R"({"name":["A"]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir dir;
    const QDir d(dir.path());
    WriteFile(d.filePath(c.file), c.text);
    WriteFile(d.filePath("named.kvs"), R"({"name":"Named"})");
    std::vector<WholeFile::SetAsideResult> setAside;
    const ChartTemplateList all = LoadTemplateFolder(dir.path(), &setAside);
    QStringList names;
    for (const auto& t : all) {
      EXPECT_FALSE(t->Name.isEmpty()) << t->FileName.toStdString();
      if (!t->System) names << t->FileName;
    }
    EXPECT_EQ(names, QStringList{"named.kvs"});
    if (c.setAside) {
      ASSERT_EQ(setAside.size(), 1u);
      EXPECT_EQ(setAside[0].movedTo, d.filePath(c.file) + ".bad");
      EXPECT_EQ(TestSupport::ReadFile(d.filePath(c.file) + ".bad"), c.text);
    } else {
      EXPECT_TRUE(setAside.empty());
      EXPECT_EQ(TestSupport::ReadFile(d.filePath(c.file)), c.text);
    }
  }
}

TEST(TemplateLoader, CopyIsIndependent) {
  ChartTemplate t;
  t.Layout->push_back(std::make_shared<ChartItem>(ChartItem{"rsi", 1}));
  auto copy = CopyChartTemplate(t);
  (*copy->Layout)[0]->Height = 0.5;
  EXPECT_EQ((*t.Layout)[0]->Height, 1);
}

// Template files the reader refuses (too deep, too wide) are skipped like any unreadable
// file; one at the depth limit loads.
TEST(TemplateLoader, HostileFilesAreSkippedLikeUnreadableOnes) {
  namespace H = TestSupport::HostileJson;
  QTemporaryDir dir;
  const QDir d(dir.path());
  std::vector<QString> expected;
  auto put = [&](const QString& name, const QByteArray& text, bool loads) {
    WriteFile(d.filePath(name), text);
    if (loads) expected.push_back(name);
  };
  put("a.kvs", R"({"name":"Deep","indicators":)" + H::Nested(99) + "}", true);
  put("b.kvs", R"({"name":"Past","indicators":)" + H::Nested(100) + "}", false);
  put("c.kvs", R"({"name":"Deeper","indicators":)" + H::Nested(100000) + "}", false);
  put("d.kvs", H::TooWide(), false);
  int n = 0;
  // A template needs a name; the objects get one, in front. Five megabytes are past a
  // template's bound: none of these loads.
  for (const auto& t : H::FiveMegabytes()) {
    const bool object = t.text.startsWith('{');
    const QByteArray text = object ? R"({"name":"F",)" + t.text.mid(1) : t.text;
    put(QStringLiteral("f%1.kvs").arg(n++), text, !t.refused && object && text.size() <= WholeFile::kTemplateBound);
  }

  const ChartTemplateList list = FolderOnly(dir.path());
  std::vector<QString> loaded;
  for (const auto& t : list) loaded.push_back(t->FileName);
  EXPECT_EQ(loaded, expected);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0]->Indicators.dump(), H::Nested(99).toStdString());
}

// A template is read up to a bound of its own, far above any real template and below the
// settings' bound: one of exactly its bound loads, one a byte past it is set aside unread.
TEST(TemplateLoader, ATemplatePastItsBoundIsSetAside) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  // The worst shape, padded with spaces after its opening brace to the size asked for.
  const auto sized = [](qint64 size) {
    QByteArray text = TestSupport::TemplateOfEmptyOverlays(size);
    text.insert(1, QByteArray(static_cast<qsizetype>(size - text.size()), ' '));
    return text;
  };
  const QByteArray at = sized(WholeFile::kTemplateBound);
  const QByteArray past = sized(WholeFile::kTemplateBound + 1);
  WriteFile(d.filePath("at.kvs"), at);
  WriteFile(d.filePath("past.kvs"), past);
  std::vector<WholeFile::SetAsideResult> setAside;
  const ChartTemplateList all = LoadTemplateFolder(dir.path(), &setAside);
  ASSERT_EQ(all.size(), SystemTemplates().size() + 1);
  EXPECT_EQ(all.back()->FileName, "at.kvs");
  EXPECT_EQ(static_cast<qsizetype>(all.back()->Indicators.size()), at.count(QByteArray(R"("")")))
      << "every overlay read";
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0].movedTo, d.filePath("past.kvs.bad"));
  EXPECT_EQ(TestSupport::ReadFile(d.filePath("past.kvs.bad")), past) << "its bytes kept";
}
