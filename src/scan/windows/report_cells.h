#pragma once
// The texts of a report's values in the cells of a scanner's result list, and the rows
// a report's items make.

#include <QString>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "scan/windows/scan_result_model.h"
#include "store/json_read.h"

namespace Quorvant {

// A value as its cell shows it: a text as it stands, an integer in decimal, anything else
// as its JSON text (a number in its shortest form).
QString ReportCellText(const Platform::Json& value);

// A value's cell text (ReportCellText) or tag written into the last row of the rows,
// without a string of its own for a text or an integer.
void SetReportCellText(ScanResultRows& rows, int column, const Platform::Json& value);
void SetReportCellTag(ScanResultRows& rows, int column, const Platform::Json& value);

// A number written by a digit pattern ("-######0.0", Platform::FormatNumber), the same in
// every locale; the value read as Platform::ToDouble reads it, 0 when it does not convert.
QString ReportCellNumber(const Platform::Json& value, const QString& pattern);
// The same number kept in the last row of the rows and written out when read.
void SetReportCellNumber(ScanResultRows& rows, int column, const Platform::Json& value, const QString& pattern);

// The rows of a report's items, and how many items made none (no objects, or lacking a
// value that the list shows).
struct ReportRows {
  ScanResultRows rows;
  int leftOut = 0;
};

// A value of an item as a list reads it: nullptr for a missing one and for an array or an
// object (no cell shows one; a saved report's reader keeps none, JsonRead::ParseJsonKeeping).
const Platform::Json* ReportValue(const Platform::Json& item, const char* key);
// The values of count keys of an item, each as ReportValue reads it; false when the item is
// no object or lacks one.
bool ReportValues(const Platform::Json& item, const char* const* keys, int count, const Platform::Json** values);
// A row's tag: the members of the item of those keys, as far as ReportValue reads them.
Platform::Json ReportTag(const Platform::Json& item, std::initializer_list<const char*> keys);

// The rows of a scanner's result lists, made item by item from a report held in memory
// (Fill) or as a saved report is read (ReadSaved, which keeps of each item only the
// members a row reads, so that no generic tree of the report is ever held). A long list
// is made in parts on several threads, its rows joined in order. Each list's items lie
// in the report as the layout says: the report is an array of the one list's items, or an
// object whose members named in lists each hold one list's. An item that makes no row is
// counted in its list's leftOut, and so is a list's member that is no array; a
// report of any other shape holds no rows and counts as one item left out, unless it is
// null or (for a report of one array) an empty object, as an empty or blank file reads.
class ReportFill {
 public:
  // lists: the top object's members holding the lists' items, none for a report that is
  // an array; members: those of an item that a row reads.
  ReportFill(std::vector<std::string> lists, std::vector<std::string> members, int columns);
  virtual ~ReportFill();
  ReportFill(const ReportFill&) = delete;
  ReportFill& operator=(const ReportFill&) = delete;

  const JsonRead::KeptElements& Layout() const { return mLayout; }
  size_t Lists() const { return mRows.size(); }

  // The rows of a report in memory, which is only read.
  void Fill(const Platform::Json& report);
  // The rows of a saved report, its file read (ReadScanReport); the problem text naming
  // the file when it cannot be read or is no JSON, and then no rows.
  QString ReadSaved(const QString& path);

  // The items not shown: those of every list and the report's own.
  int LeftOut() const;
  // A list's rows and the items of it that made none.
  ReportRows TakeList(size_t list);
  // The rows of a fill of one list, and every item left out (the report's own included).
  ReportRows TakeRows();
  // Fill, then TakeRows.
  ReportRows RowsOf(const Platform::Json& report);

 protected:
  // Writes the row of an item of a list into rows and gives true, or gives false when the
  // item makes none. A row's tag holds only the members that are read after the fill (for
  // its paint, the selection and the row menu).
  virtual bool AddRow(size_t list, const Platform::Json& item, ScanResultRows& rows) = 0;
  // A new fill of the same kind, for a part of a long report read on a thread of its own.
  virtual std::unique_ptr<ReportFill> Another() const = 0;

 private:
  // An item of a list, or (a discarded value) the list's array opening: what was made
  // of the list before goes.
  void Take(size_t list, const Platform::Json& item);
  // The report's shape, its arrays of items read: a list whose array turned out no array
  // goes, and a report of another shape holds none.
  void Finish(const Platform::Json& report);
  void ClearList(size_t list);
  // The items [from, to) of a list in memory, after those taken before.
  void FillItems(size_t list, const Platform::Json::array_t& items, size_t from, size_t to);
  // The rows of the fills of the first count later parts of the report after these, in
  // their order, and their items left out; each part goes once joined.
  void JoinParts(std::vector<std::unique_ptr<ReportFill>>& parts, size_t count);

  JsonRead::KeptElements mLayout;
  int mColumns;
  std::vector<ReportRows> mRows;  // by list
  int mReportLeftOut = 0;         // the report's own shape
};

}  // namespace Quorvant
