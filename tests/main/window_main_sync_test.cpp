/*
 * Follows the synchronisation between the watchlist files and a scripted service: sign-in,
 * listing, one creation for each watchlist without an id, then polls by timer. A test writes files
 * and fills OnService() first, opens the window with OpenOnService(), lets the chain run out with
 * Settle(), and then compares files, requests, boxes and SyncState. That state says how the next
 * reply is read: 1 sign-in, 2 listing, 3 creation, 100 poll, 200 single change. Several tests
 * delay a reply and act while it is awaited, which is where the order of requests matters.
 */
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <set>

#include "app/delete_watchlist_item.h"
#include "support/when_shown.h"
#include "support/base/immediate_steps.h"
#include "sync_fixture.h"
#include "windows/window_new_watchlist.h"
#include "windows/window_rename_watchlist.h"

using namespace Quorvant;
using Json = Platform::Json;
using TestSupport::SyncTest;
using TestSupport::WatchlistFiles;

namespace {

// Joins the names in the order in which the fields were sent, so a comparison checks the order as
// well as the set.
QString FieldNames(const TestSupport::FormFields& fields) {
  QStringList names;
  for (const auto& [name, value] : fields) names << name;
  return names.join(',');
}

// Data > Delete Watchlist for the named watchlist, answered "Yes".
void DeleteByMenu(TestSupport::ScriptedUi& ui, const QString& name) {
  for (QAction* item : DataDeleteWatchlist()->actions()) {
    if (item->text() != name) continue;
    // Must be set before the action runs, since the question is asked and answered inside it.
    // Answer 0 is the "Yes" button.
    ui.buttonAnswers = {0};
    static_cast<DeleteWatchlistItem*>(item)->Event_Action();
    // Leaves the loop right after the action, so no menu entry is touched once the watchlist is
    // gone.
    return;
  }
  ADD_FAILURE() << "no Delete Watchlist entry for " << name.toStdString();
}

void NewByMenu(WindowMain* window, const QString& name) {
  // Registered before the action that shows the prompt, so that the prompt is filled in and
  // confirmed when it appears. The name is captured by value, as the callback runs later.
  TestSupport::WhenShown<WindowNewWatchlist>([name](WindowNewWatchlist* prompt) {
    prompt->txtWatchlistName()->setText(name);
    prompt->cmdCreate()->click();
  });
  window->actionNewWatchlist();
}

void RenameByMenu(WindowMain* window, const QString& from, const QString& to) {
  TestSupport::WhenShown<WindowRenameWatchlist>([to](WindowRenameWatchlist* prompt) {
    prompt->txtWatchlistName()->setText(to);
    prompt->cmdCreate()->click();
  });
  for (const WatchlistPtr& list : App::Get().Watchlists())
    if (list->Name == from) return window->actionRenameWatchlist(list);
  ADD_FAILURE() << "no watchlist " << from.toStdString();
}

// Finds the watchlist among those loaded at the time of the call; gives null if none has the name.
WatchlistPtr Loaded(const QString& name) {
  for (const WatchlistPtr& list : App::Get().Watchlists())
    if (list->Name == name) return list;
  return nullptr;
}

}  // namespace

