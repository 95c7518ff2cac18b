// The release: new lines and rulers kept or dropped, and the drawing files, which change
// only when a gesture ends and then hold what the chart shows; and the gesture as the
// canvas delivers it.
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <optional>

#include "chart_drawing_fixture.h"

using namespace ChartTestSupport;
using Quorvant::App;
using Quorvant::DrawingKind;
using Quorvant::DrawingPeriod;

namespace {

// Follows a gesture from press over drags to release and checks when the drawing files are written
// and what they then contain. Files() reads the nine stored texts and Shown() renders the nine
// lists in memory; comparing the two tells whether a save took place and whether it matches the
// chart. Most tests call the chart's handlers through the fixture, while one sends mouse events to
// check which moves and releases reach the chart. Rows that look at files chart a security id of
// their own, so that nothing saved earlier is read back.
constexpr DrawingKind kKinds[] = {DrawingKind::Trendlines, DrawingKind::GainRulers, DrawingKind::Notes};
// The order of kinds and periods fixes the positions in Files(): kind times 3 plus period, so the
// weekly gain rulers are at 1 * 3 + 1 = 4. Shown() lists its texts by hand and has to keep the
// same order.
constexpr DrawingPeriod kPeriods[] = {DrawingPeriod::Day, DrawingPeriod::Week, DrawingPeriod::Month};

const PricePaneRows& Candles() { return FixturePricePanes()[0]; }

class ReleaseTest : public DrawingEditTest {
 public:
  // Also checks the press's answer; pass taken as false for the horizontal trendline, which
  // finishes in its press and asks for no release.
  void PressAt(int64_t bar, double price, bool taken = true) {
    EXPECT_EQ(Press(XOf(bar), Candles().Row(price)), taken);
  }
  void DragTo(int64_t bar, double price) { Drag(XOf(bar), Candles().Row(price)); }
  void ReleaseAt(int64_t bar, double price) { Release(XOf(bar), Candles().Row(price)); }

  // The nine files of the charted security, kind by kind, day, week, month.
  std::vector<QByteArray> Files() {
    // A file that does not exist appears as "<missing>", so creating a file shows up as a change
    // just as rewriting one does.
    std::vector<QByteArray> files;
    for (auto kind : kKinds)
      for (auto period : kPeriods) files.push_back(FileText(*chart.Security(), kind, period));
    return files;
  }
  // What the chart's nine lists would be written as, in the order of Files().
  std::vector<QByteArray> Shown() {
    return {Quorvant::DrawingListText(chart.TrendLinesDaily()),  Quorvant::DrawingListText(chart.TrendLinesWeekly()),
            Quorvant::DrawingListText(chart.TrendLinesMonthly()), Quorvant::DrawingListText(chart.GainRulersDaily()),
            Quorvant::DrawingListText(chart.GainRulersWeekly()), Quorvant::DrawingListText(chart.GainRulersMonthly()),
            Quorvant::DrawingListText(chart.NotesDaily()),       Quorvant::DrawingListText(chart.NotesWeekly()),
            Quorvant::DrawingListText(chart.NotesMonthly())};
  }
};

}  // namespace

// The press at (120, 50) fixes the start and the last drag puts the end at (100, 80). The release
// swaps the two, so the stored line runs from bar 100 to bar 120, each price staying with its bar.
TEST_F(ReleaseTest, SlopedTrendlineDrawnLeftwardsIsStoredInBarOrder) {
  PricePanes(3000);
  chart.AddTrendLine(false);
  PressAt(120, 50);
  DragTo(110, 70);
  DragTo(100, 80);
  ReleaseAt(90, 10);  // where the release happens does not count
  ASSERT_EQ(chart.TrendLinesDaily().size(), 1u);
  const auto& line = *chart.TrendLinesDaily()[0];
  EXPECT_EQ(std::make_pair(line.Start.x, line.Start.y), std::make_pair(int64_t{100}, 80.0));
  EXPECT_EQ(std::make_pair(line.End.x, line.End.y), std::make_pair(int64_t{120}, 50.0));
  EXPECT_EQ(FileText(*chart.Security(), DrawingKind::Trendlines, DrawingPeriod::Day).toStdString(),
            R"([{"type":"trendline","start":{"x":100,"y":80.0},"end":{"x":120,"y":50.0},"color":"000000","linewidth":1}])");
}

