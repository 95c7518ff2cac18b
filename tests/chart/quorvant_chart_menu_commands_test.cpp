// The chart menu's commands, chosen from the menu as a right-click builds it: the panes
// (heights, moves, the layout event), the templates, the host's events, the overlays and
// their dialogs, and the dispatch's rules for names and tags.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>

#include "chart/dialogs/window_moving_average.h"
#include "chart/dialogs/window_zig_zag.h"
#include "chart_menu_fixture.h"

using namespace ChartTestSupport;
using Quorvant::WindowMovingAverage;
using Quorvant::WindowZigZag;

namespace {

// A plain copy of one pane, its kind and its share of the chart's height. ChartPanes writes such a
// list into the chart and PanesNow reads one back. The defaulted comparison is exact, so it suits
// checks that nothing changed; heights a command has calculated go through ExpectPanes, which
// allows for rounding.
struct Pane {
  std::string type;
  double height;
  bool operator==(const Pane&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a pane as "rsi 0.5" in a failure,
// where it would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& out, const Pane& p) { return out << p.type << " " << p.height; }

class MenuCommandTest : public ChartMenuTest {
 public:
  // Panes charted over the flat security, with their heights.
  void ChartPanes(const std::vector<Pane>& panes) {
    std::vector<std::string> types;
    for (const Pane& p : panes) types.push_back(p.type);
    Show(types);
    // Show takes only the kinds, so the heights are written into the chart's items afterwards,
    // matched by position. An empty list skips the loop.
    for (size_t i = 0; i < panes.size(); ++i) (*chart.ChartItems())[i]->Height = panes[i].height;
  }
  // Copies the values out, so a list taken before a command keeps the old kinds and heights while
  // the chart's own items change.
  std::vector<Pane> PanesNow() const {
    std::vector<Pane> panes;
    for (const auto& item : *chart.ChartItems()) panes.push_back({item->Chart, item->Height});
    return panes;
  }
  // The pane kinds of the last calculation, top to bottom.
  std::vector<std::string> Calculated() { return Layout().Type; }
};

void ExpectPanes(const std::vector<Pane>& actual, const std::vector<Pane>& expected) {
  // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only this
  // helper; the calling test runs on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].type, expected[i].type) << "pane " << i;
    // Calculated heights are sums and products of fractions that binary floating point can't hold
    // exactly, such as 0.5 + 0.3 / 2 for an expected 0.65, hence the small tolerance.
    EXPECT_NEAR(actual[i].height, expected[i].height, 1e-12) << "pane " << i;
  }
}

}  // namespace

// The expected heights follow two rules. Adding to n panes scales each height by n / (n + 1) and
// gives the new pane 1 / (n + 1): 0.6 and 0.4 become 0.4 and 4/15, and the third gets 1/3.
// Removing shares the lost height equally among the rest: 0.3 gone from 0.5, 0.3, 0.2 adds 0.15 to
// each, giving 0.65 and 0.35. A move carries a pane's height along with it.
TEST_F(MenuCommandTest, PaneCommandsGiveTheirHeightsRecalculateAndReportTheLayout) {
  struct Row {
    const char* name;
    std::vector<Pane> before;
    // The pane the pointer is put over before the command, which is the one a move acts on. It is
    // used only with two or more panes; the remove commands name their pane themselves.
    int64_t chartIndex;
    const char* command;
    std::vector<Pane> after;
  };
  const std::vector<Row> rows = {
      {"add to 0.6 and 0.4", {{"candlesticks", 0.6}, {"rsi", 0.4}}, 0, "mnuAddVolume",
       {{"candlesticks", 0.4}, {"rsi", 4.0 / 15}, {"volume", 1.0 / 3}}},
      {"add a kind already shown", {{"rsi", 1}}, 0, "mnuAddRSI", {{"rsi", 0.5}, {"rsi", 0.5}}},
      {"add to no panes", {}, 0, "mnuAddCandlesticks", {{"candlesticks", 1}}},
      {"remove the middle of 0.5, 0.3, 0.2", {{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}}, 0,
       "mnuRemoveChart1", {{"candlesticks", 0.65}, {"volume", 0.35}}},
      {"remove the only pane", {{"rsi", 1}}, 0, "mnuRemoveChart0", {}},
      {"move the top one down", {{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}}, 0, "mnuMoveChartDown",
       {{"rsi", 0.3}, {"candlesticks", 0.5}, {"volume", 0.2}}},
      {"move the bottom one up", {{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}}, 2, "mnuMoveChartUp",
       {{"candlesticks", 0.5}, {"volume", 0.2}, {"rsi", 0.3}}},
      {"move the middle one up", {{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}}, 1, "mnuMoveChartUp",
       {{"rsi", 0.3}, {"candlesticks", 0.5}, {"volume", 0.2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DevMode(true);
    ChartPanes(row.before);
    // The pointer over the pane the row names (a move over a lone pane finds none: the
    // rows of one pane or none choose no move command).
    Paint();
    if (row.before.size() > 1) {
      PointerOverPane(row.chartIndex);
      ASSERT_EQ(chart.ChartIndex(), row.chartIndex);
    }
    // Attached after the panes are set up, so that only signals from the command are counted, and
    // made anew for each row.
    QSignalSpy layouts(&chart, &QuorvantChart::ChartLayoutChanged);
    // Read after the paint and the pointer move, so the rise checked below comes from the command.
    const int64_t requests = Requests();
    Choose(row.command);
    ExpectPanes(PanesNow(), row.after);
    std::vector<std::string> types;
    for (const Pane& p : row.after) types.push_back(p.type);
    EXPECT_EQ(Calculated(), types) << "calculated in the new order";
    EXPECT_GT(Requests(), requests) << "repainted";
    // Exactly one report per command; the check also has to stop the test before the first
    // signal's argument is read.
    ASSERT_EQ(layouts.size(), 1);
    // Comparing the two pointers compares addresses: a copy with equal contents would fail.
    EXPECT_EQ(layouts[0][0].value<Quorvant::ChartItemListPtr>(), chart.ChartItems()) << "the chart's own list";
  }
  // Moving down and then up again gives the first order back.
  ChartPanes({{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}});
  Paint();
  // Both moves follow the rsi pane: it goes from place 1 to place 2, so after a new paint the
  // pointer has to be over place 2 for the move up to take the same pane.
  PointerOverPane(1);
  Choose("mnuMoveChartDown");
  Paint();
  PointerOverPane(2);
  Choose("mnuMoveChartUp");
  ExpectPanes(PanesNow(), {{"candlesticks", 0.5}, {"rsi", 0.3}, {"volume", 0.2}});
}

// Deliver hands the dispatch a name and a tag of the test's choosing, which reaches tags the built
// menu wouldn't carry. Its result is false for commands that do act as well, as the next test
// shows, so the proof that nothing happened lies in the panes, the layout, the repaint count and
// the signals.
TEST_F(MenuCommandTest, ATagOutOfRangeChangesNothing) {
  struct Row {
    const char* name;
    size_t panes;
    const char* command;
    // Signed, so that -1 can be sent. An empty value means an entry with no tag at all, which must
    // not be taken for pane 0.
    std::optional<qlonglong> tag;
  };
  const std::vector<Row> rows = {
      {"up from the top", 3, "mnuMoveChartUp", 0},       {"down from the bottom", 3, "mnuMoveChartDown", 2},
      {"up, negative", 3, "mnuMoveChartUp", -1},         {"down, negative", 3, "mnuMoveChartDown", -1},
      {"up, past the end", 3, "mnuMoveChartUp", 3},      {"down, far past the end", 3, "mnuMoveChartDown", 99},
      {"up, one pane", 1, "mnuMoveChartUp", 0},          {"down, one pane", 1, "mnuMoveChartDown", 0},
      {"down, no pane", 0, "mnuMoveChartDown", 0},       {"up, no tag", 3, "mnuMoveChartUp", std::nullopt},
      {"remove past the end", 3, "mnuRemoveChart3", 3},  {"remove, negative", 3, "mnuRemoveChart0", -1},
      {"remove, no tag", 3, "mnuRemoveChart1", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Pane> panes;
    // Equal heights that add up to 1. With no panes the loop body doesn't run, so there is no
    // division by zero. The first pane has its own kind, so a move or removal that touched it
    // would show in the order.
    for (size_t i = 0; i < row.panes; ++i) panes.push_back({i == 0 ? "candlesticks" : "rsi", 1.0 / row.panes});
    ChartPanes(panes);
    const auto layout = chart.View().layout;
    QSignalSpy layouts(&chart, &QuorvantChart::ChartLayoutChanged);
    const int64_t requests = Requests();
    EXPECT_FALSE(Deliver(row.command, row.tag));
    // With the expected list being the one just charted, this also catches a command that changes
    // heights but keeps the order.
    ExpectPanes(PanesNow(), panes);
    EXPECT_EQ(chart.View().layout, layout) << "not recalculated";
    EXPECT_EQ(Requests(), requests) << "not repainted";
    EXPECT_EQ(layouts.size(), 0);
  }
}

// The steps build on one another: each command works on the overlays and panes the one before it
// left, so their order matters.
TEST_F(MenuCommandTest, NamesMatchInAnyLetterCaseAndEntriesActOnTheirTagAlone) {
  // Each percentage is the overlay's index plus one, which shows exactly which record a removal
  // took: tag 2 removes the one with 3.
  chart.SetIndicators(Overlays(R"([{"type":"zigzag","percentage":1},{"type":"zigzag","percentage":2},)"
                               R"({"type":"zigzag","percentage":3},{"type":"zigzag","percentage":4}])"));
  ChartPanes({{"candlesticks", 0.5}, {"rsi", 0.5}});
  // The digits after a prefix are not read: this entry removes overlay 2.
  EXPECT_FALSE(Deliver("mnuRemoveIN7", 2));
  EXPECT_EQ(chart.Indicators()->dump(),
            R"([{"type":"zigzag","percentage":1},{"type":"zigzag","percentage":2},{"type":"zigzag","percentage":4}])");
  EXPECT_FALSE(Deliver("MNUREMOVEIN0", 0));
  // Overlay 0, with percentage 1, has gone and the one with 2 has moved to the front.
  EXPECT_EQ((*chart.Indicators())[0]["percentage"], 2);
  EXPECT_FALSE(Deliver("mnuaddvolume"));
  EXPECT_EQ(PanesNow().back().type, "volume");
  // The name has no digits after the prefix and still works, because the pane comes from the tag:
  // 0 is the candlesticks pane, which leaves rsi first.
  EXPECT_FALSE(Deliver("MNUREMOVECHART", 0));
  EXPECT_EQ(PanesNow().front().type, "rsi");
  EXPECT_FALSE(Deliver("mnuNotesVISIBLE"));
  EXPECT_FALSE(chart.NotesVisible());

  // Separators, submenus and unknown names do nothing.
  const std::vector<Pane> panes = PanesNow();
  const std::string overlays = chart.Indicators()->dump();
  const int64_t requests = Requests();
  // Three of these names stop one letter short of a real prefix, such as "mnuRemoveI" for
  // "mnuRemoveIN". A prefix must match whole, or these would act on an overlay or a template.
  for (const char* name : {"mnuSep3", "mnuAddChart", "mnuInsert", "mnuEdit", "mnuRemove", "", "mnuRemoveI",
                           "mnuEditI", "mnuRemoveTemplat", "mnuFrobnicate"})
    EXPECT_FALSE(Deliver(name)) << name;
  EXPECT_EQ(PanesNow(), panes);
  EXPECT_EQ(chart.Indicators()->dump(), overlays);
  EXPECT_EQ(Requests(), requests);
  EXPECT_TRUE(ui->messages.empty());
  // An unknown name is passed over quietly, but a null item is a caller's error and throws.
  EXPECT_THROW(chart.canChart_ContextualMenuAction(chart.canChart(), nullptr), std::invalid_argument);
}

TEST_F(MenuCommandTest, SaveTemplateViewDataAndBackTestGoToTheHost) {
  ChartPanes({{"candlesticks", 0.5}, {"rsi", 0.5}});
  // With no handler attached nothing happens.
  for (const char* name : {"mnuSaveTemplate", "mnuViewData"}) Choose(name);
  DevMode(true);
  Choose("mnuBackTest");

  // The spies are attached only now, so the choices made above without a listener are not in their
  // counts of one.
  QSignalSpy saves(&chart, &QuorvantChart::SaveTemplate);
  QSignalSpy views(&chart, &QuorvantChart::ViewSecurityData);
  QSignalSpy backTests(&chart, &QuorvantChart::BackTestSecurity);
  const std::vector<Pane> panes = PanesNow();
  Choose("mnuSaveTemplate");
  ASSERT_EQ(saves.size(), 1);
  EXPECT_EQ(saves[0][0].value<Quorvant::ChartItemListPtr>(), chart.ChartItems()) << "the list itself, not a copy";
  Choose("mnuViewData");
  EXPECT_EQ(views.size(), 1);
  Choose("mnuBackTest");
  EXPECT_EQ(backTests.size(), 1);
  // The exact comparison is right here: these commands only raise events, so not even the last
  // digit of a height may differ.
  EXPECT_EQ(PanesNow(), panes);
  EXPECT_TRUE(ui->messages.empty());
}

// The tag counts places in the whole template list, system templates included, so 3 means the
// fourth entry, "B & C", though it is only the second of the user's own.
TEST_F(MenuCommandTest, RemoveTemplateAsksAboutTheTemplateOfTheTagAndOnlyYesRemovesIt) {
  auto& app = Quorvant::App::Get();
  const QString file = QDir(app.TemplatesFolder()).filePath("user-b.tpl");
  // The folder may not exist yet, and opening the file for writing would then fail.
  QDir().mkpath(app.TemplatesFolder());
  // Each answer is an index into the buttons Yes and No, so 1 declines and 0 accepts. Both passes
  // write the file and fill the list again and so start alike.
  for (const auto& [answer, removed] : {std::pair{1, false}, std::pair{0, true}}) {
    SCOPED_TRACE(answer == 0 ? "Yes" : "No");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{}");
    // Closed before the command runs, so the contents are written out and no open handle stands in
    // the way of deleting the file.
    f.close();
    app.Templates() = {Template("Sys", true), Template("A", false), Template("Sys 2", true),
                       Template("B & C", false, "user-b.tpl")};
    QSignalSpy removedEvents(&chart, &QuorvantChart::RemovedTemplate);
    ui->messages.clear();
    // The answer has to be queued before the command, which asks its question while it runs.
    ui->buttonAnswers = {answer};
    Choose("mnuRemoveTemplate3");
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "Remove Template");
    // The question shows the name with its single "&"; only menu captions double it.
    EXPECT_EQ(ui->messages[0].text, "Are you sure you want to remove the B & C template?");
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Question);
    EXPECT_EQ(ui->messages[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(ui->messages[0].defaultButton, 0);
    EXPECT_EQ(app.Templates().size(), removed ? 3u : 4u);
    EXPECT_EQ(QFile::exists(file), !removed);
    EXPECT_EQ(removedEvents.size(), removed ? 1 : 0);
  }
  // Clears up if a failed check left the file behind. After a good run it is already gone, and
  // removing a missing file merely returns false.
  QFile::remove(file);
}

// WhileModal is given its steps before each Choose, because the dialog is driven while the command
// is still running. Both dialogs open with or without a security; what differs is whether pressing
// their button adds anything.
TEST_F(MenuCommandTest, InsertIndicatorOpensTheDialogsToAddAndAddsOnlyWithASecurityCharted) {
  for (const bool charted : {true, false}) {
    SCOPED_TRACE(charted ? "a security charted" : "nothing charted");
    if (charted)
      Show({"candlesticks"});
    else
      Chart(nullptr);
    // A fresh empty list for each pass, so overlays added with a security charted can't show up in
    // the pass without one.
    chart.SetIndicators(Overlays("[]"));
    WhileModal<WindowMovingAverage>([](WindowMovingAverage* d) {
      EXPECT_FALSE(d->Indicator().list) << "add mode";
      EXPECT_EQ(d->cmdApply()->text(), "Apply");
      d->cmdApply()->click();
    });
    Choose("mnuMovingAverage");
    WhileModal<WindowZigZag>([](WindowZigZag* d) {
      EXPECT_FALSE(d->Indicator().list) << "add mode";
      EXPECT_EQ(d->cmdAdd()->text(), "Add");
      d->cmdAdd()->click();
    });
    Choose("mnuZigZag");
    // Untouched dialogs add their defaults, in the order the commands were chosen. Comparing the
    // dumped text also fixes the keys and their order in each record.
    EXPECT_EQ(chart.Indicators()->dump(),
              charted ? R"([{"type":"simplema","period":20,"color":"00CC00","linewidth":1},)"
                        R"({"type":"zigzag","percentage":4,"color":"000000","linewidth":1}])"
                      : "[]");
  }
}

TEST_F(MenuCommandTest, EditIndicatorOpensTheOverlaysDialogOnTheRecordItself) {
  Show({"candlesticks"});
  // One record for each outcome: two averages, one with its type in capitals, a zig-zag, a type
  // that has no dialog and a record with no type.
  const char* overlays = R"([{"type":"simplema","period":20,"color":"00CC00","linewidth":1},)"
                         R"({"type":"EXPMA","period":50,"color":"0000FF","linewidth":2},)"
                         R"({"type":"zigzag","percentage":7,"color":"FF0000","linewidth":3},)"
                         R"({"type":"bollinger"},{"period":5}])";
  struct Row {
    const char* name;
    int64_t tag;
    const char* dialog;  // null: none opens
    const char* type;    // the moving-average popup's row
  };
  const std::vector<Row> rows = {{"simple", 0, "ma", "Simple"},
                                 {"exponential in capitals", 1, "ma", "Exponential"},
                                 {"zig-zag", 2, "zz", nullptr},
                                 {"another type", 3, nullptr, nullptr},
                                 {"no type", 4, nullptr, nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    chart.SetIndicators(Overlays(overlays));
    const std::string before = chart.Indicators()->dump();
    // The address is taken after the list is set. The dialog must hold this same element, so that
    // an update reaches the chart's list and not a copy.
    Platform::Json* record = &(*chart.Indicators())[static_cast<size_t>(row.tag)];
    bool opened = false;
    // The null check comes first, because making a std::string from a null pointer is undefined.
    if (row.dialog && std::string(row.dialog) == "ma") {
      WhileModal<WindowMovingAverage>([&](WindowMovingAverage* d) {
        opened = true;
        EXPECT_EQ(d->Indicator().Record(), record);
        EXPECT_EQ(d->comType()->currentText(), row.type);
        d->close();
      });
    } else if (row.dialog) {
      WhileModal<WindowZigZag>([&](WindowZigZag* d) {
        opened = true;
        EXPECT_EQ(d->Indicator().Record(), record);
        EXPECT_EQ(d->cmdAdd()->text(), "Update");
        d->close();
      });
    }
    Choose(("mnuEditIN" + std::to_string(row.tag)).c_str());
    QCoreApplication::processEvents();  // a drive that found no dialog reports here
    // The flag is set inside the driven steps, so this fails both when an expected dialog stays
    // away and when the wrong kind opens.
    EXPECT_EQ(opened, row.dialog != nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(chart.Indicators()->dump(), before) << "closing changes nothing";
  }
  // An Insert after an Edit meets a new dialog in add mode.
  WhileModal<WindowZigZag>([](WindowZigZag* d) { d->close(); });
  Choose("mnuEditIN2");
  // The percentage must be the default 4, not the 7 of the overlay just edited, which shows that
  // nothing carries over from the closed dialog.
  WhileModal<WindowZigZag>([](WindowZigZag* d) {
    EXPECT_FALSE(d->Indicator().list);
    EXPECT_EQ(d->txtPercentage()->text(), "4");
    d->cmdAdd()->click();
  });
  Choose("mnuZigZag");
  // The five overlays of the last row and the one just added.
  EXPECT_EQ(chart.Indicators()->size(), 6u);
  EXPECT_EQ((*chart.Indicators())[2]["percentage"], 7) << "the edited overlay is unchanged";
}

TEST_F(MenuCommandTest, RemoveIndicatorRemovesAtOnceAndTheOthersMoveUp) {
  Show({"candlesticks"});
  chart.SetIndicators(Overlays(R"([{"type":"simplema","period":20},{"type":"expma","period":50},)"
                               R"({"type":"zigzag","percentage":5}])"));
  const int64_t requests = Requests();
  Choose("mnuRemoveIN0");
  EXPECT_EQ(chart.Indicators()->dump(), R"([{"type":"expma","period":50},{"type":"zigzag","percentage":5}])");
  EXPECT_GT(Requests(), requests);
  EXPECT_TRUE(ui->messages.empty()) << "no question";
  // The next menu numbers the entries afresh: the exponential average was entry 1 and is now entry
  // 0, so names and tags agree with the shortened list.
  EXPECT_EQ(Children(*Build(), "mnuRemove"),
            (std::vector<std::string>{R"m(mnuRemoveIN0 "Exponential Moving Average (50)" #0)m",
                                      R"m(mnuRemoveIN1 "ZigZag (5)" #1)m"}));
}