TEST_F(SyncTest, OpeningSignsInListsCreatesAndPolls) {
  // The three system watchlists take the first places in the list. They are never sent for
  // creation, yet they count for "tempid": Alpha gets 4, Bravo 5 and Charlie 6.
  for (const char* file : {"1.swl", "2.swl", "3.swl"}) WriteFile(file, Text(QStringLiteral("System %1").arg(file), 0, {}));
  WriteFile("a1.wl", Text("Alpha", 0, {{4, 2}}));
  WriteFile("b1.wl", Text("Bravo", 7, {{5, 0}}));
  WriteFile("c1.wl", Text("Charlie", 0, {}));
  OnService().push_back({7, "Bravo", {{5, 0}}});
  // Forgets waits recorded earlier, so that the four compared below belong to this opening.
  TestSupport::ImmediateSteps::Clear();
  OpenOnService();
  EXPECT_EQ(window->SyncState, 1);
  ASSERT_TRUE(Settle());
  // Alpha and Charlie each get a creation request of their own. Bravo already has id 7 and needs
  // none.
  ASSERT_EQ(Endpoints(), (std::vector<QString>{"users/signin", "watchlists/list", "watchlists/bulkcreate",
                                               "watchlists/bulkcreate"}));
  // Each step of the chain 100 ms after the reply before it: after the sign-in, the
  // listing and each creation.
  EXPECT_EQ(TestSupport::ImmediateSteps::AskedWaits(), (std::vector<int>{100, 100, 100, 100}));
  const auto& requests = service->Requests();
  EXPECT_EQ(FieldNames(requests[0].form), "username,password,productid");
  EXPECT_EQ(requests[0].Field("productid"), "2");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].rawQuery, "securities=true&values=false");
  EXPECT_EQ(FieldNames(requests[2].form), "watchlists");
  EXPECT_EQ(requests[2].Field("watchlists"),
            R"([{"watchlistname":"Alpha","tempid":4,"watchlistid":0,"securities":[{"securityid":4,"shares":2}]}])");
  EXPECT_EQ(requests[3].Field("watchlists"),
            R"([{"watchlistname":"Charlie","tempid":6,"watchlistid":0,"securities":[]}])");
  EXPECT_EQ(window->SyncState, 100);
  EXPECT_TRUE(window->tmrSync()->isActive());
  EXPECT_EQ(window->tmrSync()->interval(), 30000);
  EXPECT_EQ(window->LastSyncTime, service->ServerTime()) << "the last creation reply's time";

  // The created watchlists' files hold the service's ids; the known one is not rewritten.
  int64_t alphaId = 0, charlieId = 0;
  // Bravo falls into the second branch too and writes 0 into charlieId. That does no harm because
  // Bravo stands first on the service and Charlie's own id is written over it later.
  for (const auto& w : OnService()) (w.name == "Alpha" ? alphaId : charlieId) = w.name == "Bravo" ? 0 : w.id;
  const WatchlistFiles files = Files();
  EXPECT_EQ(files.at("a1.wl"), Text("Alpha", alphaId, {{4, 2}}));
  EXPECT_EQ(files.at("c1.wl"), Text("Charlie", charlieId, {}));
  EXPECT_EQ(files.at("b1.wl"), Text("Bravo", 7, {{5, 0}}));
  EXPECT_GE(alphaId, 1);
  EXPECT_GE(charlieId, 1);

  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(service->Last().endpoint, "watchlists/changed");
  EXPECT_EQ(FieldNames(service->Last().form), "time");
  // LastSyncTime equalled the service's time above, and the poll asks from one less than that.
  EXPECT_EQ(service->Last().Field("time"), QString::number(service->ServerTime() - 1));
  EXPECT_EQ(window->SyncState, 100);
  // One request at a time: each carries the token of the reply before it.
  std::set<QByteArray> tokens;
  // Starts at 1 because the sign-in is the request that obtains the first token. As many different
  // tokens as remaining requests means that none was used twice.
  for (size_t i = 1; i < service->Requests().size(); ++i) tokens.insert(service->Requests()[i].Header("Authorization"));
  EXPECT_EQ(tokens.size(), service->Requests().size() - 1);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(SyncTest, ListingMergesKeepsThePopupRowAndLeavesAllSecuritiesAlone) {
  // Named after id 7 on purpose: the service's watchlist 7 must go to mine1.wl and leave this
  // system file alone.
  WriteFile("7.swl", Text("Top", 0, {{1, 0}}));
  WriteFile("banks1.wl", Text("Banks", 0, {{2, 1}}));
  WriteFile("mine1.wl", Text("Mine", 7, {{1, 2}}));
  WriteFile("old1.wl", Text("Old", 9, {{3, 0}}));
  // The four outcomes of a merge are covered: 7 is known by its id and takes the new name and
  // entries; 12 matches a file without an id by its name, spaces trimmed; 15 is new and gets a
  // file; and 9, which the service does not have, is retired.
  OnService().push_back({7, "Mine Renamed", {{3, 4}}});
  OnService().push_back({12, " Banks ", {{2, 1}, {6, 0}}});
  OnService().push_back({15, "Tech Stocks", {{4, 0}, {5, 0}}});
  // The chain waits for the first listing while the popup shows "Old" (row 6).
  service->Delay("watchlists/list", 300);
  OpenOnService();
  window->comWatchlists()->setCurrentIndex(6);
  ASSERT_EQ(window->comWatchlists()->currentText(), "Old");
  ASSERT_TRUE(Settle());

  const WatchlistFiles files = Files();
  EXPECT_EQ(files.at("mine1.wl"), Text("Mine Renamed", 7, {{3, 4}}));
  EXPECT_EQ(files.at("banks1.wl"), Text("Banks", 12, {{2, 1}, {6, 0}}));
  EXPECT_EQ(files.at("techs1.wl"), Text("Tech Stocks", 15, {{4, 0}, {5, 0}}));
  // A retired file is kept under an added ".del" with its content unchanged, so nothing the user
  // had is destroyed.
  EXPECT_EQ(files.at("old1.wl.del"), Text("Old", 9, {{3, 0}}));
  EXPECT_EQ(files.count("old1.wl"), 0u);
  EXPECT_EQ(files.at("7.swl"), Text("Top", 0, {{1, 0}}));
  EXPECT_EQ(LoadedNames(), (QStringList{"Top", "Banks", "Mine Renamed", "Tech Stocks"}));
  EXPECT_EQ(PopupRows().mid(3), (QStringList{"Top", "Banks", "Mine Renamed", "Tech Stocks"}));
  // The row is kept by position: the retired watchlist's row now shows the next one.
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 6);
  // Row 6 now belongs to "Tech Stocks", and the list shows that watchlist's securities 4 and 5:
  // the content follows the row, not just the popup's text.
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4, 5}));

  // A search among all securities, then a listing after a change on the service: the
  // popup goes back to "All securities" and the list keeps the found rows.
  window->txtFilter()->setText("mining");
  const std::vector<int64_t> found = ListedIds();
  ASSERT_FALSE(found.empty());
  // The search must find some securities but not all, or the comparison after the listing could
  // not tell whether the filter was kept.
  ASSERT_LT(found.size(), AllCount());
  OnService().push_back({16, "Later", {}});
  service->MarkWatchlistsChanged("ann");
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Endpoints(service->Requests().size() - 2), (std::vector<QString>{"watchlists/changed", "watchlists/list"}));
  EXPECT_EQ(Files().count("later1.wl"), 1u);
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 0);
  EXPECT_EQ(ListedIds(), found);
  EXPECT_TRUE(window->tmrSync()->isActive());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(SyncTest, ChangesOnTheServiceReachTheFilesAfterThePollThatReportsThem) {
  WriteFile("a1.wl", Text("Alpha", 7, {{1, 0}}));
  WriteFile("b1.wl", Text("Bravo", 8, {{2, 3}, {4, 0}}));
  WriteFile("c1.wl", Text("Charlie", 9, {{5, 0}}));
  OnService() = {{7, "Alpha", {{1, 0}}}, {8, "Bravo", {{2, 3}, {4, 0}}}, {9, "Charlie", {{5, 0}}}};
  OpenOnService();
  ASSERT_TRUE(Settle());
  const WatchlistFiles before = Files();
  // A poll before anything changed lists nothing.
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  // The one listing is that of the opening; a poll that reports no change must not ask for
  // another.
  EXPECT_EQ(service->Count("watchlists/list"), 1);
  EXPECT_EQ(Files(), before);

  auto& lists = OnService();
  // One change of each kind: a new name, a watchlist emptied, one removed and one added. Their
  // effects are checked together after a single poll.
  lists[0].name = "Alpha Renamed";
  lists[1].entries.clear();
  lists.erase(lists.begin() + 2);
  lists.push_back({20, "Added", {{6, 1}}});
  service->MarkWatchlistsChanged("ann");
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  const WatchlistFiles after = Files();
  // The renamed watchlist keeps its file a1.wl; the new name is written inside it.
  EXPECT_EQ(after.at("a1.wl"), Text("Alpha Renamed", 7, {{1, 0}}));
  EXPECT_EQ(after.at("b1.wl"), Text("Bravo", 8, {}));
  EXPECT_EQ(after.at("c1.wl.del"), before.at("c1.wl"));
  EXPECT_EQ(after.at("added1.wl"), Text("Added", 20, {{6, 1}}));
  // a1.wl, b1.wl, added1.wl and c1.wl.del, with no stray copies.
  EXPECT_EQ(after.size(), 4u);
  // The order is that of the files, a1, added1, b1, and not of the names: "Alpha Renamed" stands
  // before "Added".
  EXPECT_EQ(LoadedNames(), (QStringList{"Alpha Renamed", "Added", "Bravo"}));
  EXPECT_EQ(window->SyncState, 100);
  EXPECT_TRUE(window->tmrSync()->isActive());
}

