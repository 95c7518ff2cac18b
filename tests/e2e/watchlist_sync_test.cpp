// The watchlists kept in step with the fake data service from the main window's opening:
// the first listing and creation, a change made on the service, one made with the list's
// menu and a watchlist deleted from the Data menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "app/app.h"
#include "app/data_home.h"
#include "app/delete_watchlist_item.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/watchlist.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"

using namespace Quorvant;

namespace {

QByteArray FileText(const QString& fileName) {
  QFile f(QDir(App::Get().WatchlistFolder()).filePath(fileName));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

std::vector<int64_t> Listed(WindowMain* window) {
  std::vector<int64_t> ids;
  for (int row = 0; row < window->SecurityList()->Count(); ++row) ids.push_back(window->SecurityList()->SecurityID(row));
  return ids;
}

TestSupport::FakeWatchlist* OnService(TestSupport::FakeService& service, const QString& name) {
  for (auto& w : service.Watchlists("ann"))
    if (w.name == name) return &w;
  return nullptr;
}

}  // namespace

TEST(WatchlistSyncTest, FromTheOpeningThroughChangesOnBothSides) {
  TestSupport::ScopedDataHome home;  // the program's first start, and nothing left for the next test
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  service.AddUser("ann", "secret");
  AppContext& app = App::Get();
  app.Event_Open();
  MarketSpec spec;
  spec.exchanges = 2;
  spec.securitiesPerExchange = 5;
  spec.bars = 30;
  spec.firstExchangeId = 41;
  spec.firstSecurityId = 1;
  ASSERT_TRUE(GenerateMarket(*app.DataDriver(), spec));
  ASSERT_TRUE(app.DataDriver()->SetSignInDetails("ann", "secret"));
  Watchlist mine;
  mine.Name = "Mine";
  mine.AddSecurity(1, 10);
  mine.AddSecurity(2, 0);
  ASSERT_TRUE(mine.Save(QDir(app.WatchlistFolder()).filePath("mine1.wl")));
  service.Watchlists("ann").push_back({31, "Service List", {{3, 0}, {4, 5}}});
  app.LoadWatchlists();

  auto* window = new WindowMain();
  window->APISocket()->SetApiUrl(service.Url());
  window->show();
  window->Event_Open();
  auto settle = [&] { return QTest::qWaitFor([&] { return !window->SyncBusy(); }, 15000); };
  ASSERT_TRUE(settle());

  // The service's list came in as a file of its own, the local one went out.
  const TestSupport::FakeWatchlist* created = OnService(service, "Mine");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->entries, (std::vector<std::pair<int64_t, int64_t>>{{1, 10}, {2, 0}}));
  EXPECT_EQ(FileText("mine1.wl"), QStringLiteral(R"({"name":"Mine","watchlistid":%1,"securities":[{"securityid":1,"shares":10},{"securityid":2,"shares":0}]})")
                                      .arg(created->id)
                                      .toUtf8());
  EXPECT_EQ(FileText("servi1.wl"),
            R"({"name":"Service List","watchlistid":31,"securities":[{"securityid":3,"shares":0},{"securityid":4,"shares":5}]})");
  QComboBox* popup = window->comWatchlists();
  const int serviceRow = popup->findText("Service List");
  ASSERT_GE(serviceRow, 3);
  EXPECT_EQ(window->SyncState, 100);

  // A change on the service reaches the file and the list on view after the next poll.
  popup->setCurrentIndex(serviceRow);
  EXPECT_EQ(Listed(window), (std::vector<int64_t>{3, 4}));
  TestSupport::FakeWatchlist* onService = OnService(service, "Service List");
  onService->name = "Renamed on Service";
  onService->entries.push_back({5, 1});
  service.MarkWatchlistsChanged("ann");
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(settle());
  EXPECT_EQ(popup->currentIndex(), serviceRow);
  EXPECT_EQ(popup->currentText(), "Renamed on Service");
  EXPECT_EQ(Listed(window), (std::vector<int64_t>{3, 4, 5}));
  EXPECT_TRUE(FileText("servi1.wl").startsWith(R"({"name":"Renamed on Service","watchlistid":31,)"));

  // A security added with the list's menu reaches the service.
  window->SelectSecurityRow(0);
  const int64_t added = window->SecurityList()->SecurityID(0);
  {
    QMenu menu;
    window->lstSecurities_ConstructContextualMenu(window->lstSecurities(), &menu, 0, 0);
    QAction* item = nullptr;
    for (QAction* a : menu.findChildren<QAction*>())
      if (a->objectName().startsWith("mnuWatchlist") && a->text() == "Mine") item = a;
    ASSERT_TRUE(item);
    window->lstSecurities_ContextualMenuAction(window->lstSecurities(), item);
  }
  ASSERT_TRUE(settle());
  EXPECT_EQ(service.Last().endpoint, "watchlists/addsecurities");
  EXPECT_EQ(OnService(service, "Mine")->entries.back(), (std::pair<int64_t, int64_t>{added, 0}));

  // A watchlist deleted from the Data menu is deleted on the service too.
  QAction* deleteItem = nullptr;
  for (QAction* a : DataDeleteWatchlist()->actions())
    if (a->text() == "Renamed on Service") deleteItem = a;
  ASSERT_TRUE(deleteItem);
  ui->buttonAnswers = {0};  // "Yes"
  static_cast<DeleteWatchlistItem*>(deleteItem)->Event_Action();
  ASSERT_TRUE(settle());
  EXPECT_EQ(service.Last().endpoint, "watchlists/delete");
  EXPECT_EQ(service.Last().method, "DELETE");
  EXPECT_EQ(service.Last().Field("watchlistid"), "31");
  EXPECT_FALSE(OnService(service, "Renamed on Service"));

  // The next poll hears of both changes; the listing agrees with what is here.
  window->tmrSync_Action(window->tmrSync());
  ASSERT_TRUE(settle());
  EXPECT_EQ(service.Last().endpoint, "watchlists/list");
  EXPECT_EQ(QDir(app.WatchlistFolder()).entryList(QDir::Files), (QStringList{"mine1.wl"}));
  EXPECT_EQ(window->SyncState, 100);
  EXPECT_TRUE(window->tmrSync()->isActive());
  ASSERT_EQ(ui->messages.size(), 1u) << "only the deletion's question";
  EXPECT_EQ(ui->messages[0].title, "Delete Watchlist");
  delete window;
  app.DataDriver()->ClearSignInDetails();
}
