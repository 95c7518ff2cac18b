#include "app/watchlist_folder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data_home.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;

TEST(WatchlistFolder, SystemAndUserFilesInFolderOrder) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  for (const char* name : {"b.wl", "a.swl", "c.wl.del", "d.txt", "a.wl", "z.swl", "e.WL"})
    TestSupport::WriteFile(d.filePath(name), "{}");
  d.mkpath("folder.wl");
  const WatchlistFolderListing listing = ListWatchlistFolder(dir.path());
  EXPECT_EQ(listing.System, QStringList({d.filePath("a.swl"), d.filePath("z.swl")}));
  EXPECT_EQ(listing.User, QStringList({d.filePath("a.wl"), d.filePath("b.wl")}));
  EXPECT_TRUE(ListWatchlistFolder(d.filePath("missing")).System.isEmpty());
}

TEST(WatchlistFolder, UnreadableFileIsNamedInTheNote) {
  TestSupport::ScopedScriptedUi ui;
  ReportUnreadableWatchlist("/somewhere/watchlists/Banks <b>.wl");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Watchlist Error");
  EXPECT_TRUE(ui->messages[0].text.contains("\"Banks <b>.wl\""));
  EXPECT_FALSE(ui->messages[0].text.contains("/somewhere"));
}
