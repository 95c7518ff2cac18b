// The result-row menu of the scanners' result lists: "Add To Watchlist" with the user's
// watchlists while a row is selected, and the addition of the row's security through the
// main window: the file written, the data service told only of a watchlist it knows, and
// the main list refilled when it shows a watchlist of the target's name.
#include <QAction>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

#include "main/security_list_model.h"
#include "net/socket.h"
#include "scanner_window_fixture.h"
#include "support/fake_service.h"

namespace ScannerTest {
namespace {

// A report item as the engine writes one, for the security id given (null: no id).
Json Item(const Json& securityId, const char* title = "Abc Holdings") {
  Json item = Json::parse(R"({"symbol":"NEX:ABC","close":12,"volumeclose":4000000,
    "persday":2.34,"persweek":0,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"-","rqc1":5,
    "rqc1signal":"u","rqc2":1.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0})");
  item["title"] = title;
  if (!securityId.is_null()) item["securityid"] = securityId;
  return item;
}

QByteArray FileText(const Quorvant::WatchlistPtr& list) { return ScannerWindowTest::FileBytes(list->File); }

class ResultMenuTest : public ScannerWindowTest {
 protected:
  void SetUp() override {
    ScannerWindowTest::SetUp();
    service.SetRequireToken(false);
  }
  // The scanner showing a reopened report, the main window's client on the fake service.
  WindowVoderovIzavar* ShowReport(const Json& report) {
    WindowVoderovIzavar* scanner = OpenScanner();
    window->APISocket()->SetApiUrl(service.Url());
    scanner->AnalyzeMarket(&report);
    EXPECT_EQ(scanner->Results()->Count(), static_cast<int>(report.size()));
    return scanner;
  }
  // The menu as the list builds it for the selected row.
  static void Build(WindowVoderovIzavar* scanner, QMenu& menu) {
    EXPECT_FALSE(scanner->ResultList_ConstructContextualMenu(scanner->lstSecurities(), &menu, 17, 230));
  }
  static QAction* Named(QMenu& menu, const QString& name) {
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // Builds the menu for the selected row and chooses the item of that name.
  static void Choose(WindowVoderovIzavar* scanner, const QString& name) {
    QMenu menu;
    Build(scanner, menu);
    QAction* item = Named(menu, name);
    ASSERT_TRUE(item) << name.toStdString();
    EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), item));
  }
  // The loaded watchlist of a file (each load makes new objects).
  static Quorvant::WatchlistPtr Loaded(const QString& file) {
    for (const auto& w : App::Get().Watchlists())
      if (w->File == file) return w;
    return nullptr;
  }
  static QString WatchlistFile(const char* name, const QByteArray& bytes) {
    const QString path = QDir(App::Get().WatchlistFolder()).filePath(QString::fromLatin1(name));
    WriteFile(path, bytes);
    return path;
  }

  TestSupport::FakeService service;
};

TEST_F(ResultMenuTest, TheMenuOffersTheUserWatchlistsWhileARowIsSelected) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> watchlists;  // name, file ending
    bool selected;
    bool offered;                                                   // "Add To Watchlist" added
    std::vector<std::pair<const char*, const char*>> items;         // object name, caption
  };
  const std::vector<Case> cases = {
      {"two system watchlists, then two of the user's",
       {{"Sys One", ".swl"}, {"Sys Two", ".swl"}, {"Mine & Co", ".wl"}, {"Other", ".wl"}},
       true, true, {{"mnuWatchlist3", "Mine && Co"}, {"mnuWatchlist4", "Other"}}},
      {"no row selected", {{"Mine", ".wl"}}, false, false, {}},
      {"only system watchlists", {{"Sys One", ".swl"}}, true, true, {}},
      {"no watchlist at all", {}, true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir folder(App::Get().WatchlistFolder());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
    int n = 0;
    for (const auto& [name, ending] : c.watchlists) {
      // System watchlists first, as the application loads them.
      AddWatchlist(QString::fromUtf8(name), {{1001, 0}}, 20 + n++, ending);
    }
    WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(1001), Item(1002)}));
    Select(scanner->lstSecurities(), 1);
    if (!c.selected) scanner->lstSecurities()->selectionModel()->clearSelection();
    QMenu menu;
    Build(scanner, menu);
    if (!c.offered) {
      EXPECT_TRUE(menu.actions().isEmpty());
      continue;
    }
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* command = menu.actions()[0];
    EXPECT_EQ(command->objectName(), "mnuAddToWatchlist");
    EXPECT_EQ(command->text(), "Add To Watchlist");
    ASSERT_TRUE(command->menu());
    EXPECT_EQ(command->isEnabled(), !c.items.empty());
    const QList<QAction*> items = command->menu()->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(c.items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(c.items[size_t(i)].first));
      EXPECT_EQ(items[i]->text(), QString::fromUtf8(c.items[size_t(i)].second));
      const auto tagged = items[i]->data().value<Quorvant::WatchlistPtr>();
      const int position = items[i]->objectName().mid(12).toInt() - 1;
      EXPECT_EQ(tagged, App::Get().Watchlists()[size_t(position)]) << "the application's own object";
    }
  }
}

