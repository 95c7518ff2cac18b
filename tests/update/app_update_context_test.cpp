#include "update/app_update_context.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "store/data_driver.h"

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
