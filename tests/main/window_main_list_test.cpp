#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <sqlite3.h>

#include "app/delete_watchlist_item.h"
#include "main_window_fixture.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

// The ids of a listing of the store.
std::vector<int64_t> Ids(const Platform::Json& listing) {
  std::vector<int64_t> ids;
  for (const auto& item : listing) ids.push_back(item["securityid"].get<int64_t>());
  return ids;
}


// A drop as the list view makes it after a row was pressed and dragged: the selected
// rows go into the drag, the model takes the drop, and when the model reports a drop the
// view removes the rows still selected (the originals of a copy). The offscreen
// platform runs no real drag.
void DropSelectedRows(QTreeView* view, int to) {
  auto& model = *static_cast<SecurityListModel*>(view->model());
  std::unique_ptr<QMimeData> data(model.mimeData(view->selectionModel()->selectedIndexes()));
  if (!model.dropMimeData(data.get(), Qt::MoveAction, to, 0, QModelIndex())) return;
  const QItemSelection selected = view->selectionModel()->selection();
  for (auto range = selected.crbegin(); range != selected.crend(); ++range)
    model.removeRows(range->top(), range->height());
}

}  // namespace

TEST_F(MainWindowTest, EachKindOfViewListsItsSecurities) {
  const WatchlistPtr list = AddWatchlist("Mine", {{7, 10}, {3, 0}, {25, 4}});
  AddWatchlist("System list", {{2, 0}}, 9, ".swl");
  Open();
  const DataDriver& store = *App::Get().DataDriver();
  EXPECT_EQ(ListedIds(), Ids(store.ListSecurities("", 0)));
  EXPECT_EQ(window->comWatchlists()->itemText(1), "Harbour Board");

  window->comWatchlists()->setCurrentIndex(PopupRow("Harbour Board"));
  const std::vector<int64_t> exchange = Ids(store.ListSecurities("", 2));
  ASSERT_EQ(exchange.size(), 20u);
  EXPECT_EQ(ListedIds(), exchange);
  EXPECT_EQ(window->lstSecurities()->dragDropMode(), QAbstractItemView::NoDragDrop);

  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{7, 3, 25}));
  EXPECT_EQ(window->SecurityList()->Item(0)["shares"], 10);
  EXPECT_EQ(window->lstSecurities()->dragDropMode(), QAbstractItemView::InternalMove);

  window->comWatchlists()->setCurrentIndex(PopupRow("System list"));
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{2}));
  EXPECT_EQ(window->SelectedSecurityRow(), 0) << "a single row is selected";
  EXPECT_EQ(window->lstSecurities()->dragDropMode(), QAbstractItemView::NoDragDrop);
}

TEST_F(MainWindowTest, ExchangeRowListsByIdNotBySymbolText) {
  // A security of the other exchange whose name holds "NEX:" would match the old text
  // filter; the row lists by the exchange's id.
  App::Get().DataDriver()->AddSecurity(900, 2, "Annex: NEX: Holdings", "ANX", "HBX:ANX");
  App::Get().DataDriver()->AddSecurity(901, 1, "Plain", "PLN", "odd-symbol");
  Open();
  window->comWatchlists()->setCurrentIndex(PopupRow("Northern Exchange"));
  const std::vector<int64_t> ids = ListedIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 900), 0);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 901), 1) << "its full symbol need not carry the exchange";
  EXPECT_EQ(ids.size(), 21u);
}

TEST_F(MainWindowTest, SearchNarrowsAndReturnsToAllSecurities) {
  AddWatchlist("Mine", {{7, 0}});
  Open();
  const DataDriver& store = *App::Get().DataDriver();
  const QString symbol = QString::fromStdString(window->SecurityList()->Item(5)["securitysymbol"].get<std::string>());
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  window->txtFilter()->setText(symbol.left(2).toLower());
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 0) << "typing returns to all securities";
  EXPECT_EQ(window->txtFilter()->text(), symbol.left(2).toLower());
  EXPECT_EQ(ListedIds(), Ids(store.ListSecurities(symbol.left(2), 0)));
  window->txtFilter()->setText("  " + symbol + " ");
  EXPECT_EQ(ListedIds(), Ids(store.ListSecurities(symbol, 0)));
  window->txtFilter()->setText("   ");
  EXPECT_EQ(ListedIds().size(), AllCount()) << "blanks are the empty filter";
  window->txtFilter()->setText("mining");
  EXPECT_EQ(ListedIds(), Ids(store.ListSecurities("mining", 0)));
  // Choosing a view empties the field and lists the view whole.
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  EXPECT_TRUE(window->txtFilter()->text().isEmpty());
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{7}));
}

