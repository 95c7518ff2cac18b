// The chart's context menu as items built from a state given by value: the top-level
// items in their order for charts with and without panes, overlays, templates and
// selected drawings, with developer mode off and on, and the move commands' tags for
// every pane under the pointer, panes of an earlier layout included.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart_menu_fixture.h"

using namespace ChartTestSupport;
using Quorvant::ChartMenu::Contents;
using Quorvant::ChartMenu::MenuState;
using Strings = std::vector<std::string>;

namespace {

// Makes one pane per type, in the order given, with equal shares: three types get 1.0 / 3 each. An
// empty list gives no panes, and the division is never reached. Types may repeat, which the move
// test below relies on.
Quorvant::ChartItemList PaneList(const std::vector<std::string>& types) {
  Quorvant::ChartItemList panes;
  for (const auto& type : types)
    panes.push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 1.0 / types.size()}));
  return panes;
}

// The items every build has between the templates and the drawings.
const char* const kInsert = R"(mnuInsert "Insert Indicator" >4)";

}  // namespace

// Compares the whole menu, line by line, with what each state should give. In the expected lines
// "off" marks a disabled item, [x] or [ ] a check mark, # a tag and > the number of entries below
// an item.
TEST(ChartMenuContents, TopLevelItemsFollowTheChartsStateInTheirFixedOrder) {
  // The states below hold the addresses of these lists, so the lists are declared first and
  // outlive every row.
  const Quorvant::ChartItemList none;
  const Quorvant::ChartItemList three = PaneList({"candlesticks", "rsi", "volume"});
  const Quorvant::ChartItemList one = PaneList({"candlesticks"});
  const Quorvant::ChartTemplateList noTemplates;
  // System and other templates alternate, so the count under Remove Template shows which are
  // offered: of these four only A and B are, hence >2.
  const Quorvant::ChartTemplateList mixed = {Template("Sys", true), Template("A", false), Template("Sys 2", true),
                                             Template("B", false)};
  // With system templates alone nothing is left to remove, so the item is expected off with >0,
  // just as for an empty list.
  const Quorvant::ChartTemplateList system = {Template("Sys", true)};
  // Two overlays, so Edit Indicator and Remove Indicator are each expected with >2.
  const Platform::Json overlays =
      Platform::Json::parse(R"([{"type":"simplema","period":20},{"type":"zigzag","percentage":5}])");
  // An array without entries must give the same disabled >0 items as the null overlays of the bare
  // states.
  const Platform::Json empty = Platform::Json::array();
  struct Row {
    const char* name;
    MenuState state;
    Strings expected;
  };
  // A chart without panes, overlays, templates or selection.
  const Strings bare = {R"(mnuTakeSnapshot "Take Snapshot")", "mnuSep1 -", R"(mnuAddChart "Add Chart" >13)",
      R"(mnuRemoveChart "Remove Chart" off >0)", R"(mnuMoveChartUp "Move Chart Up" off)",
      R"(mnuMoveChartDown "Move Chart Down" off)", "mnuSep2 -", R"(mnuSaveTemplate "Save Template")",
      R"(mnuRemoveTemplate "Remove Template" off >0)", "mnuSep3 -", kInsert,
      R"(mnuEdit "Edit Indicator" off >0)", R"(mnuRemove "Remove Indicator" off >0)", "mnuSep4 -",
      R"(mnuTrendlinesVisible "Trendlines Visible" [x])", R"(mnuEditTrendline "Edit Trendline" off)",
      R"(mnuRemoveTrendline "Remove Trendline" off)", R"(mnuRemoveAllTrendlines "Remove All Trendlines")",
      "mnuSep5 -", R"(mnuGainRulersVisible "Gain Rulers Visible" [x])",
      R"(mnuEditGainRuler "Edit Gain Ruler" off)", R"(mnuRemoveGainRuler "Remove Gain Ruler" off)",
      R"(mnuRemoveAllGainRulers "Remove All Gain Rulers")", "mnuSep6 -", R"(mnuNotesVisible "Notes Visible" [x])",
      R"(mnuEditNote "Edit Note" off)", R"(mnuRemoveNote "Remove Note" off)",
      R"(mnuRemoveAllNotes "Remove All Notes")", "mnuSep7 -", R"(mnuViewData "View Data")"};
  // Developer mode changes the bare menu in two places only: one more entry under Add Chart, and a
  // separator with Back Test at the end. The change is made by position, so Add Chart has to stay
  // third in the bare list.
  Strings bareDev = bare;
  bareDev[2] = R"(mnuAddChart "Add Chart" >14)";
  bareDev.insert(bareDev.end(), {"mnuSep8 -", R"(mnuBackTest "Back Test")"});
  // States are filled by position: developer mode, panes, pane under the pointer, templates,
  // overlays, then whether trendlines, rulers and notes are visible, then the selected index of
  // each. A selected index of 0 counts as a selection and -1 as none. The first two rows stop
  // after the overlays, so they also pin the defaults: everything visible, nothing selected.
  const std::vector<Row> rows = {
      {"nothing on the chart; developer mode off", {false, &none, 0, &noTemplates, nullptr}, bare},
      {"nothing on the chart; developer mode on", {true, &none, 0, &noTemplates, nullptr}, bareDev},
      {"three panes, the middle one under the pointer, overlays, templates, every kind selected, rulers "
       "hidden; developer mode on",
       {true, &three, 1, &mixed, &overlays, true, false, true, 0, 2, 1},
       {R"(mnuTakeSnapshot "Take Snapshot")", "mnuSep1 -", R"(mnuAddChart "Add Chart" >14)",
        R"(mnuRemoveChart "Remove Chart" >3)", R"(mnuMoveChartUp "Move Chart Up" #1)",
        R"(mnuMoveChartDown "Move Chart Down" #1)", "mnuSep2 -", R"(mnuSaveTemplate "Save Template")",
        R"(mnuRemoveTemplate "Remove Template" >2)", "mnuSep3 -", kInsert, R"(mnuEdit "Edit Indicator" >2)",
        R"(mnuRemove "Remove Indicator" >2)", "mnuSep4 -", R"(mnuTrendlinesVisible "Trendlines Visible" [x])",
        R"(mnuEditTrendline "Edit Trendline")", R"(mnuRemoveTrendline "Remove Trendline")",
        R"(mnuRemoveAllTrendlines "Remove All Trendlines")", "mnuSep5 -",
        R"(mnuGainRulersVisible "Gain Rulers Visible" [ ])", R"(mnuEditGainRuler "Edit Gain Ruler")",
        R"(mnuRemoveGainRuler "Remove Gain Ruler")", R"(mnuRemoveAllGainRulers "Remove All Gain Rulers")",
        "mnuSep6 -", R"(mnuNotesVisible "Notes Visible" [x])", R"(mnuEditNote "Edit Note")",
        R"(mnuRemoveNote "Remove Note")", R"(mnuRemoveAllNotes "Remove All Notes")", "mnuSep7 -",
        R"(mnuViewData "View Data")", "mnuSep8 -", R"(mnuBackTest "Back Test")"}},
      {"a charted security, one pane, only system templates, trendlines and notes hidden, only a note "
       "selected; developer mode off",
       {false, &one, 0, &system, &empty, false, true, false, -1, -1, 0},
       {R"(mnuTakeSnapshot "Take Snapshot")", "mnuSep1 -", R"(mnuAddChart "Add Chart" >13)",
        R"(mnuRemoveChart "Remove Chart" >1)", R"(mnuMoveChartUp "Move Chart Up" off)",
        R"(mnuMoveChartDown "Move Chart Down" off)", "mnuSep2 -", R"(mnuSaveTemplate "Save Template")",
        R"(mnuRemoveTemplate "Remove Template" off >0)", "mnuSep3 -", kInsert,
        R"(mnuEdit "Edit Indicator" off >0)", R"(mnuRemove "Remove Indicator" off >0)", "mnuSep4 -",
        R"(mnuTrendlinesVisible "Trendlines Visible" [ ])", R"(mnuEditTrendline "Edit Trendline" off)",
        R"(mnuRemoveTrendline "Remove Trendline" off)", R"(mnuRemoveAllTrendlines "Remove All Trendlines")",
        "mnuSep5 -", R"(mnuGainRulersVisible "Gain Rulers Visible" [x])",
        R"(mnuEditGainRuler "Edit Gain Ruler" off)", R"(mnuRemoveGainRuler "Remove Gain Ruler" off)",
        R"(mnuRemoveAllGainRulers "Remove All Gain Rulers")", "mnuSep6 -", R"(mnuNotesVisible "Notes Visible" [ ])",
        R"(mnuEditNote "Edit Note")", R"(mnuRemoveNote "Remove Note")", R"(mnuRemoveAllNotes "Remove All Notes")",
        "mnuSep7 -", R"(mnuViewData "View Data")"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Comparing complete lists makes a missing, additional or misplaced item fail, not just a
    // wrong one.
    EXPECT_EQ(Lines(Contents(row.state)), row.expected);
  }
}

// Moving up needs an index above 0, whatever the number of panes; moving down needs an index from
// 0 to the last but one. With 3 panes, index 1 passes both and each command is tagged #1. With 2
// panes, index 2 still passes the first test, so up carries #2 while down is off.
TEST(ChartMenuContents, MoveCommandsCarryThePaneUnderThePointerOnlyWhereThatPaneCanMove) {
  struct Row {
    const char* name;
    size_t panes;
    int64_t chartIndex;
    const char* up;
    const char* down;
  };
  // Index -1 needs its own row: a check of index + 1 against the pane count alone would give 0 < 3
  // and enable moving down.
  const std::vector<Row> rows = {
      {"top of three", 3, 0, R"(mnuMoveChartUp "Move Chart Up" off)", R"(mnuMoveChartDown "Move Chart Down" #0)"},
      {"middle of three", 3, 1, R"(mnuMoveChartUp "Move Chart Up" #1)", R"(mnuMoveChartDown "Move Chart Down" #1)"},
      {"bottom of three", 3, 2, R"(mnuMoveChartUp "Move Chart Up" #2)", R"(mnuMoveChartDown "Move Chart Down" off)"},
      {"over no pane", 3, -1, R"(mnuMoveChartUp "Move Chart Up" off)", R"(mnuMoveChartDown "Move Chart Down" off)"},
      // The index of a pane removed before the pointer moved again: the command checks it.
      {"a pane of an earlier layout", 2, 2, R"(mnuMoveChartUp "Move Chart Up" #2)",
       R"(mnuMoveChartDown "Move Chart Down" off)"},
      {"far beyond", 2, 9, R"(mnuMoveChartUp "Move Chart Up" #9)", R"(mnuMoveChartDown "Move Chart Down" off)"},
      {"a new chart with two panes", 2, 0, R"(mnuMoveChartUp "Move Chart Up" off)",
       R"(mnuMoveChartDown "Move Chart Down" #0)"},
      {"the only pane", 1, 0, R"(mnuMoveChartUp "Move Chart Up" off)", R"(mnuMoveChartDown "Move Chart Down" off)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Only the number of panes matters to these commands, so every pane has the same type. The
    // list is a local of the loop body because the state keeps its address until Contents has run.
    const Quorvant::ChartItemList panes = PaneList(std::vector<std::string>(row.panes, "rsi"));
    // All other members keep their defaults, so the rows differ in panes and index alone.
    MenuState state;
    state.panes = &panes;
    state.chartIndex = row.chartIndex;
    const auto items = Contents(state);
    // A command that can't apply stays in the menu, disabled and without a tag, so both items are
    // found by name in every row.
    EXPECT_EQ(Describe(*FindItem(items, "mnuMoveChartUp")), row.up);
    EXPECT_EQ(Describe(*FindItem(items, "mnuMoveChartDown")), row.down);
  }
}