TEST_F(ReleaseTest, NewLinesAndRulersAreKeptOnlyOverMoreThanOneBar) {
  struct Row {
    const char* name;
    bool ruler;
    std::vector<std::pair<int64_t, double>> drags;  // after a press at bar 60, price 100
    bool kept;
    std::pair<int64_t, int64_t> bars;  // start and end when kept
  };
  // Only the bars decide. The line dragged back to bar 60 is dropped although its price went from
  // 100 to 140, and the one from bar 60 to 62 is kept although its price never changed. A ruler is
  // not put into bar order: drawn from 60 to 45 it stays {60, 45}.
  const Row rows[] = {
      {"a line clicked without a drag", false, {}, false, {}},
      {"a line dragged back to the press's bar at another price", false, {{70, 120}, {60, 140}}, false, {}},
      {"a line drawn rightwards", false, {{75, 130}}, true, {60, 75}},
      {"a line along one price", false, {{62, 100}}, true, {60, 62}},
      {"a ruler clicked without a drag", true, {}, false, {}},
      {"a ruler dragged back to the press's bar", true, {{50, 90}, {60, 80}}, false, {}},
      {"a ruler drawn leftwards keeps its start at the press", true, {{45, 80}}, true, {60, 45}},
  };
  int64_t id = 3100;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes(++id);
    // Read before any tool is armed, as the state that a dropped drawing must leave behind in all
    // nine files.
    const std::vector<QByteArray> before = Files();
    // The note tool armed with it: the line tools come first, the release disarms both.
    chart.AddText(false);
    if (row.ruler)
      chart.AddGainRuler();
    else
      chart.AddTrendLine(false);
    // Arming a line or ruler tool leaves the note tool armed; without this the later check that
    // the release disarms both would prove nothing.
    ASSERT_TRUE(chart.AddingNote());
    QSignalSpy lines(&chart, &QuorvantChart::AddedTrendline);
    QSignalSpy rulers(&chart, &QuorvantChart::AddedGainRuler);
    PressAt(60, 100);
    for (const auto& [bar, price] : row.drags) DragTo(bar, price);
    // Read after the drags, so that the increase checked below belongs to the release alone.
    const int64_t requests = Requests();
    ReleaseAt(60, 100);
    EXPECT_GT(Requests(), requests);
    // Sent for a dropped line as well, since the tool is given up either way.
    EXPECT_EQ(lines.count(), row.ruler ? 0 : 1);
    EXPECT_EQ(rulers.count(), row.ruler ? 1 : 0);
    EXPECT_FALSE(chart.AddingTrendline() || chart.AddingGainRuler() || chart.AddingNote());
    EXPECT_EQ(chart.canChart()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(chart.SelectedPoint());
    const size_t count = row.ruler ? chart.GainRulersDaily().size() : chart.TrendLinesDaily().size();
    // An ASSERT, because the code below reads element 0 of the list.
    ASSERT_EQ(count, row.kept ? 1u : 0u);
    if (row.kept) {
      const Quorvant::LineItem& item = row.ruler ? static_cast<const Quorvant::LineItem&>(*chart.GainRulersDaily()[0])
                                                 : *chart.TrendLinesDaily()[0];
      EXPECT_EQ(std::make_pair(item.Start.x, item.End.x), row.bars);
      // Its kind's three files, and no other kind's.
      const size_t kind = row.ruler ? 1 : 0;
      const std::vector<QByteArray> files = Files(), shown = Shown();
      for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i], i / 3 == kind ? shown[i] : before[i]) << "file " << i;
    } else {
      EXPECT_EQ(Files(), before) << "a dropped drawing writes no file";
    }
  }
}