TEST_F(MainWindowTest, DownAndReturnInTheSearchField) {
  Open();
  window->activateWindow();
  window->txtFilter()->setFocus();
  window->txtFilter()->setText("mining");
  ASSERT_GT(window->SecurityList()->Count(), 1);
  EXPECT_EQ(window->SelectedSecurityRow(), -1);
  QTest::keyClick(window->txtFilter(), Qt::Key_Down);
  EXPECT_EQ(window->SelectedSecurityRow(), 0) << "the first row is selected and charted";
  ASSERT_TRUE(window->chartMain()->Security());
  EXPECT_EQ(window->chartMain()->Security()->ID, window->SecurityList()->SecurityID(0));
  EXPECT_TRUE(window->txtFilter_KeyDown(window->txtFilter(), QString(QChar(31))));
  EXPECT_EQ(window->SelectedSecurityRow(), 0) << "a selection stays";
  EXPECT_FALSE(window->txtFilter_KeyDown(window->txtFilter(), "a"));
  EXPECT_FALSE(window->txtFilter_KeyDown(window->txtFilter(), QString(QChar(13))));
  EXPECT_TRUE(window->txtFilter()->text().isEmpty());
  EXPECT_EQ(ListedIds().size(), AllCount());
}

TEST_F(MainWindowTest, SelectionIsKeptAcrossARefillBySecurityId) {
  AddWatchlist("Mine", {{4, 0}, {12, 0}, {12, 0}});
  Open();
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  window->SelectSecurityRow(1);
  ASSERT_EQ(window->chartMain()->Security()->ID, 12);
  const SecurityPtr charted = window->chartMain()->Security();
  window->DisplaySecurities(QString());
  EXPECT_EQ(window->SelectedSecurityRow(), 1) << "the upper of two rows of the security";
  EXPECT_EQ(window->chartMain()->Security(), charted) << "not loaded again";
  // All securities: the same security at its own row.
  window->comWatchlists()->setCurrentIndex(0);
  const int row = window->SelectedSecurityRow();
  ASSERT_GE(row, 0);
  EXPECT_EQ(window->SecurityList()->SecurityID(row), 12);
  // Not in the new listing: no row, the chart keeps its security.
  window->txtFilter()->setText("zzzz-none");
  EXPECT_EQ(window->SelectedSecurityRow(), -1);
  EXPECT_EQ(window->chartMain()->Security()->ID, 12);
}

TEST_F(MainWindowTest, BlockedRefreshLeavesAllSecuritiesAlone) {
  AddWatchlist("Mine", {{4, 0}});
  Open();
  window->txtFilter()->setText("mining");
  const std::vector<int64_t> filtered = ListedIds();
  window->BlockWLRefresh = true;
  window->DisplayWatchlists(0);
  EXPECT_TRUE(window->txtFilter()->text().isEmpty());
  EXPECT_EQ(ListedIds(), filtered);
  window->DisplayWatchlists(PopupRow("Mine"));
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4})) << "other rows refill";
  window->BlockWLRefresh = false;
}

TEST_F(MainWindowTest, ViewPopupRowsAndSelection) {
  AddWatchlist("R&D", {{4, 0}});
  Open();
  QComboBox* popup = window->comWatchlists();
  ASSERT_EQ(popup->count(), 4);
  EXPECT_EQ(popup->itemText(3), "R&D") << "shown as written";
  window->DisplayWatchlists(99);
  EXPECT_EQ(popup->currentIndex(), 0);
  window->DisplayWatchlists(3);
  EXPECT_EQ(popup->currentIndex(), 3);
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4}));
  // Refilled at the row shown: the list is refilled too.
  window->txtFilter()->setText("x");
  window->DisplayWatchlists(0);
  EXPECT_TRUE(window->txtFilter()->text().isEmpty());
  EXPECT_EQ(ListedIds().size(), AllCount());
}

