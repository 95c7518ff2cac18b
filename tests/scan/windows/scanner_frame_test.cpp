// What the scanner frame does for every scanner window: one run at a time across the
// windows (and only a window's own close stops its run), the reopening of saved reports
// that cannot be read or hold bad items, and a result row's security id checked before
// it reaches the chart.
#include <QTimer>

#include <memory>
#include <utility>

#include "kit/single_window.h"
#include "scanner_window_fixture.h"

namespace ScannerTest {
namespace {

// A second scanner on the frame: its run hands the listed securities back as its report.
class TestScanner : public ScannerFrame {
 public:
  explicit TestScanner(QWidget* parent)
      : ScannerFrame(parent, {QStringLiteral("Test Scanner"), QSize(640, 450), QSize(640, 450), "tschecks",
                              &Quorvant::AppContext::SLHistoryFolder, {QStringLiteral(".tsr"), QStringLiteral(", ")}}) {
    AddPages("pagAnalyst");
    AddAnalyseButton(QRect(326, 20, 120, 29), Quorvant::Anchors::Left | Quorvant::Anchors::Top);
    AddBackButton(QRect(20, 401, 120, 29), Quorvant::Anchors::Left | Quorvant::Anchors::Bottom);
    AddProgress(QRect(20, 180, 600, 20), Quorvant::Anchors::Left | Quorvant::Anchors::Bottom);
    AddDataGroups(QRect(20, 20, 294, 148), Quorvant::Anchors::Left | Quorvant::Anchors::Top);
    AddHistoryList(QRect(20, 236, 465, 194), Quorvant::Anchors::Left | Quorvant::Anchors::Bottom);
    AddHistoryLabel(QRect(20, 212, 237, 20), Quorvant::Anchors::Left | Quorvant::Anchors::Bottom);
    AddViewButton(QRect(497, 236, 123, 29), Quorvant::Anchors::Right | Quorvant::Anchors::Bottom);
    SetSetUpControls({cmdAnalyse(), lstDataGroups(), lblHistory(), lstHistory(), cmdView()});
    Event_Open();
  }
  static TestScanner* Get(QWidget* parent) {
    return Quorvant::SingleWindow<TestScanner>([parent] { return new TestScanner(parent); });
  }
  void cmdAnalyse_Action(QPushButton*) override { Run(nullptr); }
  void Show(const Json& report) { Run(&report); }
  int shown = -1;

 protected:
  Quorvant::ScanResult Analyse(Json securities, Quorvant::ScanHost& host) override {
    Quorvant::ScanResult result;
    host.StartProgress(2);
    for (int i = 0; i < 2 && host.Analyzing(); ++i) {
      host.ProcessEvents();
      host.AdvanceProgress();
    }
    result.report = std::move(securities);
    return result;
  }
  void ClearResults() override { shown = 0; }
  // One list, a row for each element of the report.
  class CountFill : public Quorvant::ReportFill {
   public:
    CountFill() : ReportFill({}, {}, 0) {}

