#include "update/app_update_context.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/app.h"
#include "store/data_driver.h"
#include "support/base/scripted_ui.h"

TEST(AppUpdateContext, TakesTheApplicationsStoreFoldersAndVersion) {
  auto& app = Quorvant::App::Get();
  app.Event_Open();
  const Quorvant::UpdateContext context = Quorvant::AppUpdateContext();
  EXPECT_EQ(context.dataDriver, app.DataDriver().get());
  EXPECT_EQ(context.version, "4.7.5");
  EXPECT_EQ(context.watchlistFolder.path(), app.WatchlistFolder());
  EXPECT_FALSE(context.halvorskLogo.isNull());
  context.setAnnouncements(Halvorsk::Json::array({1}));
  ASSERT_TRUE(app.Announcements().has_value());
  EXPECT_EQ(app.Announcements()->dump(), "[1]");
}

// A settings write that fails while the update fills its list or starts throws nothing:
// the box says why and the update goes on.
TEST(AppUpdateContext, AFailedSettingsWriteIsShownAndTheUpdateGoesOn) {
  auto& app = Quorvant::App::Get();
  app.Event_Open();
  TestSupport::ScopedScriptedUi ui;
  const QString settings = app.SettingsFile();
  QFile::remove(settings);
  QDir().mkpath(settings);  // a folder where the file goes
  const Quorvant::UpdateContext context = Quorvant::AppUpdateContext();
  EXPECT_NO_THROW(context.saveSettings());
  QDir(settings).removeRecursively();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "File Error");
  EXPECT_TRUE(ui->messages[0].text.contains("settings.dat")) << ui->messages[0].text.toStdString();
}
