// The chart menu's drawing commands on the lists of the period shown: the visibility
// switches, Edit in the drawing's dialog, Remove at once, Remove All after a question; and
// the drawings a right-click selects for them.
#include <QComboBox>
#include <cmath>

#include "chart/dialogs/window_note.h"
#include "chart/dialogs/window_trend_line.h"
#include "chart_menu_fixture.h"

using namespace ChartTestSupport;
using Quorvant::WindowNote;
using Quorvant::WindowTrendLine;

namespace {

const PricePaneRows& Candles() { return FixturePricePanes()[0]; }

// One kind of drawing as the menu's commands see it.
struct Kind {
  const char* name;
  const char* visible;
  const char* edit;
  const char* remove;
  const char* removeAll;
  const char* question;
  const char* title;
  size_t kind;  // 0 trendlines, 1 gain rulers, 2 notes: in Files() and Indexes()
};

const Kind kKinds[] = {
    {"trendlines", "mnuTrendlinesVisible", "mnuEditTrendline", "mnuRemoveTrendline", "mnuRemoveAllTrendlines",
     "Are you sure you want to remove all the trendlines?", "Remove All Trendlines", 0},
    {"gain rulers", "mnuGainRulersVisible", "mnuEditGainRuler", "mnuRemoveGainRuler", "mnuRemoveAllGainRulers",
     "Are you sure you want to remove all the gain rulers?", "Remove All Gain Rulers", 1},
    {"notes", "mnuNotesVisible", "mnuEditNote", "mnuRemoveNote", "mnuRemoveAllNotes",
     "Are you sure you want to remove all the notes?", "Remove All Notes", 2},
};

class MenuDrawingsTest : public ChartMenuTest {
 public:
  // Three drawings of every kind in every period's list, all saved; the period row shown,
  // laid out by a paint. Each drawing lies level over the shown period's bars First()..
  // First() + 6 (and one more bar a period) at the price PriceOf(kind, index), so that a
  // right-click on one finds it alone.
  void Drawings(int periodRow) {
    PricePanes();
    chart.comPeriod()->setCurrentIndex(periodRow);
    Paint(800, 2000);
    ASSERT_LE(First() + 8, chart.View().endIndex);
    // Only these, not those saved for the security before; each period's end a bar further.
    int n = 0;
    int64_t last = First() + 6;
    for (auto* lines : {&chart.TrendLinesDaily(), &chart.TrendLinesWeekly(), &chart.TrendLinesMonthly()}) {
      lines->clear();
      for (int i = 0; i < 3; ++i, ++n) lines->push_back(Line(First(), PriceOf(0, i), last, PriceOf(0, i)));
      ++last;
    }
    last = First() + 6;
    for (auto* rulers : {&chart.GainRulersDaily(), &chart.GainRulersWeekly(), &chart.GainRulersMonthly()}) {
      rulers->clear();
      for (int i = 0; i < 3; ++i, ++n) rulers->push_back(Ruler(First(), PriceOf(1, i), last, PriceOf(1, i)));
      ++last;
    }
    for (auto* notes : {&chart.NotesDaily(), &chart.NotesWeekly(), &chart.NotesMonthly()}) {
      notes->clear();
      for (int i = 0; i < 3; ++i, ++n) notes->push_back(Note(First(), PriceOf(2, i), QStringLiteral("note %1").arg(n)));
    }
    SaveAll();
  }
  int64_t First() { return chart.View().startIndex + 2; }
  static double PriceOf(size_t kind, int index) { return 10 + 20 * (3 * static_cast<double>(kind) + index); }
  // The items of one kind's three lists, daily, weekly, monthly.
  std::vector<std::vector<const void*>> Items(size_t kind) {
    std::vector<std::vector<const void*>> lists;
    const auto add = [&](const auto& list) {
      std::vector<const void*> items;
      for (const auto& item : list) items.push_back(item.get());
      lists.push_back(items);
    };
    if (kind == 0) {
      for (const auto* list : {&chart.TrendLinesDaily(), &chart.TrendLinesWeekly(), &chart.TrendLinesMonthly()}) add(*list);
    } else if (kind == 1) {
      for (const auto* list : {&chart.GainRulersDaily(), &chart.GainRulersWeekly(), &chart.GainRulersMonthly()}) add(*list);
    } else {
      for (const auto* list : {&chart.NotesDaily(), &chart.NotesWeekly(), &chart.NotesMonthly()}) add(*list);
    }
    return lists;
  }
  // The files of the kind as its lists stand now.
  std::vector<QByteArray> Texts(size_t kind) {
    return kind == 0 ? TrendlineTexts() : kind == 1 ? GainRulerTexts() : NoteTexts();
  }
  bool Shown(size_t kind) {
    return kind == 0 ? chart.TrendlinesVisible() : kind == 1 ? chart.GainRulersVisible() : chart.NotesVisible();
  }
  // A right-click on the drawing of Drawings(): it alone is selected.
  void Select(size_t kind, int64_t index) {
    const double price = PriceOf(kind, static_cast<int>(index));
    // The row of the price on the candlesticks' scale of the last paint.
    const int64_t top = Layout().CandlesticksY1(), bottom = Layout().CandlesticksY2();
    const double high = chart.YToCandlesticksScale(top), low = chart.YToCandlesticksScale(bottom);
    const auto y = static_cast<int>(std::lround(static_cast<double>(top) +
                                                (high - price) / (high - low) * static_cast<double>(bottom - top)));
    RightClick(static_cast<int>(XOf(First() + 3)), y);
    std::vector<int64_t> indexes{-1, -1, -1};
    indexes[kind] = index;
    ASSERT_EQ(Indexes(), indexes);
  }
};

}  // namespace