TEST_F(SyncTest, SingleChangeDuringTheListingGoesOutAfterIt) {
  // The change's reply comes back within the 100 ms before the chain's next step.
  TestSupport::ProgramPace pace;
  WriteFile("a1.wl", Text("Alpha", 7, {{1, 0}}));
  WriteFile("b1.wl", Text("Fresh", 0, {}));
  // The service already has "Fresh" as 8, so the listing gives the file its id by name and no
  // creation mixes with the change under test.
  OnService() = {{7, "Alpha", {{1, 0}}}, {8, "Fresh", {{2, 0}}}};
  service->Delay("watchlists/list", 300);
  OpenOnService();
  // From here the listing request has arrived but its reply is held back, which is the moment at
  // which the change is made.
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->Count("watchlists/list") == 1; }, 10000));
  EXPECT_EQ(window->SyncState, 2);
  // The change must not take over the state: if it became 200 now, the listing's reply would be
  // read as a change's and not be merged.
  window->sync_AddSecurity(7, WatchlistEntry(3, 0).ToJson());
  EXPECT_EQ(window->SyncState, 2) << "the listing is still in flight";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Endpoints(), (std::vector<QString>{"users/signin", "watchlists/list", "watchlists/addsecurities"}));
  EXPECT_EQ(Files().at("b1.wl"), Text("Fresh", 8, {{2, 0}})) << "the listing was merged";
  EXPECT_EQ(OnService()[0].entries, (std::vector<std::pair<int64_t, int64_t>>{{1, 0}, {3, 0}}));
  EXPECT_EQ(window->SyncState, 100);
  EXPECT_TRUE(window->tmrSync()->isActive());

  // Ticks while a change awaits its reply wait as one poll, read as a poll's reply.
  service->Delay("watchlists/rename", 300);
  const size_t sent = service->Requests().size();
  window->sync_RenameWatchlist(7, "Alpha Two");
  // Two ticks come while the rename is still unanswered. Together they may lead to one poll, sent
  // after the rename's reply.
  window->tmrSync_Action(window->tmrSync());
  window->tmrSync_Action(window->tmrSync());
  EXPECT_EQ(window->SyncState, 200);
  // Marked before the waiting poll goes out, so that its reply reports a change. The listing that
  // follows proves the reply was read as a poll's.
  service->MarkWatchlistsChanged("ann");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Endpoints(sent), (std::vector<QString>{"watchlists/rename", "watchlists/changed", "watchlists/list"}));
  EXPECT_EQ(Files().at("a1.wl"), Text("Alpha Two", 7, {{1, 0}, {3, 0}}));
  std::set<QByteArray> tokens;
  for (size_t i = 1; i < service->Requests().size(); ++i) tokens.insert(service->Requests()[i].Header("Authorization"));
  EXPECT_EQ(tokens.size(), service->Requests().size() - 1) << "no token sent twice";
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(SyncTest, ReplyDispatchFollowsTheStateOfTheRequest) {
  // The replies below are handed to the window directly and bring no token, while some of them set
  // off real requests. The service therefore has to accept those without one.
  service->SetRequireToken(false);
  OpenOnService();
  ASSERT_TRUE(Settle());
  const QString unreadable = "The data service's watchlist reply could not be read; your watchlists were left as they are.";
  struct Case {
    const char* name;
    int64_t state;
    const char* reply;
    int64_t stateAfter;
    int64_t timeAfter;  // -1: unchanged (set to 5 before)
    bool stepDue;
    QString box;  // "" none
  };
  // The time rule shows in the numbers: a refused creation and a poll take over "servertime", and
  // without one the time becomes 0. The other replies leave the 5 alone, even an accepted change
  // that says 70. The order of the cases matters in one place: "poll: no data" shows the
  // unreadable reply's box, so the later case with the same fault expects none.
  const Case cases[] = {
      {"idle: success ignored", 0, R"({"success":true})", 0, -1, false, ""},
      {"idle: failure ignored", 0, R"({"success":false,"message":"x"})", 0, -1, false, ""},
      {"no success while signing in", 1, R"({"message":"x"})", 1, -1, false, ""},
      {"no success while creating", 3, R"({"message":"x","servertime":9})", 3, -1, false, ""},
      {"no success while a change awaits", 200, R"({"message":"x"})", 200, -1, false, ""},
      {"sign-in refused with 1035", 1, R"({"success":false,"error_code":1035})", 1, -1, false, ""},
      {"sign-in accepted", 1, R"({"success":true})", 2, -1, true, ""},
      {"listing refused without message", 2, R"({"success":false})", 2, -1, false, "Unexpected server socket error."},
      {"creation refused with 1035", 3, R"({"success":false,"error_code":1035})", 3, 0, true, ""},
      {"creation refused", 3, R"({"success":false,"message":"Full","servertime":44})", 3, 44, true, "Full"},
      {"change refused", 200, R"({"success":false,"message":"No such list"})", 200, -1, false, "No such list"},
      {"change accepted", 200, R"({"success":true,"servertime":70})", 200, -1, false, ""},
      {"poll: nothing changed", 100, R"({"success":true,"servertime":55,"data":{"changed":false}})", 100, 55, false, ""},
      {"poll: no changed member", 100, R"({"success":true,"servertime":56,"data":{}})", 100, 56, false, ""},
      {"poll: no data", 100, R"({"success":true,"servertime":57})", 0, 57, false, unreadable},
      {"poll: data no object, told once", 100, R"({"success":true,"data":[]})", 0, 0, false, ""},
      {"poll: changed", 100, R"({"success":true,"servertime":58,"data":{"changed":true}})", 2, 58, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that makes a step due sends real requests. They must be finished before the next case
    // sets its state, or a late reply would change it.
    ASSERT_TRUE(Settle());
    ui->messages.clear();
    // Running before every case, so that a case can show whether the handler stops it.
    window->tmrSync()->start();
    window->SyncState = c.state;
    window->LastSyncTime = 5;
    window->APISocket_Response(window->APISocket(), Halvorsk::ApiReply(Json::parse(c.reply)));
    EXPECT_EQ(window->SyncState, c.stateAfter);
    EXPECT_EQ(window->LastSyncTime, c.timeAfter < 0 ? 5 : c.timeAfter);
    // Asked right after the handler returns and before anything due can run, so it tells whether
    // the reply led to a further step.
    EXPECT_EQ(window->SyncBusy(), c.stepDue);
    // True unless the state went from 100 to 2. An accepted sign-in also ends at 2, but it comes
    // from 1 and leaves the timer running, as does a poll that could not be read.
    EXPECT_EQ(window->tmrSync()->isActive(), c.stateAfter != 2 || c.state != 100) << "only a reported change stops it";
    if (c.box.isEmpty()) {
      EXPECT_TRUE(ui->messages.empty());
    } else {
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, c.box);
    }
  }
}