TEST_F(MainWindowTest, DisplaySecurityShowsItAmongAllSecurities) {
  AddWatchlist("Mine", {{4, 0}});
  Open();
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  window->DisplaySecurity(33);
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 0);
  ASSERT_GE(window->SelectedSecurityRow(), 0);
  EXPECT_EQ(window->SecurityList()->SecurityID(window->SelectedSecurityRow()), 33);
  EXPECT_EQ(window->chartMain()->Security()->ID, 33);
}

TEST_F(MainWindowTest, DraggedRowMovesWithItsItemAndKeepsTheSelectionAndTheChart) {
  const struct {
    int from, to;  // to: the row dropped in front of, -1 for the empty space below
    std::vector<int64_t> ids;
    int selected;
  } cases[] = {
      {2, 0, {6, 4, 5}, 0}, {0, -1, {5, 6, 4}, 2}, {0, 2, {5, 4, 6}, 1},
      {2, 1, {4, 6, 5}, 1}, {1, 1, {4, 5, 6}, 1},  {1, 2, {4, 5, 6}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    AddWatchlist("Mine", {{4, 1}, {5, 2}, {6, 3}});
    Open();
    window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
    QTreeView* view = window->lstSecurities();
    ASSERT_EQ(view->dragDropMode(), QAbstractItemView::InternalMove);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(window->SecurityList()->index(c.from, 1)).center());
    ASSERT_EQ(window->SelectedSecurityRow(), c.from);
    QuorvantChart* chart = window->chartMain();
    const Quorvant::SecurityPtr charted = chart->Security();
    ASSERT_TRUE(charted);
    chart->SetZoomDays(20);
    chart->scrollDays()->setValue(12);
    DropSelectedRows(view, c.to);
    EXPECT_EQ(ListedIds(), c.ids);
    EXPECT_EQ(window->SelectedSecurityRow(), c.selected);
    EXPECT_EQ(window->SecurityList()->SecurityID(c.selected), charted->ID);
    EXPECT_EQ(chart->Security(), charted) << "the chart keeps the dragged security";
    EXPECT_EQ(chart->ZoomDays(), 20);
    EXPECT_EQ(chart->scrollDays()->value(), 12);
    for (int row = 0; row < 3; ++row) {
      EXPECT_EQ(window->SecurityList()->Item(row)["shares"], window->SecurityList()->SecurityID(row) - 3);
    }
    TearDown();  // the next row starts from a new window
    window = nullptr;
    SetUp();
  }
}

// The list of all securities, and a search in it, show rows of the store's shared
// listing; rows moved or removed are the model's own, and the store's listing stays as
// it was.
TEST_F(MainWindowTest, RowsOfTheSharedListingChangeOnlyInTheModel) {
  for (const char* filter : {"", "mining"}) {
    SCOPED_TRACE(filter);
    Open();
    window->txtFilter()->setText(filter);
    SecurityListModel& model = *window->SecurityList();
    const std::shared_ptr<const SecurityRows> shared = App::Get().DataDriver()->ListAllSecurities();
    const Platform::Json all = App::Get().DataDriver()->ListSecurities("", 0);
    const Platform::Json listing = App::Get().DataDriver()->ListSecurities(filter, 0);
    ASSERT_EQ(model.Count(), static_cast<int>(listing.size()));
    ASSERT_GE(model.Count(), 3);
    EXPECT_EQ(model.Rows(), shared);
    for (int row = 0; row < model.Count(); ++row) EXPECT_EQ(model.Item(row), listing[static_cast<size_t>(row)]);
    const int64_t second = model.SecurityID(1);
    ASSERT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.SecurityID(0), second);
    EXPECT_EQ(model.Count() + 1, static_cast<int>(listing.size()));
    ASSERT_EQ(shared->Size(), all.size());
    for (size_t row = 0; row < shared->Size(); ++row) EXPECT_EQ(shared->Item(row), all[row]);
    TearDown();
    window = nullptr;
    SetUp();
  }
}

