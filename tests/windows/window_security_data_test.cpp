#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <cerrno>
#include <optional>

#include "platform/ui.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"
#include "windows/price_table_model.h"
#include "windows/security_data_csv.h"
#include "windows/window_security_data.h"

using namespace Quorvant;

namespace {

struct Bar {
  uint32_t date;
  double open, high, low, close, volume;
};

SecurityPtr MakeSecurity(const std::vector<Bar>& bars, const QString& title = "Kirmar Foods",
                         const QString& symbol = "KMF") {
  auto s = std::make_shared<Security>();
  s->Title = title;
  s->Symbol = symbol;
  for (const Bar& b : bars) s->AddDayRecord(b.date, b.open, b.high, b.low, b.close, b.volume);
  return s;
}

QString Cell(WindowSecurityData& w, int row, int column) {
  return w.PriceTable()->index(row, column).data().toString();
}

int SelectedRow(WindowSecurityData& w) {
  const QModelIndexList rows = w.lstData()->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

class SecurityDataTest : public ::testing::Test {
 protected:
  ~SecurityDataTest() override { delete window; }
  WindowSecurityData* window = WindowSecurityData::Get();
  TestSupport::ScopedScriptedUi ui;
};

}  // namespace

TEST_F(SecurityDataTest, OneWindowWithItsFormAndFreshTitle) {
  EXPECT_EQ(WindowSecurityData::Get(), window);
  EXPECT_EQ(window->windowTitle(), "Security Data");
  EXPECT_EQ(window->size(), QSize(490, 476));
  EXPECT_EQ(window->cmdExportCSV()->text(), "Export CSV");
  EXPECT_FALSE(window->cmdExportCSV()->autoDefault());
  EXPECT_EQ(window->PriceTable()->rowCount(), 0);
  QStringList headings;
  for (int c = 0; c < 6; ++c) headings << window->PriceTable()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
  EXPECT_EQ(headings, QStringList({"Date", "Open", "High", "Low", "Close", "Volume"}));
  window->show();
  window->resize(800, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->cmdExportCSV()->geometry(), QRect(0, 0, 100, 27));
  EXPECT_EQ(window->lstData()->geometry(), QRect(0, 27, 800, 573));
}

TEST_F(SecurityDataTest, SixColumnsShareTheWidthBesideTheScrollBar) {
  std::vector<Bar> many;
  for (uint32_t day = 0; day < 300; ++day) many.push_back({20200101 + day, 12345678, 12345678, 1, 2, 5000000000.0});
  const struct {
    const char* name;
    size_t bars;
    QSize size;
  } cases[] = {{"design size, rows beyond the list", 300, {490, 476}},
               {"design size, every row shown", 3, {490, 476}},
               {"wider, rows beyond the list", 300, {800, 600}},
               {"narrower", 300, {300, 300}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->SetSecurity(MakeSecurity(std::vector<Bar>(many.begin(), many.begin() + static_cast<long>(c.bars))));
    window->show();
    window->resize(c.size);
    QCoreApplication::processEvents();
    QTreeView* list = window->lstData();
    EXPECT_EQ(list->verticalScrollBar()->isVisible(), c.bars == 300);
    const int width = list->viewport()->width();
    const int each = width / 6;
    for (int column = 0; column < 5; ++column) EXPECT_EQ(list->header()->sectionSize(column), each) << column;
    EXPECT_EQ(list->header()->sectionSize(5), width - 5 * each);
    // The volume cell ends at the viewport's right edge, left of the scroll bar.
    const QModelIndex volume = window->PriceTable()->index(0, 5);
    EXPECT_EQ(list->visualRect(volume).right(), width - 1);
  }
  // Once the user has resized a column, the widths stay as they are.
  window->lstData()->header()->resizeSection(0, 150);
  window->resize(600, 500);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->lstData()->header()->sectionSize(0), 150);
}

TEST_F(SecurityDataTest, TableListsEveryBarWithTheNewestSelected) {
  window->SetSecurity(MakeSecurity({{20240103, 12, 12.5, 0.5, 10.256, 0},
                                    {20240104, 1234.5, 1300, 1200, 1250, 5000000000.0},
                                    {20240105, 12.5, 12.75, 12.3, 12.6, 980}}));
  EXPECT_EQ(window->windowTitle(), "Security Data - Kirmar Foods (KMF)");
  ASSERT_EQ(window->PriceTable()->rowCount(), 3);
  EXPECT_EQ(SelectedRow(*window), 2);
  struct Case {
    int row, column;
    const char* text;
  } cases[] = {{0, 0, "2024-01-03"}, {0, 1, "12.00"},      {0, 3, "0.50"},      {0, 4, "10.26"},
               {0, 5, "0"},          {1, 1, "1234.50"},    {1, 5, "5000000000"}, {2, 0, "2024-01-05"},
               {2, 2, "12.75"},      {2, 5, "980"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Cell(*window, c.row, c.column), c.text);
  }
  EXPECT_EQ(window->PriceTable()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft,
            Qt::AlignLeft);
  EXPECT_EQ(window->PriceTable()->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
            Qt::AlignRight);
  EXPECT_FALSE(window->lstData()->isSortingEnabled());
  // A shorter security replaces every row.
  window->SetSecurity(MakeSecurity({{20240105, 1, 1, 1, 1, 1}}));
  EXPECT_EQ(window->PriceTable()->rowCount(), 1);
  EXPECT_EQ(SelectedRow(*window), 0);
}

TEST_F(SecurityDataTest, SecurityWithoutBarsOrNames) {
  window->SetSecurity(MakeSecurity({}, "", ""));
  EXPECT_EQ(window->windowTitle(), "Security Data -  ()");
  EXPECT_EQ(window->PriceTable()->rowCount(), 0);
  EXPECT_EQ(SelectedRow(*window), -1);
}

TEST_F(SecurityDataTest, ExportWritesEveryBarAndReplacesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.csv");
  window->SetSecurity(MakeSecurity({{20240104, 0.5, 12, 10.256, 11, 1000000},
                                    {20240105, 12.5, 12.75, 12.3, 12.6, 980}}));
  window->lstData()->selectionModel()->clearSelection();
  ui->saveAnswers = {path, path};
  window->cmdExportCSV()->click();
  ASSERT_EQ(ui->saves.size(), 1u);
  EXPECT_EQ(ui->saves[0].filter, "Comma-Separated  Values (*.csv)");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Date,Open,High,Low,Close,Volume\n"
                                       "20240104,0.50,12.00,10.26,11.00,1000000\n"
                                       "20240105,12.50,12.75,12.30,12.60,980\n"));
  file.close();
  window->SetSecurity(MakeSecurity({}));
  window->cmdExportCSV()->click();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Date,Open,High,Low,Close,Volume\n")) << "replaced, header only";
}

