#pragma once
// The rows of the Security Data window's price table: one per daily bar, oldest at the
// top, in the columns Date, Open, High, Low, Close and Volume. Cells are written from the
// security's series when they are shown; the model keeps the security, never a copy.

#include <QAbstractTableModel>

#include "core/security.h"

namespace Quorvant {

class PriceTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetSecurity(SecurityPtr security);
  // The text of a cell as the table shows it.
  static QString CellText(const Security& security, int bar, int column);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  SecurityPtr mSecurity;
};

}  // namespace Quorvant
