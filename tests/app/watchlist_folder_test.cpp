#include "app/watchlist_folder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "data_home.h"
#include "support/base/special_entries.h"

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

// A pipe or a socket with a watchlist's name is listed, for its read to refuse it and the
// start to name it; a dangling link is no file there.
TEST(WatchlistFolder, PipesAndSocketsAreListedDanglingLinksAreNot) {
  QTemporaryDir dir;
  const QDir d(dir.path());
  ASSERT_TRUE(TestSupport::MakeFifo(d.filePath("p1.wl")));
  ASSERT_TRUE(TestSupport::MakeFifo(d.filePath("p1.wl.bad")));
  ASSERT_TRUE(TestSupport::MakeSocket(d.filePath("4.swl"))) << "a path too long for a socket?";
  ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("gone1.wl")));
  TestSupport::WriteFile(d.filePath("a1.wl"), "{}");
  const WatchlistFolderListing listing = ListWatchlistFolder(dir.path());
  EXPECT_EQ(listing.System, QStringList({d.filePath("4.swl")}));
  EXPECT_EQ(listing.User, QStringList({d.filePath("a1.wl"), d.filePath("p1.wl")}));
}
