// The main road against the fake data service, from an empty data folder: sign in,
// update, pick a security, switch template, signal generator and period, zoom and scroll.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/app.h"
#include "app/data_home.h"
#include "chart/quorvant_chart.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "main_road_support.h"
#include "update/window_update.h"

using namespace Quorvant;

namespace {

// The order of the objects in the layout's JSON array becomes the order of the chart items, which
// the test reads back with front() and back().
ChartTemplatePtr Template(const QString& name, const char* layout) {
  auto t = std::make_shared<ChartTemplate>();
  t->Name = name;
  t->Layout = ChartItemsFromJson(Platform::Json::parse(layout));
  return t;
}

// Two exchanges with three securities each. The ids run on across the exchanges: 100 to 102 belong
// to exchange 7, 103 to 105 to exchange 3.
void FillMarket(TestSupport::FakeMarket& m) {
  m.exchanges = {{7, "Northern Exchange", "NEX"}, {3, "Harbour Board", "HBX"}};
  int64_t id = 100;
  for (int64_t exchangeId : {7, 3}) {
    for (int i = 0; i < 3; ++i, ++id) {
      const QString symbol = QStringLiteral("S%1").arg(id);
      m.securities.push_back({id, exchangeId, QStringLiteral("Security %1").arg(id), symbol, symbol + ".X"});
      auto& bars = m.prices[id];
      // The 300 bars asked for here are the count the test expects in the picked security's Close
      // series.
      for (const auto& r : GeneratePriceHistory(uint64_t(id), 300, 20240628))
        bars.push_back({r.date, r.open, r.high, r.low, r.close, r.volume});
    }
  }
}

}  // namespace

TEST(MainRoadTest, SignInUpdatePickAndBrowseTheChart) {
  TestSupport::ScopedDataHome home;  // the program's first start, and nothing left for the next test
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  FillMarket(service.Market());
  AppContext& app = TestSupport::FirstStartSignedIn(service);
  // Put in place before the main window is made; the first of the two is expected to be the
  // selected template once a security is charted.
  app.Templates() = {Template("Candlesticks", R"([{"chart":"candlesticks","height":3},{"chart":"volume","height":1}])"),
                     Template("Heikin Ashi and MACD", R"([{"chart":"heikinashi","height":3},{"chart":"macd","height":1}])")};

  WindowMain* window = TestSupport::OpenMainWindow(service);
  EXPECT_EQ(window->SecurityList()->Count(), 0) << "nothing in the store yet";

  // The first update fills the catalogue, the second the prices of the new exchanges.
  ASSERT_TRUE(TestSupport::RunUpdateFromMenu(window));
  // Two exchanges of three securities make the 6 rows.
  EXPECT_EQ(window->SecurityList()->Count(), 6) << "the list is refilled after the update";
  ASSERT_TRUE(TestSupport::RunUpdateFromMenu(window));

  // The expected id is read from the list's own row 1, so the check holds whatever order the list
  // sorts its securities in.
  window->SelectSecurityRow(1);
  QuorvantChart* chart = window->chartMain();
  ASSERT_TRUE(chart->Security());
  EXPECT_EQ(chart->Security()->ID, window->SecurityList()->SecurityID(1));
  EXPECT_EQ(chart->Security()->Close.size(), 300u);
  EXPECT_EQ(window->comTemplate()->currentText(), "Candlesticks");
  EXPECT_EQ(chart->ChartItems()->size(), 2u);

  window->comTemplate()->setCurrentIndex(window->comTemplate()->findText("Heikin Ashi and MACD"));
  EXPECT_EQ(chart->ChartItems()->front()->Chart, "heikinashi");
  EXPECT_EQ(chart->ChartItems()->back()->Chart, "macd");
  // Picks by position, so this row must stay the one stored as "macd" if generators are added or
  // reordered.
  window->comSignalGenerator()->setCurrentIndex(3);
  EXPECT_EQ(app.Settings().LookupText("signalgenerator", ""), "macd");

  chart->SetPeriodRow(1);
  EXPECT_EQ(chart->PeriodRow(), 1);
  // Zoom is compared with its value before the click, so the test does not depend on the default
  // number of days.
  const int64_t zoom = chart->ZoomDays();
  chart->cmdZoomIn_Action(nullptr);
  EXPECT_LT(chart->ZoomDays(), zoom);
  QScrollBar* scroll = chart->scrollDays();
  // Read before the bar is moved. The check below needs a bar with a real range: if all 300 bars
  // fitted the view, minimum and starting value would be equal.
  const int newest = scroll->value();
  scroll->setValue(scroll->minimum());
  EXPECT_NE(scroll->value(), newest);

  // Every pane paints without a fault over the browsed view.
  const QImage picture = window->grab().toImage();
  EXPECT_FALSE(picture.isNull());
  // Covers everything up to here, both updates included: no step may have raised a message box.
  EXPECT_TRUE(ui->messages.empty());

  // A third update reads the charted security again.
  const SecurityPtr before = chart->Security();
  ASSERT_TRUE(TestSupport::RunUpdateFromMenu(window));
  ASSERT_TRUE(chart->Security());
  // Compares the pointers, not the contents: a reloaded security is a new object even when its id
  // and prices are the same.
  EXPECT_NE(chart->Security(), before);
  EXPECT_EQ(window->comTemplate()->currentText(), "Heikin Ashi and MACD");
  // The window came from a plain new, so the test deletes it itself, while the service it talks to
  // and the data folder still exist; those go at the end of the scope.
  delete window;
  app.DataDriver()->ClearSignInDetails();
}
