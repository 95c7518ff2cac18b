/*
 * Stores a scan's result rows in a few flat arrays and shows them as a sortable table model.
 * ScanResultRows keeps the characters of its cells in one buffer and its numbers in another, and a
 * cell holds only a start and a size, so text is built when it is read. ScanResultModel never
 * moves stored rows when sorting: mOrder gives the stored row for each shown position, and sort
 * and RotateRows change only that. The sort numbers are cached by stored row and must be dropped
 * whenever rows are added or removed. Removed rows wait in mRemoved until FreeRemovedRows hands
 * them to a thread.
 */
#include "scan/windows/scan_result_model.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/display_text.h"
#include "platform/number_format.h"

namespace Quorvant {
namespace {

// A tag's sort number: its first letter's code, negated so that the ascending order puts
// the later letter first; an empty tag after every other.
double TagSortNumber(const QString& tag) {
  // Only the first letter counts, in either case: "b" gives -98 and "a" gives -97, so "b" comes
  // first in ascending order, and the 1 of an empty tag comes last.
  return tag.isEmpty() ? 1 : -static_cast<double>(tag.front().toLower().unicode());
}

}  // namespace

// Meant to be called from a loop with a rising index. It only hints at memory to load and changes
// nothing; items that are not objects are passed over, because get_ptr gives null for them.
void ReadItemsAhead(const std::vector<Platform::Json>& items, size_t at) {
  using Json = Platform::Json;
  // The object, then its members, then their texts: each read once the block before it
  // has had a few items' time to arrive.
  if (at + 8 < items.size()) {
    if (const auto* object = items[at + 8].get_ptr<const Json::object_t*>()) __builtin_prefetch(object);
  }
  if (at + 4 < items.size()) {
    if (const auto* object = items[at + 4].get_ptr<const Json::object_t*>()) {
      // The members lie side by side in one block, which is walked in steps of 64 bytes. Finding
      // the block reads the object itself, which was asked for four items earlier.
      const char* first = reinterpret_cast<const char*>(object->data());
      const char* last = reinterpret_cast<const char*>(object->data() + object->size());
      for (const char* line = first; line < last; line += 64) __builtin_prefetch(line);
    }
  }
  if (at + 2 < items.size()) {
    if (const auto* object = items[at + 2].get_ptr<const Json::object_t*>()) {
      for (const auto& member : *object) {
        if (const auto* text = member.second.get_ptr<const Json::string_t*>()) __builtin_prefetch(text);
      }
    }
  }
}

// The cells of a row.

size_t ScanResultCells::size() const { return static_cast<size_t>(mRows->Columns()); }

// Each call builds a new string from the stored cell, so a caller that needs a text repeatedly
// does better to keep it.
QString ScanResultCells::operator[](size_t column) const {
  return mTags ? mRows->Tag(mRow, static_cast<int>(column)) : mRows->Text(mRow, static_cast<int>(column));
}

bool operator==(const ScanResultCells& cells, const std::vector<QString>& texts) {
  // The sizes are compared first, because equal walks by the length of texts and would otherwise
  // run past the last cell.
  return cells.size() == texts.size() && std::equal(texts.begin(), texts.end(), cells.begin());
}

// The rows of a fill.

ScanResultRows::ScanResultRows(int columns) : mColumns(std::max(columns, 0)) {}

void ScanResultRows::Reserve(size_t rows) {
  // A row takes two cells per column, one for the text and one for the tag.
  mCells.reserve(mCells.size() + rows * 2 * static_cast<size_t>(mColumns));
  mTags.reserve(mTags.size() + rows);
}

void ScanResultRows::AddRow(Platform::Json tag) {
  mCells.resize(mCells.size() + 2 * static_cast<size_t>(mColumns));
  mTags.push_back(std::move(tag));
}

// A row's texts come first and its tags after them. With 3 columns the third row starts at cell
// 12, and its tag for column 1 is cell 12 + 3 + 1 = 16. Only the last row can be written, and the
// pointer holds only until mCells grows.
ScanResultRows::Cell* ScanResultRows::LastRowCell(int column, bool tag) {
  if (mTags.empty() || column < 0 || column >= mColumns) return nullptr;
  return &mCells[(mTags.size() - 1) * 2 * static_cast<size_t>(mColumns) +
                 static_cast<size_t>(tag ? mColumns + column : column)];
}

// Appends the characters to the shared buffer and points the cell at them. Writing a cell again
// leaves its earlier characters in the buffer, unused. Without a row, or with a column out of
// range, nothing is written.
void ScanResultRows::Write(int column, bool tag, QStringView text) {
  Cell* cell = LastRowCell(column, tag);
  if (!cell) return;
  // Checked before the casts, so that a start or size too large for 32 bits is not cut short, and
  // before any change, so that the cell keeps its content when this throws.
  if (mChars.size() + static_cast<size_t>(text.size()) > kNumber) throw std::length_error("The result list is too long.");
  cell->start = static_cast<uint32_t>(mChars.size());
  cell->size = static_cast<uint32_t>(text.size());
  mChars.insert(mChars.end(), text.utf16(), text.utf16() + text.size());
}

void ScanResultRows::WriteUtf8(int column, bool tag, std::string_view text) {
  // Plain ASCII is widened in place; any other text goes through Qt's reader.
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
  if (!ascii) {
    Write(column, tag, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return;
  }
  Cell* cell = LastRowCell(column, tag);
  if (!cell) return;
  if (mChars.size() + text.size() > kNumber) throw std::length_error("The result list is too long.");
  cell->start = static_cast<uint32_t>(mChars.size());
  cell->size = static_cast<uint32_t>(text.size());
  // An ASCII byte has the same value as its UTF-16 unit, so the byte count stored above is also
  // the count of units.
  mChars.insert(mChars.end(), text.begin(), text.end());
}

void ScanResultRows::SetText(int column, QStringView text) { Write(column, false, text); }
void ScanResultRows::SetTag(int column, QStringView tag) { Write(column, true, tag); }
void ScanResultRows::SetTextUtf8(int column, std::string_view text) { WriteUtf8(column, false, text); }
void ScanResultRows::SetTagUtf8(int column, std::string_view tag) { WriteUtf8(column, true, tag); }

uint32_t ScanResultRows::PatternIndex(const QString& pattern) {
  // Searched from the newest, so a run of cells with one pattern finds it at the first comparison.
  for (size_t i = mPatterns.size(); i-- > 0;) {
    if (mPatterns[i] == pattern) return static_cast<uint32_t>(i);
  }
  mPatterns.push_back(pattern);
  return static_cast<uint32_t>(mPatterns.size() - 1);
}

// Here start is an index into mNumbers and the size kNumber marks the cell as a number. The text
// is made from the value and pattern each time Read is called.
void ScanResultRows::SetTextNumber(int column, double value, const QString& pattern) {
  Cell* cell = LastRowCell(column, false);
  if (!cell) return;
  cell->start = static_cast<uint32_t>(mNumbers.size());
  cell->size = kNumber;
  mNumbers.push_back({value, PatternIndex(pattern)});
}

// A cell out of range reads as an empty string. A negative limit means the whole text, and a
// number is formatted whole whatever the limit.
QString ScanResultRows::Read(size_t row, int column, bool tag, qsizetype limit) const {
  if (row >= size() || column < 0 || column >= mColumns) return QString();
  const Cell& cell = mCells[row * 2 * static_cast<size_t>(mColumns) + static_cast<size_t>(tag ? mColumns + column : column)];
  // Tested before the size is used as a length, since for a number it is only a mark.
  if (cell.size == kNumber) {
    const Number& number = mNumbers[cell.start];
    return Platform::FormatNumber(number.value, mPatterns[number.pattern]);
  }
  if (cell.size == 0) return QString();
  const auto size = static_cast<qsizetype>(cell.size);
  return QString(reinterpret_cast<const QChar*>(mChars.data() + cell.start), limit < 0 ? size : std::min(size, limit));
}

QString ScanResultRows::Text(size_t row, int column) const { return Read(row, column, false); }
QString ScanResultRows::DisplayText(size_t row, int column) const {
  // One character past the display length tells a long text from one that just fits.
  return Platform::CutForDisplay(Read(row, column, false, Platform::kDisplayTextLength + 1));
}
QString ScanResultRows::Tag(size_t row, int column) const { return Read(row, column, true); }

// Takes over the other's rows by one of three ways: the whole object when this one is empty and
// equally wide, cell by cell when the widths differ, else by joining the arrays and shifting the
// indices.
void ScanResultRows::Append(ScanResultRows&& other) {
  if (other.empty()) return;
  if (empty() && other.mColumns == mColumns) {
    *this = std::move(other);
    return;
  }
  if (other.mColumns != mColumns) {
    // Another width: cell by cell, each number written out.
    Reserve(other.size());
    // Columns beyond the narrower width are dropped, and those that only this side has are left
    // unwritten.
    const int shared = std::min(mColumns, other.mColumns);
    for (size_t row = 0; row < other.size(); ++row) {
      AddRow(std::move(other.mTags[row]));
      for (int column = 0; column < shared; ++column) {
        SetText(column, other.Text(row, column));
        SetTag(column, other.Tag(row, column));
      }
    }
    other.Clear();
    return;
  }
  // Checked before anything is joined, so on this path both sides are unchanged when it throws.
  if (mChars.size() + other.mChars.size() >= kNumber || mNumbers.size() + other.mNumbers.size() >= kNumber)
    throw std::length_error("The result list is too long.");
  std::vector<uint32_t> patterns;
  patterns.reserve(other.mPatterns.size());
  // Translates the other's pattern indices into this object's: if its pattern 0 is already number
  // 2 here, patterns[0] is 2, and its numbers are stored again with 2.
  for (const QString& pattern : other.mPatterns) patterns.push_back(PatternIndex(pattern));
  // Both bases are taken before the arrays grow. With 100 characters here, a cell that started at
  // 5 in the other starts at 105 after the join.
  const auto charsBase = static_cast<uint32_t>(mChars.size());
  const auto numbersBase = static_cast<uint32_t>(mNumbers.size());
  mChars.insert(mChars.end(), other.mChars.begin(), other.mChars.end());
  for (const Number& number : other.mNumbers) mNumbers.push_back({number.value, patterns[number.pattern]});
  // Grown at least twofold, so that many appends copy each cell a few times only.
  const size_t cells = mCells.size() + other.mCells.size();
  if (cells > mCells.capacity()) mCells.reserve(std::max(cells, 2 * mCells.capacity()));
  for (const Cell& cell : other.mCells) {
    if (cell.size == kNumber) {
      // A number's start counts in mNumbers, not in mChars, so it is shifted by the other base.
      mCells.push_back({numbersBase + cell.start, kNumber});
    } else {
      mCells.push_back({cell.size == 0 ? 0 : charsBase + cell.start, cell.size});
    }
  }
  mTags.insert(mTags.end(), std::make_move_iterator(other.mTags.begin()), std::make_move_iterator(other.mTags.end()));
  other.Clear();
}

void ScanResultRows::Clear() {
  // The tags are released one by one, so that ReadItemsAhead can load the coming ones meanwhile.
  // The assignment after the loop drops the arrays and keeps the column count.
  for (size_t row = 0; row < mTags.size(); ++row) {
    ReadItemsAhead(mTags, row);
    mTags[row] = Platform::Json();
  }
  *this = ScanResultRows(mColumns);
}

// The model.

ScanResultModel::ScanResultModel(QStringList headers, QObject* parent)
    : ReorderableListModel(parent),
      mHeaders(std::move(headers)),
      mAlignments(static_cast<size_t>(mHeaders.size()), Qt::AlignLeft),
      mSortKeys(static_cast<size_t>(mHeaders.size()), SortKey::Text),
      mSortNumbers(static_cast<size_t>(mHeaders.size())),
      mRows(static_cast<int>(mHeaders.size())) {}

ScanResultModel::~ScanResultModel() {
  // Destroying a std::thread that is still joinable ends the program, so the destructor waits for
  // the freeing to finish.
  if (mFreeing.joinable()) mFreeing.join();
}

ScanResultModel::Row ScanResultModel::NewRow() const {
  Row row;
  row.texts.resize(static_cast<size_t>(ColumnCount()));
  row.tags.resize(static_cast<size_t>(ColumnCount()));
  return row;
}

void ScanResultModel::RemoveAllRows() {
  if (mOrder.empty()) return;
  // Removing, not resetting: a reset would give the header its default widths again.
  beginRemoveRows(QModelIndex(), 0, Count() - 1);
  // The rows are only moved aside here, so that their slow release does not happen between the
  // begin and end of the removal.
  ScanResultRows removed = std::exchange(mRows, ScanResultRows(ColumnCount()));
  mOrder = {};
  for (auto& numbers : mSortNumbers) numbers = {};
  endRemoveRows();
  if (mFreeing.joinable()) mFreeing.join();
  // Rows of an earlier removal that were not handed to FreeRemovedRows are released here, on the
  // calling thread.
  mRemoved.Clear();
  mRemoved = std::move(removed);
}

void ScanResultModel::FreeRemovedRows() {
  // Assigning to a joinable std::thread ends the program, so a freeing still under way is waited
  // for first.
  if (mFreeing.joinable()) mFreeing.join();
  if (mRemoved.empty()) return;
  try {
    // The exchange leaves mRemoved empty and gives the rows to the thread's function alone, so the
    // model shares nothing with the thread.
    mFreeing = std::thread([rows = std::exchange(mRemoved, ScanResultRows())]() mutable { rows.Clear(); });
  } catch (const std::system_error&) {
    // No thread to be had: the rows were freed here.
  }
}

void ScanResultModel::AppendRows(ScanResultRows rows) {
  if (rows.empty()) return;
  for (auto& numbers : mSortNumbers) numbers = {};
  // Taken before Append, as the stored row of the first new one.
  const auto first = static_cast<uint32_t>(mRows.size());
  const size_t added = rows.size();
  beginInsertRows(QModelIndex(), Count(), Count() + static_cast<int>(added) - 1);
  mRows.Append(std::move(rows));
  mOrder.resize(mOrder.size() + added);
  // New rows are shown at the end, whatever the present sorting: with an order of 2, 0, 1, two
  // more rows make it 2, 0, 1, 3, 4.
  std::iota(mOrder.end() - static_cast<std::ptrdiff_t>(added), mOrder.end(), first);
  endInsertRows();
}

// Rows may have fewer or more entries than the model has columns: missing ones are left unwritten
// and the surplus is ignored.
void ScanResultModel::AppendRows(std::vector<Row> rows) {
  ScanResultRows written(ColumnCount());
  written.Reserve(rows.size());
  for (Row& row : rows) {
    written.AddRow(std::move(row.tag));
    for (int column = 0; column < ColumnCount(); ++column) {
      const auto c = static_cast<size_t>(column);
      if (c < row.texts.size()) written.SetText(column, row.texts[c]);
      if (c < row.tags.size()) written.SetTag(column, row.tags[c]);
    }
  }
  AppendRows(std::move(written));
}

void ScanResultModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= ColumnCount()) return;
  mAlignments[static_cast<size_t>(column)] = alignment;
  // An empty list has no valid first and last index to report.
  if (!mOrder.empty()) emit dataChanged(index(0, column), index(Count() - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment ScanResultModel::ColumnAlignment(int column) const {
  return column >= 0 && column < ColumnCount() ? mAlignments[static_cast<size_t>(column)] : Qt::AlignLeft;
}

void ScanResultModel::SetColumnSortKey(int column, SortKey key) {
  if (column < 0 || column >= ColumnCount()) return;
  mSortKeys[static_cast<size_t>(column)] = key;
  // The cached numbers were made by the old key. The rows shown stay as they are until the next
  // sort.
  mSortNumbers[static_cast<size_t>(column)] = {};
}

ScanResultModel::SortKey ScanResultModel::ColumnSortKey(int column) const {
  return column >= 0 && column < ColumnCount() ? mSortKeys[static_cast<size_t>(column)] : SortKey::Text;
}

// Numbers are kept by stored row, so a sort or a rotation leaves them valid. Only the count tells
// whether they are current, which is why AppendRows, RemoveAllRows and SetColumnSortKey empty
// them. The column is not checked here; sort has done so.
const std::vector<double>& ScanResultModel::SortNumbers(int column) {
  const auto c = static_cast<size_t>(column);
  std::vector<double>& numbers = mSortNumbers[c];
  if (numbers.size() == mRows.size()) return numbers;
  numbers.resize(mRows.size());
  for (size_t row = 0; row < mRows.size(); ++row) {
    // A number is parsed back from its formatted text, so rows sort by what the text says: two
    // values that the pattern rounds alike count as equal.
    numbers[row] = mSortKeys[c] == SortKey::Number ? Platform::ParseNumber(mRows.Text(row, column))
                   : mSortKeys[c] == SortKey::Tag  ? TagSortNumber(mRows.Tag(row, column))
                                                   : 0;
  }
  return numbers;
}

// A valid parent is a cell, and the cells of a flat table have no children.
int ScanResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int ScanResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount(); }

QVariant ScanResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() >= ColumnCount()) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return mRows.DisplayText(Stored(index.row()), index.column());
    case CellTagRole: return CellTag(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(ColumnAlignment(index.column()) | Qt::AlignVCenter);
    default: return QVariant();
  }
}