TEST_F(SecurityDataTest, ANameTypedWithoutExtensionGetsCsv) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("my.data"));
  const struct {
    const char* typed;
    const char* written;
  } cases[] = {{"prices", "prices.csv"},
               {"prices.csv", "prices.csv"},
               {"prices.txt", "prices.txt"},
               {"my.data/prices", "my.data/prices.csv"}};
  window->SetSecurity(MakeSecurity({{20240105, 12.5, 12.75, 12.3, 12.6, 980}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui->saveAnswers = {dir.filePath(c.typed)};
    window->cmdExportCSV()->click();
    EXPECT_EQ(ui->saves.back().defaultSuffix, "csv");
    EXPECT_TRUE(QFile::exists(dir.filePath(c.written)));
    if (QString(c.typed) != c.written) {
      EXPECT_FALSE(QFileInfo(dir.filePath(c.typed)).isFile());
    }
    QFile::remove(dir.filePath(c.written));
  }
}

TEST_F(SecurityDataTest, CancelledExportTouchesNoFile) {
  QTemporaryDir dir;
  window->SetSecurity(MakeSecurity({{20240105, 1, 1, 1, 1, 1}}));
  window->cmdExportCSV()->click();  // the scripted dialog answers with no file
  EXPECT_EQ(ui->saves.size(), 1u);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SecurityDataCSV, UnwritableFileIsAnError) {
  const SecurityPtr s = MakeSecurity({{20240105, 1, 1, 1, 1, 1}});
  EXPECT_THROW(WriteSecurityDataCSV(*s, "/nonexistent-folder/out.csv"), std::runtime_error);
}

// The export is on the disk, its bytes and then its name, before it ends without error; a
// sync that fails is an error, and the file written so far stays where it is.
TEST(SecurityDataCSV, TheFileAndItsFolderAreSyncedBeforeTheExportEnds) {
  using Step = Quorvant::WholeFile::SaveStep;
  struct Case {
    const char* name;
    std::optional<Step> failing;
    QStringList steps;
  } cases[] = {
      {"synced", std::nullopt, {"data synced out.csv", "folder synced .", "ended"}},
      {"the file's sync failed", Step::DataSynced, {"data synced out.csv", "ended"}},
      {"the folder's sync failed", Step::FolderSynced, {"data synced out.csv", "folder synced .", "ended"}},
  };
  const SecurityPtr s = MakeSecurity({{20240105, 1, 1, 1, 1, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TestSupport::SaveTrace trace(dir.path());
    if (c.failing) trace.Fail(*c.failing, *c.failing == Step::DataSynced ? dir.filePath("out.csv") : dir.path(), EIO);
    if (c.failing) {
      EXPECT_THROW(WriteSecurityDataCSV(*s, dir.filePath("out.csv")), std::runtime_error);
    } else {
      WriteSecurityDataCSV(*s, dir.filePath("out.csv"));
    }
    trace.Mark("ended");
    EXPECT_EQ(trace.Steps().join(", ").toStdString(), c.steps.join(", ").toStdString());
    QFile file(dir.filePath("out.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the file stays";
    EXPECT_EQ(file.readAll(), "Date,Open,High,Low,Close,Volume\n20240105,1.00,1.00,1.00,1.00,1\n");
  }
}
