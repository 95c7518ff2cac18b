// Spotlight's alert lists: the cells an alert makes, the alerts left out, the fills and
// text colours of the cells, and the list as it paints them.
#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include "alert_tag.h"
#include "kit/multi_column_list.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/spotlight_alerts.h"

namespace Quorvant {
namespace {

using Platform::Json;

// An alert as the engine writes one, with the members given changed.
Json Alert(const Json& changes = Json::object()) {
  Json alert = Json::parse(R"({"symbol":"NEX:ABC","title":"Abc Holdings","securityid":7,"trendfactor":12.34,
    "postriggers":"RQC1 FR P1 GAP","negtriggers":"","pospower":true,"negpower":false,"pospower2":false,
    "negpower2":false})");
  alert.update(changes);
  return alert;
}

std::string Name(const std::optional<QColor>& colour) {
  return colour ? colour->name().toStdString() : std::string("none");
}

TEST(SpotlightAlertsTest, TriggerTokensSplitIntoCyclicAndCandles) {
  struct Case {
    const char* triggers;
    const char* cyclic;
    const char* candles;
  };
  const Case cases[] = {
      {"RQC1 FR P1 GAP", "RQC1 FR P1", "GAP"},
      {"GAP EB", "", "GAP EB"},
      {"MACD", "MACD", ""},
      {"gap", "", "gap"},
      {"Eb RQC2", "RQC2", "Eb"},
      {"GAPS EBB", "GAPS EBB", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"  RQC1 FR  ", "RQC1 FR", ""},
      {"RQC1  FR", "RQC1  FR", ""},
      {"GAP  EB", "", "GAP EB"},
      {"RQC2 GAP P2", "RQC2 P2", "GAP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triggers);
    const TriggerCells cells = SplitTriggers(QString::fromLatin1(c.triggers));
    EXPECT_EQ(cells.cyclic, QString::fromLatin1(c.cyclic));
    EXPECT_EQ(cells.candles, QString::fromLatin1(c.candles));
  }
}

TEST(SpotlightAlertsTest, AnAlertsRowShowsItsSymbolTitleTrendFactorAndTriggers) {
  struct Case {
    Json changes;
    QStringList cells;
  };
  const Case cases[] = {
      {Json::object(), {"ABC", "Abc Holdings", "12.3", "RQC1 FR P1", "GAP"}},
      {{{"symbol", "A:B:C"}, {"trendfactor", -3.06}}, {"B", "Abc Holdings", "-3.1", "RQC1 FR P1", "GAP"}},
      {{{"symbol", "EX:"}, {"trendfactor", 7}}, {"", "Abc Holdings", "7.0", "RQC1 FR P1", "GAP"}},
      {{{"trendfactor", 0}, {"postriggers", "MACD"}}, {"ABC", "Abc Holdings", "0.0", "MACD", ""}},
      {{{"trendfactor", 1234.5}, {"title", ""}}, {"ABC", "", "1234.5", "RQC1 FR P1", "GAP"}},
      {{{"trendfactor", 0.04}}, {"ABC", "Abc Holdings", "0.0", "RQC1 FR P1", "GAP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes.dump());
    Json report = {{"posalerts", Json::array({Alert(c.changes)})}, {"negalerts", Json::array()}};
    const ReportRows list = AlertListRows(report, PositiveAlerts());
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.leftOut, 0);
    EXPECT_EQ(QStringList(list.rows[0].texts.begin(), list.rows[0].texts.end()), c.cells);
    EXPECT_EQ(list.rows[0].tag, AlertTag(Alert(c.changes), PositiveAlerts()));
  }
}

TEST(SpotlightAlertsTest, EachListReadsItsOwnArrayAndTriggersInReportOrder) {
  Json report = {{"posalerts", Json::array({Alert({{"securityid", 1}, {"negtriggers", "MACD"}}),
                                             Alert({{"securityid", 2}, {"postriggers", "EB"}})})},
                 {"negalerts", Json::array({Alert({{"securityid", 3}, {"negtriggers", "RQC2 EB"}})})}};
  const ReportRows positive = AlertListRows(report, PositiveAlerts());
  const ReportRows negative = AlertListRows(report, NegativeAlerts());
  ASSERT_EQ(positive.rows.size(), 2u);
  ASSERT_EQ(negative.rows.size(), 1u);
  EXPECT_EQ(positive.rows[0].tag["securityid"], 1);
  EXPECT_EQ(positive.rows[0].texts[3], "RQC1 FR P1");
  EXPECT_EQ(positive.rows[1].tag["securityid"], 2);
  EXPECT_EQ(positive.rows[1].texts[4], "EB");
  EXPECT_EQ(negative.rows[0].tag["securityid"], 3);
  EXPECT_EQ(negative.rows[0].texts[3], "RQC2");
  EXPECT_EQ(negative.rows[0].texts[4], "EB");
}

TEST(SpotlightAlertsTest, AlertsWithoutAUsableRowAreLeftOutAndCounted) {
  Json missingSymbol = Alert(), missingTitle = Alert(), missingTrend = Alert(), missingTriggers = Alert();
  missingSymbol.erase("symbol");
  missingTitle.erase("title");
  missingTrend.erase("trendfactor");
  missingTriggers.erase("postriggers");
  Json report = {{"posalerts", Json::array({Alert({{"securityid", 1}}), 5, "NEX:ABC", Json::array(), missingSymbol,
                                             missingTitle, missingTrend, Alert({{"symbol", "ABC"}}),
                                             Alert({{"trendfactor", "high"}}), Alert({{"trendfactor", nullptr}}),
                                             Alert({{"postriggers", 7}}), missingTriggers,
                                             Alert({{"securityid", 9}})})}};
  const ReportRows list = AlertListRows(report, PositiveAlerts());
  EXPECT_EQ(list.leftOut, 9);
  ASSERT_EQ(list.rows.size(), 4u);
  EXPECT_EQ(list.rows[0].tag["securityid"], 1);
  // A trigger text that is missing or no text: empty Cyclic and Candles.
  for (size_t row : {1u, 2u}) {
    EXPECT_EQ(list.rows[row].texts[3], "");
    EXPECT_EQ(list.rows[row].texts[4], "");
  }
  EXPECT_EQ(list.rows[3].tag["securityid"], 9);
}

TEST(SpotlightAlertsTest, AReportWithoutItsArrayShowsNothingAndOneNoArrayCountsOnce) {
  struct Case {
    const char* report;
    size_t rows;
    int leftOut;
  };
  const Case cases[] = {
      {"{}", 0, 0},
      {"null", 0, 0},
      {R"({"negalerts":[]})", 0, 0},
      {R"({"posalerts":[]})", 0, 0},
      {R"({"posalerts":{"symbol":"NEX:ABC"}})", 0, 1},
      {R"({"posalerts":"none"})", 0, 1},
      {"[1,2]", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    Json report = Json::parse(c.report);
    const ReportRows list = AlertListRows(report, PositiveAlerts());
    EXPECT_EQ(list.rows.size(), c.rows);
    EXPECT_EQ(list.leftOut, c.leftOut);
  }
}

TEST(SpotlightAlertsTest, TrendFactorBandsAreTestedOnTheWholeNumber) {
  struct Case {
    double trendFactor;
    QColor band;
  };
  const QColor darkGreen(0, 150, 0), green(0, 200, 0), yellow(200, 200, 0), red(200, 0, 0), darkRed(150, 0, 0);
  const Case cases[] = {{40, darkGreen}, {1e9, darkGreen}, {39.6, green},  {39, green}, {20, green},
                        {19.9, yellow},  {0, yellow},      {-0.9, yellow}, {-1, red},   {-10, red},
                        {-10.4, red},    {-10.99, red},    {-11, darkRed}, {-1e9, darkRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trendFactor);
    EXPECT_EQ(TrendFactorBand(c.trendFactor), c.band);
  }
}

TEST(SpotlightAlertsTest, CellFillsFollowTheBandAndTheListsOwnPowerFlags) {
  const std::string orange = "#ee7200", yellow = "#eeee00", band = "#c8c800";
  struct Case {
    const char* flags;
    bool positive;
    std::string fill;  // columns 0, 1, 3 and 4
  };
  const Case cases[] = {
      {R"({"pospower":true,"pospower2":true})", true, orange},
      {R"({"pospower":false,"pospower2":true})", true, orange},
      {R"({"pospower":true,"pospower2":false})", true, yellow},
      {R"({"pospower":false,"pospower2":false})", true, "none"},
      {R"({"negpower":true,"negpower2":true})", true, "none"},
      {R"({"negpower":true})", false, yellow},
      {R"({"negpower2":true,"negpower":true})", false, orange},
      {R"({"pospower":true,"pospower2":true})", false, "none"},
      {R"({"pospower":"yes"})", true, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Json alert = Alert();
    for (const char* key : {"pospower", "pospower2", "negpower", "negpower2"}) alert.erase(key);
    alert.update(Json::parse(c.flags));
    const AlertSide& side = c.positive ? PositiveAlerts() : NegativeAlerts();
    for (int column : {0, 1, 3, 4}) EXPECT_EQ(Name(AlertCellFill(alert, column, side)), c.fill) << column;
    EXPECT_EQ(Name(AlertCellFill(alert, kAlertTFColumn, side)), band);
  }
  Json noTrend = Alert();
  noTrend.erase("trendfactor");
  EXPECT_EQ(Name(AlertCellFill(noTrend, kAlertTFColumn, PositiveAlerts())), "none");
  EXPECT_EQ(Name(AlertCellFill(Json(), 0, PositiveAlerts())), "none");
  EXPECT_EQ(Name(AlertCellFill(Json::array(), kAlertTFColumn, PositiveAlerts())), "none");
}

TEST(SpotlightAlertsTest, TextColoursBySelectionAndPowerFlag) {
  const std::string green = "#005500", red = "#550000", black = "#000000", own = "none";
  struct Case {
    const char* flags;
    bool positive;
    bool selected;
    std::string text;  // columns 0, 1, 3 and 4
    std::string tf;    // column 2
  };
  const Case cases[] = {
      {"{}", true, false, green, own},
      {R"({"pospower":true})", true, false, green, own},
      {"{}", false, false, red, own},
      {"{}", true, true, own, own},
      {R"({"pospower":true})", true, true, black, black},
      {R"({"pospower2":true})", true, true, black, black},
      {R"({"pospower":true,"pospower2":true})", true, true, black, black},
      {R"({"negpower":true,"negpower2":true})", true, true, own, own},
      {R"({"negpower":true})", false, true, black, black},
      {R"({"negpower2":true})", false, true, black, black},
      {R"({"pospower":true})", false, true, own, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flags) + (c.positive ? " positive" : " negative") + (c.selected ? " selected" : ""));
    Json alert = Alert();
    for (const char* key : {"pospower", "pospower2", "negpower", "negpower2"}) alert.erase(key);
    alert.update(Json::parse(c.flags));
    const AlertSide& side = c.positive ? PositiveAlerts() : NegativeAlerts();
    for (int column : {0, 1, 3, 4}) EXPECT_EQ(Name(AlertCellTextColour(alert, column, c.selected, side)), c.text);
    EXPECT_EQ(Name(AlertCellTextColour(alert, kAlertTFColumn, c.selected, side)), c.tf);
  }
}

// The list as the user sees it: rows P1, P2 and plain, the P2 row selected. Column 0 of the
// current row carries the focus frame, so the selected rows are read elsewhere.
TEST(SpotlightAlertsTest, TheListPaintsFillsAndTextColoursOnPlainAndSelectedRows) {
  auto* model = new ScanResultModel(AlertListHeaders());
  QTreeView* list = NewMultiColumnList(nullptr, QStringLiteral("lstPositive"), model);
  list->setItemDelegate(NewAlertListDelegate(PositiveAlerts(), list));
  list->resize(600, 200);
  Json report = {{"posalerts", Json::array({Alert({{"trendfactor", 45.2}}),
                                             Alert({{"pospower", false}, {"pospower2", true}, {"trendfactor", -4}}),
                                             Alert({{"pospower", false}, {"trendfactor", -20}})})}};
  model->AppendRows(AlertListRows(report, PositiveAlerts()).rows);
  for (int column = 0; column < 5; ++column) list->setColumnWidth(column, 110);
  list->selectionModel()->setCurrentIndex(model->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list->show();
  QApplication::processEvents();
  QImage image = list->viewport()->grab().toImage();

  // The colour at a cell's right end, where no text is.
  const auto fillAt = [&](int row, int column) {
    const QRect cell = list->visualRect(model->index(row, column));
    return image.pixelColor(cell.right() - 3, cell.center().y()).name().toStdString();
  };
  const auto hasText = [&](int row, int column, const QColor& colour) {
    const QRect cell = list->visualRect(model->index(row, column));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  };
  const std::string plain = list->palette().color(QPalette::Base).name().toStdString();
  const std::string highlight = list->palette().color(QPalette::Active, QPalette::Highlight).name().toStdString();
  EXPECT_EQ(fillAt(0, 0), "#eeee00");
  EXPECT_EQ(fillAt(0, 2), "#009600");
  EXPECT_EQ(fillAt(1, 1), "#ee7200");
  EXPECT_EQ(fillAt(1, 4), "#ee7200");
  EXPECT_EQ(fillAt(1, 2), "#c80000");
  EXPECT_EQ(fillAt(2, 0), plain);
  EXPECT_EQ(fillAt(2, 2), "#960000");
  EXPECT_NE(plain, highlight);
  // Dark green on the rows that are not selected, black on the selected power row.
  EXPECT_TRUE(hasText(0, 1, QColor(0, 85, 0)));
  EXPECT_TRUE(hasText(2, 1, QColor(0, 85, 0)));
  EXPECT_FALSE(hasText(1, 1, QColor(0, 85, 0)));
  EXPECT_TRUE(hasText(1, 1, QColor(0, 0, 0)));

  // A selected row without a power flag keeps the list's own highlight where nothing fills.
  list->selectionModel()->setCurrentIndex(model->index(2, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QApplication::processEvents();
  image = list->viewport()->grab().toImage();
  EXPECT_EQ(fillAt(2, 4), highlight);
  EXPECT_EQ(fillAt(2, 2), "#960000");
  EXPECT_FALSE(hasText(2, 1, QColor(0, 85, 0)));
  EXPECT_TRUE(hasText(1, 1, QColor(0, 85, 0)));
  delete list;
}

}  // namespace
}  // namespace Quorvant
