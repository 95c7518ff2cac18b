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
//
// The rows of a fill are written cell by cell into one ScanResultRows: every text and tag
// in one character store, each cell its place in it, so that a fill allocates and a clear
// frees a few blocks rather than one string per cell. A number shown by a digit pattern
// keeps its value and is written out when read (Platform::FormatNumber).
//
//   ScanResultRows rows(columns);
//   rows.Reserve(items.size());
//   rows.AddRow(std::move(item));
//   rows.SetText(0, title);
//   rows.SetTextNumber(2, value, QStringLiteral("-######0.0"));
//   rows.SetTag(3, u"u");
//   model->AppendRows(std::move(rows));

#include <QString>
#include <QStringList>
#include <QStringView>
#include <Qt>

#include <cstdint>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/reorderable_list_model.h"
#include "platform/settings.h"

namespace Quorvant {

class ScanResultRows;

// Report items lie wherever the run allocated them, long out of the cache, and each is a
// chain of blocks (the object, its members, their texts). Walking items in order, this
// at each one asks the memory for the blocks of the items a few places ahead, so that the
// walk rarely waits for one.
void ReadItemsAhead(const std::vector<Platform::Json>& items, size_t at);

// A forward iterator over the elements an owner gives by index, each read by value.
template <class Owner, class Value>
class IndexIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;

  IndexIterator() = default;
  IndexIterator(Owner* owner, size_t index) : mOwner(owner), mIndex(index) {}
  Value operator*() const { return (*mOwner)[mIndex]; }
  IndexIterator& operator++() {
    ++mIndex;
    return *this;
  }
  IndexIterator operator++(int) {
    IndexIterator before = *this;
    ++mIndex;
    return before;
  }
  // Iterators of two reads of the same elements compare alike.
  bool operator==(const IndexIterator& other) const { return mIndex == other.mIndex; }

 private:
  Owner* mOwner = nullptr;
  size_t mIndex = 0;
};

// The texts or the tags of one row of a ScanResultRows, each read as a QString.
class ScanResultCells {
 public:
  using const_iterator = IndexIterator<const ScanResultCells, QString>;
  using iterator = const_iterator;
  using value_type = QString;

  ScanResultCells(const ScanResultRows& rows, size_t row, bool tags) : mRows(&rows), mRow(row), mTags(tags) {}
  size_t size() const;
  bool empty() const { return size() == 0; }
  QString operator[](size_t column) const;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const ScanResultCells& cells, const std::vector<QString>& texts);

 private:
  const ScanResultRows* mRows;
  size_t mRow;
  bool mTags;
};

class ScanResultRows {
 public:
  // A row read back: its texts, its tags and its tag (the report item).
  template <class Tag>
  struct RowOf {
    ScanResultCells texts;
    ScanResultCells tags;
    Tag& tag;
  };
  using RowView = RowOf<Platform::Json>;
  using ConstRowView = RowOf<const Platform::Json>;

  explicit ScanResultRows(int columns = 0);

  int Columns() const { return mColumns; }
  size_t size() const { return mTags.size(); }
  bool empty() const { return mTags.empty(); }
  // Room for that many rows more, so that a fill of known size grows its store once.
  void Reserve(size_t rows);

  // Starts a row tagged with the item; its texts and tags empty until set. The setters
  // below write the last row's cells, a column out of range changing nothing.
  void AddRow(Platform::Json tag = Platform::Json());
  void SetText(int column, QStringView text);
  void SetTag(int column, QStringView tag);
  // UTF-8 text, as QString::fromUtf8 reads it.
  void SetTextUtf8(int column, std::string_view text);
  void SetTagUtf8(int column, std::string_view tag);
  // The text Platform::FormatNumber(value, pattern) gives, written when read.
  void SetTextNumber(int column, double value, const QString& pattern);

  QString Text(size_t row, int column) const;
  // The text as a list shows it: cut for display, without reading more of a long one.
  QString DisplayText(size_t row, int column) const;
  QString Tag(size_t row, int column) const;
  const Platform::Json& RowTag(size_t row) const { return mTags[row]; }
  Platform::Json& RowTag(size_t row) { return mTags[row]; }

