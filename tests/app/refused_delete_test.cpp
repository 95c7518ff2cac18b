// A delete that the folder refuses: Delete Watchlist > Yes in a watchlist folder the
// program cannot write is told, and the watchlist stays. Run as a user whom access rights
// bind, in a child process (the tests may run as the superuser, whom they do not).
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/delete_watchlist_item.h"
#include "data_home.h"
#include "store/watchlist.h"
#include "support/base/refused_delete.h"

using namespace Quorvant;

namespace {

// A start, then Delete Watchlist > Yes for the watchlist "Alpha" with the watchlist folder
// made read-only: the boxes, the watchlists and the menu's entries afterwards.
int RefusedDeleteChild() {
  DeleteWatchlistItem::Deleted() = [](int64_t) { TestSupport::ReportLine("deleted", "yes"); };
  const int code = TestSupport::DeleteInReadOnlyFolder(
      [] {
        App::Get().Event_Open();
        return App::Get().WatchlistFolder();
      },
      [] {
        for (QAction* action : DataDeleteWatchlist()->actions()) {
          auto* entry = qobject_cast<DeleteWatchlistItem*>(action);
          if (entry && entry->text() == "Alpha") entry->Event_Action();
        }
      });
  for (const auto& w : App::Get().Watchlists()) TestSupport::ReportLine("watchlist", w->Name);
  for (QAction* action : DataDeleteWatchlist()->actions()) TestSupport::ReportLine("entry", action->text());
  return code;
}
const TestSupport::ChildEntry kRefusedDeleteChild("RefusedWatchlistDelete", &RefusedDeleteChild);

}  // namespace

TEST(DeleteWatchlistMenu, ARefusedDeleteIsToldAndTheWatchlistStays) {
  const QByteArray text = R"({"name":"Alpha","watchlistid":0,"securities":[]})";
  const TestSupport::UnprivilegedHome home("Halvorsk/Quorvant/watchlists/alpha1.wl", text);
  ASSERT_TRUE(home.Ready());
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("RefusedWatchlistDelete", home.Path());
  TestSupport::ExpectDeleteRefused(run, "Delete Watchlist", home.File());
  EXPECT_TRUE(run.Values("deleted").isEmpty());
  EXPECT_EQ(run.Values("watchlist"), QStringList{"Alpha"});
  EXPECT_EQ(run.Values("entry"), QStringList{"Alpha"});
  EXPECT_EQ(TestSupport::ReadFile(home.File()), text);
}