TEST_F(MenuDrawingsTest, VisibilitySwitchesFlipTheirKindRepaintAndWriteNothing) {
  Drawings(0);
  const std::vector<QByteArray> files = Files();
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    for (const bool expected : {false, true}) {
      const int64_t requests = Requests();
      Choose(k.visible);
      EXPECT_EQ(Shown(k.kind), expected);
      EXPECT_GT(Requests(), requests) << "repainted";
      EXPECT_EQ(FindItem(*Build(), k.visible)->isChecked(), expected) << "the next menu";
      for (const Kind& other : kKinds)
        if (&other != &k) {
          EXPECT_TRUE(Shown(other.kind)) << other.name;
        }
    }
  }
  EXPECT_EQ(Files(), files);
  EXPECT_EQ(Indexes(), (std::vector<int64_t>{-1, -1, -1}));
}

TEST_F(MenuDrawingsTest, RemoveTakesTheSelectedDrawingOfThePeriodShownAndWritesItsKindsThreeFiles) {
  for (const Kind& k : kKinds) {
    for (const int period : {0, 1, 2}) {
      SCOPED_TRACE(std::string(k.name) + ", period row " + std::to_string(period));
      Drawings(period);
      Select(k.kind, 1);
      const auto lists = Items(k.kind);
      const std::vector<QByteArray> files = Files();
      Choose(k.remove);
      auto expected = lists;
      expected[static_cast<size_t>(period)].erase(expected[static_cast<size_t>(period)].begin() + 1);
      EXPECT_EQ(Items(k.kind), expected);
      const std::vector<QByteArray> now = Files();
      EXPECT_EQ(KindOf(now, k.kind), Texts(k.kind)) << "the three files written";
      EXPECT_NE(KindOf(now, k.kind), KindOf(files, k.kind));
      for (const Kind& other : kKinds)
        if (&other != &k) {
          EXPECT_EQ(KindOf(now, other.kind), KindOf(files, other.kind)) << other.name;
        }
      EXPECT_EQ(Indexes(), (std::vector<int64_t>{-1, -1, -1}));
      EXPECT_TRUE(ui->messages.empty()) << "no question";
      const auto menu = Build();
      EXPECT_FALSE(FindItem(*menu, k.edit)->isEnabled());
      EXPECT_FALSE(FindItem(*menu, k.remove)->isEnabled());
    }
  }
}

