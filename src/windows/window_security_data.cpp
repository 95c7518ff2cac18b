/*
 * Shows a security's price rows in a table and exports them to a file. The constructor sets up the
 * frame and the controls with an empty title suffix and no security; SetSecurity then keeps the
 * shared pointer and calls LoadData, which passes it to the table model. The export reads the same
 * pointer, not the table.
 */
#include "windows/window_security_data.h"

#include <QApplication>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeView>

#include "kit/anchors.h"
#include "kit/column_shares.h"
#include "kit/multi_column_list.h"
#include "kit/single_window.h"
#include "platform/ui.h"
#include "windows/price_table_model.h"
#include "windows/security_data_csv.h"

namespace Quorvant {

WindowSecurityData::WindowSecurityData(QWidget* parent) : QWidget(parent, Qt::Tool) {
  // Closing destroys the window, so a pointer from Get() must not be used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  Layout();
  CreateControls();
}

WindowSecurityData* WindowSecurityData::Get() {
  return SingleWindow<WindowSecurityData>([] {
    // In front of the main window, without knowing its class.
    QWidget* front = nullptr;
    // If several main windows are visible the last in the list wins; with none, front stays null
    // and the window has no parent.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) front = widget;
    }
    return new WindowSecurityData(front);
  });
}

void WindowSecurityData::Layout() {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Security Data"));
  resize(490, 476);
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
}

void WindowSecurityData::CreateControls() {
  // The size must match the one Layout sets, since the rectangles below are measured in it: the
  // button takes the top 27 pixels and the table the other 449 of 476.
  mAnchors = new Anchors(this, QSize(490, 476));
  _CreateControls0();
}

void WindowSecurityData::_CreateControls0() {
  mPriceTable = new PriceTableModel();
  mLstData = NewMultiColumnList(this, QStringLiteral("lstData"), mPriceTable);
  // Header clicks are off, so the rows stay in the model's order, where LoadData takes the last
  // one.
  mLstData->header()->setSectionsClickable(false);
  // The six columns share the width beside the scroll bar, until the user resizes one.
  new ColumnShares(mLstData, std::vector<int>(6, 1), true);
  mAnchors->Add(mLstData, QRect(0, 27, 490, 449), Anchors::AllEdges);

  mCmdExportCSV = new QPushButton(QStringLiteral("Export CSV"), this);
  mCmdExportCSV->setObjectName(QStringLiteral("cmdExportCSV"));
  mCmdExportCSV->setAutoDefault(false);
  mCmdExportCSV->setDefault(false);
  mAnchors->Add(mCmdExportCSV, QRect(0, 0, 100, 27), Anchors::Left | Anchors::Top);
  connect(mCmdExportCSV, &QPushButton::clicked, this, [this] { cmdExportCSV_Action(mCmdExportCSV); });
  setTabOrder(mLstData, mCmdExportCSV);
}

void WindowSecurityData::SetSecurity(SecurityPtr security) {
  mSecurity = std::move(security);
  if (!mSecurity) return;
  setWindowTitle(QStringLiteral("Security Data - ") + mSecurity->Title + QStringLiteral(" (") + mSecurity->Symbol +
                 QStringLiteral(")"));
  LoadData();
}

void WindowSecurityData::LoadData() {
  // This comes first because rowCount() below must count the new security's rows.
  mPriceTable->SetSecurity(mSecurity);
  const int last = mPriceTable->rowCount() - 1;
  // With 250 rows the last index is 249; an empty table gives -1, and there is no row to select.
  if (last >= 0) {
    mLstData->selectionModel()->setCurrentIndex(mPriceTable->index(last, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    mLstData->selectionModel()->clearSelection();
  }
}

void WindowSecurityData::cmdExportCSV_Action(QPushButton*) {
  Platform::SaveRequest request;
  request.filter = QStringLiteral("Comma-Separated  Values (*.csv)");
  request.defaultSuffix = QStringLiteral("csv");
  const QString path = Platform::Ui::Get().SaveFile(request);
  // The security test also guards the dereference below.
  if (path.isEmpty() || !mSecurity) return;
  WriteSecurityDataCSV(*mSecurity, path);
}

}  // namespace Quorvant
