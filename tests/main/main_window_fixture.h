#pragma once
// The main window on a small synthetic market: the application's stores are opened once
// per process in its temporary data folder and filled with two exchanges of twenty
// securities; each test starts from empty settings, no watchlists, no templates and no
// stored layout, and builds the window through its global instance.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include "app/app.h"
#include "chart/quorvant_chart.h"
#include "main/security_list_model.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/watchlist.h"
#include "support/base/saved_drawings.h"
#include "support/base/scripted_ui.h"

namespace TestSupport {

class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    Quorvant::App::Get().Event_Open();
    Quorvant::MarketSpec spec;
    spec.exchanges = 2;
    spec.securitiesPerExchange = 20;
    spec.bars = 60;
    ASSERT_TRUE(Quorvant::GenerateMarket(*Quorvant::App::Get().DataDriver(), spec));
  }

  void SetUp() override {
    auto& app = Quorvant::App::Get();
    app.Settings().Reset();
    QFile::remove(app.SettingsFile());
    QDir folder(app.WatchlistFolder());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
    app.LoadWatchlists();
    app.Templates().clear();
    app.ChartLayout() = Quorvant::CopyChartItems(*app.DefaultTemplate());
    app.ChartLayoutStored() = false;
    QFile::remove(app.ChartLayoutFile());
  }

  void TearDown() override {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<Quorvant::WindowMain*>(widget) || !widget->parent()) windows.emplace_back(widget);
    }
    for (const QPointer<QWidget>& w : windows) {
      if (w && (qobject_cast<Quorvant::WindowMain*>(w) || w->inherits("Quorvant::WindowSecurityData") ||
                w->inherits("Quorvant::WatchlistNamePrompt")))
        delete w.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TestSupport::RemoveSavedDrawings();
  }

  // The window's client is pointed at a closed local port, so that a single change that a
  // test makes never leaves the machine.
  Quorvant::WindowMain* Open() {
    window = Quorvant::WindowMain::Get();
    window->APISocket()->SetApiUrl(QStringLiteral("https://127.0.0.1:9/api/"));
    return window;
  }

  // A user watchlist file of the securities, with the shares given, loaded into the
  // application and the popup.
  Quorvant::WatchlistPtr AddWatchlist(const QString& name, const std::vector<std::pair<int64_t, int64_t>>& entries,
                                      int64_t serviceId = 5, const char* ending = ".wl") {
    Quorvant::Watchlist list;
    list.Name = name;
    list.WatchlistID = serviceId;
    for (const auto& [id, shares] : entries) list.Securities.emplace_back(id, shares);
    const QString file = QDir(Quorvant::App::Get().WatchlistFolder())
                             .filePath(QStringLiteral("w%1%2").arg(++mFiles).arg(QString::fromLatin1(ending)));
    EXPECT_TRUE(list.Save(file));
    Quorvant::App::Get().LoadWatchlists();
    if (window) window->DisplayWatchlists(window->comWatchlists()->currentIndex());
    for (const auto& w : Quorvant::App::Get().Watchlists()) {
      if (w->File == file) return w;
    }
    return nullptr;
  }

  // The security ids of the list's rows, top to bottom.
  std::vector<int64_t> ListedIds() const {
    std::vector<int64_t> ids;
    for (int row = 0; row < window->SecurityList()->Count(); ++row) ids.push_back(window->SecurityList()->SecurityID(row));
    return ids;
  }
  // How many securities the catalogue holds.
  static size_t AllCount() { return Quorvant::App::Get().DataDriver()->ListSecurities(QString(), 0).size(); }
  // The popup row of a text, -1 when none.
  int PopupRow(const QString& text) const { return window->comWatchlists()->findText(text, Qt::MatchExactly); }

  // What the screen shows of a widget once pending paints have run: its part of the
  // window's backing store, where a widget that was not repainted keeps its old pixels.
  // Repaints wait for the window's next frame, a timer of a few milliseconds.
  static QImage OnScreen(QWidget* widget) {
    QTest::qWait(50);
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, QPoint(0, 0));
    return widget->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The widget painted afresh, whatever the screen shows.
  static QImage Rendered(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Whether the screen shows the widget as it paints now.
  static bool ScreenIsCurrent(QWidget* widget) {
    const QImage shown = OnScreen(widget);
    return shown == Rendered(widget);
  }

  ScopedScriptedUi ui;
  Quorvant::WindowMain* window = nullptr;
  int mFiles = 0;
};

}  // namespace TestSupport