TEST_F(ReleaseTest, FilesChangeOnlyWhenTheGestureEndsAndThenHoldWhatIsShown) {
  struct Row {
    const char* name;
    std::function<void(ReleaseTest&)> press;
    std::vector<std::pair<int64_t, double>> drags;
    std::optional<DrawingKind> releaseSaves;  // the kind whose three files the release writes
    // Set where the press itself already writes. A new note has both, one save when it is placed
    // and another when it is let go.
    std::optional<DrawingKind> pressSaves = std::nullopt;
    bool taken = true;  // the press asks for the drags and the release
  };
  // The inner lambda copies bar and price, because it runs long after this call's parameters are
  // gone.
  const auto at = [](int64_t bar, double price) { return [=](ReleaseTest& t) { t.PressAt(bar, price); }; };
  const Row rows[] = {
      {"a trendline's end point", at(50, 60), {{55, 70}, {58, 90}}, DrawingKind::Trendlines},
      {"a whole trendline", at(30, 100), {{33, 110}}, DrawingKind::Trendlines},
      {"a trendline clicked, not moved", at(30, 100), {}, DrawingKind::Trendlines},
      {"a gain ruler's end point", at(40, 160), {{35, 150}}, DrawingKind::GainRulers},
      {"a whole gain ruler", at(50, 160), {{52, 170}}, DrawingKind::GainRulers},
      {"a gain ruler's end point on a ruler whose points share a bar", at(100, 30), {{104, 40}},
       DrawingKind::GainRulers},
      {"a note", at(85, 200), {{90, 180}}, DrawingKind::Notes},
      {"a new note dragged before the release",
       [](ReleaseTest& t) {
         t.chart.AddText(false);
         t.PressAt(120, 120);
       },
       {{125, 130}, {130, 140}}, DrawingKind::Notes, DrawingKind::Notes},
      {"a horizontal trendline",
       [](ReleaseTest& t) {
         t.chart.AddTrendLine(true);
         t.PressAt(120, 120, false);
       },
       {}, std::nullopt, DrawingKind::Trendlines, false},
      {"empty space, after a trendline was picked up",
       [](ReleaseTest& t) {
         t.PressAt(30, 100);
         // Ends the earlier gesture before the press under test. The line has not moved, so even a
         // save at this point leaves the same text in its files.
         t.Release(0, 0);
         t.PressAt(140, 240);
       },
       {{130, 240}}, std::nullopt},
      {"a divider, after a note was picked up",
       [](ReleaseTest& t) {
         t.PressAt(85, 200);
         t.Release(0, 0);
         t.chart.canChart_MouseMove(t.chart.canChart(), t.XOf(10), FixtureDividers()[0]);
         ASSERT_EQ(t.chart.DividerIndex(), 0);
         // Calls Press directly, as a divider is given by its row on the canvas and has no price
         // for PressAt to convert.
         EXPECT_TRUE(t.Press(t.XOf(10), FixtureDividers()[0]));
       },
       {{10, 0}}, std::nullopt},
  };
  // Each kind's three files as the fixture shows them, or as they were.
  const auto expect = [](const std::vector<QByteArray>& files, const std::vector<QByteArray>& shown,
                         const std::vector<QByteArray>& earlier, std::optional<DrawingKind> written) {
    // An empty optional matches no kind, so all nine files must then equal the earlier ones.
    for (size_t k = 0; k < 3; ++k)
      for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(files[k * 3 + p], written == kKinds[k] ? shown[k * 3 + p] : earlier[k * 3 + p])
            << "kind " << k << ", period " << p;
  };
  int64_t id = 3200;
  for (const Row& row : rows) {
    for (bool weekly : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (weekly ? ", weekly" : ", daily"));
      PricePanes(++id, weekly);
      // References to the lists of the period on show, so the assignments below fill the chart's
      // own lists and the press can find the drawings there.
      auto& lines = weekly ? chart.TrendLinesWeekly() : chart.TrendLinesDaily();
      auto& rulers = weekly ? chart.GainRulersWeekly() : chart.GainRulersDaily();
      auto& notes = weekly ? chart.NotesWeekly() : chart.NotesDaily();
      lines = {Line(10, 100, 20, 100), Line(50, 60, 70, 40)};
      rulers = {Ruler(40, 160, 60, 160), Ruler(100, 30, 100, 60)};
      notes = {Note(80, 200, "n")};
      // Every file holds something of its own to begin with.
      chart.TrendLinesMonthly() = {Line(1, 1, 2, 2)};
      chart.GainRulersMonthly() = {Ruler(1, 1, 2, 2)};
      chart.NotesMonthly() = {Note(1, 1, "m")};
      const auto& db = *App::Get().DB();
      const auto* security = chart.Security().get();
      // Stores the lists as they stand before the gesture. From here on files and chart agree, and
      // a later difference can only come from the gesture.
      ASSERT_TRUE(db.SaveTrendlines(security, chart.TrendLinesDaily(), chart.TrendLinesWeekly(), chart.TrendLinesMonthly()));
      ASSERT_TRUE(db.SaveGainRulers(security, chart.GainRulersDaily(), chart.GainRulersWeekly(), chart.GainRulersMonthly()));
      ASSERT_TRUE(db.SaveNotes(security, chart.NotesDaily(), chart.NotesWeekly(), chart.NotesMonthly()));
      const std::vector<QByteArray> before = Files();

      row.press(*this);
      const std::vector<QByteArray> pressed = Files();
      // Compared with before at the press and with pressed at the release, so a new note's two
      // saves are checked one by one.
      expect(pressed, Shown(), before, row.pressSaves);
      for (const auto& [bar, price] : row.drags) DragTo(bar, price);
      EXPECT_EQ(Files(), pressed) << "nothing is written while the button is held";
      if (!row.drags.empty() && row.releaseSaves) {
        // Makes sure that the drag changed something; otherwise the files would match the chart at
        // the end even if the release had saved nothing.
        EXPECT_NE(Shown(), pressed) << "the drag moved it";
      }
      // A press that was not taken gets no release, as on the canvas. The position (0, 0) is far
      // from the drawing and must not affect it.
      if (row.taken) Release(0, 0);
      expect(Files(), Shown(), pressed, row.releaseSaves);
    }
  }
}

