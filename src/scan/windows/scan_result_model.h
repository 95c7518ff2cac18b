#pragma once
// The rows of a scanner's result list (Voderov Izavar's table, Spotlight's two alert
// lists, Swing Moves' and Trend Triggers' lists), as the scanner's run fills them and the
// list's handlers read them. Each row holds one text and one tag per column, and the
// row's tag: the report item the row was made from, which the selection (the main
// window's chart) and the row menu read. Columns are addressed by index, never by header.
//
// A run fills the model in one go (AppendRows), so the view is told once; the user may
// move rows by dragging them where the form allows it (SetReorderable) and sort them by a
// column where the list allows it (sort, through a header click): by the column's texts,
// by the numbers they show or by the cells' tags, a column's keys made at its first sort
// after a fill rather than at each comparison (a fill that is never sorted makes none).

#include <QStringList>
#include <Qt>

#include <vector>

#include "app/reorderable_list_model.h"
#include "platform/settings.h"

namespace Quorvant {

class ScanResultModel : public ReorderableListModel {
  Q_OBJECT

 public:
  // A cell's tag, for the list's painting and sorting (a text: "u", "d", "Buy").
  static constexpr int CellTagRole = Qt::UserRole;

  struct Row {
    std::vector<QString> texts;  // one per column, empty where nothing is written
    std::vector<QString> tags;   // one per column, empty where none is set
    Platform::Json tag;          // the report item
    std::vector<double> numbers;  // the sort keys of the sorted Number and Tag columns, made by the model
  };

  // How a column orders its rows:
  // - Text: by its texts, letter case ignored;
  // - Number: by the numbers its texts show as Platform::ParseNumber reads them (a text
  //   without one is 0);
  // - Tag: by the first letter of the cells' tags, letter case ignored, the later letter
  //   first in ascending order, so a signal column lists "u", then "d", then "-", and
  //   the rows without a tag last.
  enum class SortKey { Text, Number, Tag };

  explicit ScanResultModel(QStringList headers, QObject* parent = nullptr);

  int ColumnCount() const { return static_cast<int>(mHeaders.size()); }
  // A row of this model's width with no texts and no tags.
  Row NewRow() const;

  // Removes every row.
  void RemoveAllRows();
  // Appends the rows, in their order.
  void AppendRows(std::vector<Row> rows);
  // The alignment of a column's texts (left until set).
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const;
  // How a column sorts (Text until set).
  void SetColumnSortKey(int column, SortKey key);
  SortKey ColumnSortKey(int column) const;

  int Count() const override { return static_cast<int>(mRows.size()); }
  const Row& RowAt(int row) const { return mRows[static_cast<size_t>(row)]; }
  const QString& CellText(int row, int column) const;
  const QString& CellTag(int row, int column) const;
  const Platform::Json& RowTag(int row) const { return RowAt(row).tag; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Orders the rows by a column, stably: rows that compare equal keep their order, in
  // both directions. The selection and the current row follow their rows. A column out of
  // range (the view's -1, no sort column) changes nothing.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 protected:
  void RotateRows(int first, int middle, int last) override;

 private:
  // Every row's sort number of a column, from its texts or tags, unless made since the
  // last fill or change of the column's key.
  void MakeSortNumbers(int column);

  QStringList mHeaders;
  std::vector<Qt::Alignment> mAlignments;
  std::vector<SortKey> mSortKeys;
  std::vector<char> mSortNumbersMade;  // per column
  std::vector<Row> mRows;
};

}  // namespace Quorvant
