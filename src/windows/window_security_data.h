#pragma once
// The Security Data window: one security's daily bars as a table, oldest at the top and
// the newest selected, and the Export CSV button. A floating tool window in front of the
// main window; one at a time, reached through Get(). It keeps the security it is given
// (shared, never copied) and only reads it.

#include <QWidget>

#include "core/security.h"

class QPushButton;
class QTreeView;

namespace Quorvant {

class Anchors;
class PriceTableModel;

class WindowSecurityData : public QWidget {
  Q_OBJECT

 public:
  explicit WindowSecurityData(QWidget* parent = nullptr);

  // The open window, or a new one in front of the main window when none is open.
  static WindowSecurityData* Get();

  QTreeView* lstData() const { return mLstData; }
  QPushButton* cmdExportCSV() const { return mCmdExportCSV; }
  PriceTableModel* PriceTable() const { return mPriceTable; }

  const SecurityPtr& Security() const { return mSecurity; }
  // Keeps the security, titles the window after it and fills the table.
  void SetSecurity(SecurityPtr security);
  void LoadData();
  // Asks for a file and writes every bar of the security to it.
  void cmdExportCSV_Action(QPushButton* button);

 private:
  void Layout();
  void CreateControls();
  void _CreateControls0();

  SecurityPtr mSecurity;
  Anchors* mAnchors = nullptr;
  QTreeView* mLstData = nullptr;
  PriceTableModel* mPriceTable = nullptr;
  QPushButton* mCmdExportCSV = nullptr;
};

}  // namespace Quorvant