TEST_F(ReleaseTest, TheCanvasDeliversDragAndReleaseOnlyAfterATakenPress) {
  PricePanes(3400);
  chart.TrendLinesDaily() = {Line(10, 100, 20, 100)};
  const int x = static_cast<int>(XOf(30)), y = static_cast<int>(Candles().Row(100));
  // A taken press: the move with the button held drags, the release saves.
  Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y);
  Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y - 20);
  EXPECT_EQ(chart.TrendLinesDaily()[0]->Start.y, 120);
  EXPECT_EQ(FileText(*chart.Security(), DrawingKind::Trendlines, DrawingPeriod::Day), "<missing>");
  // A right press in between neither ends the drag nor takes its release.
  Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton, x, y - 20);
  Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton, x, y - 20);
  // The line ends at 130, which is 30 rows above its first place at 100. The drag goes on from
  // where it was, so the right press in between has not set a new reference.
  Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x, y - 30);
  EXPECT_EQ(chart.TrendLinesDaily()[0]->Start.y, 130);
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y - 30);
  EXPECT_EQ(FileText(*chart.Security(), DrawingKind::Trendlines, DrawingPeriod::Day),
            Quorvant::DrawingListText(chart.TrendLinesDaily()));

  // The horizontal tool's press is not taken: its moves are no drags.
  chart.AddTrendLine(true);
  // 40 rows below price 100, so the horizontal line is placed at 60. The move that follows goes
  // another 20 rows down and would bring it to 40 if it were taken for a drag.
  Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, x, y + 40);
  ASSERT_EQ(chart.TrendLinesDaily().size(), 2u);
  const auto placed = chart.TrendLinesDaily()[1];
  Send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, x + 30, y + 60);
  EXPECT_EQ(placed->Start.y, 60);
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x + 30, y + 60);

  // A double-click's second press comes as the double-click: it still selects first.
  const int emptyX = static_cast<int>(XOf(120)), emptyY = static_cast<int>(Candles().Row(10));
  // A click on empty space first clears the selection, so that the trendline selected at the end
  // can only come from the double-click.
  Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, emptyX, emptyY);
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, emptyX, emptyY);
  ASSERT_FALSE(chart.SelectedTrendline());
  // The line it selects opens in its dialog, closed here by its close box.
  QString opened;
  // Has to be set up before the double-click is sent: the modal dialog holds up that call until it
  // is closed. The timer fires in the dialog's own event loop, notes the title and closes it.
  // Without it the test would hang.
  QTimer::singleShot(0, [&opened] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      opened = dialog->windowTitle();
      dialog->close();
    }
  });
  // Aimed 30 rows above the first position, where the earlier drag left the line.
  Send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, x, y - 30);
  EXPECT_EQ(opened, "Line Properties");
  EXPECT_EQ(chart.SelectedTrendline(), chart.TrendLinesDaily()[0]);
  Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, x, y - 30);
}

