/*
 * Drives the chart's drawing tools and its lists of trendlines, gain rulers and notes, then checks
 * the chart's own state and the files written for the security. Lists saved through the database
 * before Chart() are the ones the chart shows afterwards, so the tests that start from stored
 * drawings save first and chart second. Removals go to the period row selected at that moment.
 * FileText reads the result back from disk, and RepaintRequests shows whether a call asked for a
 * repaint.
 */
#include <QFile>

#include "chart/chart_canvas.h"
#include "chart_fixture.h"
#include "drawing_items_fixture.h"
#include "store/database.h"
#include "support/base/scripted_ui.h"

using namespace ChartTestSupport;
using Quorvant::App;
using Quorvant::DrawingKind;
using Quorvant::DrawingPeriod;

namespace {

// The four armed flags at one moment, compared member by member. The expected values below are
// braced lists, so they depend on this member order.
struct Tools {
  bool trend, hTrend, gainRuler, note;
  bool operator==(const Tools&) const = default;
};

Tools ToolsOf(const QuorvantChart& c) {
  return {c.AddingTrendline(), c.AddingHTrendline(), c.AddingGainRuler(), c.AddingNote()};
}

// Makes n separate default items. A vector filled from one shared pointer would hold the same item
// n times.
template <class Item>
std::vector<std::shared_ptr<Item>> Items(int n) {
  std::vector<std::shared_ptr<Item>> list;
  for (int i = 0; i < n; ++i) list.push_back(std::make_shared<Item>());
  return list;
}

}  // namespace

