#include "app/main_menu_bar.h"

#include <QApplication>
#include <QPointer>

namespace Quorvant {
namespace {

QPointer<MainMenuBar>& Holder() {
  static QPointer<MainMenuBar> holder;
  return holder;
}

}  // namespace

MainMenuBar* MainMenuBar::Get() {
  if (!Holder()) Holder() = new MainMenuBar();
  return Holder();
}

MainMenuBar::MainMenuBar() {
  setObjectName(QStringLiteral("MainMenuBar"));
  FileMenu();
  DataMenu();
  IndicatorsMenu();
  ToolsMenu();
  HelpMenu();
}

QMenu* MainMenuBar::AddMenu(const QString& name, const QString& caption) {
  QMenu* menu = addMenu(caption);
  menu->setObjectName(name);
  menu->menuAction()->setObjectName(name);
  return menu;
}

QAction* MainMenuBar::AddItem(const QString& menu, const QString& name, const QString& caption) {
  QMenu* parent = Menu(menu);
  Q_ASSERT(parent);
  QAction* action = caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
  action->setObjectName(name);
  return action;
}

void MainMenuBar::FileMenu() {
  AddMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
  QAction* quit = AddItem(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"), QStringLiteral("&Quit"));
  // The platform's quit keys; Ctrl+Q (Command-Q on a Mac) where the platform has none.
  quit->setShortcuts(QKeySequence::Quit);
  if (quit->shortcut().isEmpty()) quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setMenuRole(QAction::QuitRole);
  connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainMenuBar::DataMenu() {
  const QString menu = QStringLiteral("DataMenu");
  AddMenu(menu, QStringLiteral("&Data"));
  AddItem(menu, QStringLiteral("DataUpdate"), QStringLiteral("Update"));
  AddItem(menu, QStringLiteral("DataSep1"), QStringLiteral("-"));
  AddItem(menu, QStringLiteral("DataNewWatchlist"), QStringLiteral("New Watchlist"));
  QMenu* remove = Menu(menu)->addMenu(QStringLiteral("Delete Watchlist"));
  remove->setObjectName(QStringLiteral("DataDeleteWatchlist"));
  remove->menuAction()->setObjectName(QStringLiteral("DataDeleteWatchlist"));
}

void MainMenuBar::IndicatorsMenu() {
  const QString menu = QStringLiteral("IndicatorsMenu");
  AddMenu(menu, QStringLiteral("&Indicators"));
  AddItem(menu, QStringLiteral("IndicatorsMovingAverage"), QStringLiteral("Moving Average"));
  AddItem(menu, QStringLiteral("IndicatorsTrendline"), QStringLiteral("Trendline"));
  AddItem(menu, QStringLiteral("IndicatorsHTrendline"), QStringLiteral("Horizontal Trendline"));
}

void MainMenuBar::ToolsMenu() {
  const QString menu = QStringLiteral("ToolsMenu");
  AddMenu(menu, QStringLiteral("&Tools"));
  AddItem(menu, QStringLiteral("ToolsVoderovIzavar"), QStringLiteral("Voderov Izavar"));
  AddItem(menu, QStringLiteral("ToolsTrendTriggers"), QStringLiteral("Trend Triggers"));
  AddItem(menu, QStringLiteral("ToolsSwingMoves"), QStringLiteral("Swing Moves"));
  AddItem(menu, QStringLiteral("ToolsSep1"), QStringLiteral("-"));
  AddItem(menu, QStringLiteral("ToolsOptions"), QStringLiteral("Options"));
  AddItem(menu, QStringLiteral("ToolsDeveloperOptions"), QStringLiteral("Developer Options"));
}

void MainMenuBar::HelpMenu() {
  const QString menu = QStringLiteral("HelpMenu");
  AddMenu(menu, QStringLiteral("&Help"));
  AddItem(menu, QStringLiteral("HelpUpdate"), QStringLiteral("Update Quorvant"));
  AddItem(menu, QStringLiteral("HelpSep2"), QStringLiteral("-"));
  AddItem(menu, QStringLiteral("HelpReleaseNotes"), QStringLiteral("Release Notes"));
  AddItem(menu, QStringLiteral("HelpAbout"), QStringLiteral("About..."));
  AddItem(menu, QStringLiteral("HelpSep3"), QStringLiteral("-"));
  QAction* developer = AddItem(menu, QStringLiteral("HelpDeveloperMode"), QStringLiteral("Developer Mode"));
  developer->setCheckable(true);
}

QAction* MainMenuBar::Item(const QString& name) const {
  for (QMenu* menu : findChildren<QMenu*>()) {
    if (menu->menuAction()->objectName() == name) return menu->menuAction();
    for (QAction* action : menu->actions()) {
      if (action->objectName() == name) return action;
    }
  }
  return nullptr;
}

QMenu* MainMenuBar::Menu(const QString& name) const { return findChild<QMenu*>(name); }

bool MainMenuBar::AddHandler(const QString& commandName, std::function<bool()> handler) {
  const QString name = commandName == QLatin1String("IndicatorsTrendLine") ? QStringLiteral("IndicatorsTrendline")
                                                                          : commandName;
  QAction* item = Item(name);
  if (!item) return false;
  connect(item, &QAction::triggered, item, [handler = std::move(handler)] { handler(); });
  return true;
}

void MainMenuBar::ShowDeveloperMode(bool on) {
  Item(QStringLiteral("HelpDeveloperMode"))->setChecked(on);
  Item(QStringLiteral("ToolsDeveloperOptions"))->setVisible(on);
}

}  // namespace Quorvant
