// The folders a first start makes are on the disk with their names: each is synced into
// the folder it lies in, as a save's name is, before any file is saved into it.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/app_context.h"
#include "support/base/save_trace.h"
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