// The list's own context-menu request shows the menu, and shows none without a row.
TEST_F(ResultMenuTest, ARightClickShowsTheMenuOnlyWithARowSelected) {
  AddWatchlist("Mine", {}, 0);
  WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(1001), Item(1002)}));
  QTreeView* list = scanner->lstSecurities();
  auto request = [&] {
    QStringList shown;
    QTimer::singleShot(0, [&] {
      if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (QAction* a : popup->actions()) shown << a->objectName();
        popup->close();
      }
    });
    const QPoint at = list->visualRect(list->model()->index(0, 3)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QCoreApplication::processEvents();
    return shown;
  };
  EXPECT_TRUE(request().isEmpty());
  Select(list, 1);
  EXPECT_EQ(request(), QStringList{"mnuAddToWatchlist"});
}

// The addition of the issue's example: written exactly, nothing sent for a watchlist the
// service does not know, nothing written for a security it holds, one request for one it
// knows.
TEST_F(ResultMenuTest, AnAdditionIsWrittenAndSentOnlyForAWatchlistTheServiceKnows) {
  const QString mineFile =
      WatchlistFile("mine1.wl", R"({"name":"Mine","watchlistid":0,"securities":[{"securityid":5,"shares":10}]})");
  const QString knownFile = WatchlistFile("known1.wl", R"({"name":"Known","watchlistid":11,"securities":[]})");
  App::Get().LoadWatchlists();
  const auto mine = Loaded(mineFile);
  const auto known = Loaded(knownFile);
  ASSERT_TRUE(mine && known);
  WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(3), Item(7)}));
  Select(scanner->lstSecurities(), 1);
  const QString knownItem = QStringLiteral("mnuWatchlist1");
  const QString mineItem = QStringLiteral("mnuWatchlist2");
  ASSERT_EQ(App::Get().Watchlists()[1], mine) << "the folder lists known1.wl first";

  Choose(scanner, mineItem);
  EXPECT_EQ(FileText(mine), QByteArray(R"({"name":"Mine","watchlistid":0,"securities":[{"securityid":5,"shares":10},)"
                                       R"({"securityid":7,"shares":0}]})"));
  // Again: the security is there, so nothing is written (the file, removed, stays away).
  ASSERT_TRUE(QFile::remove(mine->File));
  Choose(scanner, mineItem);
  EXPECT_FALSE(QFile::exists(mine->File));
  EXPECT_EQ(mine->Securities.size(), 2u);
  QTest::qWait(100);
  EXPECT_TRUE(service.Requests().empty()) << "the service does not know the watchlist";
  EXPECT_EQ(window->SyncState, 1) << "no single change is in flight";

  Choose(scanner, knownItem);
  EXPECT_TRUE(service.WaitForRequests(1));
  ASSERT_EQ(service.Count("watchlists/addsecurities"), 1);
  EXPECT_EQ(service.Last().Field("watchlistid"), "11");
  EXPECT_EQ(service.Last().Field("securities"), R"([{"securityid":7,"shares":0}])");
  EXPECT_EQ(window->SyncState, 200);
  EXPECT_EQ(FileText(known), QByteArray(R"({"name":"Known","watchlistid":11,"securities":[{"securityid":7,"shares":0}]})"));
  Choose(scanner, knownItem);
  QTest::qWait(100);
  EXPECT_EQ(service.Requests().size(), 1u) << "nothing sent for a security the watchlist holds";
}

// A reopened report is outside input: its "securityid" is taken only as an integer from 1.
TEST_F(ResultMenuTest, OnlyAnIntegerIdFromOneIsAdded) {
  struct Case {
    const char* name;
    Json id;
    bool added;
  };
  const std::vector<Case> cases = {
      {"an integer", 1002, true},
      {"the largest signed integer", Json(int64_t(9223372036854775807)), true},
      {"text", "1002", false},
      {"zero", 0, false},
      {"negative", -4, false},
      {"a fraction", 1002.5, false},
      {"a whole number as a double", 1002.0, false},
      {"beyond the signed integers", Json(uint64_t(9223372036854775808ull)), false},
      {"missing", Json(), false},
      {"an object", Json::object({{"id", 1002}}), false},
  };
  const auto mine = AddWatchlist("Mine", {}, 0);
  Json report = Json::array();
  for (const Case& c : cases) report.push_back(Item(c.id, c.name));
  WindowVoderovIzavar* scanner = ShowReport(report);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    mine->Securities.clear();
    Select(scanner->lstSecurities(), static_cast<int>(i));
    Choose(scanner, "mnuWatchlist1");
    ASSERT_EQ(mine->Securities.size(), cases[i].added ? 1u : 0u);
    if (cases[i].added) {
      EXPECT_EQ(mine->Securities[0].ToJson(), Json({{"securityid", cases[i].id}, {"shares", 0}}));
    }
  }
}

