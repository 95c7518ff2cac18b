#include "app/watchlist_folder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data_home.h"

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
