#pragma once
// The two lists of a scanner's set-up page, as the scanner frame fills and reads them:
// the data groups ("Analyze" ticks and "Data Group" names, each row tagged with its
// exchange or watchlist) and the saved runs ("Date", "Time", "Exchanges", each row
// tagged with its report file). Filling a list lets no events run.

#include <QAbstractTableModel>
#include <QLocale>

#include <vector>

#include "scan/data_groups.h"
#include "scan/scan_history.h"

namespace Quorvant {

class DataGroupModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetGroups(std::vector<DataGroup> groups);
  const std::vector<DataGroup>& Groups() const { return mGroups; }
  int Count() const { return static_cast<int>(mGroups.size()); }
  void SetTicked(int row, bool ticked);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<DataGroup> mGroups;
};

class HistoryModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Row {
    QString date;  // the locale's long date of the report's creation
    QString time;  // the locale's long time of it
    ScanHistoryEntry entry;
  };

  using QAbstractTableModel::QAbstractTableModel;

  // The rows of the entries, in their order, dates and times in the locale's long forms.
  void SetEntries(std::vector<ScanHistoryEntry> entries, const QLocale& locale = QLocale());
  int Count() const { return static_cast<int>(mRows.size()); }
  const Row& RowAt(int row) const { return mRows[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<Row> mRows;
};

}  // namespace Quorvant
