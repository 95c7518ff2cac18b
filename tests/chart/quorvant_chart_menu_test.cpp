// The chart's context menu as a right-click builds it: the top-level items from the
// chart's state, with developer mode off and on; then each list submenu, the move
// commands' tags and what the build leaves untouched.
#include <functional>

#include "chart_menu_fixture.h"

using namespace ChartTestSupport;
using Strings = std::vector<std::string>;

// The menu a right-click builds is that of the chart's state (the items of each state in
// tests/chart/chart_menu_contents_test.cpp): its panes, the pane the pointer last moved
// over, the templates, the overlays, the layers shown and the drawings the right-click
// selected.
TEST_F(ChartMenuTest, TopLevelItemsFollowTheChartsState) {
  // Each row builds a state through setup and says in its other fields what that state must be.
  // The index and the selection are asserted first, so a faulty setup isn't mistaken for a faulty
  // menu.
  struct Row {
    const char* name;
    bool devMode;
    std::function<void()> setup;
    int64_t chartIndex;
    bool lines, rulers, notes;      // shown
    std::vector<int64_t> selected;  // trendline, gain ruler, note
  };
  const std::vector<Row> rows = {
      {"nothing on the chart; developer mode off", false, [this] { Panes({}); }, 0, true, true, true,
       {-1, -1, -1}},
      {"nothing on the chart; developer mode on", true, [this] { Panes({}); }, 0, true, true, true,
       {-1, -1, -1}},
      {"a charted security, one pane, only system templates, trendlines and notes hidden, only a note "
       "selected; developer mode off",
       false,
       [this] {
         // The pointer has not moved yet: the chart index is the first pane's, as it starts.
         Show({"candlesticks"});
         // The paint lays the chart out. Only then can a bar be turned into a column and a row
         // into a price for placing the note and the click.
         Paint();
         const int64_t y = PriceRow();
         // The price is read back from the row that will be clicked, so the note lies at the
         // pointer's height whatever the scale. The click at bar 205 falls a little to the right
         // of the note's first bar, 200.
         chart.NotesDaily() = {Note(200, chart.YToCandlesticksScale(y), "n")};
         RightClick(static_cast<int>(XOf(205)), static_cast<int>(y));
         Quorvant::App::Get().Templates() = {Template("Sys", true)};
         chart.SetIndicators(Overlays("[]"));
         // Hidden only after the right-click has selected the note: the menu depends on the
         // selection and on visibility separately. The gain rulers stay shown from the reset in
         // the loop.
         chart.SetTrendlinesVisible(false);
         chart.SetNotesVisible(false);
       },
       0, false, true, false, {-1, -1, 0}},
      {"three panes, the middle one under the pointer, overlays, templates, every kind selected, rulers "
       "hidden; developer mode on",
       true,
       [this] {
         Show({"candlesticks", "rsi", "volume"});
         Paint();
         const int64_t y = PriceRow();
         const double price = chart.YToCandlesticksScale(y);
         chart.TrendLinesDaily() = {Line(190, price, 210, price)};
         // Only the third ruler spans the clicked bar 200; the others end at 170 or start at 230.
         // The selected ruler is therefore index 2, which a menu that took the first one would get
         // wrong.
         chart.GainRulersDaily() = {Ruler(160, price, 170, price), Ruler(230, price, 240, price),
                                      Ruler(190, price, 210, price)};
         // The click at bar 200 meets the note that starts at 195, index 1, and not the one at
         // 230.
         chart.NotesDaily() = {Note(230, price, "a"), Note(195, price, "b")};
         RightClick(static_cast<int>(XOf(200)), static_cast<int>(y));
         // Comes after the right-click, which was on the candlesticks pane: the index becomes 1
         // while the three selections stay.
         PointerOverPane(1);
         chart.SetIndicators(Overlays(R"([{"type":"simplema","period":20},{"type":"zigzag","percentage":5}])"));
         auto& templates = Quorvant::App::Get().Templates();
         // System and user templates alternate, so a template's place in the whole list differs
         // from its place among the user's own.
         templates = {Template("Sys", true), Template("A", false), Template("Sys 2", true), Template("B", false)};
         chart.SetGainRulersVisible(false);
       },
       1, true, false, true, {0, 2, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one chart and one application object, so everything an earlier row may have
    // changed is put back before the setup runs.
    Quorvant::App::Get().Templates().clear();
    chart.SetIndicators(nullptr);
    chart.SetTrendlinesVisible(true);
    chart.SetGainRulersVisible(true);
    chart.SetNotesVisible(true);
    DevMode(row.devMode);
    row.setup();
    ASSERT_EQ(chart.ChartIndex(), row.chartIndex);
    ASSERT_EQ(Indexes(), row.selected);
    const auto& s = row.selected;
    // The members are given by position, so this order must follow the declaration of MenuState.
    // The pointers lead to lists that the chart and the application own, and the state is used
    // only while those are unchanged.
    const Quorvant::ChartMenu::MenuState state{row.devMode,    chart.ChartItems().get(),
                                               row.chartIndex, &Quorvant::App::Get().Templates(),
                                               chart.Indicators().get(), row.lines, row.rulers, row.notes,
                                               s[0],           s[1],
                                               s[2]};
    // Both sides are written out as text lines. The expected side comes from Contents itself, so
    // what is tested here is that the build passes the chart's state on correctly, not which items
    // a state should give.
    EXPECT_EQ(Lines(*Build()), Lines(Quorvant::ChartMenu::Contents(state)));
  }
}

// The developer kind has its place between the two groups rather than at the end, so the lists are
// put together from the kinds before it and those after it.
TEST_F(ChartMenuTest, AddChartOffersEveryPaneKindAndTheDeveloperKindOnlyInDeveloperMode) {
  const Strings common = {R"(mnuAddCandlesticks "Candlesticks")",
                          R"(mnuAddDerivativeOscillator "Derivative Oscillator")",
                          R"(mnuAddRudiruzirir "Rudiruzirir")", R"(mnuAddRQC1 "RQC1")", R"(mnuAddRQC2 "RQC2")"};
  const Strings rest = {R"(mnuAddHeikinAshi "Heikin-Ashi")",   R"(mnuAddMACD "MACD")",
                        R"(mnuAddRMI "RMI")",                  R"(mnuAddRSI "RSI")",
                        R"(mnuAddStochastic "Stochastic")",    R"(mnuAddTrendCandles "Trend Candles")",
                        R"(mnuAddTrendFactor "Trend Factor")", R"(mnuAddVolume "Volume")"};
  // Both lists start from the same five kinds. Without developer mode the eight others follow
  // directly, 13 in all; with it "RQ Oscillator" comes in between, making 14.
  Strings off = common, on = common;
  off.insert(off.end(), rest.begin(), rest.end());
  on.push_back(R"(mnuAddRQOscillator "RQ Oscillator")");
  on.insert(on.end(), rest.begin(), rest.end());
  // Whatever is shown already, every kind is offered; switching the mode shows at the next build.
  Show({"candlesticks", "rsi", "volume", "macd"});
  // Off, on and off again on the same chart shows that the setting is read at each build and that
  // the extra kind goes away as well.
  for (const auto& [devMode, expected] : {std::pair{false, off}, std::pair{true, on}, std::pair{false, off}}) {
    SCOPED_TRACE(devMode ? "developer mode" : "normal");
    DevMode(devMode);
    EXPECT_EQ(Children(*Build(), "mnuAddChart"), expected);
  }
  // With the key removed altogether the menu must be the one for developer mode off.
  Platform::Settings::Get().Remove("devmode");
  EXPECT_EQ(Children(*Build(), "mnuAddChart"), off) << "no devmode key";
}

// Places count from 0 and appear both in the name and in the tag. Kinds are recognised in any
// letter case, and one that isn't known still gets an entry under "[Unknown]", so that it can be
// removed and the places after it stay right.
TEST_F(ChartMenuTest, RemoveChartListsEveryPaneByItsKindNamedAndTaggedByItsPlace) {
  struct Row {
    const char* name;
    std::vector<std::string> panes;
    bool devMode;
    Strings expected;
  };
  // Ten rsi panes and a volume pane last, at place 10, to test a place of two digits.
  std::vector<std::string> eleven(11, "rsi");
  eleven[10] = "volume";
  // The developer kind is listed even with developer mode off: the mode limits what can be added,
  // not what can be taken away.
  const std::vector<Row> rows = {
      {"the layout of three", {"candlesticks", "rsi", "volume"}, false,
       {R"(mnuRemoveChart0 "Candlesticks" #0)", R"(mnuRemoveChart1 "RSI" #1)", R"(mnuRemoveChart2 "Volume" #2)"}},
      {"kinds in other letter case, the developer kind without developer mode, an unknown and an empty kind",
       {"Volume", "RQOSCILLATOR", "bollinger", "", "HeikinAshi"}, false,
       {R"(mnuRemoveChart0 "Volume" #0)", R"(mnuRemoveChart1 "RQ Oscillator" #1)",
        R"(mnuRemoveChart2 "[Unknown]" #2)", R"(mnuRemoveChart3 "[Unknown]" #3)",
        R"(mnuRemoveChart4 "Heikin-Ashi" #4)"}},
      {"one of every kind", {"candlesticks", "derosc", "rudiruzirir", "rqc1", "rqc2", "rqoscillator", "heikinashi",
                             "macd", "rmi", "rsi", "stochastic", "trendcandles", "trendfactor", "volume"}, true,
       {R"(mnuRemoveChart0 "Candlesticks" #0)", R"(mnuRemoveChart1 "Derivative Oscillator" #1)",
        R"(mnuRemoveChart2 "Rudiruzirir" #2)", R"(mnuRemoveChart3 "RQC1" #3)", R"(mnuRemoveChart4 "RQC2" #4)",
        R"(mnuRemoveChart5 "RQ Oscillator" #5)", R"(mnuRemoveChart6 "Heikin-Ashi" #6)",
        R"(mnuRemoveChart7 "MACD" #7)", R"(mnuRemoveChart8 "RMI" #8)", R"(mnuRemoveChart9 "RSI" #9)",
        R"(mnuRemoveChart10 "Stochastic" #10)", R"(mnuRemoveChart11 "Trend Candles" #11)",
        R"(mnuRemoveChart12 "Trend Factor" #12)", R"(mnuRemoveChart13 "Volume" #13)"}},
      {"a single pane", {"rsi"}, false, {R"(mnuRemoveChart0 "RSI" #0)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DevMode(row.devMode);
    Panes(row.panes);
    EXPECT_EQ(Children(*Build(), "mnuRemoveChart"), row.expected);
  }
  Panes(eleven);
  // The last entry must be place 10. Sorting the names as text would put it between 1 and 2.
  EXPECT_EQ(Children(*Build(), "mnuRemoveChart").back(), R"(mnuRemoveChart10 "Volume" #10)");
}

// The move commands carry the pane the pointer last moved over (each case's items in
// tests/chart/chart_menu_contents_test.cpp).
TEST_F(ChartMenuTest, MoveCommandsCarryThePaneUnderThePointer) {
  // The setup has to leave the chart with the index given here. -1 stands for no pane under the
  // pointer.
  struct Row {
    const char* name;
    std::function<void()> setup;
    int64_t chartIndex;
  };
  // Returns a setup to be run later, so the inner function keeps its own copies of the pane count
  // and the pane; references to the parameters would dangle by then.
  const auto over = [this](size_t panes, int64_t pane) {
    return [this, panes, pane] {
      Show(std::vector<std::string>(panes, "rsi"));
      // The pointer finds its pane from the painted layout, so the paint has to come before the
      // move.
      Paint();
      PointerOverPane(pane);
    };
  };
  const std::vector<Row> rows = {
      {"top of three", over(3, 0), 0},
      {"middle of three", over(3, 1), 1},
      {"bottom of three", over(3, 2), 2},
      {"over no pane: nothing charted",
       [this] {
         // The three panes stay in the list, but without a security the mouse move finds none of
         // them, and the index becomes -1.
         Show({"rsi", "rsi", "rsi"});
         chart.SetSecurity(nullptr);
         chart.canChart_MouseMove(chart.canChart(), 100, 100);
       },
       -1},
      // The index of a pane removed before the pointer moved again: the command checks it.
      {"a pane of an earlier layout",
       [over, this] {
         // Runs the setup at once, leaving the index at 2, then shows only two panes with no
         // further pointer move. Index 2 is now one past the last pane, and the menu still carries
         // it.
         over(3, 2)();
         Show({"rsi", "rsi"});
       },
       2},
      {"a new chart with two panes", over(2, 0), 0},
      // No divider: a move finds no pane.
      {"the only pane", over(1, 0), -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.setup();
    ASSERT_EQ(chart.ChartIndex(), row.chartIndex);
    // Only the panes and the index are filled in. The other members keep their defaults, which is
    // enough because just the two move items are compared.
    Quorvant::ChartMenu::MenuState state;
    state.panes = chart.ChartItems().get();
    state.chartIndex = row.chartIndex;
    const auto items = Quorvant::ChartMenu::Contents(state);
    const auto menu = Build();
    // The description of the built item is compared with that of the expected one, so the item
    // looked up by name on each side must agree in all that Describe writes out.
    for (const char* name : {"mnuMoveChartUp", "mnuMoveChartDown"})
      EXPECT_EQ(Describe(FindItem(*menu, name)), Describe(*FindItem(items, name))) << name;
  }
}

// The number is the template's index in the whole list. With system, A, system, B the entries are
// 1 and 3; numbering the user's templates 0 and 1 would make the remove command act on other
// entries.
TEST_F(ChartMenuTest, RemoveTemplateListsTheUsersTemplatesByTheirPlaceInTheWholeList) {
  using Quorvant::App;
  struct Row {
    const char* name;
    Quorvant::ChartTemplateList templates;
    Strings expected;
    bool enabled;
  };
  // Rows with no template of the user's expect an empty submenu that is disabled, not one that is
  // left out.
  const std::vector<Row> rows = {
      {"system, A, system, B",
       {Template("Sys", true), Template("A", false), Template("Sys 2", true), Template("B", false)},
       {R"(mnuRemoveTemplate1 "A" #1)", R"(mnuRemoveTemplate3 "B" #3)"},
       true},
      {"no templates", {}, {}, false},
      {"only system templates", {Template("Sys", true), Template("Sys 2", true)}, {}, false},
      // Shown as written: "&" is doubled for the menu, which reads a single one as a mnemonic.
      {"names with ampersands, markup and no name, in list order",
       {Template("Zed & Co", false), Template("<b>Bold</b>", false), Template("", false), Template("A&&B", false)},
       {R"(mnuRemoveTemplate0 "Zed && Co" #0)", R"(mnuRemoveTemplate1 "<b>Bold</b>" #1)",
        R"(mnuRemoveTemplate2 "" #2)", R"(mnuRemoveTemplate3 "A&&&&B" #3)"},
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before the build, since the entries are made from the list as it stands at that moment.
    App::Get().Templates() = row.templates;
    const auto menu = Build();
    EXPECT_EQ(Children(*menu, "mnuRemoveTemplate"), row.expected);
    EXPECT_EQ(FindItem(*menu, "mnuRemoveTemplate")->isEnabled(), row.enabled);
  }
  // What the menu shows of a doubled "&": the one character as written.
  App::Get().Templates() = {Template("Zed & Co", false)};
  const auto menu = Build();
  // Qt derives the icon text from the caption with the mnemonic marks stripped, so "Zed && Co"
  // comes back with the single "&" a user sees.
  EXPECT_EQ(FindItem(*menu, "mnuRemoveTemplate0")->iconText(), "Zed & Co");
}

// Every element of the list gets an entry, even one without a usable caption, because the number
// is its index: leaving out the sixth would make the seventh entry act on the wrong element.
TEST_F(ChartMenuTest, EditAndRemoveIndicatorListEveryOverlayInOrderByItsCaption) {
  struct Row {
    const char* name;
    const char* overlays;  // null: the chart never had an overlay list
    Strings entries;       // of Edit Indicator; Remove Indicator has the same with its prefix
  };
  // A missing period shows as 0 and a missing percentage as 4. Two equal overlays differ only in
  // their number. An unknown type is its own caption, with "&" doubled, and a record with no type
  // or a bare 7 has an empty one.
  const std::vector<Row> rows = {
      {"no list", nullptr, {}},
      {"an empty list", "[]", {}},
      {"simple 20, exponential 50, zig-zag 5",
       R"([{"type":"simplema","period":20},{"type":"expma","period":50},{"type":"zigzag","percentage":5}])",
       {R"m(mnuEditIN0 "Simple Moving Average (20)" #0)m", R"m(mnuEditIN1 "Exponential Moving Average (50)" #1)m",
        R"m(mnuEditIN2 "ZigZag (5)" #2)m"}},
      {"defaults, letter case, twins, an unknown type, none, and an element that is no record",
       R"([{"type":"SimpleMA"},{"type":"zigzag"},{"type":"ExpMA","period":9},{"type":"ExpMA","period":9},)"
       R"({"type":"bollinger & co"},{"period":3},7])",
       {R"m(mnuEditIN0 "Simple Moving Average (0)" #0)m", R"m(mnuEditIN1 "ZigZag (4)" #1)m",
        R"m(mnuEditIN2 "Exponential Moving Average (9)" #2)m", R"m(mnuEditIN3 "Exponential Moving Average (9)" #3)m",
        R"(mnuEditIN4 "bollinger && co" #4)", R"(mnuEditIN5 "" #5)", R"(mnuEditIN6 "" #6)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A null list and an empty one are separate cases here, and both must give disabled, empty
    // submenus.
    chart.SetIndicators(row.overlays ? Overlays(row.overlays) : nullptr);
    const auto menu = Build();
    EXPECT_EQ(Children(*menu, "mnuEdit"), row.entries);
    Strings removes;
    // Each entry is copied, then its first nine characters, the length of "mnuEditIN", are
    // exchanged for the other prefix: "mnuEditIN2" turns into "mnuRemoveIN2" with the same caption
    // and tag.
    for (std::string entry : row.entries) removes.push_back(entry.replace(0, 9, "mnuRemoveIN"));
    EXPECT_EQ(Children(*menu, "mnuRemove"), removes);
    EXPECT_EQ(FindItem(*menu, "mnuEdit")->isEnabled(), !row.entries.empty());
    EXPECT_EQ(FindItem(*menu, "mnuRemove")->isEnabled(), !row.entries.empty());
    // Checked in every row, because the Insert submenu must not depend on which overlays exist.
    EXPECT_EQ(Children(*menu, "mnuInsert"),
              (Strings{R"(mnuMovingAverage "Moving Average")", R"(mnuTrendline "Trendline")",
                       R"(mnuHTrendline "Horizontal Trendline")", R"(mnuZigZag "ZigZag")"}));
  }
  auto eleven = std::make_shared<Platform::Json>(Platform::Json::array());
  // The percentages run from 0 to 10 like the indexes, so the last caption, name and tag must all
  // say 10.
  for (int i = 0; i < 11; ++i) eleven->push_back({{"type", "zigzag"}, {"percentage", i}});
  chart.SetIndicators(eleven);
  const auto menu = Build();
  EXPECT_EQ(Children(*menu, "mnuEdit").back(), R"m(mnuEditIN10 "ZigZag (10)" #10)m");
  EXPECT_EQ(Children(*menu, "mnuRemove").back(), R"m(mnuRemoveIN10 "ZigZag (10)" #10)m");
}

TEST_F(ChartMenuTest, BuildingReadsOnlyAndGivesNewItemsEveryTimeWhereverThePointerIs) {
  PricePanes();
  chart.TrendLinesDaily() = {Line(10, 100, 20, 100)};
  chart.SetIndicators(Overlays(R"([{"type":"zigzag","percentage":5}])"));
  // Saved before the files are read, so the trendline is already in them and any later difference
  // would come from building the menu.
  SaveAll();
  // The trendline selected by a right-click on it, the pointer then over the second pane.
  RightClick(static_cast<int>(XOf(15)), static_cast<int>(FixturePricePanes()[0].Row(100)));
  PointerOverPane(1);
  ASSERT_EQ(Indexes(), (std::vector<int64_t>{0, -1, -1}));
  ASSERT_EQ(chart.ChartIndex(), 1);
  // These readings are taken after the right-click and the pointer move, which may change the
  // chart themselves. From here on only the two builds run.
  const std::vector<QByteArray> files = Files();
  const QByteArray settings = SettingsFileText();
  const std::string layout = Quorvant::ChartItemsToJson(*chart.ChartItems()).dump();
  const std::string overlays = chart.Indicators()->dump();
  const int64_t requests = Requests();

  // Two far-apart positions, and neither may affect the items. What the menu refers to was settled
  // by the earlier click and pointer move.
  const auto first = Build(0, 0);
  const auto second = Build(700, 400);
  EXPECT_EQ(Lines(*first), Lines(*second));
  // Both menus are alive at once, so an address found in both would be a truly shared item and not
  // memory used again after the first menu had gone.
  for (const QAction* item : first->actions()) EXPECT_FALSE(second->actions().contains(item));

  EXPECT_EQ(Files(), files);
  EXPECT_EQ(SettingsFileText(), settings);
  EXPECT_EQ(Quorvant::ChartItemsToJson(*chart.ChartItems()).dump(), layout);
  EXPECT_EQ(chart.Indicators()->dump(), overlays);
  EXPECT_EQ(Requests(), requests) << "no repaint asked";
  // Building at another position must neither select again nor clear the selection: the commands
  // still have to act on the trendline that was right-clicked.
  EXPECT_EQ(Indexes(), (std::vector<int64_t>{0, -1, -1}));
  EXPECT_EQ(chart.ChartIndex(), 1);
  EXPECT_TRUE(ui->messages.empty());
}
