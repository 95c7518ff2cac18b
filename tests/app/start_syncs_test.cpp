// The folders a first start makes are on the disk with their names: each is synced into
// the folder it lies in, as a save's name is, before any file is saved into it; a sync
// that fails is told, and the start goes on.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "app/app_context.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"
#include "data_home.h"

using namespace Quorvant;

TEST(StartSyncs, TheFoldersAFirstStartMakesAreSyncedIntoTheirParents) {
  TestSupport::ScopedDataHome home;
  TestSupport::SaveTrace trace(home.Root().path());
  {
    AppContext app;
    app.Event_Open();
  }
  QStringList steps = trace.Steps();
  steps = steps.mid(0, steps.indexOf(QRegularExpression("data synced .*")));
  // Halvorsk/ into the data home, Quorvant/ into Halvorsk/, the ten folders into Quorvant/.
  QStringList expected{"folder synced .", "folder synced Halvorsk"};
  for (int i = 0; i < 10; ++i) expected << "folder synced Halvorsk/Quorvant";
  EXPECT_EQ(steps.join(", ").toStdString(), expected.join(", ").toStdString());
}

// A folder that the start makes whose parent then fails to sync is told once for that
// parent, in the box of a failed save that names it and the reason, and the start goes on;
// a parent whose file system refuses folder syncs is quiet, as for a save.
TEST(StartSyncs, AFolderMadeWhoseParentsSyncFailsIsToldOnceAndTheStartGoesOn) {
  const struct {
    const char* name;
    const char* parent;  // in the data home
    int error;
    int times;  // the parent's syncs that fail
    bool told;
  } cases[] = {
      {"the parent of the ten folders", "Halvorsk/Quorvant", EIO, 10, true},
      {"the parent of Quorvant", "Halvorsk", EIO, -1, true},
      {"the data home", ".", EIO, -1, true},
      {"a parent that refuses folder syncs", "Halvorsk/Quorvant", EINVAL, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::ScopedDataHome home;
    TestSupport::ScopedScriptedUi ui;
    const QString parent = QDir::cleanPath(home.Root().filePath(c.parent));
    TestSupport::SaveTrace trace(home.Root().path());
    trace.Fail(WholeFile::SaveStep::FolderSynced, parent, c.error, c.times);
    AppContext app;
    app.Event_Open();
    const QDir product(home.Product());
    for (const char* folder : {"templates", "watchlists", "data"}) EXPECT_TRUE(QFileInfo(product.filePath(folder)).isDir());
    EXPECT_EQ(app.DataFolder(), product.filePath("data"));
    ASSERT_EQ(ui->messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(ui->messages[0].title, "File Error");
      EXPECT_EQ(ui->messages[0].text, "The following file could not be written:\n" + QDir::toNativeSeparators(parent));
      EXPECT_EQ(ui->messages[0].explanation, QString::fromLocal8Bit(std::strerror(c.error)));
    }
  }
}
