/*
 * Checks the application's menu bar and the submenu that lists watchlists for deletion. The bar
 * comes from one shared instance, so handlers and developer mode set in one test are still there
 * in the next. The submenu tests fill it through RebuildDeleteWatchlistMenu or LoadWatchlists and
 * then read the entries back from DataDeleteWatchlist. Entries built directly, outside the menu,
 * show how a tag that matches no watchlist is handled.
 */
#include "app/main_menu_bar.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "app/app.h"
#include "app/delete_watchlist_item.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;

TEST(MainMenuBar, OneInstanceWithEveryItem) {
  MainMenuBar* bar = MainMenuBar::Get();
  EXPECT_EQ(bar, MainMenuBar::Get());
  // Rows stand in on-screen order within each menu, and an empty caption marks a separator.
  struct Row {
    const char* menu;
    const char* name;
    const char* caption;
  } rows[] = {
      {"FileMenu", "FileQuit", "&Quit"},
      {"DataMenu", "DataUpdate", "Update"},
      {"DataMenu", "DataSep1", ""},
      {"DataMenu", "DataNewWatchlist", "New Watchlist"},
      {"DataMenu", "DataDeleteWatchlist", "Delete Watchlist"},
      {"IndicatorsMenu", "IndicatorsMovingAverage", "Moving Average"},
      {"IndicatorsMenu", "IndicatorsTrendline", "Trendline"},
      {"IndicatorsMenu", "IndicatorsHTrendline", "Horizontal Trendline"},
      {"ToolsMenu", "ToolsVoderovIzavar", "Voderov Izavar"},
      {"ToolsMenu", "ToolsTrendTriggers", "Trend Triggers"},
      {"ToolsMenu", "ToolsSwingMoves", "Swing Moves"},
      {"ToolsMenu", "ToolsSep1", ""},
      {"ToolsMenu", "ToolsOptions", "Options"},
      {"ToolsMenu", "ToolsDeveloperOptions", "Developer Options"},
      {"HelpMenu", "HelpUpdate", "Update Quorvant"},
      {"HelpMenu", "HelpSep2", ""},
      {"HelpMenu", "HelpReleaseNotes", "Release Notes"},
      {"HelpMenu", "HelpAbout", "About..."},
      {"HelpMenu", "HelpSep3", ""},
      {"HelpMenu", "HelpDeveloperMode", "Developer Mode"},
  };
  QStringList menus;
  for (QAction* top : bar->actions()) menus << top->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Data", "&Indicators", "&Tools", "&Help"}));
  // Next expected index per menu, starting at 0 on first use: DataUpdate is checked at 0, DataSep1
  // at 1, DataNewWatchlist at 2.
  std::map<std::string, int> position;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QMenu* menu = bar->Menu(row.menu);
    ASSERT_TRUE(menu);
    const QList<QAction*> items = menu->actions();
    const int at = position[row.menu]++;
    ASSERT_LT(at, items.size());
    EXPECT_EQ(items[at]->objectName(), row.name);
    EXPECT_EQ(items[at], bar->Item(row.name));
    EXPECT_EQ(items[at]->isSeparator(), std::string(row.caption).empty());
    if (!items[at]->isSeparator()) {
      EXPECT_EQ(items[at]->text(), row.caption);
    }
    // Both sides are false for FileQuit alone, so a shortcut on any other listed item fails here.
    EXPECT_EQ(items[at]->shortcut().isEmpty(), std::string(row.name) != "FileQuit");
  }
  // The counters now hold the row totals, such as 4 for DataMenu, so an extra item at the end of a
  // menu is caught too.
  for (const auto& [menu, count] : position) EXPECT_EQ(bar->Menu(menu.c_str())->actions().size(), count);
  // The list is empty where the platform defines no quit key; Ctrl+Q is expected then.
  const QList<QKeySequence> platformQuit = QKeySequence::keyBindings(QKeySequence::Quit);
  EXPECT_EQ(bar->Item("FileQuit")->shortcut(),
            platformQuit.isEmpty() ? QKeySequence(Qt::CTRL | Qt::Key_Q) : platformQuit.first());
  EXPECT_EQ(bar->Item("FileQuit")->menuRole(), QAction::QuitRole);
}

