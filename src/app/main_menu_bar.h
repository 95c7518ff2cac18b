#pragma once
// The program's one menu bar: File, Data, Indicators, Tools and Help. Items are found by
// name; the main window binds its commands to them by name. Built once, on first use.

#include <QMenuBar>
#include <functional>

namespace Quorvant {

class MainMenuBar : public QMenuBar {
  Q_OBJECT

 public:
  // The single instance. A window that takes it as its own menu bar owns it from then on.
  static MainMenuBar* Get();

  // The item (or submenu's action) of that name; nullptr when there is none.
  QAction* Item(const QString& name) const;
  // A top-level menu or submenu by name; nullptr when there is none.
  QMenu* Menu(const QString& name) const;
  // Binds a command by its handler name ("IndicatorsTrendLine" reaches the item
  // "IndicatorsTrendline"). Returns false when no item carries the name.
  bool AddHandler(const QString& commandName, std::function<bool()> handler);
  // Developer mode: the check mark of "Developer Mode" and the visibility of
  // "Developer Options".
  void ShowDeveloperMode(bool on);

 protected:
  MainMenuBar();
  virtual void FileMenu();
  virtual void DataMenu();
  virtual void IndicatorsMenu();
  virtual void ToolsMenu();
  virtual void HelpMenu();

 private:
  QMenu* AddMenu(const QString& name, const QString& caption);
  QAction* AddItem(const QString& menu, const QString& name, const QString& caption);
};

}  // namespace Quorvant
