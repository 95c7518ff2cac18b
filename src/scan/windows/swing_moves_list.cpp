/*
 * Turns the items of a swing report into rows of two texts and four one-decimal numbers. A report
 * in memory and one read item by item go through the same fill class, whose AddRow decides whether
 * an item makes a row. Headers, shares, number columns and keys follow one column order, so a
 * change to one must be carried through the others.
 */
#include "scan/windows/swing_moves_list.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

// kKeys runs one past this: index 6 serves the row's tag and is not among the keys ReportValues is
// asked for.
constexpr int kColumns = 6;
// The keys the list reads, in column order, then the one its rows' tags keep.
constexpr const char* kKeys[kColumns + 1] = {"title",  "symbol",   "bullup",    "bulldown",
                                             "bearup", "beardown", "securityid"};
const QString kOneDecimal = QStringLiteral("-#######0.0");

}  // namespace

QStringList SwingListHeaders() {
  return {QStringLiteral("Security"),    QStringLiteral("Symbol"),    QStringLiteral("Bull Up %"),
          QStringLiteral("Bull Down %"), QStringLiteral("Bear Up %"), QStringLiteral("Bear Down %")};
}

std::vector<int> SwingListShares() { return {18, 10, 18, 18, 18, 18}; }

std::vector<int> SwingNumberColumns() { return {2, 3, 4, 5}; }

namespace {

class SwingListFill : public ReportFill {
 public:
  SwingListFill() : ReportFill({}, {std::begin(kKeys), std::end(kKeys)}, kColumns) {}

 protected:
  std::unique_ptr<ReportFill> Another() const override { return std::make_unique<SwingListFill>(); }
  bool AddRow(size_t, const Json& item, ScanResultRows& rows) override {
    const Json* values[kColumns];
    // Checked before rows.AddRow, so a refused item leaves no partly filled row.
    if (!ReportValues(item, kKeys, kColumns, values)) return false;
    rows.AddRow(ReportTag(item, {kKeys[kColumns]}));
    SetReportCellText(rows, 0, *values[0]);
    SetReportCellText(rows, 1, *values[1]);
    for (int column = 2; column < kColumns; ++column) SetReportCellNumber(rows, column, *values[column], kOneDecimal);
    return true;
  }
};

}  // namespace

std::unique_ptr<ReportFill> NewSwingListFill() { return std::make_unique<SwingListFill>(); }

ReportRows SwingListRows(const Json& report) { return SwingListFill().RowsOf(report); }

}  // namespace Quorvant
