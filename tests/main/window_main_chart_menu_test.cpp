// The chart's context menu in the main window: a right-click through the window over a
// pane opens the menu, and a chosen item reaches its command; the layouts the pane
// commands make are kept in chartlayout.dat; View Data opens the security's price table and
// Save Template the Save Template dialog.
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "chart/chart_canvas.h"
#include "chart/quorvant_chart.h"
#include "chart/chart_menu_items.h"
#include "chart/dialogs/window_template.h"
#include "main_window_fixture.h"
#include "store/json_read.h"
#include "store/whole_file.h"
#include "windows/price_table_model.h"
#include "windows/window_security_data.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;

namespace {

class ChartMenuWindowTest : public MainWindowTest {
 protected:
  // The main window shown with a security charted and its panes laid out.
  QuorvantChart* Charted() {
    Open();
    window->resize(1400, 900);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    window->DisplaySecurity(4);
    QuorvantChart* chart = window->chartMain();
    chart->canChart()->grab();
    return chart;
  }

  // A right-click at a canvas point through the window, as the window system sends it; the
  // item of that name is chosen in the menu that opens, with the keyboard.
  void RightClickAndChoose(QuorvantChart* chart, int x, int y, const char* name) {
    const QPoint at = chart->canChart()->mapTo(window, QPoint(x, y));
    QTest::mouseMove(window->windowHandle(), at);
    bool chosen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      poll.stop();
      QAction* item = ChartTestSupport::FindItem(*menu, QString::fromLatin1(name));
      if (!item || !item->isEnabled() || item->menu()) {
        ADD_FAILURE() << name << " is not an enabled command of the menu";
        menu->close();
        return;
      }
      chosen = true;
      menu->setActiveAction(item);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start(5);
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QTRY_VERIFY_WITH_TIMEOUT(chosen, 2000);
    poll.stop();
  }

  // Chooses an item without showing the menu: built as a right-click builds it.
  static void Choose(QuorvantChart* chart, const char* name) {
    QMenu menu;
    chart->canChart_ConstructContextualMenu(chart->canChart(), &menu, 0, 0);
    QAction* item = ChartTestSupport::FindItem(menu, QString::fromLatin1(name));
    ASSERT_TRUE(item && item->isEnabled()) << name;
    chart->canChart_ContextualMenuAction(chart->canChart(), item);
  }

  static std::vector<std::string> Kinds(const ChartItemList& panes) {
    std::vector<std::string> kinds;
    for (const auto& pane : panes) kinds.push_back(pane->Chart);
    return kinds;
  }
  // The pane kinds as chartlayout.dat holds them.
  static std::vector<std::string> StoredKinds() {
    const auto bytes = WholeFile::Read(App::Get().ChartLayoutFile(), WholeFile::kOwnFileBound);
    if (!bytes) return {"<missing>"};
    const ChartItemListPtr panes = ChartItemsFromJson(JsonRead::ParseJson(*bytes));
    return panes ? Kinds(*panes) : std::vector<std::string>{"<not a layout>"};
  }
};

}  // namespace

TEST_F(ChartMenuWindowTest, PaneCommandsFromTheMenuAreKeptInTheStoredLayout) {
  QuorvantChart* chart = Charted();
  const std::vector<std::string> first = Kinds(*chart->ChartItems());
  ASSERT_GE(first.size(), 2u);
  const ChartLayout& layout = *chart->View().layout;
  ASSERT_EQ(layout.Count(), static_cast<int64_t>(first.size()));
  // Over the second pane: Move Chart Up swaps it with the first.
  const int y = static_cast<int>((layout.Y1[1] + layout.Y2[1]) / 2);
  RightClickAndChoose(chart, chart->canChart()->width() / 3, y, "mnuMoveChartUp");
  std::vector<std::string> expected = first;
  std::swap(expected[0], expected[1]);
  EXPECT_EQ(Kinds(*chart->ChartItems()), expected);
  EXPECT_EQ(StoredKinds(), expected);
  EXPECT_EQ(App::Get().ChartLayout(), chart->ChartItems()) << "the chart's own list is the current layout";
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);

  Choose(chart, "mnuAddTrendCandles");
  expected.push_back("trendcandles");
  EXPECT_EQ(StoredKinds(), expected);
  Choose(chart, "mnuRemoveChart0");
  expected.erase(expected.begin());
  EXPECT_EQ(StoredKinds(), expected);
  EXPECT_EQ(Kinds(*chart->ChartItems()), expected);
}