// A gesture whose save fails is told once, though a new note is saved at its press and
// again at its release: no second box tells the same failure. The drawing stays on the
// chart.
TEST_F(ReleaseTest, AGestureWhoseSaveFailsIsToldOnce) {
  struct Row {
    const char* name;
    DrawingKind kind;  // whose day file cannot be written
    std::function<void(ReleaseTest&)> press;
    std::vector<std::pair<int64_t, double>> drags;
    // False where the press finishes the gesture; no release is sent then, and the one message has
    // to come from the press.
    bool taken = true;
  };
  const auto newNote = [](ReleaseTest& t) {
    t.chart.AddText(false);
    t.PressAt(120, 120);
  };
  // The new note is the case that matters, with a failing save at the press and another at the
  // release. The lines and rulers try to save only once, and the moved note only at its release.
  const Row rows[] = {
      {"a new note dragged before the release", DrawingKind::Notes, newNote, {{125, 130}}},
      {"a new note, not moved", DrawingKind::Notes, newNote, {}},
      {"a note moved", DrawingKind::Notes, [](ReleaseTest& t) { t.PressAt(80, 200); }, {{90, 180}}},
      {"a new sloped trendline", DrawingKind::Trendlines,
       [](ReleaseTest& t) {
         t.chart.AddTrendLine(false);
         t.PressAt(120, 50);
       },
       {{100, 80}}},
      {"a horizontal trendline", DrawingKind::Trendlines,
       [](ReleaseTest& t) {
         t.chart.AddTrendLine(true);
         t.PressAt(120, 120, false);
       },
       {},
       false},
      {"a new gain ruler", DrawingKind::GainRulers,
       [](ReleaseTest& t) {
         t.chart.AddGainRuler();
         t.PressAt(120, 50);
       },
       {{100, 80}}},
  };
  int64_t id = 3300;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PricePanes(++id);
    chart.NotesDaily() = {Note(80, 200, "n")};
    const QString blocked = App::Get().DB()->DrawingFilePath(*chart.Security(), row.kind, DrawingPeriod::Day);
    QFile::remove(blocked);
    // A directory under the file's name keeps the day file from being written. The file is removed
    // first, because no directory can be made where a file exists.
    ASSERT_TRUE(QDir().mkpath(blocked));
    // Drops messages left from the setup or from the row before, so that the count belongs to this
    // gesture.
    ui->messages.clear();
    row.press(*this);
    for (const auto& [bar, price] : row.drags) DragTo(bar, price);
    if (row.taken) Release(0, 0);
    EXPECT_EQ(ui->messages.size(), 1u);
    // Takes the directory away again, so that it blocks no later save under the same path.
    QDir(blocked).removeRecursively();
  }
}
