#include "app/korvasi_import.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/app_context.h"
#include "data_home.h"

using namespace Quorvant;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// The product folder tree as the start-up builds it.
QDir ProductTree(const TestSupport::ScopedDataHome& home) {
  QDir product(home.Product());
  for (const char* folder : {"templates", "tlines", "grulers", "notes", "watchlists", "slhistory",
                             "aehistory", "tthistory", "smhistory", "data"})
    product.mkpath(folder);
  return product;
}

// A source folder with every item of the import plus entries it must leave alone.
void FillSource(const QDir& source) {
  for (const QString& file : KorvasiImport::FileItems()) WriteFile(source.filePath(file), file.toUtf8());
  for (const QString& folder : KorvasiImport::FolderItems())
    WriteFile(source.filePath(folder + "/one.txt"), folder.toUtf8());
  WriteFile(source.filePath("notes/1.ntd"), "[]");
  WriteFile(source.filePath("data/securities.db"), "x");
  WriteFile(source.filePath("other.dat"), "x");
}

}  // namespace

TEST(KorvasiImport, CopiesTheTwelveEntriesOnce) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  FillSource(source);

  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  for (const QString& file : KorvasiImport::FileItems())
    EXPECT_EQ(ReadFile(product.filePath(file)), file.toUtf8()) << file.toStdString();
  for (const QString& folder : KorvasiImport::FolderItems())
    EXPECT_EQ(ReadFile(product.filePath(folder + "/one.txt")), folder.toUtf8()) << folder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(product.filePath("notes/1.ntd")));
  EXPECT_FALSE(QFileInfo::exists(product.filePath("data/securities.db")));
  EXPECT_FALSE(QFileInfo::exists(product.filePath("other.dat")));
  EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray("true"));

  // Later starts do nothing, whatever the source holds.
  WriteFile(source.filePath("watchlists/two.wl"), "{}");
  WriteFile(source.filePath("settings.dat"), "changed");
  QFile::remove(product.filePath("user.db"));
  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  EXPECT_FALSE(QFileInfo::exists(product.filePath("watchlists/two.wl")));
  EXPECT_FALSE(QFileInfo::exists(product.filePath("user.db")));
  EXPECT_EQ(ReadFile(product.filePath("settings.dat")), QByteArray("settings.dat"));
}

TEST(KorvasiImport, NoEarlierProductMarksDone) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  EXPECT_TRUE(KorvasiImport(product, home.Korvasi()).Run());
  EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray("true"));
  FillSource(QDir(home.Korvasi()));
  KorvasiImport(product, home.Korvasi()).Run();
  EXPECT_FALSE(QFileInfo::exists(product.filePath("settings.dat")));
}

TEST(KorvasiImport, AnyMarkerStopsIt) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  FillSource(QDir(home.Korvasi()));
  WriteFile(product.filePath("import.dat"), "");
  EXPECT_TRUE(KorvasiImport(product, home.Korvasi()).Run());
  EXPECT_FALSE(QFileInfo::exists(product.filePath("settings.dat")));
  EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray());
}

TEST(KorvasiImport, SymbolicLinksInTheSourceAreNotFollowed) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  const QDir outside(home.Root().filePath("outside"));
  WriteFile(outside.filePath("secret.txt"), "secret");
  WriteFile(outside.filePath("folder/inner.kvs"), "{}");
  WriteFile(source.filePath("watchlists/real.wl"), "{}");
  QDir().mkpath(source.filePath("aehistory"));
  ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), source.filePath("watchlists/link.wl")));
  ASSERT_TRUE(QFile::link(outside.filePath("secret.txt"), source.filePath("settings.dat")));
  ASSERT_TRUE(QFile::link(outside.filePath("folder"), source.filePath("templates")));
  ASSERT_TRUE(QFile::link(outside.path(), source.filePath("aehistory/nested")));

  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  EXPECT_TRUE(QFileInfo::exists(product.filePath("watchlists/real.wl")));
  for (const char* name : {"watchlists/link.wl", "settings.dat", "templates/inner.kvs", "aehistory/nested"}) {
    const QFileInfo copy(product.filePath(name));
    EXPECT_FALSE(copy.exists() || copy.isSymLink()) << name;
  }
  EXPECT_TRUE(QFileInfo::exists(product.filePath("import.dat")));
}

TEST(KorvasiImport, FailedCopyLeavesTheMarkerOutAndIsRetried) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  FillSource(source);
  // The destination folder of "tlines" is a file, so its copy fails.
  QDir(product.filePath("tlines")).removeRecursively();
  WriteFile(product.filePath("tlines"), "not a folder");

  EXPECT_FALSE(KorvasiImport(product, source.path()).Run());
  EXPECT_FALSE(QFileInfo::exists(product.filePath("import.dat")));
  EXPECT_TRUE(QFileInfo::exists(product.filePath("tthistory/one.txt"))) << "the other items are copied";
  EXPECT_TRUE(QFileInfo::exists(product.filePath("watchlists/one.txt")));

  // What the program wrote meanwhile is kept; the missing copy is made at the next start.
  WriteFile(product.filePath("settings.dat"), R"({"mine":1})");
  QFile::remove(product.filePath("tlines"));
  QDir().mkpath(product.filePath("tlines"));
  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  EXPECT_EQ(ReadFile(product.filePath("tlines/one.txt")), QByteArray("tlines"));
  EXPECT_EQ(ReadFile(product.filePath("settings.dat")), QByteArray(R"({"mine":1})"));
  EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray("true"));
}

TEST(KorvasiImport, SubfolderOfAnItemIsCopiedWhole) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  WriteFile(source.filePath("slhistory/2024/report.json"), "[]");
  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  EXPECT_EQ(ReadFile(product.filePath("slhistory/2024/report.json")), QByteArray("[]"));
}

TEST(KorvasiImport, StartUpRunsItOnceAndListsCopiedTemplatesAtOnce) {
  TestSupport::ScopedDataHome home;
  WriteFile(QDir(home.Korvasi()).filePath("templates/a.kvs"), R"({"name":"A"})");
  {
    AppContext app;
    app.Event_Open();
    EXPECT_EQ(app.Templates().back()->Name, "A");
  }
  QFile::remove(QDir(home.Product()).filePath("templates/a.kvs"));
  AppContext again;
  again.Event_Open();
  EXPECT_NE(again.Templates().back()->Name, "A");
}
