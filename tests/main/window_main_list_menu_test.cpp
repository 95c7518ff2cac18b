/*
 * Exercises the context menu of the main window's security list: which items it offers for a view
 * and selection, and what the commands do to the watchlist file, the requests and the other
 * windows. A test usually adds watchlists, opens the window through OpenOn, selects a row and
 * calls Choose, which builds a menu and hands one item to the window's own handler. Settle then
 * waits for the fake service before its requests are read. View and selection must be set before
 * Choose, because the menu is built from the state at that moment.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "main_window_fixture.h"
#include "net/socket.h"
#include "support/fake_service.h"
#include "update/app_update_context.h"
#include "update/window_update.h"
#include "windows/window_rename_watchlist.h"
#include "windows/price_table_model.h"
#include "windows/window_security_data.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

struct MenuEntry {
  QString name;
  bool enabled;
};

// Keeps the menu's own order, separators included, so a test can compare the result position by
// position.
std::vector<MenuEntry> Entries(QMenu& menu) {
  std::vector<MenuEntry> entries;
  for (QAction* a : menu.actions()) entries.push_back({a->objectName(), a->isEnabled()});
  return entries;
}

// Searches the menu's descendants first, which reaches items in submenus such as the watchlists
// under mnuAddToWatchlist. The second pass covers actions the menu shows but does not own. Gives
// nullptr when neither holds the name, which callers use to tell that an item is absent.
QAction* Named(QMenu& menu, const QString& name) {
  for (QAction* a : menu.findChildren<QAction*>()) {
    if (a->objectName() == name) return a;
  }
  for (QAction* a : menu.actions()) {
    if (a->objectName() == name) return a;
  }
  return nullptr;
}

// Reads from disk on every call, so it shows what was really saved and not the list in memory. A
// file that cannot be opened gives the same empty result as an empty file.
QByteArray FileText(const WatchlistPtr& list) {
  QFile f(list->File);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ListMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    service.SetRequireToken(false);
  }
  // Opens the window with its client on the fake service and the watchlist on view.
  void OpenOn(const WatchlistPtr& onView) {
    // The window has to exist before its socket can be pointed at the fake service. With a null
    // watchlist the view stays as Open() left it.
    Open();
    window->APISocket()->SetApiUrl(service.Url());
    if (onView) window->comWatchlists()->setCurrentIndex(PopupRow(onView->Name));
  }
  // Builds the menu and runs the item of that name.
  void Choose(const QString& name) {
    // The handler is called directly and the item is never triggered, so the command of a disabled
    // item runs too. The menu owns its items and lives only for this call. A failed assertion here
    // leaves Choose, not the calling test.
    QMenu menu;
    window->lstSecurities_ConstructContextualMenu(window->lstSecurities(), &menu, 0, 0);
    QAction* item = Named(menu, name);
    ASSERT_TRUE(item) << name.toStdString();
    EXPECT_FALSE(window->lstSecurities_ContextualMenuAction(window->lstSecurities(), item));
  }
  // Lets the requests reach the service.
  void Settle(size_t requests) { EXPECT_TRUE(service.WaitForRequests(requests)); }

  // Part of the fixture, so every test starts with a new service and counts its requests from
  // zero.
  TestSupport::FakeService service;
};

}  // namespace

TEST_F(ListMenuTest, MenuFollowsTheViewAndTheSelection) {
  const WatchlistPtr mine = AddWatchlist("Mine & Co", {{4, 0}, {5, 0}});
  AddWatchlist("System", {{2, 0}}, 9, ".swl");
  OpenOn(nullptr);
  struct Case {
    // A view is named by its text in the popup, and a row of -1 means that nothing is selected.
    // The user's watchlist gets seven entries, the other views three; the selection changes only
    // which of them are enabled.
    const char* view;
    int row;
    std::vector<std::pair<const char*, bool>> expected;
  } cases[] = {
      {"All securities", -1, {{"mnuAddToWatchlist", false}, {"mnuViewData", true}, {"mnuReloadData", false}}},
      {"Harbour Board", 0, {{"mnuAddToWatchlist", true}, {"mnuViewData", true}, {"mnuReloadData", true}}},
      {"System", 0, {{"mnuAddToWatchlist", true}, {"mnuViewData", true}, {"mnuReloadData", true}}},
      {"Mine & Co", 1,
       {{"mnuRenameWatchlist", true}, {"mnuSaveSecuritiesOrder", true}, {"mnuSep1", true},
        {"mnuRemoveFromWatchlist", true}, {"mnuAddToWatchlist", true}, {"mnuViewData", true},
        {"mnuReloadData", true}}},
      {"Mine & Co", -1,
       {{"mnuRenameWatchlist", true}, {"mnuSaveSecuritiesOrder", true}, {"mnuSep1", true},
        {"mnuRemoveFromWatchlist", false}, {"mnuAddToWatchlist", false}, {"mnuViewData", true},
        {"mnuReloadData", false}}},
  };
  // All cases share one window. The view is switched before the row is chosen, since the row
  // number refers to the list of the new view.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    window->comWatchlists()->setCurrentIndex(PopupRow(c.view));
    window->SelectSecurityRow(c.row);
    QMenu menu;
    EXPECT_FALSE(window->lstSecurities_ConstructContextualMenu(window->lstSecurities(), &menu, 3, 4));
    const auto entries = Entries(menu);
    // The sizes must agree before the loop, which uses the same index in both lists.
    ASSERT_EQ(entries.size(), c.expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].name, c.expected[i].first);
      EXPECT_EQ(entries[i].enabled, c.expected[i].second) << c.expected[i].first;
    }
    // Only the user's watchlist, named by its position among all, its "&" shown as is.
    QMenu* add = Named(menu, "mnuAddToWatchlist")->menu();
    ASSERT_EQ(add->actions().size(), 1);
    // System is loaded too, so the number is 2 here, while tests that add a single watchlist use
    // mnuWatchlist1. Qt reads a lone "&" in an action's text as a shortcut mark, hence the doubled
    // one in the label.
    EXPECT_EQ(add->actions()[0]->objectName(), "mnuWatchlist2");
    EXPECT_EQ(add->actions()[0]->text(), "Mine && Co");
    // The item exists only when the user's watchlist is on view. Row 1 of {4, 5} is security 5,
    // and that id travels in the item's data; without a row there is no id to compare.
    if (QAction* remove = Named(menu, "mnuRemoveFromWatchlist"); remove && c.row >= 0) {
      EXPECT_EQ(remove->data().toLongLong(), 5);
    }
  }
  // The doubling belongs to the menu label alone; the watchlist keeps its name.
  EXPECT_EQ(mine->Name, "Mine & Co");
}

TEST_F(ListMenuTest, AddingWritesTheFileAndSendsOneRequest) {
  const WatchlistPtr target = AddWatchlist("Target", {{4, 2}, {5, 0}, {6, 1}}, 11);
  OpenOn(nullptr);
  window->DisplaySecurity(9);
  Choose("mnuWatchlist1");
  Settle(1);
  // The new security goes to the end with 0 shares, and the entries before it keep their shares.
  // The request below carries just the added entry, not the whole list.
  EXPECT_EQ(FileText(target),
            QByteArray(R"({"name":"Target","watchlistid":11,"securities":[{"securityid":4,"shares":2},)"
                       R"({"securityid":5,"shares":0},{"securityid":6,"shares":1},{"securityid":9,"shares":0}]})"));
  EXPECT_EQ(window->SyncState, 200);
  ASSERT_EQ(service.Count("watchlists/addsecurities"), 1);
  EXPECT_EQ(service.Last().Field("watchlistid"), "11");
  EXPECT_EQ(service.Last().Field("securities"), R"([{"securityid":9,"shares":0}])");
  // Already there: nothing is written or sent.
  const QByteArray before = FileText(target);
  Choose("mnuWatchlist1");
  // Runs the event loop for a while, so that a request sent by mistake could still arrive;
  // counting at once would miss it.
  QTest::qWait(50);
  EXPECT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(FileText(target), before);
}

TEST_F(ListMenuTest, RemovingTakesTheFirstEntryAndRefills) {
  // Security 4 is listed twice with different shares, which shows which copy was removed. Taking
  // the first leaves {5, 3}, {4, 1}; taking the last would leave {4, 0}, {5, 3}.
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}, {5, 3}, {4, 1}}, 12);
  OpenOn(mine);
  window->SelectSecurityRow(0);
  Choose("mnuRemoveFromWatchlist");
  Settle(1);
  ASSERT_EQ(mine->Securities.size(), 2u);
  EXPECT_EQ(mine->Securities[0].SecurityID(), 5);
  EXPECT_EQ(mine->Securities[1].Shares(), 1);
  EXPECT_EQ(FileText(mine),
            QByteArray(R"({"name":"Mine","watchlistid":12,"securities":[{"securityid":5,"shares":3},)"
                       R"({"securityid":4,"shares":1}]})"));
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{5, 4}));
  EXPECT_EQ(service.Count("watchlists/removesecurities"), 1);
  EXPECT_EQ(service.Last().method, "DELETE");
  // A removal sends bare ids, where an add sends objects with id and shares.
  EXPECT_EQ(service.Last().Field("securities"), "[4]");
}

TEST_F(ListMenuTest, AWatchlistTheServiceDoesNotKnowIsOnlySavedLocally) {
  // The id 0 marks a watchlist the service has not numbered. The steps remove its only entry, add
  // security 8 to the now empty list and save the order, so one entry is left at the end.
  const WatchlistPtr fresh = AddWatchlist("Fresh", {{4, 0}}, 0);
  OpenOn(fresh);
  window->SelectSecurityRow(0);
  Choose("mnuRemoveFromWatchlist");
  window->DisplaySecurity(8);
  Choose("mnuWatchlist1");
  // Saving the order works on the watchlist in view, so the view is put back on it first.
  window->comWatchlists()->setCurrentIndex(PopupRow("Fresh"));
  window->actionSaveSecuritiesOrder();
  QTest::qWait(100);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(window->SyncState, 1) << "no single change is in flight";
  EXPECT_TRUE(FileText(fresh).startsWith(R"({"name":"Fresh","watchlistid":0,"securities":[{"securityid":8,)"));
  ASSERT_EQ(fresh->Securities.size(), 1u);
  EXPECT_EQ(fresh->Securities[0].SecurityID(), 8);
}

TEST_F(ListMenuTest, SaveOrderKeepsEntriesWithoutARow) {
  // 9999 is not in the catalogue: the list has no row for it, the file keeps it.
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 1}, {5, 2}, {6, 3}}, 14);
  // Put into memory only, between 4 and 5, giving 4, 9999, 5, 6. The file first receives it when
  // the order is saved.
  mine->Securities.insert(mine->Securities.begin() + 1, WatchlistEntry(9999, 7));
  OpenOn(mine);
  SecurityListModel& model = *window->SecurityList();
  // mimeData() hands over a new object that the caller must delete.
  std::unique_ptr<QMimeData> data(model.mimeData({model.index(2, 0)}));
  // A persistent index follows its row when the model shifts rows. A plain row number 2 could
  // point at another security after the drop.
  QPersistentModelIndex source = model.index(2, 0);
  // As the view drops: the model moves the row; the view removes the source only when
  // the model reports a drop.
  if (model.dropMimeData(data.get(), Qt::MoveAction, 0, 0, QModelIndex())) model.removeRows(source.row(), 1);
  ASSERT_EQ(ListedIds(), (std::vector<int64_t>{6, 4, 5}));
  Choose("mnuSaveSecuritiesOrder");
  Settle(1);
  std::vector<std::pair<int64_t, int64_t>> saved;
  for (const WatchlistEntry& e : mine->Securities) saved.emplace_back(e.SecurityID(), e.Shares());
  // The rows come first in their new order and 9999 moves from second place to the end. The shares
  // stay with their security.
  EXPECT_EQ(saved, (std::vector<std::pair<int64_t, int64_t>>{{6, 3}, {4, 1}, {5, 2}, {9999, 7}}));
  // Seven members show that the list row's full item was stored, not just an id and shares.
  EXPECT_EQ(mine->Securities[0].ToJson().size(), 7u) << "the row's item itself";
  const Platform::Json sent = service.Last().JsonField("watchlist");
  EXPECT_EQ(service.Last().endpoint, "watchlists/overwrite");
  ASSERT_EQ(sent["securities"].size(), 4u);
  EXPECT_EQ(sent["securities"][3]["securityid"], 9999);
  EXPECT_TRUE(QString::fromUtf8(FileText(mine)).contains(R"({"securityid":9999,"shares":7})"));
}

// The saved order is the list's rows as they stand, each row taking one entry of its
// security (a security listed twice, twice), then the entries without a row in the order
// of the file, each as it was.
TEST_F(ListMenuTest, SaveOrderWritesTheRowsThenTheEntriesWithoutARow) {
  using Entries = std::vector<std::pair<int64_t, int64_t>>;
  // Example with rows missing: the file 9999, 4, 9998, 5 shows rows 4, 5. Moving row 1 to 0 gives
  // 5, 4, and the save appends 9999 and 9998 in file order, so the result is 5, 4, 9999, 9998.
  const struct Case {
    const char* name;
    Entries file;
    std::vector<std::pair<int, int>> moves;  // list rows moved (from, to) before the save
    Entries saved;
  } cases[] = {
      {"unchanged", {{4, 1}, {5, 2}, {6, 3}}, {}, {{4, 1}, {5, 2}, {6, 3}}},
      {"the last row moved first", {{4, 1}, {5, 2}, {6, 3}}, {{2, 0}}, {{6, 3}, {4, 1}, {5, 2}}},
      {"without a row, kept after the rows", {{9999, 7}, {4, 1}, {9998, 0}, {5, 2}}, {{1, 0}},
       {{5, 2}, {4, 1}, {9999, 7}, {9998, 0}}},
      {"listed twice, each row its own entry", {{4, 1}, {5, 2}, {4, 3}}, {{2, 0}}, {{4, 3}, {4, 1}, {5, 2}}},
      {"twice, with one without a row", {{4, 1}, {9999, 7}, {4, 3}, {9999, 8}}, {}, {{4, 1}, {4, 3}, {9999, 7}, {9999, 8}}},
      {"no row at all", {{9999, 7}, {9998, 1}}, {}, {{9999, 7}, {9998, 1}}},
      {"empty", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WatchlistPtr mine = AddWatchlist("Mine", {}, 14);
    ASSERT_TRUE(mine);
    // The entries without a row carry a member of their own, which the file keeps.
    for (const auto& [id, shares] : c.file) {
      // Built from JSON because the extra "note" member cannot be given as an id and shares pair.
      // Ids from 9000 up stand for securities the catalogue does not hold.
      Platform::Json entry = {{"securityid", id}, {"shares", shares}};
      if (id >= 9000) entry["note"] = "gone";
      mine->Securities.push_back(*WatchlistEntry::FromJson(entry));
    }
    ASSERT_TRUE(mine->Save());
    OpenOn(mine);
    SecurityListModel& model = *window->SecurityList();
    for (const auto& [from, to] : c.moves) {
      std::unique_ptr<QMimeData> data(model.mimeData({model.index(from, 0)}));
      QPersistentModelIndex source = model.index(from, 0);
      if (model.dropMimeData(data.get(), Qt::MoveAction, to, 0, QModelIndex())) model.removeRows(source.row(), 1);
    }
    // The items are copied before the command runs, so the expected text comes from the list and
    // not from the saved result.
    std::vector<Platform::Json> rows;
    for (int row = 0; row < model.Count(); ++row) rows.push_back(model.Item(row));
    Choose("mnuSaveSecuritiesOrder");
    Entries saved;
    for (const WatchlistEntry& e : mine->Securities) saved.emplace_back(e.SecurityID(), e.Shares());
    EXPECT_EQ(saved, c.saved);
    // Byte for byte: the rows' items, then the file's own entries.
    QByteArray expected = R"({"name":"Mine","watchlistid":14,"securities":[)";
    for (size_t i = 0; i < c.saved.size(); ++i) {
      const int64_t id = c.saved[i].first;
      // The first rows.size() places belong to rows; the rest are rebuilt with their note. In the
      // case 4, 9999, 4, 9999 there are two rows, so places 2 and 3 are the entries for 9999.
      const Platform::Json entry = i < rows.size() ? rows[i]
                                                   : Platform::Json{{"securityid", id}, {"shares", c.saved[i].second}, {"note", "gone"}};
      expected += (i ? "," : "") + QByteArray::fromStdString(entry.dump());
    }
    expected += "]}";
    EXPECT_EQ(FileText(mine), expected);
    // Deletes the file and reloads, so that the next case does not meet a "Mine" left over from
    // this one.
    QFile::remove(mine->File);
    App::Get().LoadWatchlists();
    window->DisplayWatchlists(0);
  }
}

// The list's commands write a watchlist whole: an entry the catalogue does not hold, and
// members of the file this program does not know, go back with every write.
TEST_F(ListMenuTest, CommandsKeepWhatTheListDoesNotShow) {
  // Written by hand, since AddWatchlist is given only ids and shares and this file needs a "note"
  // on an entry and a "colour" on the list.
  const QString file = QDir(App::Get().WatchlistFolder()).filePath("kept1.wl");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"name":"Kept","watchlistid":15,"securities":[{"securityid":4,"shares":1},)"
            R"({"securityid":99999,"shares":250,"note":"delisted"},{"securityid":5,"shares":2}],"colour":"00aa00"})");
  }
  App::Get().LoadWatchlists();
  WatchlistPtr kept;
  // Matched by path, as loading creates the objects and the test has no pointer to this one yet.
  for (const auto& w : App::Get().Watchlists())
    if (w->File == file) kept = w;
  ASSERT_TRUE(kept);
  OpenOn(kept);
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4, 5})) << "listed only what the catalogue holds";
  const QByteArray unknownEntry = R"({"securityid":99999,"shares":250,"note":"delisted"})";

  window->DisplaySecurity(9);
  Choose("mnuWatchlist1");
  EXPECT_TRUE(FileText(kept).contains(unknownEntry)) << "after an add";
  window->comWatchlists()->setCurrentIndex(PopupRow("Kept"));
  // Row 0 is still security 4, because the add put 9 at the end.
  window->SelectSecurityRow(0);
  Choose("mnuRemoveFromWatchlist");
  EXPECT_TRUE(FileText(kept).contains(unknownEntry)) << "after a removal";
  Choose("mnuSaveSecuritiesOrder");
  EXPECT_TRUE(FileText(kept).contains(unknownEntry)) << "after saving the order";
  EXPECT_TRUE(FileText(kept).endsWith(R"(,"colour":"00aa00"})")) << FileText(kept).toStdString();
  // One request for the add, one for the removal and one for the order. The file checks above need
  // no wait, as the file is written before the command returns.
  Settle(3);
}

TEST_F(ListMenuTest, SaveOrderDoesNothingOffAUserWatchlist) {
  const WatchlistPtr system = AddWatchlist("System", {{2, 0}}, 9, ".swl");
  OpenOn(nullptr);
  const QByteArray before = FileText(system);
  // Called directly because the menu offers no such item in these views. It is tried first on the
  // view the window opens with, then on a system watchlist.
  window->actionSaveSecuritiesOrder();
  window->comWatchlists()->setCurrentIndex(PopupRow("System"));
  window->actionSaveSecuritiesOrder();
  QTest::qWait(50);
  EXPECT_TRUE(service.Requests().empty());
  EXPECT_EQ(FileText(system), before);
}

TEST_F(ListMenuTest, RenameSavesSendsAndRefillsThePopup) {
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}}, 15);
  OpenOn(mine);
  // Queued before Choose, which does not return while the rename window is open; the timer fires
  // in that window's event loop and works its controls.
  QTimer::singleShot(0, [] {
    WindowRenameWatchlist* dialog = WindowRenameWatchlist::Get();
    EXPECT_EQ(dialog->txtWatchlistName()->selectedText(), "Mine");
    dialog->txtWatchlistName()->setText("   ");
    dialog->cmdCreate()->click();  // refused: the window stays
    // The surrounding spaces are trimmed before saving, so the file, the request and the popup all
    // show "Renamed".
    dialog->txtWatchlistName()->setText("  Renamed ");
    dialog->cmdCreate()->click();
  });
  Choose("mnuRenameWatchlist");
  Settle(1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Please provide a valid name.");
  EXPECT_TRUE(FileText(mine).startsWith(R"({"name":"Renamed","watchlistid":15)"));
  EXPECT_EQ(service.Last().endpoint, "watchlists/rename");
  EXPECT_EQ(service.Last().Field("watchlistname"), "Renamed");
  EXPECT_EQ(window->comWatchlists()->currentText(), "Renamed");
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4}));
}

TEST_F(ListMenuTest, ViewDataShowsTheSelectedOrTheChartedSecurity) {
  OpenOn(nullptr);
  window->actionViewSecurityData();
  EXPECT_EQ(WindowSecurityData::Get()->Security(), nullptr) << "nothing charted, nothing shown";
  window->DisplaySecurity(6);
  const SecurityPtr charted = window->chartMain()->Security();
  ASSERT_TRUE(charted);
  Choose("mnuViewData");
  WindowSecurityData* data = WindowSecurityData::Get();
  EXPECT_TRUE(data->isVisible());
  // Compares the objects themselves and not their ids, so a second copy loaded for the window
  // would fail here.
  EXPECT_EQ(data->Security(), charted) << "the chart's own object";
  EXPECT_EQ(data->PriceTable()->rowCount(), 60);
  // No row selected: the charted security.
  window->SelectSecurityRow(-1);
  window->chartMain_ViewSecurityData(window->chartMain());
  EXPECT_EQ(WindowSecurityData::Get(), data) << "one window";
  EXPECT_EQ(data->Security(), charted);
}

TEST_F(ListMenuTest, ReloadDataOpensTheUpdateWindowForTheSelectedSecurity) {
  OpenOn(nullptr);
  Choose("mnuReloadData");  // disabled without a row; its command does nothing
  window->DisplaySecurity(6);
  // Empties the chart while security 6 stays selected, so that a chart found at the end must come
  // from the reload.
  window->chartMain()->SetSecurity(nullptr);
  int64_t asked = 0;
  // Queued only after the first Choose, which opens no window. The timer runs while the update
  // window is open, notes its security and closes it so that the second Choose can return.
  QTimer::singleShot(0, [&] {
    WindowUpdate* update = WindowUpdate::Get(AppUpdateContext());
    asked = update->SecurityID;
    update->CloseWindow();
  });
  Choose("mnuReloadData");
  EXPECT_EQ(asked, 6);
  ASSERT_TRUE(window->chartMain()->Security()) << "the selection is charted after the window closed";
  EXPECT_EQ(window->chartMain()->Security()->ID, 6);
}

// A price file that cannot be read is named with its reason wherever the list loads the
// security: selecting it, View Data and Reload Data. Nothing is charted, and the program goes on.
TEST_F(ListMenuTest, AnUnreadablePriceFileIsNamedAndNothingCharted) {
  OpenOn(nullptr);
  const QString path = App::Get().DataDriver()->PriceFilePath(7);
  ASSERT_TRUE(QFile::rename(path, path + ".aside"));
  ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
  // Charts a readable security first, so the empty chart checked later proves that the failed load
  // cleared it.
  window->DisplaySecurity(6);
  ASSERT_TRUE(window->chartMain()->Security());
  using Json = Platform::Json;
  // Name and symbol are taken from the catalogue, so the expected message does not depend on fixed
  // sample data.
  const Json item = App::Get().DataDriver()->ListWatchlistSecurities(Json::array({Json{{"securityid", 7}}}))[0];
  const QString named = QString::fromStdString(item["securityname"].get<std::string>()) + " (" +
                        QString::fromStdString(item["securitysymbol"].get<std::string>()) + ")";

  // The count is the running total of messages, which are not cleared between steps. Only the
  // start of the explanation is compared, since the reason after the path comes from the system.
  auto expectOneMore = [&](size_t count) {
    ASSERT_EQ(ui->messages.size(), count);
    const auto& m = ui->messages.back();
    EXPECT_EQ(m.title, "Price Data Error");
    EXPECT_EQ(m.text, "The prices of " + named + " could not be read.");
    EXPECT_TRUE(m.explanation.startsWith(QDir::toNativeSeparators(path) + ": ")) << m.explanation.toStdString();
    EXPECT_EQ(window->chartMain()->Security(), nullptr);
  };
  window->DisplaySecurity(7);
  expectOneMore(1);
  Choose("mnuViewData");
  expectOneMore(2);
  EXPECT_FALSE(WindowSecurityData::Get()->isVisible());
  QTimer::singleShot(0, [&] { WindowUpdate::Get(AppUpdateContext())->CloseWindow(); });
  Choose("mnuReloadData");
  expectOneMore(3);

  // The folder must go first, because QFile::rename does not replace something that already exists
  // at the target.
  ASSERT_TRUE(QDir(path).removeRecursively());
  ASSERT_TRUE(QFile::rename(path + ".aside", path));
  window->DisplaySecurity(6);
  window->DisplaySecurity(7);
  ASSERT_TRUE(window->chartMain()->Security());
  EXPECT_EQ(window->chartMain()->Security()->ID, 7);
  // The total is still 3: once the file is back, loading succeeds without a further message.
  EXPECT_EQ(ui->messages.size(), 3u);
}

TEST_F(ListMenuTest, SignInReplyOfTheOpeningReachesTheWindowBeforeActivation) {
  service.AddUser("ann", "secret");
  ASSERT_TRUE(App::Get().DataDriver()->SetSignInDetails("ann", "secret"));
  // Opened by hand instead of through OpenOn, which sets the address only after opening. Here the
  // opening itself sends the sign-in, so address and spy must both be in place before
  // Event_Open().
  auto* built = new WindowMain();
  built->APISocket()->SetApiUrl(service.Url());
  QSignalSpy replies(built->APISocket(), &Halvorsk::Socket::Response);
  built->show();
  built->Event_Open();
  EXPECT_EQ(built->SyncState, 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return replies.count() == 1; }, 10000));
  EXPECT_EQ(service.Requests().front().endpoint, "users/signin");
  EXPECT_EQ(service.Requests().front().Field("username"), "ann");
  EXPECT_EQ(WindowMain::Find(), built) << "the opening found this window, no second one";
  // The details are held by the driver behind App::Get(), not by this window, so they are cleared
  // to keep them out of later tests.
  App::Get().DataDriver()->ClearSignInDetails();
}

TEST_F(ListMenuTest, RenameCancelledChangesNothing) {
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}}, 16);
  OpenOn(mine);
  const QByteArray before = FileText(mine);
  QTimer::singleShot(0, [] {
    WindowRenameWatchlist* dialog = WindowRenameWatchlist::Get();
    dialog->txtWatchlistName()->setText("Other");
    dialog->cmdCancel()->click();
  });
  Choose("mnuRenameWatchlist");
  // Leaves time for a stray request to arrive before the check that none was sent.
  QTest::qWait(50);
  EXPECT_EQ(mine->Name, "Mine");
  EXPECT_EQ(FileText(mine), before);
  EXPECT_TRUE(service.Requests().empty());
}