TEST_F(MenuDrawingsTest, RemoveAllAsksAndOnlyYesEmptiesThePeriodsList) {
  for (const Kind& k : kKinds) {
    for (const auto& [answer, yes] : {std::pair{1, false}, std::pair{0, true}}) {
      SCOPED_TRACE(std::string(k.name) + (yes ? ", Yes" : ", No"));
      Drawings(2);
      Select(k.kind, 2);
      const auto lists = Items(k.kind);
      const std::vector<QByteArray> files = Files();
      ui->messages.clear();
      ui->buttonAnswers = {answer};
      Choose(k.removeAll);
      ASSERT_EQ(ui->messages.size(), 1u);
      const Platform::MessageRequest& asked = ui->messages[0];
      EXPECT_EQ(asked.text, k.question);
      EXPECT_EQ(asked.title, k.title);
      EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No"}));
      EXPECT_EQ(asked.defaultButton, 0);
      EXPECT_EQ(asked.cancelButton, 1);
      EXPECT_EQ(asked.icon, Platform::MessageIcon::Question);
      auto expected = lists;
      if (yes) expected[2].clear();  // the monthly list only
      EXPECT_EQ(Items(k.kind), expected);
      const std::vector<QByteArray> now = Files();
      if (yes) {
        EXPECT_EQ(KindOf(now, k.kind), Texts(k.kind));
        EXPECT_EQ(Indexes(), (std::vector<int64_t>{-1, -1, -1}));
      } else {
        EXPECT_EQ(now, files);
        std::vector<int64_t> kept{-1, -1, -1};
        kept[k.kind] = 2;
        EXPECT_EQ(Indexes(), kept) << "the selection stays";
      }
    }
  }
  // With nothing charted the question still comes, and Yes ends quietly.
  Chart(nullptr);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(std::string(k.name) + ", nothing charted");
    ui->messages.clear();
    Choose(k.removeAll);
    EXPECT_EQ(ui->messages.size(), 1u);
  }
}

TEST_F(MenuDrawingsTest, EditOpensTheDrawingsDialogOnTheSelectedItemOfThePeriodShown) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    Drawings(1);
    Select(k.kind, 2);
    const void* item = Items(k.kind)[1][2];
    const std::vector<QByteArray> files = Files();
    bool opened = false;
    if (k.kind == 2) {
      WhileModal<WindowNote>([&](WindowNote* d) {
        opened = true;
        EXPECT_EQ(d->Note().get(), item);
        d->close();
      });
    } else {
      WhileModal<WindowTrendLine>([&](WindowTrendLine* d) {
        opened = true;
        EXPECT_EQ(d->Trendline().get(), item);
        EXPECT_EQ(d->GainRuler, k.kind == 1);
        d->close();
      });
    }
    Choose(k.edit);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Files(), files) << "the close box changes nothing";
    std::vector<int64_t> kept{-1, -1, -1};
    kept[k.kind] = 2;
    EXPECT_EQ(Indexes(), kept);
  }
}

TEST_F(MenuDrawingsTest, TrendlineItemsArmTheToolAndShowTheTrendlinesOnlyWithASecurityCharted) {
  for (const bool horizontal : {false, true}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "sloped");
    PricePanes();
    chart.SetTrendlinesVisible(false);
    chart.AddGainRuler();
    Choose(horizontal ? "mnuHTrendline" : "mnuTrendline");
    EXPECT_TRUE(chart.TrendlinesVisible());
    EXPECT_EQ(chart.AddingTrendline(), !horizontal);
    EXPECT_EQ(chart.AddingHTrendline(), horizontal);
    EXPECT_FALSE(chart.AddingGainRuler());
    EXPECT_EQ(chart.canChart()->cursor().shape(), Qt::SizeHorCursor);

    // Arming the sloped tool gives up the horizontal one; taking the security away gives up
    // the sloped one.
    chart.AddTrendLine(false);
    chart.canChart()->setCursor(Qt::ArrowCursor);
    Chart(nullptr);
    ASSERT_FALSE(chart.AddingTrendline() || chart.AddingHTrendline());
    chart.SetTrendlinesVisible(false);
    Choose(horizontal ? "mnuHTrendline" : "mnuTrendline");
    EXPECT_FALSE(chart.TrendlinesVisible());
    EXPECT_FALSE(chart.AddingTrendline() || chart.AddingHTrendline());
    EXPECT_EQ(chart.canChart()->cursor().shape(), Qt::ArrowCursor);
  }
}

