// settings.dat, chartlayout.dat and viewann.dat holding texts that the JSON reader
// refuses (nested too deep, objects too wide): the start-up treats each like the same file
// holding text that is not JSON, and a file at the depth limit reads when its shape is right.
#include <gtest/gtest.h>

#include <QDir>

#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "app/app_context.h"
#include "app/template_loader.h"
#include "chart_core/chart_template.h"
#include "data_home.h"
#include "store/drawing_items.h"
#include "store/watchlist.h"
#include "support/base/hostile_json.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
namespace H = TestSupport::HostileJson;

namespace {

// What one start-up with text in one file leaves: whether it ended in an error, the
// three items, the files beside it and what was shown, with the data folder's path cut.
struct Outcome {
  bool threw = false;
  std::string settings, layout, viewed;
  QStringList files;
  QStringList messages;
  bool operator==(const Outcome&) const = default;
};

Outcome StartWith(const QString& file, const QByteArray& text) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  TestSupport::WriteFile(QDir(home.Product()).filePath(file), text);
  Outcome o;
  AppContext app;
  try {
    app.Event_Open();
  } catch (const std::exception&) {
    o.threw = true;
  }
  o.settings = app.Settings().Object().dump();
  o.layout = ChartItemsToJson(*app.ChartLayout()).dump();
  o.viewed = app.ViewedAnnouncements().dump();
  const QDir product(home.Product());
  for (const QString& name : product.entryList(QDir::Files, QDir::Name))
    o.files << name + "=" + QString::number(TestSupport::ReadFile(product.filePath(name)) == text);
  for (const auto& m : ui->messages) o.messages << QString(m.title + "|" + m.text).replace(home.Product(), "<product>");
  return o;
}

TEST(HostileFiles, RefusedTextsAreHandledLikeTextThatIsNoJson) {
  struct File {
    const char* name;
    QByteArray atLimit;  // a value at the depth limit in the file's own shape
    QByteArray pastLimit;
    bool nests = true;  // false: a pane holds no nested value, so one at the limit has the wrong shape
  };
  const std::vector<File> files = {
      {"settings.dat", R"({"deep":)" + H::Nested(99) + "}", R"({"deep":)" + H::Nested(100) + "}"},
      {"chartlayout.dat", R"([{"chart":"rsi","height":1,"deep":)" + H::Nested(98) + "}]",
       R"([{"chart":"rsi","height":1,"deep":)" + H::Nested(99) + "}]", false},
      {"viewann.dat", R"({"_12":true,"deep":)" + H::Nested(99) + "}", R"({"_12":true,"deep":)" + H::Nested(100) + "}"},
  };
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const Outcome notJson = StartWith(f.name, "{oops");
    const Outcome atLimit = StartWith(f.name, f.atLimit);
    EXPECT_FALSE(atLimit.threw);
    if (f.nests) EXPECT_NE(atLimit, notJson);
    else EXPECT_EQ(atLimit, notJson) << "set aside like text that is not JSON";
    std::vector<H::Text> cases = {
        {"one level past the limit", f.pastLimit, true},
        {"100,000 arrays", H::Nested(100000), true},
        {"an object past the bound", H::TooWide(), true},
    };
    for (const auto& t : H::FiveMegabytes()) cases.push_back(t);
    for (const H::Text& c : cases) {
      SCOPED_TRACE(c.name);
      const Outcome o = StartWith(f.name, c.text);  // never a crash, whatever the text
      if (c.refused) {
        EXPECT_EQ(o.threw, notJson.threw);
        EXPECT_EQ(o.settings, notJson.settings);
        EXPECT_EQ(o.layout, notJson.layout);
        EXPECT_EQ(o.viewed, notJson.viewed);
        EXPECT_EQ(o.messages, notJson.messages);
        EXPECT_EQ(o.files.size(), notJson.files.size());
      }
    }
  }
}

// Many members that a reader does not know, in an item of each file kind: each reader
// keeps every one and writes them back in order, the item's own members around them.
TEST(HostileFiles, ManyUnknownMembersAreKeptAndWrittenBack) {
  constexpr size_t kUnknown = 160000;
  // A template holds fewer: its bound admits some 65,000 of these.
  constexpr size_t kUnknownInATemplate = 60000;
  const auto unknownMembers = [](size_t count) {
    QByteArray unknown;
    for (size_t i = 0; i < count; ++i) unknown += ",\"k" + QByteArray::number(qulonglong(i)) + "\":" + QByteArray::number(qulonglong(i));
    return unknown;
  };
  struct Kept {
    std::optional<size_t> unknown;  // members kept beside the item's own, where the reader shows them
    QByteArray written;             // the text written back
    size_t writtenMembers = 0;      // of the item written back, where the reader writes no text
  };
  struct Reader {
    const char* name;
    QByteArray before, after;  // the file's text around the unknown members
    std::function<Kept(const QString& path)> readAndWrite;
    size_t writtenMembers;  // of the item written back; 0: the text written is the text read
    size_t unknown = kUnknown;
  };
  const std::vector<Reader> readers = {
      {"template", R"({"name":"Unknown keys")", "}",
       [](const QString& path) {
         const ChartTemplateList all = LoadTemplateFolder(QFileInfo(path).path());
         const auto t = std::find_if(all.begin(), all.end(), [](const auto& t) { return t->FileName == "e.kvs"; });
         if (t == all.end()) return Kept{};
         return Kept{(*t)->Extra.size(), QByteArray(), ChartTemplateToJson(**t).size()};
       },
       kUnknownInATemplate + 5, kUnknownInATemplate},
      {"watchlist", R"({"name":"W","watchlistid":0,"securities":[{"securityid":5,"shares":1}])", "}",
       [](const QString& path) {
         Watchlist list;
         list.Open(path);
         const QString saved = path + ".saved";
         if (!list.Save(saved)) return Kept{};
         return Kept{std::nullopt, TestSupport::ReadFile(saved)};
       },
       0},
      {"drawings", R"([{"pos":{"x":1,"y":1})", R"(,"type":"note"}])",
       [](const QString& path) {
         NoteList list;
         ReadDrawingList(TestSupport::ReadFile(path), list);
         if (list.size() != 1) return Kept{};
         return Kept{list[0]->Extra.size(), DrawingListText(list)};
       },
       0},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("e.kvs");
    const QByteArray text = r.before + unknownMembers(r.unknown) + r.after;
    TestSupport::WriteFile(path, text);
    const Kept kept = r.readAndWrite(path);
    if (kept.unknown) {
      EXPECT_EQ(*kept.unknown, r.unknown);
    }
    if (r.writtenMembers == 0) {
      EXPECT_EQ(kept.written, text) << "written back as read";
    } else {
      EXPECT_EQ(kept.writtenMembers, r.writtenMembers);
    }
  }
}

}  // namespace