QVariant ScanResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount()) return QVariant();
  // A column's first click sorts it ascending, whatever the style's arrow.
  if (role == Qt::InitialSortOrderRole) return static_cast<int>(Qt::AscendingOrder);
  return role == Qt::DisplayRole ? QVariant(mHeaders[section]) : QVariant();
}

// Works out the new order first and only then tells the views. Both directions use a stable sort,
// and a descending one swaps the arguments instead of reversing the result, so rows with equal
// keys keep their present order either way.
void ScanResultModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= ColumnCount() || Count() < 2) return;
  const auto c = static_cast<size_t>(column);
  // The rows shown, by position, and the stored row of each: the sort orders positions.
  std::vector<int> sorted(static_cast<size_t>(Count()));
  std::iota(sorted.begin(), sorted.end(), 0);
  const bool ascending = order == Qt::AscendingOrder;
  if (mSortKeys[c] != SortKey::Text) {
    // The sort numbers are finite: ParseNumber reads no NaN and an overflow as 0.
    const std::vector<double>& numbers = SortNumbers(column);
    const auto less = [&](int a, int b) { return numbers[Stored(a)] < numbers[Stored(b)]; };
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
  } else {
    std::vector<QString> texts(sorted.size());
    // Read once per row, since each read builds a string and the sort compares a row many times.
    for (size_t row = 0; row < texts.size(); ++row) texts[row] = CellText(static_cast<int>(row), column);
    const auto less = [&](int a, int b) {
      return QString::compare(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)], Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return ascending ? less(a, b) : less(b, a); });
  }

  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRow(sorted.size());
  // The inverse of sorted: for 2, 0, 1 the row at position 2 moves to 0, 0 to 1 and 1 to 2.
  // Persistent indexes, such as a view's selection, are moved by it so that they stay on their
  // rows.
  for (size_t i = 0; i < sorted.size(); ++i) newRow[static_cast<size_t>(sorted[i])] = static_cast<int>(i);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before)
    after.push_back(this->index(newRow[static_cast<size_t>(index.row())], index.column()));
  changePersistentIndexList(before, after);
  std::vector<uint32_t> stored(sorted.size());
  // Built apart from mOrder, which is still being read: an order of 5, 3, 4 sorted as 2, 0, 1
  // becomes 4, 5, 3.
  for (size_t i = 0; i < sorted.size(); ++i) stored[i] = mOrder[static_cast<size_t>(sorted[i])];
  mOrder = std::move(stored);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Brings the row at middle to first and keeps the order within both parts: 0, 1, 4 turns A B C D
// into B C D A. It needs first <= middle <= last <= Count(), checks none of it and emits no signal
// itself.
void ScanResultModel::RotateRows(int first, int middle, int last) {
  std::rotate(mOrder.begin() + first, mOrder.begin() + middle, mOrder.begin() + last);
}

}  // namespace Quorvant