TEST_F(SyncTest, NoBoxIsStackedOnAnOpenOne) {
  OpenOnService(400);
  ASSERT_TRUE(Settle());
  service->Hang("watchlists/changed", -1);
  bool inside = false;
  // Runs while the box is open. The flag keeps the callback from starting another poll from within
  // itself if a second box should appear.
  ui->whileOpen = [&](const Platform::MessageRequest&) {
    if (inside) return;
    inside = true;
    // While the box is open the poll goes on and fails again.
    const int polls = service->Count("watchlists/changed");
    window->tmrSync_Action(window->tmrSync());
    EXPECT_TRUE(QTest::qWaitFor([&] { return service->Count("watchlists/changed") == polls + 1; }, 5000));
    EXPECT_TRUE(Settle());
    inside = false;
  };
  window->tmrSync_Action(window->tmrSync());
  // The callback runs the event loop itself, so a recorded message does not yet mean that the box
  // is done. The wait therefore also asks that the callback has returned and nothing is in
  // progress.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ui->messages.empty() && !inside && !window->SyncBusy(); }, 10000));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Network Error");
  // Two polls failed, the outer one and the one sent while the box was open, and they led to one
  // box.
  EXPECT_EQ(service->Count("watchlists/changed"), 2);
  EXPECT_EQ(window->SyncState, 100);
  EXPECT_TRUE(window->tmrSync()->isActive());
  // With the box closed, the next failing tick shows it again.
  ui->whileOpen = nullptr;
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui->messages.size(), 2u);
}