// The cases run in order on one chart with no reset, so each expected row includes what the
// earlier calls left armed. Arming the note disarms the gain ruler, but the note then stays armed
// through the last two cases: {true, false, false, true}, then {false, false, true, true}.
TEST_F(ChartTest, ArmingATool) {
  Chart(MakeSecurity(20));
  struct Case {
    const char* name;
    std::function<void()> arm;
    Tools expected;
  } cases[] = {
      {"sloped trendline", [&] { chart.AddTrendLine(false); }, {true, false, false, false}},
      {"horizontal after sloped", [&] { chart.AddTrendLine(true); }, {false, true, false, false}},
      {"gain ruler", [&] { chart.AddGainRuler(); }, {false, false, true, false}},
      {"note", [&] { chart.AddText(false); }, {false, false, false, true}},
      {"sloped keeps the note tool", [&] { chart.AddTrendLine(false); }, {true, false, false, true}},
      {"gain ruler disarms the trendline", [&] { chart.AddGainRuler(); }, {false, false, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arm();
    EXPECT_TRUE(ToolsOf(chart) == c.expected);
    EXPECT_EQ(chart.canChart()->cursor().shape(), Qt::SizeHorCursor);
  }
}

TEST_F(ChartTest, ArmingShowsOnlyItsOwnLayer) {
  Chart(MakeSecurity(20));
  chart.SetNotesVisible(false);
  chart.SetTrendlinesVisible(false);
  chart.AddText(false);
  EXPECT_TRUE(chart.NotesVisible());
  EXPECT_FALSE(chart.TrendlinesVisible());
  // Hidden first, so that the next call has to turn the layer on itself.
  chart.SetGainRulersVisible(false);
  chart.AddGainRuler();
  EXPECT_TRUE(chart.GainRulersVisible());
  chart.AddTrendLine(true);
  EXPECT_TRUE(chart.TrendlinesVisible());
}

// Chart() is not called here, so there is no security: no tool is armed and the hidden note layer
// stays hidden.
TEST_F(ChartTest, ArmingWithoutSecurityIsIgnored) {
  chart.SetNotesVisible(false);
  chart.AddText(false);
  chart.AddTrendLine(false);
  chart.AddGainRuler();
  EXPECT_TRUE(ToolsOf(chart) == (Tools{false, false, false, false}));
  EXPECT_FALSE(chart.NotesVisible());
}

TEST_F(ChartTest, LayerSetterRepaintsAlsoWithoutChange) {
  const int64_t before = chart.RepaintRequests();
  // Passes the value already set, so the one request counted comes from the call and not from a
  // change.
  chart.SetCrosshairVisible(chart.CrosshairVisible());
  EXPECT_EQ(chart.RepaintRequests(), before + 1);
}

TEST_F(ChartTest, RemoveAllNotesOfTheShownPeriodSavesAllThree) {
  auto security = MakeSecurity(100, QDate(2020, 1, 6), 61);
  // One daily, two weekly and one monthly note: the weekly count differs, and the 1s must survive.
  ASSERT_TRUE(App::Get().DB()->SaveNotes(security.get(), Items<Quorvant::NoteItem>(1), Items<Quorvant::NoteItem>(2),
                                         Items<Quorvant::NoteItem>(1)));
  Chart(security);
  chart.SetPeriodRow(1);
  // The address of the list, to show that removal empties it in place and does not swap in
  // another.
  const auto weekly = &chart.NotesWeekly();
  chart.RemoveAllNotes();
  EXPECT_EQ(&chart.NotesWeekly(), weekly);
  EXPECT_TRUE(chart.NotesWeekly().empty());
  EXPECT_EQ(chart.NotesDaily().size(), 1u);
  EXPECT_EQ(chart.NotesMonthly().size(), 1u);
  EXPECT_EQ(FileText(*security, DrawingKind::Notes, DrawingPeriod::Week), "[]");
  // Read back from the store, since the lists in memory would not show a daily or monthly note
  // lost on saving.
  Quorvant::NoteList day, week, month;
  App::Get().DB()->LoadNotes(security.get(), day, week, month);
  EXPECT_EQ(day.size(), 1u);
  EXPECT_EQ(month.size(), 1u);
}

TEST_F(ChartTest, RemoveOneTrendlineSavesTheEmptyList) {
  auto security = MakeSecurity(100, QDate(2020, 1, 6), 62);
  ASSERT_TRUE(App::Get().DB()->SaveTrendlines(security.get(), Items<Quorvant::TrendlineItem>(1), {}, {}));
  Chart(security);
  chart.RemoveTrendline(0);
  EXPECT_TRUE(chart.TrendLinesDaily().empty());
  // Removing the last item leaves a file holding an empty list, not a deleted file.
  EXPECT_EQ(FileText(*security, DrawingKind::Trendlines, DrawingPeriod::Day), "[]");
}

// With empty lists even index 0 is out of range. The exception comes before any save, so no
// monthly file appears.
TEST_F(ChartTest, RemoveOutsideTheListFailsAndSavesNothing) {
  auto security = MakeSecurity(100, QDate(2020, 1, 6), 63);
  Chart(security);
  chart.SetPeriodRow(2);
  EXPECT_THROW(chart.RemoveGainRuler(0), std::out_of_range);
  EXPECT_THROW(chart.RemoveNote(-1), std::out_of_range);
  EXPECT_EQ(FileText(*security, DrawingKind::GainRulers, DrawingPeriod::Month), "<missing>");
}

TEST_F(ChartTest, RemoveAllOnAnEmptyListStillSavesAndRepaints) {
  auto security = MakeSecurity(100, QDate(2020, 1, 6), 64);
  Chart(security);
  const int64_t before = chart.RepaintRequests();
  chart.RemoveAllGainRulers();
  EXPECT_GT(chart.RepaintRequests(), before);
  // All three periods are written, not just the one shown.
  for (auto period : {DrawingPeriod::Day, DrawingPeriod::Week, DrawingPeriod::Month})
    EXPECT_EQ(FileText(*security, DrawingKind::GainRulers, period), "[]");
}

TEST_F(ChartTest, RemoveAllWithNoSecurityDoesNothing) {
  chart.NotesDaily() = Items<Quorvant::NoteItem>(1);  // a list without a security to save it for
  const int64_t before = chart.RepaintRequests();
  chart.RemoveAllNotes();
  chart.RemoveAllTrendlines();
  chart.RemoveAllGainRulers();
  EXPECT_EQ(chart.NotesDaily().size(), 1u);
  EXPECT_EQ(chart.RepaintRequests(), before);
}

// Drawing files that are no list: charting the security moves them aside and names them
// in one box; the others load.
TEST_F(ChartTest, BrokenDrawingFilesAreSetAsideInOneBoxPerCharting) {
  // Has to exist before the charting below, so that the message box lands in ui->messages.
  TestSupport::ScopedScriptedUi ui;
  auto security = MakeSecurity(100, QDate(2020, 1, 6), 64);
  const auto& db = *App::Get().DB();
  ASSERT_TRUE(db.SaveNotes(security.get(), Items<Quorvant::NoteItem>(2), {}, {}));
  const QString lines = db.DrawingFilePath(*security, DrawingKind::Trendlines, DrawingPeriod::Day);
  const QString rulers = db.DrawingFilePath(*security, DrawingKind::GainRulers, DrawingPeriod::Month);
  for (const QString& file : {lines, rulers}) {
    // Closed at the end of each pass, so the text is on disk before the chart reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{not json");
  }
  Chart(security);
  EXPECT_EQ(chart.NotesDaily().size(), 2u);
  EXPECT_TRUE(chart.TrendLinesDaily().empty());
  // The broken file is renamed with its bytes kept, so its content can still be recovered.
  for (const QString& file : {lines, rulers}) {
    EXPECT_FALSE(QFile::exists(file));
    QFile f(file + ".bad");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{not json");
  }
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Unusable File");
  EXPECT_TRUE(ui->messages[0].text.startsWith("2 files")) << ui->messages[0].text.toStdString();
  EXPECT_TRUE(ui->messages[0].text.contains("tlines/64.tld.bad")) << ui->messages[0].text.toStdString();

  // The broken files are no longer at their old paths, so charting again finds nothing to report.
  Chart(security);
  EXPECT_EQ(ui->messages.size(), 1u) << "named once";
  // A list can be saved again under the name that was freed.
  chart.TrendLinesDaily() = Items<Quorvant::TrendlineItem>(1);
  ASSERT_TRUE(chart.SaveTrendlines());
  EXPECT_EQ(FileText(*security, DrawingKind::Trendlines, DrawingPeriod::Day).left(1), "[");
}