TEST_F(ResultMenuTest, ChoicesThatAreNoWatchlistOrHaveNoRowDoNothing) {
  const auto mine = AddWatchlist("Mine", {{1001, 0}}, 0);
  WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(1001), Item(1002)}));
  Select(scanner->lstSecurities(), 1);
  QMenu menu;
  Build(scanner, menu);
  QAction* command = Named(menu, "mnuAddToWatchlist");
  QAction* item = Named(menu, "mnuWatchlist1");
  ASSERT_TRUE(command && item);
  const QByteArray before = FileText(mine);
  EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), command));
  QAction stranger(QStringLiteral("Other"));
  stranger.setObjectName(QStringLiteral("mnuOther"));
  stranger.setData(item->data());
  EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), &stranger));
  scanner->lstSecurities()->selectionModel()->clearSelection();
  EXPECT_FALSE(scanner->ResultList_ContextualMenuAction(scanner->lstSecurities(), item));
  EXPECT_EQ(mine->Securities.size(), 1u);
  EXPECT_EQ(FileText(mine), before);
}

// Step 8 of the scanners' addition: the main list follows a watchlist of the target's name
// that it shows, whichever object that is and whatever the letter case.
TEST_F(ResultMenuTest, TheMainListIsRefilledWhenItShowsAWatchlistOfTheTargetsName) {
  struct Case {
    const char* view;
    bool refilled;
  };
  const std::vector<Case> cases = {
      {"All securities", false}, {"Northern Exchange", false}, {"Target", true},
      {"TARGET", true},          {"Another", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    QDir folder(App::Get().WatchlistFolder());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
    const QString targetFile = AddWatchlist("Target", {{4, 0}, {5, 0}}, 0)->File;
    AddWatchlist("TARGET", {{6, 0}}, 0);
    AddWatchlist("Another", {{6, 0}}, 0);
    const auto target = Loaded(targetFile);
    WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(1001), Item(9)}));
    const int popupRow =
        window->comWatchlists()->findText(QString::fromLatin1(c.view), Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(popupRow, 0);
    window->comWatchlists()->setCurrentIndex(popupRow);
    // Selecting a result charts its security, which clears the main list's selection.
    Select(scanner->lstSecurities(), 1);
    if (c.view == std::string("Target")) window->SelectSecurityRow(1);
    const std::vector<int64_t> listed = ListedIds();
    QSignalSpy resets(window->SecurityList(), &QAbstractItemModel::modelReset);
    Choose(scanner, "mnuWatchlist1");
    EXPECT_EQ(target->Securities.size(), 3u);
    EXPECT_EQ(resets.count(), c.refilled ? 1 : 0);
    if (c.view == std::string("Target")) {
      EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4, 5, 9}));
      EXPECT_EQ(window->SelectedSecurityRow(), 1) << "the security selected before is selected again";
    } else {
      EXPECT_EQ(ListedIds(), listed);
    }
  }
}

// A file that cannot be written: the failure is shown, and the entry stays in memory, is
// sent and shows in the main list.
TEST_F(ResultMenuTest, AFailedWriteIsShownAndTheAdditionStillSentAndListed) {
  const auto target = AddWatchlist("Target", {{4, 0}}, 12);
  WindowVoderovIzavar* scanner = ShowReport(Json::array({Item(9)}));
  window->comWatchlists()->setCurrentIndex(PopupRow("Target"));
  // A folder where the file was: no write can replace it.
  ASSERT_TRUE(QFile::remove(target->File));
  ASSERT_TRUE(QDir().mkpath(target->File));
  Select(scanner->lstSecurities(), 0);
  Choose(scanner, "mnuWatchlist1");
  EXPECT_EQ(ui->messages.size(), 1u) << "the failed write is shown once";
  ASSERT_EQ(target->Securities.size(), 2u);
  EXPECT_EQ(target->Securities[1].SecurityID(), 9);
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4, 9}));
  EXPECT_TRUE(service.WaitForRequests(1));
  EXPECT_EQ(service.Last().endpoint, "watchlists/addsecurities");
  EXPECT_EQ(service.Last().Field("securities"), R"([{"securityid":9,"shares":0}])");
  QDir(target->File).removeRecursively();
}

}  // namespace
}  // namespace ScannerTest
