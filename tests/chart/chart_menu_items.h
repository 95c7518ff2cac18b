#pragma once
// A menu as tests read it without running it: each item as one line (name, text, enabled
// and checked state, tag, number of children) and the items found by name.

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

namespace ChartTestSupport {

// `name "text"`, then " off" when disabled, " [x]" or " [ ]" for a switch, " #tag" and
// " >children" for a submenu; a separator is `name -`.
inline std::string Describe(const QAction* item) {
  std::string line = item->objectName().toStdString();
  if (item->isSeparator()) return line + " -";
  line += " \"" + item->text().toStdString() + "\"";
  if (!item->isEnabled()) line += " off";
  if (item->isCheckable()) line += item->isChecked() ? " [x]" : " [ ]";
  if (item->data().isValid()) line += " #" + item->data().toString().toStdString();
  if (item->menu()) line += " >" + std::to_string(item->menu()->actions().size());
  return line;
}

inline std::vector<std::string> Lines(const QMenu& menu) {
  std::vector<std::string> lines;
  for (const QAction* item : menu.actions()) lines.push_back(Describe(item));
  return lines;
}

// The item of that name at any depth, or null.
inline QAction* FindItem(const QMenu& menu, const QString& name) {
  for (QAction* item : menu.actions()) {
    if (item->objectName() == name) return item;
    if (item->menu())
      if (QAction* inner = FindItem(*item->menu(), name)) return inner;
  }
  return nullptr;
}

// The entries of the submenu of that name.
inline std::vector<std::string> Children(const QMenu& menu, const char* name) {
  const QAction* parent = FindItem(menu, QString::fromLatin1(name));
  if (!parent || !parent->menu()) return {"<no submenu " + std::string(name) + ">"};
  return Lines(*parent->menu());
}

}  // namespace ChartTestSupport