TEST_F(ChartMenuWindowTest, ViewDataOpensThePriceTableOfTheChartedSecurity) {
  QuorvantChart* chart = Charted();
  Choose(chart, "mnuViewData");
  WindowSecurityData* data = WindowSecurityData::Get();
  EXPECT_TRUE(data->isVisible());
  EXPECT_EQ(data->Security(), chart->Security());
  EXPECT_EQ(data->PriceTable()->rowCount(), 60);
}

TEST_F(ChartMenuWindowTest, SaveTemplateOpensTheSaveTemplateDialogOnTheChartsOwnPanes) {
  QuorvantChart* chart = Charted();
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<WindowTemplate*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no Save Template dialog";
      return;
    }
    opened = true;
    EXPECT_EQ(dialog->Layout(), chart->ChartItems()) << "the chart's own list";
    dialog->close();
  });
  Choose(chart, "mnuSaveTemplate");
  EXPECT_TRUE(opened);
}

TEST_F(ChartMenuWindowTest, PanesBuiltWithTheMenuStayForAnotherSecurityAndTheNextStart) {
  App::Get().LoadTemplates();  // the shipped templates, "Candlesticks" among them
  QuorvantChart* chart = Charted();
  ASSERT_EQ(window->comTemplate()->currentText(), "Candlesticks") << "a first start takes the default";
  std::vector<std::string> expected = Kinds(*chart->ChartItems());
  EXPECT_EQ(StoredKinds(), expected);

  Choose(chart, "mnuAddTrendCandles");
  expected.push_back("trendcandles");
  ASSERT_EQ(window->comTemplate()->currentIndex(), -1);

  window->DisplaySecurity(7);
  ASSERT_TRUE(chart->Security());
  EXPECT_EQ(chart->Security()->ID, 7);
  EXPECT_EQ(Kinds(*chart->ChartItems()), expected);
  EXPECT_EQ(StoredKinds(), expected);
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);

  // The next start reads settings.dat and chartlayout.dat as the last run left them.
  delete window;
  QFile settings(App::Get().SettingsFile());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  App::Get().Settings().Reset(Platform::Json::parse(settings.readAll().toStdString()));
  App::Get().ReadChartLayout();
  chart = Charted();
  EXPECT_EQ(Kinds(*chart->ChartItems()), expected);
  EXPECT_EQ(StoredKinds(), expected);
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1);
}

TEST_F(ChartMenuWindowTest, WithoutStoredPanesTheFirstSecurityTakesTheDefaultTemplate) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no chartlayout.dat
    bool setAside;     // kept as chartlayout.dat.bad
  };
  const Case cases[] = {
      {"a first start", nullptr, false},
      {"no panes", "[]", false},
      {"not a layout", R"({"chart":"rsi"})", true},
  };
  App::Get().LoadTemplates();
  const QString file = App::Get().ChartLayoutFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file);
    QFile::remove(file + ".bad");
    if (c.file) {
      ASSERT_TRUE(WholeFile::Write(file, QByteArray(c.file)));
    }
    App::Get().ReadChartLayout();
    QuorvantChart* chart = Charted();
    EXPECT_EQ(window->comTemplate()->currentText(), "Candlesticks");
    const std::vector<std::string> candlesticks = Kinds(*window->comTemplate()->currentData().value<ChartTemplatePtr>()->Layout);
    EXPECT_EQ(Kinds(*chart->ChartItems()), candlesticks);
    EXPECT_EQ(StoredKinds(), candlesticks);
    EXPECT_EQ(WholeFile::Read(file + ".bad", WholeFile::kOwnFileBound),
              c.setAside ? std::optional<QByteArray>(c.file) : std::nullopt);
    delete window;
    window = nullptr;
    App::Get().Settings().Reset();
  }
  QFile::remove(file + ".bad");
}
