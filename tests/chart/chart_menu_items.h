#pragma once
// A menu as tests read it without running it: each item as one line (name, text, enabled
// and checked state, tag, number of children) and the items found by name; the same for
// the items a menu is built from.

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "chart/quorvant_chart_menu.h"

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

// The same lines for the items of Quorvant::ChartMenu::Contents.
inline std::string Describe(const Quorvant::ChartMenu::MenuItem& item) {
  using Kind = Quorvant::ChartMenu::MenuItem::Kind;
  std::string line = item.name.toStdString();
  if (item.kind == Kind::Separator) return line + " -";
  line += " \"" + item.text.toStdString() + "\"";
  if (!item.enabled) line += " off";
  if (item.kind == Kind::Switch) line += item.checked ? " [x]" : " [ ]";
  if (item.tag) line += " #" + std::to_string(*item.tag);
  if (item.kind == Kind::Submenu) line += " >" + std::to_string(item.items.size());
  return line;
}

inline std::vector<std::string> Lines(const std::vector<Quorvant::ChartMenu::MenuItem>& items) {
  std::vector<std::string> lines;
  for (const auto& item : items) lines.push_back(Describe(item));
  return lines;
}

// The item of that name at any depth, or null.
inline const Quorvant::ChartMenu::MenuItem* FindItem(const std::vector<Quorvant::ChartMenu::MenuItem>& items,
                                                     const QString& name) {
  for (const auto& item : items) {
    if (item.name == name) return &item;
    if (const auto* inner = FindItem(item.items, name)) return inner;
  }
  return nullptr;
}

}  // namespace ChartTestSupport
