/*
 * Drives the chart through its public calls and checks the pane, indicator and template lists they
 * leave behind. The pane tests hand over a list of height shares, act on it, then compare the
 * shares and the number of ChartLayoutChanged signals. Dividers exist only after a paint and are
 * picked by a pointer move, so the divider tests paint, move and drag in that order. The template
 * tests work on the application-wide list with scripted answers to the message boxes. The last
 * test removes a template in a child process whose templates folder is read-only.
 */
#include <QFile>

#include "chart/chart_canvas.h"
#include "chart_fixture.h"
#include "support/base/refused_delete.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Quorvant::App;

namespace {

// Builds fresh items on each call, so a test that changes heights never alters its case table.
// Every pane is "rsi", which lets a test recognise a pane added under another name.
Quorvant::ChartItemListPtr Panes(const std::vector<double>& shares) {
  auto items = std::make_shared<Quorvant::ChartItemList>();
  for (double s : shares) items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{"rsi", s}));
  return items;
}

std::vector<double> Shares(const Quorvant::ChartItemList& items) {
  std::vector<double> shares;
  for (const auto& item : items) shares.push_back(item->Height);
  return shares;
}

// The size check guards the indexing below. A failed ASSERT leaves only this helper, and the
// calling test runs on. The tolerance absorbs rounding in shares such as 1/3.
void ExpectShares(const Quorvant::ChartItemList& items, const std::vector<double>& expected) {
  const auto shares = Shares(items);
  ASSERT_EQ(shares.size(), expected.size());
  for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], expected[i], 1e-12) << "pane " << i;
}

class PaneTest : public ChartTest {
 protected:
  // Keeps the shared pointer the signal carried, so a test can check which list was sent as well
  // as its contents.
  void SetUp() override {
    QObject::connect(&chart, &QuorvantChart::ChartLayoutChanged, [this](Quorvant::ChartItemListPtr layout) {
      ++changes;
      received = layout;
    });
  }
  void MoveTo(int64_t y) { chart.canChart_MouseMove(chart.canChart(), 5, y); }
  int changes = 0;
  Quorvant::ChartItemListPtr received;
};

}  // namespace

