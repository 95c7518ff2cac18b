#include "windows/price_table_model.h"

#include "platform/number_format.h"

namespace Quorvant {

void PriceTableModel::SetSecurity(SecurityPtr security) {
  beginResetModel();
  mSecurity = std::move(security);
  endResetModel();
}

QString PriceTableModel::CellText(const Security& s, int bar, int column) {
  const auto i = static_cast<size_t>(bar);
  const QString mask = QStringLiteral("#############0.00");
  switch (column) {
    case 0: return FormatDate(s.Date[i]);
    case 1: return Platform::FormatNumber(s.Open[i], mask);
    case 2: return Platform::FormatNumber(s.High[i], mask);
    case 3: return Platform::FormatNumber(s.Low[i], mask);
    case 4: return Platform::FormatNumber(s.Close[i], mask);
    case 5: return QString::number(static_cast<uint64_t>(s.Volume[i]));
    default: return QString();
  }
}

int PriceTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !mSecurity ? 0 : static_cast<int>(mSecurity->Date.size());
}

int PriceTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant PriceTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !mSecurity || index.row() >= rowCount()) return QVariant();
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return QVariant();
  return CellText(*mSecurity, index.row(), index.column());
}

QVariant PriceTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const char* headings[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 5) return QVariant();
  return QString::fromLatin1(headings[section]);
}

}  // namespace Quorvant
