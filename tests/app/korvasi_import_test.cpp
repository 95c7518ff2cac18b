#include "app/korvasi_import.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <sys/stat.h>

#include <cerrno>

#include "app/app_context.h"
#include "data_home.h"
#include "store/whole_file.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"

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
  EXPECT_EQ(QFileInfo(product.filePath("user.db")).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner)
      << "the copied sign-in store is its owner's alone";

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

// Every item is tried once: what could not be copied is named in one message, and the
// marker is written all the same, so a later start brings back nothing the user deleted.
TEST(KorvasiImport, FailedCopiesAreNamedOnceAndNotRetried) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  FillSource(source);
  WriteFile(source.filePath("tlines/two.txt"), "2");
  WriteFile(source.filePath("aehistory/run/report.json"), "[]");
  // The destination folder of "tlines" is a file, so its two copies fail; so does the
  // subfolder of aehistory, whose name a file takes.
  QDir(product.filePath("tlines")).removeRecursively();
  WriteFile(product.filePath("tlines"), "not a folder");
  WriteFile(product.filePath("aehistory/run"), "a file");

  KorvasiImport import(product, source.path());
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray("true"));
  EXPECT_EQ(import.NotCopied(), (QStringList{"aehistory/run", "tlines/one.txt", "tlines/two.txt"}));
  EXPECT_TRUE(QFileInfo::exists(product.filePath("tthistory/one.txt"))) << "the other items are copied";
  EXPECT_TRUE(QFileInfo::exists(product.filePath("watchlists/one.txt")));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Korvasi Import");
  EXPECT_EQ(ui->messages[0].text,
            "These items of the Korvasi data folder could not be copied:\n\naehistory/run\ntlines/one.txt\ntlines/two.txt");

  // The user deletes a copied watchlist; the next start leaves it deleted and says nothing.
  QFile::remove(product.filePath("watchlists/one.txt"));
  QFile::remove(product.filePath("tlines"));
  QDir().mkpath(product.filePath("tlines"));
  EXPECT_TRUE(KorvasiImport(product, source.path()).Run());
  EXPECT_FALSE(QFileInfo::exists(product.filePath("watchlists/one.txt")));
  EXPECT_FALSE(QFileInfo::exists(product.filePath("tlines/one.txt")));
  EXPECT_EQ(ui->messages.size(), 1u);
}

// The earlier product's folder may be a link to where its data lies: that one link is
// followed, the links inside are not.
TEST(KorvasiImport, ALinkedSourceFolderIsFollowed) {
  TestSupport::ScopedDataHome home;
  const QDir product = ProductTree(home);
  const QDir elsewhere(home.Root().filePath("elsewhere/Korvasi"));
  WriteFile(elsewhere.filePath("settings.dat"), R"({"rsiperiod":21})");
  WriteFile(elsewhere.filePath("watchlists/a1.wl"), "{}");
  WriteFile(home.Root().filePath("secret.txt"), "secret");
  ASSERT_TRUE(QFile::link(home.Root().filePath("secret.txt"), elsewhere.filePath("watchlists/b1.wl")));
  ASSERT_TRUE(QFile::link(elsewhere.path(), home.Korvasi()));

  EXPECT_TRUE(KorvasiImport(product, home.Korvasi()).Run());
  EXPECT_EQ(ReadFile(product.filePath("settings.dat")), QByteArray(R"({"rsiperiod":21})"));
  EXPECT_EQ(ReadFile(product.filePath("watchlists/a1.wl")), QByteArray("{}"));
  const QFileInfo linked(product.filePath("watchlists/b1.wl"));
  EXPECT_FALSE(linked.exists() || linked.isSymLink());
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

// The copy reads as every reader of the data folder does: a file past its kind's bound is
// not copied and is named; a pipe is passed over, never opened (its open would wait for a
// writer for ever).
TEST(KorvasiImport, FilesPastTheirBoundAreNotCopiedAndPipesAreNeverOpened) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  WriteFile(source.filePath("viewann.dat"), R"({"_7":true})");
  WriteFile(source.filePath("watchlists/a1.wl"), "{}");
  {
    QFile huge(source.filePath("settings.dat"));  // sparse: it takes no room
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(WholeFile::kOwnFileBound + 1));
  }
  ASSERT_EQ(::mkfifo(QFile::encodeName(source.filePath("watchlists/b1.wl")).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(source.filePath("chartlayout.dat")).constData(), 0600), 0);

  KorvasiImport import(product, source.path());
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.NotCopied(), QStringList{"settings.dat"});
  EXPECT_FALSE(QFileInfo::exists(product.filePath("settings.dat")));
  EXPECT_EQ(ReadFile(product.filePath("viewann.dat")), QByteArray(R"({"_7":true})"));
  EXPECT_EQ(ReadFile(product.filePath("watchlists/a1.wl")), QByteArray("{}"));
  for (const char* name : {"watchlists/b1.wl", "chartlayout.dat"}) {
    const QFileInfo copy(product.filePath(name));
    EXPECT_FALSE(copy.exists() || copy.isSymLink()) << name;
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ui->messages[0].text.endsWith("could not be copied:\n\nsettings.dat"))
      << ui->messages[0].text.toStdString();
}