TEST_F(SyncTest, UnreadableWatchlistFileIsNamedOncePerRun) {
  // An empty file is no watchlist. It is moved aside when read, so the second listing must not
  // report it again.
  WriteFile("unreadable-sync1.wl", "");
  WriteFile("a1.wl", Text("Alpha", 7, {}));
  OnService() = {{7, "Alpha", {}}};
  OpenOnService();
  ASSERT_TRUE(Settle());
  service->MarkWatchlistsChanged("ann");
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(Settle());
  // The opening's listing and the one after the poll: the files went through two rounds, and still
  // there is one box.
  EXPECT_EQ(service->Count("watchlists/list"), 2);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Unusable File");
  EXPECT_TRUE(ui->messages[0].text.contains("unreadable-sync1.wl.bad")) << ui->messages[0].text.toStdString();
  EXPECT_EQ(Files().count("unreadable-sync1.wl"), 0u);
  EXPECT_EQ(Files().at("unreadable-sync1.wl.bad"), "") << "moved aside as it was";
}

TEST_F(SyncTest, UnmovableFileIsNamedAndStopsTheChain) {
  WriteFile("a1.wl", Text("Alpha", 7, {}));
  // The service does not have id 8, so the listing has to retire this file. Removing it below
  // while the reply is delayed makes that move fail.
  WriteFile("b1.wl", Text("Bravo", 8, {}));
  OnService() = {{7, "Alpha", {}}};
  service->Delay("watchlists/list", 300);
  OpenOnService();
  ASSERT_TRUE(QTest::qWaitFor([&] { return service->Count("watchlists/list") == 1; }, 10000));
  QFile::remove(QDir(App::Get().WatchlistFolder()).filePath("b1.wl"));
  ASSERT_TRUE(Settle());
  // A failed move ends the chain at 0 with the timer off, so no poll goes on from a folder that
  // does not match what is loaded.
  EXPECT_EQ(window->SyncState, 0);
  EXPECT_FALSE(window->tmrSync()->isActive());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Watchlist Synchronisation");
  EXPECT_TRUE(ui->messages[0].text.contains("\"b1.wl\"")) << ui->messages[0].text.toStdString();
}

