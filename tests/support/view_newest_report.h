#pragma once
// A scanner window shown and the newest run of its history reopened by "View", as the
// user does, the events of each step run.

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>

#include "scan/windows/scanner_frame.h"
#include "scan/windows/scanner_lists.h"

namespace TestSupport {

inline void ShowAndViewNewestReport(Quorvant::ScannerFrame* window) {
  const auto settle = [] {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  };
  window->show();
  settle();
  if (window->History()->Count() == 0) return;
  window->lstHistory()->selectionModel()->select(window->lstHistory()->model()->index(0, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  window->cmdView()->click();
  settle();
}

}  // namespace TestSupport