// With n panes present, each old share is scaled by n/(n+1) and the new pane gets 1/(n+1). For
// three panes 0.5 becomes 0.5 * 3/4 = 0.375, and the new pane takes 0.25. An empty list gives the
// new pane the whole height.
TEST_F(PaneTest, AddChartMakesRoomForTheNewPane) {
  struct Case {
    const char* name;
    std::vector<double> before;
    std::vector<double> after;
  } cases[] = {
      {"empty", {}, {1}},
      {"one", {1}, {0.5, 0.5}},
      {"two", {0.5, 0.5}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {"three", {0.5, 0.3, 0.2}, {0.375, 0.225, 0.15, 0.25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto items = Panes(c.before);
    chart.SetChartItems(items);
    // The counter runs on through all cases, so each one is measured against its own starting
    // value.
    const int before = changes;
    chart.AddChart("macd");
    ExpectShares(*chart.ChartItems(), c.after);
    EXPECT_EQ(chart.ChartItems()->back()->Chart, "macd");
    EXPECT_EQ(changes, before + 1);
    // Compares pointers: the signal must carry the list that was set, not an equal copy.
    EXPECT_EQ(received, items) << "the chart's own array";
  }
}

TEST_F(PaneTest, AddChartRecalculatesWithASecurity) {
  // With a security charted, AddChart has to bring the layout up to date within the call, as no
  // paint comes in between.
  Chart(MakeSecurity(20));
  chart.AddChart("volume");
  EXPECT_EQ(chart.View().layout->Count(), 9);
  EXPECT_EQ(chart.View().layout->Type.back(), "volume");
}

TEST_F(PaneTest, SettingThePaneListRaisesNothing) {
  auto items = Panes({0.6, 0.4});
  chart.SetChartItems(items);
  EXPECT_EQ(chart.ChartItems(), items);
  EXPECT_EQ(changes, 0);
}

// The freed share goes to the panes that remain: removing 0.5 from 0.25, 0.5, 0.25 adds 0.25 to
// each neighbour.
TEST_F(PaneTest, RemoveChartSharesOutTheShare) {
  chart.SetChartItems(Panes({0.25, 0.5, 0.25}));
  chart.RemoveChart(1);
  ExpectShares(*chart.ChartItems(), {0.5, 0.5});
  EXPECT_EQ(changes, 1);

  chart.SetChartItems(Panes({1}));
  chart.RemoveChart(0);
  EXPECT_TRUE(chart.ChartItems()->empty());
  EXPECT_EQ(changes, 2) << "also for the last pane";

  chart.SetChartItems(Panes({0.5, 0.5}));
  // With two panes, -1 and 2 lie just outside the valid indexes 0 and 1. Both are ignored without
  // a signal, so the count stays at 2.
  chart.RemoveChart(-1);
  chart.RemoveChart(2);
  ExpectShares(*chart.ChartItems(), {0.5, 0.5});
  EXPECT_EQ(changes, 2);
}

// A delta is in canvas rows: 5 of the 500 shared rows are 0.01. A move that would take a pane
// below 0.02 is refused whole, not cut back to the limit: 0.025 - 0.01 = 0.015 leaves both shares
// as they were, while 0.04 - 0.01 = 0.03 goes through.
TEST_F(PaneTest, DividerMovesShareWithinTheLimit) {
  chart.show();
  chart.resize(374, 614);  // a canvas of 585 rows: 500 share out
  ASSERT_EQ(chart.canChart()->height(), 585);
  chart.SetChartItems(Panes({0.5, 0.5}));
  Chart(MakeSecurity(200));
  chart.canChart()->grab();  // a paint of the canvas lays the panes out
  ASSERT_EQ(chart.View().dividers.size(), 1u);
  // Puts the pointer on the divider, without which MoveChartDivider does nothing. No later step
  // moves the pointer, so index 0 holds for every case below.
  MoveTo(chart.View().dividers[0]);
  ASSERT_EQ(chart.DividerIndex(), 0);
  struct Case {
    const char* name;
    std::vector<double> before;
    int64_t delta;
    std::vector<double> after;
    bool raised;
  } cases[] = {
      {"down grows the upper pane", {0.5, 0.5}, 5, {0.51, 0.49}, true},
      {"up grows the lower pane", {0.5, 0.5}, -5, {0.49, 0.51}, true},
      {"lower pane would fall below 0.02", {0.975, 0.025}, 5, {0.975, 0.025}, false},
      {"upper pane would fall below 0.02", {0.025, 0.975}, -5, {0.025, 0.975}, false},
      {"lower pane stays above the limit", {0.96, 0.04}, 5, {0.97, 0.03}, true},
      {"no movement", {0.5, 0.5}, 0, {0.5, 0.5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto items = Panes(c.before);
    chart.SetChartItems(items);
    const int before = changes;
    chart.MoveChartDivider(0, c.delta);
    ExpectShares(*chart.ChartItems(), c.after);
    EXPECT_EQ(changes, before + (c.raised ? 1 : 0));
  }
}

// A drag needs the named divider to be the one last found under the pointer. The loop value is
// that found index: -1 for none, 1 for a divider other than the dragged 0.
TEST_F(PaneTest, DividerNotUnderThePointerDoesNotMove) {
  Chart(MakeSecurity(200));
  for (int64_t divider : {-1, 1}) {
    SCOPED_TRACE(divider);
    if (divider < 0) {
      chart.SetChartItems(Panes({0.5, 0.5}));
      Paint();
      MoveTo(100);  // well above the one divider
    } else {
      // On the second divider of three panes; then two panes are drawn, with one divider.
      chart.SetChartItems(Panes({0.4, 0.3, 0.3}));
      Paint();
      ASSERT_EQ(chart.View().dividers.size(), 2u);
      MoveTo(chart.View().dividers[1]);
      // No pointer move follows this change, so DividerIndex keeps the 1 found among three panes
      // although only divider 0 is drawn now.
      chart.SetChartItems(Panes({0.5, 0.5}));
      Paint();
    }
    ASSERT_EQ(chart.View().dividers.size(), 1u);
    ASSERT_EQ(chart.DividerIndex(), divider);
    chart.MoveChartDivider(0, 5);
    ExpectShares(*chart.ChartItems(), {0.5, 0.5});
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ChartTest, AppendIndicatorNeedsAChartedSecurity) {
  const int64_t repaints = chart.RepaintRequests();
  chart.AppendIndicator({{"type", "ma"}});
  EXPECT_EQ(chart.Indicators(), nullptr);
  EXPECT_EQ(chart.RepaintRequests(), repaints) << "no repaint";
}

TEST_F(ChartTest, AppendIndicatorBeforeAnyTemplateCreatesTheList) {
  Chart(MakeSecurity(20));
  chart.AppendIndicator({{"type", "ma"}, {"period", 10}});
  ASSERT_NE(chart.Indicators(), nullptr);
  ASSERT_TRUE(chart.Indicators()->is_array());
  EXPECT_EQ(chart.Indicators()->size(), 1u);
}

TEST_F(ChartTest, OverlaysInOrderAndRemovedByIndex) {
  Chart(MakeSecurity(20));
  auto overlays = std::make_shared<Platform::Json>(Platform::Json::array());
  chart.SetIndicators(overlays);
  chart.AppendIndicator({{"type", "ma"}});
  chart.AppendIndicator({{"type", "zigzag"}});
  EXPECT_EQ(chart.Indicators(), overlays) << "the host's array itself";
  ASSERT_EQ(overlays->size(), 2u);
  EXPECT_EQ((*overlays)[1]["type"], "zigzag");
  // Removing index 0 shifts "zigzag" down to 0, so index 1 is then past the end. Unlike
  // RemoveChart, RemoveIndicator throws for such an index, and the list must survive that
  // unchanged.
  chart.RemoveIndicator(0);
  ASSERT_EQ(overlays->size(), 1u);
  EXPECT_EQ((*overlays)[0]["type"], "zigzag");
  EXPECT_THROW(chart.RemoveIndicator(1), std::out_of_range);
  EXPECT_EQ(overlays->size(), 1u);
}

namespace {

class TemplateTest : public ChartTest {
 protected:
  // The template list belongs to the application and outlives the test. It is saved and emptied
  // here so that index 0 is the first template a test adds, and TearDown puts it back.
  void SetUp() override {
    saved = App::Get().Templates();
    App::Get().Templates().clear();
    QObject::connect(&chart, &QuorvantChart::RemovedTemplate, [this] { ++removed; });
  }
  void TearDown() override {
    App::Get().Templates() = saved;
    ChartTest::TearDown();
  }
  // Adds the list entry only. The file is written separately, so a test can have an entry whose
  // file does not exist.
  Quorvant::ChartTemplatePtr Add(const QString& name, const QString& file, bool system) {
    auto t = std::make_shared<Quorvant::ChartTemplate>();
    t->Name = name;
    t->FileName = file;
    t->System = system;
    App::Get().Templates().push_back(t);
    return t;
  }
  QString PathOf(const QString& file) const { return QDir(App::Get().TemplatesFolder()).filePath(file); }
  // The QFile closes when the helper returns, so the file is complete before the chart tries to
  // delete it.
  void WriteTemplateFile(const QString& file) {
    QFile f(PathOf(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
  }

  Quorvant::ChartTemplateList saved;
  TestSupport::ScopedScriptedUi ui;
  int removed = 0;
};

}  // namespace

TEST_F(TemplateTest, SystemTemplateIsRefused) {
  Add("Standard", "standard.kvs", true);
  WriteTemplateFile("standard.kvs");
  chart.RemoveTemplate(0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
  EXPECT_EQ(ui->messages[0].title, "Remove Template");
  EXPECT_EQ(ui->messages[0].text, "System templates cannot be removed.");
  EXPECT_EQ(App::Get().Templates().size(), 1u);
  EXPECT_TRUE(QFile::exists(PathOf("standard.kvs")));
  EXPECT_EQ(removed, 0);
}

TEST_F(TemplateTest, NoKeepsTheTemplate) {
  Add("Mine", "mine.kvs", false);
  WriteTemplateFile("mine.kvs");
  // Answers are indexes into the box's buttons, here Yes and No, so 1 declines and 0 accepts.
  ui->buttonAnswers.push_back(1);
  chart.RemoveTemplate(0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Are you sure you want to remove the Mine template?");
  EXPECT_EQ(ui->messages[0].buttons, (QStringList{"Yes", "No"}));
  EXPECT_EQ(ui->messages[0].defaultButton, 0);
  EXPECT_EQ(App::Get().Templates().size(), 1u);
  EXPECT_TRUE(QFile::exists(PathOf("mine.kvs")));
  EXPECT_EQ(removed, 0);
}

TEST_F(TemplateTest, YesDeletesFileAndEntry) {
  Add("First", "first.kvs", false);
  auto second = Add("Second", "second.kvs", false);
  WriteTemplateFile("first.kvs");
  ui->buttonAnswers.push_back(0);
  chart.RemoveTemplate(0);
  EXPECT_FALSE(QFile::exists(PathOf("first.kvs")));
  ASSERT_EQ(App::Get().Templates().size(), 1u);
  EXPECT_EQ(App::Get().Templates()[0], second);
  EXPECT_EQ(removed, 1);
}

// A file that is already missing does not count as a failed delete: the entry still goes and the
// signal is raised.
TEST_F(TemplateTest, YesWithTheFileAlreadyGone) {
  Add("Gone", "gone.kvs", false);
  ui->buttonAnswers.push_back(0);
  chart.RemoveTemplate(0);
  EXPECT_TRUE(App::Get().Templates().empty());
  EXPECT_EQ(removed, 1);
}

// The stored name points one level above the templates folder. The entry is removed, but the file
// out there must stay, so the test deletes it itself at the end.
TEST_F(TemplateTest, FileNameNeverLeavesTheTemplatesFolder) {
  const QString outside = QDir(App::Get().TemplatesFolder()).filePath("../outside.kvs");
  {
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Add("Escape", "../outside.kvs", false);
  ui->buttonAnswers.push_back(0);
  chart.RemoveTemplate(0);
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_EQ(removed, 1);
  QFile::remove(outside);
}

TEST_F(TemplateTest, IndexOutsideTheListShowsNothing) {
  Add("Mine", "mine.kvs", false);
  chart.RemoveTemplate(-1);
  chart.RemoveTemplate(1);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(App::Get().Templates().size(), 1u);
}

namespace {

// A start, then Remove Template > Yes for the template "Mine" with the templates folder made
// read-only: the boxes, whether the chart told of a removal, and the folder's templates
// afterwards.
int RefusedRemoveChild() {
  QuorvantChart chart;
  QObject::connect(&chart, &QuorvantChart::RemovedTemplate, [] { TestSupport::ReportLine("removed", "yes"); });
  const int code = TestSupport::DeleteInReadOnlyFolder(
      [] {
        App::Get().Event_Open();
        return App::Get().TemplatesFolder();
      },
      [&chart] {
        // Refers to the live list, which RemoveTemplate may shorten, so the size is read again on
        // each pass.
        const auto& templates = App::Get().Templates();
        for (size_t i = 0; i < templates.size(); ++i)
          if (templates[i]->Name == "Mine") chart.RemoveTemplate(static_cast<int64_t>(i));
      });
  // Reports user templates only, so the parent can expect exactly one line whatever system
  // templates are loaded.
  for (const auto& t : App::Get().Templates())
    if (!t->System) TestSupport::ReportLine("template", t->Name);
  return code;
}
// Registers the child under this name during static initialization. RunBoundedChild must be given
// the same string.
const TestSupport::ChildEntry kRefusedRemoveChild("RefusedTemplateRemove", &RefusedRemoveChild);

}  // namespace

// Remove Template on a template whose file the folder keeps is told, and the template
// stays in the list, as the next start reads it.
TEST(TemplateRemoval, ARefusedDeleteIsToldAndTheTemplateStays) {
  // The child looks for the name inside the JSON, "Mine", not for the file name.
  const TestSupport::UnprivilegedHome home("Halvorsk/Quorvant/templates/mine1.kvs", R"({"name":"Mine"})");
  ASSERT_TRUE(home.Ready());
  const TestSupport::ChildRun run = TestSupport::RunBoundedChild("RefusedTemplateRemove", home.Path());
  TestSupport::ExpectDeleteRefused(run, "Remove Template", home.File());
  EXPECT_TRUE(run.Values("removed").isEmpty());
  EXPECT_EQ(run.Values("template"), QStringList{"Mine"});
  EXPECT_TRUE(QFile::exists(home.File()));
}