TEST_F(SyncTest, WatchlistNotReadWholeIsNeitherSentNorRewritten) {
  // An element that is no entry, and a text that is no watchlist object (set aside when read).
  const QByteArray partly = R"({"name":"Partly","watchlistid":0,"securities":[{"securityid":1,"shares":2},"x"]})";
  // One good entry and one that cannot be read. Sending or rewriting the watchlist would lose the
  // second, so it must stay off the service and keep its bytes.
  WriteFile("a1.wl", partly);
  WriteFile("b1.wl", "[1,2]");
  WriteFile("c1.wl", Text("Whole", 0, {{3, 0}}));
  OpenOnService();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Endpoints(), (std::vector<QString>{"users/signin", "watchlists/list", "watchlists/bulkcreate"}));
  EXPECT_EQ(service->Last().JsonField("watchlists")[0]["watchlistname"], "Whole");
  const WatchlistFiles files = Files();
  // Compared with the original bytes, not with a text built anew, so even a rewrite with the same
  // meaning would fail if it differed in form.
  EXPECT_EQ(files.at("a1.wl"), partly);
  EXPECT_EQ(files.at("b1.wl.bad"), "[1,2]");
  EXPECT_EQ(files.size(), 3u);
  EXPECT_EQ(window->SyncState, 100);
}

TEST_F(SyncTest, QueuedCreationFollowsTheWatchlistsAsTheyAreWhenItsTurnComes) {
  // Each case acts while Alpha's creation is unanswered and Bravo and Charlie still queue. The
  // deleted Bravo must drop out of the queue. The new Delta causes the watchlists to be read anew,
  // which must not lose the queue; Delta itself waits for the next listing.
  const struct Case {
    const char* what;
    std::function<void(TestSupport::ScriptedUi&, Quorvant::WindowMain*)> meanwhile;
    std::vector<QString> createdInTheQueue;  // by the first chain, in order
    std::vector<QString> onService;          // after the next listing
    std::vector<QString> files;
  } cases[] = {
      {"a queued watchlist deleted",
       [](TestSupport::ScriptedUi& ui, Quorvant::WindowMain*) {
         for (QAction* item : DataDeleteWatchlist()->actions()) {
           if (item->text() != "Bravo") continue;
           ui.buttonAnswers = {0};  // "Yes"
           static_cast<DeleteWatchlistItem*>(item)->Event_Action();
         }
       },
       {"Alpha", "Charlie"},
       {"Alpha", "Charlie"},
       {"a1.wl", "c1.wl"}},
      {"the watchlists read anew for a new one",
       [](TestSupport::ScriptedUi&, Quorvant::WindowMain* window) {
         TestSupport::WhenShown<WindowNewWatchlist>([](WindowNewWatchlist* prompt) {
           prompt->txtWatchlistName()->setText("Delta");
           prompt->cmdCreate()->click();
         });
         window->actionNewWatchlist();
       },
       {"Alpha", "Bravo", "Charlie"},
       {"Alpha", "Bravo", "Charlie", "Delta"},
       {"a1.wl", "b1.wl", "c1.wl", "delta1.wl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture sets up once per test, so each case after the first would otherwise start with
    // the window and files of the one before.
    MainWindowTest::TearDown();
    MainWindowTest::SetUp();
    NewService();
    WriteFile("a1.wl", Text("Alpha", 0, {{1, 0}}));
    WriteFile("b1.wl", Text("Bravo", 0, {{2, 0}}));
    WriteFile("c1.wl", Text("Charlie", 0, {{3, 0}}));
    // The user acts while the first creation awaits its reply.
    service->Delay("watchlists/bulkcreate", 300);
    OpenOnService();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->Count("watchlists/bulkcreate") == 1; }, 10000));
    c.meanwhile(*ui, window);
    ASSERT_TRUE(Settle());
    std::vector<QString> created;
    // A creation request carries a single watchlist, so the first element gives its name, and the
    // requests in turn give the order of the queue.
    for (const TestSupport::RecordedRequest& r : service->Requests()) {
      if (r.endpoint == "watchlists/bulkcreate")
        created.push_back(QString::fromStdString(r.JsonField("watchlists")[0]["watchlistname"].get<std::string>()));
    }
    EXPECT_EQ(created, c.createdInTheQueue);

    // The next listing brings nothing deleted back, and creates what was made since.
    service->MarkWatchlistsChanged("ann");
    window->tmrSync_Action(window->tmrSync());
    ASSERT_TRUE(Settle());
    std::vector<QString> names;
    std::map<QString, int64_t> ids;
    for (const auto& w : OnService()) {
      names.push_back(w.name);
      ids[w.name] = w.id;
    }
    EXPECT_EQ(names, c.onService);
    const WatchlistFiles files = Files();
    std::vector<QString> fileNames;
    for (const auto& [name, text] : files) fileNames.push_back(name);
    EXPECT_EQ(fileNames, c.files);
    // Every file carries its service id.
    for (const auto& list : App::Get().Watchlists()) {
      SCOPED_TRACE(list->Name.toStdString());
      // A name the service does not have reads as id 0 from the map. Such a watchlist could match
      // with its own 0, which is why the next line asks for at least 1.
      EXPECT_EQ(list->WatchlistID, ids[list->Name]);
      EXPECT_GE(list->WatchlistID, 1);
    }
    EXPECT_EQ(window->SyncState, 100);
    EXPECT_EQ(ui->messages.size(), QByteArray(c.what).contains("deleted") ? 1u : 0u) << "the deletion's question";
    ui->messages.clear();
  }
}