// A template is copied within a template's bound, which is below the settings' own.
TEST(KorvasiImport, ATemplatePastATemplatesBoundIsNotCopied) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  for (const auto& [name, size] : {std::pair{"templates/at.kvs", WholeFile::kTemplateBound},
                                   std::pair{"templates/past.kvs", WholeFile::kTemplateBound + 1}}) {
    QFile file(source.filePath(name));  // sparse: it takes no room
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
  }
  KorvasiImport import(product, source.path());
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.NotCopied(), QStringList{"templates/past.kvs"});
  EXPECT_EQ(QFileInfo(product.filePath("templates/at.kvs")).size(), WholeFile::kTemplateBound);
  EXPECT_FALSE(QFileInfo::exists(product.filePath("templates/past.kvs")));
}

// A report's exchange names are read back within their own bound, far below the report's:
// a companion past it is not copied and is named, while a report of that size is.
TEST(KorvasiImport, AReportsCompanionPastItsOwnBoundIsNotCopied) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  const QByteArray names(static_cast<qsizetype>(WholeFile::kCompanionBound + 1), 'E');
  WriteFile(source.filePath("aehistory/20240101000000.aer"), "[" + QByteArray(names.size(), ' ') + "]");
  WriteFile(source.filePath("aehistory/20240101000000.exchg"), names);
  KorvasiImport import(product, source.path());
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.NotCopied(), QStringList{"aehistory/20240101000000.exchg"});
  EXPECT_FALSE(QFileInfo::exists(product.filePath("aehistory/20240101000000.exchg")));
  EXPECT_EQ(QFileInfo(product.filePath("aehistory/20240101000000.aer")).size(), names.size() + 2);
  ASSERT_EQ(ui->messages.size(), 1u);
}

// The copies are on the disk, each folder synced once, before import.dat is written: a
// marker that outlived its copies after a power cut would keep them from ever being made.
// A copy whose folder cannot be synced is named as not copied.
TEST(KorvasiImport, TheCopiesAreOnTheDiskBeforeTheMarker) {
  for (const bool failing : {false, true}) {
    SCOPED_TRACE(failing ? "the watchlists' folder sync failed" : "every sync done");
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QDir product = ProductTree(home);
    FillSource(QDir(home.Korvasi()));
    TestSupport::SaveTrace trace(product.path());
    if (failing) {
      trace.Fail(WholeFile::SaveStep::FolderSynced, product.filePath("watchlists"), EIO);
    }
    KorvasiImport import(product, home.Korvasi());
    EXPECT_TRUE(import.Run());
    const QStringList steps = trace.Steps();
    const qsizetype marker = steps.indexOf("data synced import.dat");
    ASSERT_GE(marker, 0) << steps.join(", ").toStdString();
    QStringList folders = {"folder synced ."};
    for (const QString& folder : KorvasiImport::FolderItems()) folders << "folder synced " + folder;
    for (const QString& folder : folders) {
      EXPECT_EQ(steps.mid(0, marker).count(folder), 1) << folder.toStdString();
    }
    EXPECT_EQ(import.NotCopied(), failing ? QStringList{"watchlists/one.txt"} : QStringList{});
    EXPECT_EQ(ReadFile(product.filePath("import.dat")), QByteArray("true"));
  }
}

// A folder the copy makes whose name its parent then fails to put on the disk is named as
// not copied, as a copied file whose folder sync failed is; its files are copied.
TEST(KorvasiImport, AFolderMadeWhoseParentsSyncFailsIsNamedAsNotCopied) {
  TestSupport::ScopedDataHome home;
  TestSupport::ScopedScriptedUi ui;
  const QDir product = ProductTree(home);
  const QDir source(home.Korvasi());
  WriteFile(source.filePath("slhistory/2024/report.json"), "[]");
  TestSupport::SaveTrace trace(product.path());
  trace.Fail(WholeFile::SaveStep::FolderSynced, product.filePath("slhistory"), EIO);
  KorvasiImport import(product, source.path());
  EXPECT_TRUE(import.Run());
  EXPECT_EQ(import.NotCopied(), QStringList{"slhistory/2024"});
  EXPECT_EQ(ReadFile(product.filePath("slhistory/2024/report.json")), QByteArray("[]"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Korvasi Import");
}