TEST(MainMenuBar, DeveloperModeShowsAndChecks) {
  MainMenuBar* bar = MainMenuBar::Get();
  bar->ShowDeveloperMode(false);
  EXPECT_FALSE(bar->Item("ToolsDeveloperOptions")->isVisible());
  EXPECT_FALSE(bar->Item("HelpDeveloperMode")->isChecked());
  bar->ShowDeveloperMode(true);
  EXPECT_TRUE(bar->Item("ToolsDeveloperOptions")->isVisible());
  EXPECT_TRUE(bar->Item("HelpDeveloperMode")->isChecked());
  // Hides the developer items again, as the bar outlives this test.
  bar->ShowDeveloperMode(false);
}

TEST(MainMenuBar, HandlersBindByName) {
  MainMenuBar* bar = MainMenuBar::Get();
  int trendline = 0;
  // Spelled with a capital L, unlike the item's own name: the binding must succeed despite the
  // difference in case.
  EXPECT_TRUE(bar->AddHandler("IndicatorsTrendLine", [&] { return ++trendline > 0; }));
  EXPECT_FALSE(bar->AddHandler("NoSuchItem", [] { return true; }));
  bar->Item("IndicatorsTrendline")->trigger();
  EXPECT_EQ(trendline, 1);
}

TEST(DeleteWatchlistMenu, RebuildsEntriesWithTagsAndCaptions) {
  RebuildDeleteWatchlistMenu({{"Banks", 2}, {"Tom & Jerry", 3}, {"Mining", 4}});
  // The same load again: entries that were appended rather than replaced would make six.
  RebuildDeleteWatchlistMenu({{"Banks", 2}, {"Tom & Jerry", 3}, {"Mining", 4}});
  const QList<QAction*> entries = DataDeleteWatchlist()->actions();
  ASSERT_EQ(entries.size(), 3) << "no entry of an earlier load stays";
  // Qt reads a single & in an action's text as a mnemonic mark, so a literal one must be doubled.
  const char* captions[] = {"Banks", "Tom && Jerry", "Mining"};
  for (int i = 0; i < 3; ++i) {
    auto* entry = qobject_cast<DeleteWatchlistItem*>(entries[i]);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->objectName(), "DataDeleteWatchlistItem");
    EXPECT_EQ(entry->text(), captions[i]);
    // Tags run 2 to 4 while positions run 0 to 2, so an entry tagged with its position would fail.
    EXPECT_EQ(entry->Tag(), i + 2);
  }
  RebuildDeleteWatchlistMenu({});
  EXPECT_TRUE(DataDeleteWatchlist()->actions().empty());
}

TEST(DeleteWatchlistMenu, TagOutsideTheWatchlistsDoesNothing) {
  TestSupport::ScopedScriptedUi ui;
  // With no watchlists left, even tag 0 is out of range.
  App::Get().Watchlists().clear();
  DeleteWatchlistItem entry("Gone", 0, nullptr);
  EXPECT_FALSE(entry.Event_Action());
  DeleteWatchlistItem negative("Gone", -1, nullptr);
  EXPECT_FALSE(negative.Event_Action());
  EXPECT_TRUE(ui->messages.empty());
}

TEST(DeleteWatchlistMenu, LoadWatchlistsRebuildsTheSubmenu) {
  // Plants a stale entry, so that an empty submenu below proves the load rebuilt it.
  RebuildDeleteWatchlistMenu({{"Left over", 0}});
  App::Get().LoadWatchlists();
  EXPECT_TRUE(App::Get().Watchlists().empty());
  EXPECT_TRUE(DataDeleteWatchlist()->actions().empty());
}