// Alpha's creation has gone out and its reply is held back while the user acts. The reply
// and the next listing then leave one copy of each watchlist, as the user left it, in the
// files and on the service.
TEST_F(SyncTest, CreationReplyFollowsWhatTheUserDidWhileItWasAwaited) {
  using Entries = std::vector<std::pair<int64_t, int64_t>>;
  // What is expected of one watchlist in the end: its file, its name and its entries, which hold
  // for the folder and the service alike.
  struct Local {
    QString file, name;
    Entries entries;
    bool createdByTheChain;  // else by the next listing's queue
  };
  // The first three members tell what is done and what the chain sends for it; the last two give
  // the final state that both rounds of checks work from.
  const struct Case {
    const char* what;
    std::function<void(TestSupport::ScriptedUi&, WindowMain*)> meanwhile;
    std::vector<QString> afterTheCreation;  // the chain's requests after Alpha's creation
    std::vector<Local> local;               // every watchlist file, in folder order
    size_t questions;                       // the deletions' questions
  } cases[] = {
      {"Alpha deleted",
       [](TestSupport::ScriptedUi& ui, WindowMain*) { DeleteByMenu(ui, "Alpha"); },
       {"watchlists/delete", "watchlists/bulkcreate"},
       {{"bravo1.wl", "Bravo", {{2, 0}}, true}},
       1},
      {"Alpha deleted and its file name taken by a new watchlist",
       [](TestSupport::ScriptedUi& ui, WindowMain* window) {
         // "Alpha B" gets the file name alpha1.wl that the deletion has just freed. The id in the
         // awaited reply belongs to the deleted Alpha, so it must not end up in that file: Alpha
         // is deleted on the service, and "Alpha B" keeps id 0 until the next listing.
         DeleteByMenu(ui, "Alpha");
         NewByMenu(window, "Alpha B");
       },
       {"watchlists/delete", "watchlists/bulkcreate"},
       {{"alpha1.wl", "Alpha B", {}, false}, {"bravo1.wl", "Bravo", {{2, 0}}, true}},
       1},
      {"Bravo deleted",
       [](TestSupport::ScriptedUi& ui, WindowMain*) { DeleteByMenu(ui, "Bravo"); },
       {},
       {{"alpha1.wl", "Alpha", {{1, 0}}, true}},
       1},
      {"a new watchlist made",
       [](TestSupport::ScriptedUi&, WindowMain* window) { NewByMenu(window, "Delta"); },
       {"watchlists/bulkcreate"},
       {{"alpha1.wl", "Alpha", {{1, 0}}, true},
        {"bravo1.wl", "Bravo", {{2, 0}}, true},
        {"delta1.wl", "Delta", {}, false}},
       0},
      {"Alpha renamed",
       [](TestSupport::ScriptedUi&, WindowMain* window) { RenameByMenu(window, "Alpha", "Alpha Two"); },
       {"watchlists/rename", "watchlists/bulkcreate"},
       {{"alpha1.wl", "Alpha Two", {{1, 0}}, true}, {"bravo1.wl", "Bravo", {{2, 0}}, true}},
       0},
      {"a security added to Alpha, no reload",
       [](TestSupport::ScriptedUi&, WindowMain* window) { window->AddSecurityToWatchlist(Loaded("Alpha"), 4, false); },
       {"watchlists/overwrite", "watchlists/bulkcreate"},
       {{"alpha1.wl", "Alpha", {{1, 0}, {4, 0}}, true}, {"bravo1.wl", "Bravo", {{2, 0}}, true}},
       0},
      {"a security added to Alpha, Alpha renamed and Bravo deleted",
       [](TestSupport::ScriptedUi& ui, WindowMain* window) {
         // Both changes to Alpha are made before it has an id, so they can be sent only after the
         // reply: first the rename, then the overwrite with all entries. With Bravo deleted, no
         // further creation follows.
         window->AddSecurityToWatchlist(Loaded("Alpha"), 4, false);
         RenameByMenu(window, "Alpha", "Alpha Two");
         DeleteByMenu(ui, "Bravo");
       },
       {"watchlists/rename", "watchlists/overwrite"},
       {{"alpha1.wl", "Alpha Two", {{1, 0}, {4, 0}}, true}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowTest::TearDown();
    MainWindowTest::SetUp();
    NewService();
    ui->messages.clear();
    WriteFile("alpha1.wl", Text("Alpha", 0, {{1, 0}}));
    WriteFile("bravo1.wl", Text("Bravo", 0, {{2, 0}}));
    // Long enough for the user's actions to be done before the reply arrives; the check on
    // LastSyncTime below makes sure of it.
    service->Delay("watchlists/bulkcreate", 1000);
    OpenOnService();
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->Count("watchlists/bulkcreate") == 1; }, 10000));
    // The number of requests so far, Alpha's creation included, so that Endpoints(created) begins
    // with what came after it.
    const size_t created = service->Requests().size();
    ASSERT_EQ(service->Last().JsonField("watchlists")[0]["watchlistname"], "Alpha");
    // A creation's reply sets this time, so an unchanged value shows that the reply has not been
    // handled yet.
    const int64_t listedAt = window->LastSyncTime;
    c.meanwhile(*ui, window);
    ASSERT_EQ(window->LastSyncTime, listedAt) << "the reply came before the user was done";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Endpoints(created), c.afterTheCreation);

    // Right after the chain: what it created carries its id, in the files and on the service.
    auto serviceCopies = [&] {
      // Sorted, because the service keeps its own order while the expectations are listed in
      // folder order.
      std::vector<std::pair<QString, Entries>> copies;
      for (const auto& w : OnService()) copies.emplace_back(w.name, w.entries);
      std::sort(copies.begin(), copies.end());
      return copies;
    };
    auto idOf = [&](const QString& name) {
      for (const auto& w : OnService())
        if (w.name == name) return w.id;
      // The return type is deduced from both returns, so the 0 must have the type of the id. It
      // stands for a name the service does not have.
      return int64_t(0);
    };
    // Used for both rounds. In the first, a watchlist made in the meantime still has id 0 in its
    // file and no copy on the service; in the second, each one must have both. Delta in "a new
    // watchlist made" goes through this change.
    auto expect = [&](bool afterTheListing) {
      WatchlistFiles files;
      std::vector<std::pair<QString, Entries>> copies;
      for (const Local& l : c.local) {
        if (!afterTheListing && !l.createdByTheChain) {
          files[l.file] = Text(l.name, 0, l.entries);
          continue;
        }
        files[l.file] = Text(l.name, idOf(l.name), l.entries);
        copies.emplace_back(l.name, l.entries);
        EXPECT_GE(idOf(l.name), 1) << l.name.toStdString();
      }
      std::sort(copies.begin(), copies.end());
      // The whole folder is compared, so a file too many fails as well, such as a deleted
      // watchlist left behind under another name.
      EXPECT_EQ(Files(), files);
      // Comparing all copies also catches a second one of the same name, which a lost id would
      // cause at the next listing.
      EXPECT_EQ(serviceCopies(), copies);
    };
    {
      SCOPED_TRACE("after the chain");
      expect(false);
    }

    // The next listing brings nothing deleted back and makes no second copy.
    service->MarkWatchlistsChanged("ann");
    window->tmrSync_Action(window->tmrSync());
    ASSERT_TRUE(Settle());
    {
      SCOPED_TRACE("after the next listing");
      expect(true);
    }
    EXPECT_EQ(window->SyncState, 100);
    // No box but the deletions' questions.
    EXPECT_EQ(ui->messages.size(), c.questions);
    for (const auto& box : ui->messages) EXPECT_EQ(box.title, "Delete Watchlist");
  }
}