// A listing given by its head shows its first rows and its size at once and reads the
// others when one is first asked for, or when told to; either way the rows read as the
// listing read whole, also after a search and a refill, and the selection stays.
TEST_F(MainWindowTest, RowsOfAHeadReadAsTheWholeListing) {
  Open();
  DataDriver& store = *App::Get().DataDriver();
  SecurityListModel& model = *window->SecurityList();
  const Platform::Json all = store.ListSecurities("", 0);
  ASSERT_GE(all.size(), 7u);
  const int count = static_cast<int>(all.size());
  const Platform::Json& lastItem = all[all.size() - 1];
  const int64_t firstId = all[0]["securityid"].get<int64_t>();
  const int64_t fifthId = all[5]["securityid"].get<int64_t>();
  const int64_t fifthDate = all[5]["lastdate"].get<int64_t>();
  auto giveHead = [&] {
    ASSERT_TRUE(store.SetLastDate(firstId, all[0]["lastdate"].get<int64_t>()));  // nothing in memory
    std::shared_ptr<SecurityListingHead> head = store.ListingHead(5);
    ASSERT_TRUE(head && !head->whole);
    model.SetHead(std::move(head));
    ASSERT_EQ(model.Count(), count);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(model.Item(row), all[static_cast<size_t>(row)]);
    EXPECT_TRUE(model.RowsWaiting());
  };
  auto expectRows = [&](const Platform::Json& listing) {
    EXPECT_FALSE(model.RowsWaiting());
    ASSERT_EQ(model.Count(), static_cast<int>(listing.size()));
    for (int row = 0; row < model.Count(); ++row) {
      const Platform::Json& item = listing[static_cast<size_t>(row)];
      EXPECT_EQ(model.Item(row), item);
      EXPECT_EQ(model.CellText(row, 0), QString::fromStdString(item["exchangesymbol"].get<std::string>()));
      EXPECT_EQ(model.CellText(row, 2), QString::fromStdString(item["securityname"].get<std::string>()));
    }
  };
  // Another program's write to the catalogue.
  auto writeElsewhere = [&](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  struct Case {
    const char* name;
    std::function<void()> read;
  };
  const std::vector<Case> cases = {
      {"the last row", [&] { EXPECT_EQ(model.SecurityID(count - 1), lastItem["securityid"].get<int64_t>()); }},
      {"the row past the head", [&] { EXPECT_EQ(model.Item(5), all[5]); }},
      {"told to, a row selected", [&] {
         window->SelectSecurityRow(2);
         QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
         model.ReadWholeListing();
         EXPECT_EQ(resets.count(), 0);
         EXPECT_EQ(window->SelectedSecurityRow(), 2);
       }},
      {"a write of the store first", [&] {
         ASSERT_TRUE(store.SetLastDate(fifthId, fifthDate + 1));
         EXPECT_EQ(model.Item(5), all[5]);  // the rows the head was read from
         ASSERT_TRUE(store.SetLastDate(fifthId, fifthDate));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    giveHead();
    c.read();
    expectRows(all);
  }
  {
    SCOPED_TRACE("a search, then a refill");
    giveHead();
    window->txtFilter()->setText("mining");
    expectRows(store.ListSecurities("mining", 0));
    ASSERT_GE(model.Count(), 1);
    window->txtFilter()->setText("");
    expectRows(all);
  }
  {
    // The rows are reset to the listing as it now stands, at once when told to read, at
    // the next pass of the event loop when a row was asked for.
    SCOPED_TRACE("a write from elsewhere");
    const std::string renamed = "UPDATE KXSecurity SET SecurityName = 'Elsewhere' WHERE KXSecurityID = " +
                                std::to_string(firstId);
    giveHead();
    writeElsewhere(renamed.c_str());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.ReadWholeListing();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.CellText(0, 2), QStringLiteral("Elsewhere"));
    expectRows(store.ListSecurities("", 0));
    const std::string restored = "UPDATE KXSecurity SET SecurityName = '" + all[0]["securityname"].get<std::string>() +
                                 "' WHERE KXSecurityID = " + std::to_string(firstId);
    writeElsewhere(restored.c_str());
    // A security moved to an exchange the catalogue does not hold is listed no more.
    const std::string moved = "UPDATE KXSecurity SET KXExchangeFK = 999 WHERE KXSecurityID = " + std::to_string(fifthId);
    giveHead();
    writeElsewhere(moved.c_str());
    resets.clear();
    EXPECT_EQ(model.SecurityID(count - 2), lastItem["securityid"].get<int64_t>());
    EXPECT_EQ(model.Count(), count);
    EXPECT_EQ(model.SecurityID(count - 1), 0);  // past the listing until the reset
    EXPECT_EQ(resets.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    expectRows(store.ListSecurities("", 0));
    const std::string back = "UPDATE KXSecurity SET KXExchangeFK = " + std::to_string(all[5]["exchangeid"].get<int64_t>()) +
                             " WHERE KXSecurityID = " + std::to_string(fifthId);
    writeElsewhere(back.c_str());
    EXPECT_EQ(store.ListSecurities("", 0), all);
  }
}

TEST_F(MainWindowTest, DeletingTheWatchlistOnViewShowsTheRowThatFollowed) {
  AddWatchlist("First", {{4, 0}});
  AddWatchlist("Second", {{5, 0}});
  Open();
  window->comWatchlists()->setCurrentIndex(PopupRow("First"));
  ui->buttonAnswers = {0};  // "Yes"
  DeleteWatchlistItem("First", 0, nullptr).Event_Action();
  ASSERT_FALSE(ui->messages.empty());
  const Platform::MessageRequest& asked = ui->messages.back();
  EXPECT_EQ(asked.title, "Delete Watchlist");
  EXPECT_EQ(asked.text, "Are you sure you want to delete the watchlist First?");
  EXPECT_EQ(asked.icon, Platform::MessageIcon::Question);
  EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No"}));
  EXPECT_EQ(asked.defaultButton, 0);
  EXPECT_EQ(PopupRow("First"), -1);
  EXPECT_EQ(window->comWatchlists()->currentText(), "Second");
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{5}));
  ui->buttonAnswers = {0};
  DeleteWatchlistItem("Second", 0, nullptr).Event_Action();
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 0);
  EXPECT_EQ(ListedIds().size(), AllCount());
}

