// The result lists' model sorted by a column: by text or by the numbers the texts show,
// both ways, stably; the selection and the dragged order go with the rows.
#include <QItemSelectionModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include "scan/windows/scan_result_model.h"

namespace {

using Platform::Json;
using Quorvant::ScanResultModel;

// Rows of a name, a number text and an id in the row tag.
struct Given {
  const char* name;
  const char* number;
  int id;
};

std::vector<ScanResultModel::Row> RowsOf(const ScanResultModel& model, const std::vector<Given>& rows) {
  std::vector<ScanResultModel::Row> made;
  for (const Given& g : rows) {
    ScanResultModel::Row row = model.NewRow();
    row.texts = {QString::fromUtf8(g.name), QString::fromUtf8(g.number)};
    row.tag = Json{{"securityid", g.id}};
    made.push_back(std::move(row));
  }
  return made;
}

std::unique_ptr<ScanResultModel> ModelOf(const std::vector<Given>& rows) {
  auto model = std::make_unique<ScanResultModel>(QStringList{"Security", "Bull Up %"});
  model->SetColumnSortKey(1, ScanResultModel::SortKey::Number);
  model->AppendRows(RowsOf(*model, rows));
  return model;
}

std::vector<int> Ids(const ScanResultModel& model) {
  std::vector<int> ids;
  for (int row = 0; row < model.Count(); ++row) ids.push_back(model.RowTag(row)["securityid"].get<int>());
  return ids;
}

const std::vector<Given> kRows = {
    {"beta", "12.5", 1}, {"Alpha", "-3.0", 2}, {"gamma", "0.0", 3}, {"alpha", "12.5", 4},
    {"Delta", "100.0", 5}, {"", "", 6},      {"eta", "-27.0", 7},  {"zeta", "9.9", 8},
};

TEST(ScanResultModelSort, ByNumbersOrTextsBothWaysAndEqualRowsKeepTheirOrder) {
  struct Case {
    const char* name;
    int column;
    Qt::SortOrder order;
    std::vector<int> ids;
  };
  const std::vector<Case> cases = {
      // -27, -3, 0 twice (the empty text reads 0) and 12.5 twice, each pair in the given
      // order, 9.9, 100.
      {"numbers ascending", 1, Qt::AscendingOrder, {7, 2, 3, 6, 8, 1, 4, 5}},
      {"numbers descending", 1, Qt::DescendingOrder, {5, 1, 4, 8, 3, 6, 2, 7}},
      // Letter case ignored: "Alpha" and "alpha" compare equal and keep their order.
      {"texts ascending", 0, Qt::AscendingOrder, {6, 2, 4, 1, 5, 7, 3, 8}},
      {"texts descending", 0, Qt::DescendingOrder, {8, 3, 7, 5, 1, 2, 4, 6}},
      {"no sort column", -1, Qt::AscendingOrder, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a column beyond the last", 2, Qt::AscendingOrder, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = ModelOf(kRows);
    model->sort(c.column, c.order);
    EXPECT_EQ(Ids(*model), c.ids);
  }
}

TEST(ScanResultModelSort, NumbersAreReadFromTheTextsAsShown) {
  struct Case {
    const char* name;
    std::vector<Given> rows;
    std::vector<int> ascending;
  };
  const std::vector<Case> cases = {
      // Equal as shown: "12.3" twice, whatever the report held beyond the first decimal.
      {"equal texts", {{"a", "12.3", 1}, {"b", "12.3", 2}, {"c", "12.2", 3}}, {3, 1, 2}},
      {"a text that is no number reads 0", {{"a", "x", 1}, {"b", "-0.1", 2}, {"c", "0.1", 3}}, {2, 1, 3}},
      {"nine integer digits", {{"a", "123456789.0", 1}, {"b", "99999999.9", 2}}, {2, 1}},
      {"beyond a double reads 0", {{"a", "1.0", 1}, {"b", "1e999", 2}, {"c", "-5.0", 3}}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = ModelOf(c.rows);
    model->sort(1, Qt::AscendingOrder);
    EXPECT_EQ(Ids(*model), c.ascending);
  }
}

TEST(ScanResultModelSort, TheSelectionFollowsItsRowAndDraggedRowsSortAgain) {
  auto model = ModelOf(kRows);
  model->SetReorderable(true);
  QTreeView view;
  view.setModel(model.get());
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.selectionModel()->select(model->index(4, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view.selectionModel()->setCurrentIndex(model->index(4, 1), QItemSelectionModel::NoUpdate);
  model->sort(1, Qt::DescendingOrder);
  // Security 5 (100.0) now leads, still selected and current.
  const QModelIndexList selected = view.selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), 0);
  EXPECT_EQ(view.selectionModel()->currentIndex(), model->index(0, 1));

  // A row dragged to the end carries its sort number with it.
  ASSERT_TRUE(model->moveRows(QModelIndex(), 0, 1, QModelIndex(), model->Count()));
  EXPECT_EQ(Ids(*model), (std::vector<int>{1, 4, 8, 3, 6, 2, 7, 5}));
  model->sort(1, Qt::DescendingOrder);
  EXPECT_EQ(Ids(*model), (std::vector<int>{5, 1, 4, 8, 3, 6, 2, 7}));
}

TEST(ScanResultModelSort, AColumnMadeNumericLaterSortsItsRowsByNumber) {
  ScanResultModel model(QStringList{"Value"});
  std::vector<ScanResultModel::Row> rows;
  for (const char* text : {"10", "9", "100"}) {
    ScanResultModel::Row row = model.NewRow();
    row.texts = {QString::fromLatin1(text)};
    rows.push_back(std::move(row));
  }
  model.AppendRows(std::move(rows));
  model.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(model.CellText(0, 0), "10");  // as texts: "10" < "100" < "9"
  model.SetColumnSortKey(0, ScanResultModel::SortKey::Number);
  model.sort(0, Qt::AscendingOrder);
  EXPECT_EQ((std::vector<QString>{model.CellText(0, 0), model.CellText(1, 0), model.CellText(2, 0)}),
            (std::vector<QString>{"9", "10", "100"}));
}

// A column's keys are made at its first sort: rows that come later, appended or filled
// anew, sort by their own numbers.
TEST(ScanResultModelSort, RowsFilledAfterASortSortByTheirOwnNumbers) {
  auto model = ModelOf({{"a", "5", 1}, {"b", "-1", 2}});
  model->sort(1, Qt::AscendingOrder);
  EXPECT_EQ(Ids(*model), (std::vector<int>{2, 1}));
  model->AppendRows(RowsOf(*model, {{"c", "3", 3}, {"d", "-7", 4}}));
  model->sort(1, Qt::AscendingOrder);
  EXPECT_EQ(Ids(*model), (std::vector<int>{4, 2, 3, 1}));

  model->RemoveAllRows();
  model->AppendRows(RowsOf(*model, {{"e", "20", 5}, {"f", "10", 6}, {"g", "30", 7}}));
  model->sort(1, Qt::DescendingOrder);
  EXPECT_EQ(Ids(*model), (std::vector<int>{7, 5, 6}));
}

}  // namespace

TEST(ScanResultModelSort, TagsSortByTheirFirstLetterTheLaterFirstAndRowsWithoutATagLast) {
  ScanResultModel model(QStringList{"Signal"});
  model.SetColumnSortKey(0, ScanResultModel::SortKey::Tag);
  std::vector<ScanResultModel::Row> rows;
  const std::vector<const char*> tags = {"d", "", "U", "-", "u", "Sell", "buy", "D"};
  for (size_t i = 0; i < tags.size(); ++i) {
    ScanResultModel::Row row = model.NewRow();
    row.tags = {QString::fromLatin1(tags[i])};
    row.tag = Json{{"securityid", int(i) + 1}};
    rows.push_back(std::move(row));
  }
  model.AppendRows(std::move(rows));
  model.sort(0, Qt::AscendingOrder);
  // "U" and "u" alike, "S", "d" and "D" alike, "b", "-", none; equal tags in their order.
  EXPECT_EQ(Ids(model), (std::vector<int>{3, 5, 6, 1, 8, 7, 4, 2}));
  model.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(Ids(model), (std::vector<int>{2, 4, 7, 1, 8, 6, 3, 5}));
}

TEST(ScanResultModelDisplay, LongTextsAreShownCutAndKeptWhole) {
  // A list shows 256 characters and "…" of a longer text; readers of the row get all of it.
  const QString huge(5'000'000, QLatin1Char('T'));
  const QString fits(256, QLatin1Char('F'));
  ScanResultModel model(QStringList{"Security", "Bull Up %"});
  ScanResultModel::Row row = model.NewRow();
  row.texts = {huge, fits};
  model.AppendRows(std::vector<ScanResultModel::Row>{row});
  const QString shown = model.data(model.index(0, 0), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, QString(256, QLatin1Char('T')) + QChar(0x2026));
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), fits);
  EXPECT_EQ(model.CellText(0, 0), huge);
}