// The menu acts on what lies under the right-click, notes included, never on a note an
// earlier click selected elsewhere; after another period or security nothing is selected.
TEST_F(MenuDrawingsTest, TheCommandsActOnTheDrawingsUnderTheRightClick) {
  const auto at = [this](int64_t bar, double price) {
    RightClick(static_cast<int>(XOf(bar)), static_cast<int>(Candles().Row(price)));
  };
  const auto setup = [this] {
    PricePanes();
    chart.TrendLinesDaily() = {Line(10, 100, 90, 100)};
    chart.GainRulersDaily() = {Ruler(70, 100, 90, 100)};
    chart.NotesDaily() = {Note(30, 200, "first"), Note(110, 200, "second")};
    SaveAll();
  };

  // A left click on the first note, a right-click on the second: Remove Note takes the second.
  setup();
  ASSERT_TRUE(Press(XOf(35), Candles().Row(200)));
  Release(XOf(35), Candles().Row(200));
  at(115, 200);
  Choose("mnuRemoveNote");
  ASSERT_EQ(chart.NotesDaily().size(), 1u);
  EXPECT_EQ(chart.NotesDaily()[0]->Text, "first");

  // A left click on a note, a right-click on empty space: no note to act on.
  setup();
  ASSERT_TRUE(Press(XOf(35), Candles().Row(200)));
  Release(XOf(35), Candles().Row(200));
  at(130, 30);
  auto menu = Build();
  for (const char* name : {"mnuEditNote", "mnuRemoveNote", "mnuEditTrendline", "mnuEditGainRuler"})
    EXPECT_FALSE(FindItem(*menu, name)->isEnabled()) << name;

  // Where a trendline crosses a gain ruler both are selected, and each Edit opens on its own.
  setup();
  at(80, 100);
  menu = Build();
  for (const char* name : {"mnuEditTrendline", "mnuRemoveTrendline", "mnuEditGainRuler", "mnuRemoveGainRuler"})
    EXPECT_TRUE(FindItem(*menu, name)->isEnabled()) << name;
  WhileModal<WindowTrendLine>([this](WindowTrendLine* d) {
    EXPECT_EQ(d->Trendline(), chart.GainRulersDaily()[0]);
    EXPECT_TRUE(d->GainRuler);
    d->close();
  });
  Choose("mnuEditGainRuler");
  WhileModal<WindowTrendLine>([this](WindowTrendLine* d) {
    EXPECT_EQ(d->Trendline(), chart.TrendLinesDaily()[0]);
    EXPECT_FALSE(d->GainRuler);
    d->close();
  });
  Choose("mnuEditTrendline");

  // Hidden drawings are still selected and acted on.
  setup();
  chart.SetNotesVisible(false);
  at(115, 200);
  Choose("mnuRemoveNote");
  EXPECT_EQ(chart.NotesDaily().size(), 1u);

  // Another period, or another security: nothing is selected.
  for (const auto& change : std::vector<std::function<void()>>{
           [this] { chart.SetPeriodRow(1); }, [this] { chart.SetSecurity(PointerTest::FlatSecurity(300, 12)); }}) {
    setup();
    // Every kind selected by one right-click: a second note, within reach at bar 80.
    chart.NotesDaily()[1] = Note(75, 100, "second");
    at(80, 100);
    ASSERT_EQ(Indexes(), (std::vector<int64_t>{0, 0, 1}));
    change();
    menu = Build();
    for (const char* name : {"mnuEditTrendline", "mnuRemoveTrendline", "mnuEditGainRuler", "mnuRemoveGainRuler",
                             "mnuEditNote", "mnuRemoveNote"})
      EXPECT_FALSE(FindItem(*menu, name)->isEnabled()) << name;
  }
}