TEST(SecurityListDisplay, LongTextsAreShownCutAndKeptWhole) {
  // Names from the catalogue can be of any length: a row shows 256 characters and "…",
  // its item keeps the whole text.
  const std::string huge(5'000'000, 'N');
  const std::string wide = std::string(255, 'W') + "\xF0\x9F\x98\x80";  // 257 characters, a pair at the cut
  // The same row as a watchlist's item and as the catalogue's compact row.
  auto rows = std::make_shared<Quorvant::SecurityRows>();
  rows->Add(1, huge, wide, "X:" + wide, 0, 1, "X");
  const std::vector<std::function<void(SecurityListModel&)>> fills = {
      [&](SecurityListModel& model) {
        model.SetRows(Quorvant::WatchlistPicks{Quorvant::SecurityPicks::Whole(rows), {Platform::Json(3)}});
      },
      [&](SecurityListModel& model) { model.SetRows(rows); },
  };
  for (size_t fill = 0; fill < fills.size(); ++fill) {
    SCOPED_TRACE(fill);
    SecurityListModel model;
    fills[fill](model);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "X");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString(255, 'W') + QChar(0x2026));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QString(256, 'N') + QChar(0x2026));
    EXPECT_EQ(model.Item(0)["securityname"].get_ref<const std::string&>().size(), huge.size());
  }
}

TEST_F(MainWindowTest, LongWatchlistNamesAreShownCutInThePopup) {
  const QString name(5000, QLatin1Char('L'));
  const WatchlistPtr list = AddWatchlist(name, {{7, 10}});
  Open();
  const int row = window->comWatchlists()->findText(QString(256, 'L') + QChar(0x2026), Qt::MatchExactly);
  ASSERT_GE(row, 0);
  window->comWatchlists()->setCurrentIndex(row);
  EXPECT_EQ(ListedIds(), (std::vector<int64_t>{7}));
  EXPECT_EQ(list->Name, name);
}
