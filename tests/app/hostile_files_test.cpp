// settings.dat, chartlayout.dat and viewann.dat holding texts that the JSON reader
// refuses (nested too deep, objects too wide): the start-up treats each like the same file
// holding text that is not JSON, and a file at the depth limit reads when its shape is right.
#include <gtest/gtest.h>

#include <QDir>

#include "app/app_context.h"
#include "data_home.h"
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

}  // namespace