   protected:
    std::unique_ptr<Quorvant::ReportFill> Another() const override { return std::make_unique<CountFill>(); }
    bool AddRow(size_t, const Json&, Quorvant::ScanResultRows& rows) override {
      rows.AddRow();
      return true;
    }
  };
  std::unique_ptr<Quorvant::ReportFill> NewReportFill() const override { return std::make_unique<CountFill>(); }
  void ShowRows(Quorvant::ReportFill& fill) override { shown = static_cast<int>(fill.TakeList(0).rows.size()); }
};

using FrameTest = ScannerWindowTest;

// A saved run of the test scanner.
void SaveTestRun() {
  Quorvant::SaveScanReport(App::Get().SLHistoryFolder(), QDateTime(QDate(2024, 3, 1), QTime(8, 0)),
                           Json::array({1, 2}), {"EXA"}, {".tsr", ", "});
}

TEST_F(FrameTest, WhileOneWindowRunsTheOthersCannotStartOrReopenAndTheirCloseStopsNothing) {
  SaveTestRun();
  WindowVoderovIzavar* scanner = OpenScanner();
  OpenFilters(scanner);
  Tick(scanner, {"Northern Exchange"});
  // A test scanner showing its report before the run: it is sent back during it.
  TestScanner* early = TestScanner::Get(window);
  early->show();
  early->Show(Json::array({1}));
  ASSERT_EQ(early->Pages()->currentIndex(), 1);

  bool checked = false;
  bool opened = false;
  OnProgress(scanner, [&](int value) {
    if (value != 3 || checked) return;
    checked = true;
    // Sent back meanwhile: Analyse and View are blocked, the history can still be chosen.
    early->cmdBack()->click();
    Select(early->lstHistory(), 0);
    EXPECT_FALSE(early->cmdAnalyse()->isEnabled());
    EXPECT_FALSE(early->cmdView()->isEnabled());
    EXPECT_TRUE(early->lstHistory()->isEnabled());
    DoubleClick(early->lstHistory(), 0);
    early->cmdView_Action(early->cmdView());
    early->cmdAnalyse_Action(early->cmdAnalyse());
    EXPECT_EQ(early->Pages()->currentIndex(), 0);
    EXPECT_EQ(early->windowTitle(), "Test Scanner");
    EXPECT_EQ(HistoryFiles(App::Get().SLHistoryFolder()).size(), 2u);
    // Closed, it does not stop the run.
    early->close();
    EXPECT_TRUE(App::Get().Analyzing());
    EXPECT_EQ(ScannerFrame::RunningWindow(), scanner);
  });
  OnProgress(scanner, [&](int value) {
    if (value != 5 || opened) return;
    opened = true;
    // Opened meanwhile: blocked as well; closed, it stops nothing either.
    TestScanner* during = TestScanner::Get(window);
    during->show();
    Select(during->lstHistory(), 0);
    EXPECT_FALSE(during->cmdAnalyse()->isEnabled());
    EXPECT_FALSE(during->cmdView()->isEnabled());
    during->close();
    EXPECT_TRUE(App::Get().Analyzing());
  });
  QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE(checked);
  EXPECT_TRUE(opened);
  // The run went to the end of its twenty securities.
  EXPECT_EQ(scanner->Results()->Count(), 20);
  EXPECT_EQ(scanner->progAnalysis()->value(), 20);
  EXPECT_FALSE(App::Get().Analyzing());

  // After the run each window has its own state again: View only with a row selected.
  TestScanner* after = TestScanner::Get(window);
  after->show();
  EXPECT_TRUE(after->cmdAnalyse()->isEnabled());
  EXPECT_FALSE(after->cmdView()->isEnabled());
  Select(after->lstHistory(), 0);
  EXPECT_TRUE(after->cmdView()->isEnabled());
  // Its run blocks the Voderov Izavar window, sent back meanwhile, the same way.
  QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
  EXPECT_TRUE(scanner->cmdAnalyse()->isEnabled());
}

TEST_F(FrameTest, AnotherWindowsRunBlocksAWindowOpenedOnItsSetUpPage) {
  SaveTestRun();
  WindowVoderovIzavar* scanner = OpenScanner();
  TestScanner* other = TestScanner::Get(window);
  other->show();
  bool seen = false;
  QObject::connect(other->progAnalysis(), &QProgressBar::valueChanged, other, [&](int) {
    if (seen) return;
    seen = true;
    EXPECT_FALSE(scanner->cmdAnalyse()->isEnabled());
    Select(scanner->lstHistory(), 0);
    EXPECT_FALSE(scanner->cmdView()->isEnabled());
    // The Voderov Izavar window's close does not stop another window's run.
    scanner->close();
    EXPECT_TRUE(App::Get().Analyzing());
  });
  QTest::mouseClick(other->cmdAnalyse(), Qt::LeftButton);
  EXPECT_TRUE(seen);
  EXPECT_EQ(other->Pages()->currentIndex(), 1);
  EXPECT_FALSE(App::Get().Analyzing());
}

TEST_F(FrameTest, AReportThatCannotBeReadIsNamedAndTheWindowStaysOnItsSetUpPage) {
  struct Case {
    const char* name;
    QByteArray text;
    bool remove;
  };
  const std::vector<Case> cases = {{"no JSON", "[{\"title\":", false},
                                   {"nested past the limit", QByteArray(200, '[') + QByteArray(200, ']'), false},
                                   {"deleted after the listing", "[]", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (*ui).messages.clear();
    const QString path = App::Get().AEHistoryFolder() + "/20240301080000.aer";
    WriteFile(path, c.text);
    WriteFile(App::Get().AEHistoryFolder() + "/20240301080000.exchg", "EXA");
    WindowVoderovIzavar* scanner = OpenScanner();
    if (c.remove) QFile::remove(path);
    Select(scanner->lstHistory(), 0);
    QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
    EXPECT_EQ(scanner->windowTitle(), "Voderov Izavar");
    EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 0);
    EXPECT_TRUE(SetUpEnabled(scanner));
    EXPECT_FALSE(App::Get().Analyzing());
    ASSERT_EQ((*ui).messages.size(), 1u);
    EXPECT_TRUE((*ui).messages[0].text.contains("20240301080000.aer")) << (*ui).messages[0].text.toStdString();
    if (!c.remove) {
      EXPECT_EQ(FileBytes(path), c.text);
    }
    scanner->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A report item as the engine writes it.
Json Item(int64_t id, const char* title) {
  Json item = Json::parse(R"({"symbol":"EXA:ABC","close":12,"volumeclose":4000000,"persday":2.34,
    "persweek":0,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"H","rqc1":5,"rqc1signal":"u",
    "rqc2":1.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0})");
  item["title"] = title;
  item["securityid"] = id;
  return item;
}

TEST_F(FrameTest, ReportItemsThatAreNoRowsAreCountedInOneMessageAndTheOthersShown) {
  Json report = Json::array({Item(1, "One"), 7, Item(2, "Two"), Item(3, "Three")});
  report[2].erase("close");
  report[3].erase("ema8");  // an optional key
  WriteFile(App::Get().AEHistoryFolder() + "/20240301080000.aer", QByteArray::fromStdString(report.dump()));
  WindowVoderovIzavar* scanner = OpenScanner();
  Select(scanner->lstHistory(), 0);
  DoubleClick(scanner->lstHistory(), 0);
  EXPECT_EQ(scanner->pagAnalyst()->currentIndex(), 1);
  EXPECT_EQ(ResultIds(scanner), (std::vector<int64_t>{1, 3}));
  ASSERT_EQ((*ui).messages.size(), 1u);
  EXPECT_TRUE((*ui).messages[0].text.startsWith("2 items of the report could not be shown"))
      << (*ui).messages[0].text.toStdString();
  EXPECT_FALSE(App::Get().Analyzing());
}

TEST_F(FrameTest, OnlyAnIdFromOneUpReachesTheChart) {
  struct Case {
    const char* name;
    Json id;  // null: no "securityid"
    int64_t charted;  // 0: nothing
  };
  const std::vector<Case> cases = {{"an id", 5, 5},
                                   {"the largest id", Json(int64_t(9223372036854775807)), 9223372036854775807},
                                   {"zero", 0, 0},
                                   {"negative", -3, 0},
                                   {"past 2^63", Json(uint64_t(18446744073709551615ull)), 0},
                                   {"a fraction", 5.5, 0},
                                   {"a whole float", 5.0, 0},
                                   {"text", "5", 0},
                                   {"missing", Json(), 0},
                                   {"an array", Json::array({5}), 0}};
  Json report = Json::array();
  for (const Case& c : cases) {
    Json item = Item(1, c.name);
    if (c.id.is_null()) {
      item.erase("securityid");
    } else {
      item["securityid"] = c.id;
    }
    report.push_back(item);
  }
  WindowVoderovIzavar* scanner = OpenScanner();
  std::vector<int64_t> charted;
  scanner->MainWindow.SetChartSecurity = [&](int64_t id, int) { charted.push_back(id); };
  scanner->AnalyzeMarket(&report);
  ASSERT_EQ(scanner->Results()->Count(), int(cases.size()));
  for (size_t row = 0; row < cases.size(); ++row) {
    SCOPED_TRACE(cases[row].name);
    charted.clear();
    Select(scanner->lstSecurities(), int(row));
    EXPECT_EQ(charted, cases[row].charted ? std::vector<int64_t>{cases[row].charted} : std::vector<int64_t>{});
  }
}

}  // namespace
}  // namespace ScannerTest