  RowView operator[](size_t row) { return {{*this, row, false}, {*this, row, true}, mTags[row]}; }
  ConstRowView operator[](size_t row) const { return {{*this, row, false}, {*this, row, true}, mTags[row]}; }
  IndexIterator<ScanResultRows, RowView> begin() { return {this, 0}; }
  IndexIterator<ScanResultRows, RowView> end() { return {this, size()}; }
  IndexIterator<const ScanResultRows, ConstRowView> begin() const { return {this, 0}; }
  IndexIterator<const ScanResultRows, ConstRowView> end() const { return {this, size()}; }

  // Moves the other's rows behind these; rows of another width keep the columns both
  // have, the others empty.
  void Append(ScanResultRows&& other);
  // Frees every row.
  void Clear();

 private:
  // A cell's place in the character store, or, marked, the index of its number.
  struct Cell {
    uint32_t start = 0;
    uint32_t size = 0;
  };
  static constexpr uint32_t kNumber = 0xffffffffu;
  struct Number {
    double value;
    uint32_t pattern;  // index in mPatterns
  };

  Cell* LastRowCell(int column, bool tag);
  void Write(int column, bool tag, QStringView text);
  void WriteUtf8(int column, bool tag, std::string_view text);
  // At most limit characters of a text cell when limit is not negative.
  QString Read(size_t row, int column, bool tag, qsizetype limit = -1) const;
  uint32_t PatternIndex(const QString& pattern);

  int mColumns;
  std::vector<char16_t> mChars;
  std::vector<Cell> mCells;  // per row: its texts, then its tags
  std::vector<Number> mNumbers;
  std::vector<QString> mPatterns;
  std::vector<Platform::Json> mTags;
};

class ScanResultModel : public ReorderableListModel {
  Q_OBJECT

 public:
  // A cell's tag, for the list's painting and sorting (a text: "u", "d", "Buy").
  static constexpr int CellTagRole = Qt::UserRole;

  // A row written whole, for a list made by hand.
  struct Row {
    std::vector<QString> texts;  // one per column, empty where nothing is written
    std::vector<QString> tags;   // one per column, empty where none is set
    Platform::Json tag;          // the report item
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
  ~ScanResultModel() override;

  int ColumnCount() const { return static_cast<int>(mHeaders.size()); }
  // A row of this model's width with no texts and no tags.
  Row NewRow() const;

  // Removes every row. The removed rows are kept until FreeRemovedRows, the next removal
  // or the model's end: their items are thousands of blocks, and freeing them beside a
  // thread that allocates slows both down.
  void RemoveAllRows();
  // Frees the removed rows on a thread of their own (nothing reads them once removed),
  // joined at the next removal or call and at the model's end.
  void FreeRemovedRows();
  // Appends the rows, in their order.
  void AppendRows(ScanResultRows rows);
  void AppendRows(std::vector<Row> rows);
  // The alignment of a column's texts (left until set).
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  Qt::Alignment ColumnAlignment(int column) const;
  // How a column sorts (Text until set).
  void SetColumnSortKey(int column, SortKey key);
  SortKey ColumnSortKey(int column) const;

  int Count() const override { return static_cast<int>(mOrder.size()); }
  QString CellText(int row, int column) const { return mRows.Text(Stored(row), column); }
  QString CellTag(int row, int column) const { return mRows.Tag(Stored(row), column); }
  const Platform::Json& RowTag(int row) const { return mRows.RowTag(Stored(row)); }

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
  size_t Stored(int row) const { return mOrder[static_cast<size_t>(row)]; }
  // Every row's sort number of a column, from its texts or tags, by stored row, unless
  // made since the last fill or change of the column's key.
  const std::vector<double>& SortNumbers(int column);

  QStringList mHeaders;
  std::vector<Qt::Alignment> mAlignments;
  std::vector<SortKey> mSortKeys;
  std::vector<std::vector<double>> mSortNumbers;  // per column; empty until made
  ScanResultRows mRows;
  std::vector<uint32_t> mOrder;  // the stored row of each row shown
  ScanResultRows mRemoved;        // the rows removed last, until freed
  std::thread mFreeing;          // frees the rows removed before
};

}  // namespace Quorvant
