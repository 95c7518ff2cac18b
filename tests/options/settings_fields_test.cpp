// The settings fields on their own: the text of a stored value, the one rule by which a
// field's text is read for storing, and a table of another window's rows.
#include "options/settings_fields.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <cstdint>
#include <limits>

#include "app/app.h"
#include "kit/dialog_frame.h"
#include "support/base/scripted_ui.h"

using namespace Quorvant;
using Platform::Json;

TEST(SettingsFields, StoredValuesShowAsText) {
  // The default 14 shows only for a missing key; a stored null shows as "null". Strings appear
  // without quotes and with their spaces, other values as compact JSON. 18446744073709551615 is
  // above the int64_t range and must still show in full, not wrapped to -1.
  struct Case {
    const char* stored;  // nullptr: the key is missing
    const char* shown;
  } cases[] = {
      {nullptr, "14"},
      {"12", "12"},
      {"0", "0"},
      {"-5", "-5"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {R"("abc")", "abc"},
      {R"(" 7 ")", " 7 "},
      {"2.5", "2.5"},
      {"true", "true"},
      {"null", "null"},
      {R"({"a": [1, 2]})", R"({"a":[1,2]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // The null value made for a missing key is never passed on, since the pointer is nullptr then.
    // A stored null gives an equal value but a real pointer, and that alone tells the two cases
    // apart.
    const Json value = c.stored ? Json::parse(c.stored) : Json();
    EXPECT_EQ(StoredValueText(c.stored ? &value : nullptr, 14), c.shown);
  }
}

TEST(SettingsFields, FieldTextReadsAsTheNumberAtItsStart) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // Blank text reads as 0, and text after the number is ignored. The exponent is applied before
  // the fraction is cut toward zero: "1.5e2" gives 150, "-2.9" gives -2, and "1e" gives 1 as its
  // exponent has no digits. The range is checked after the cut, so "9223372036854775807.9" still
  // fits; read through a double it would round up to 2^63 and fall out.
  struct Case {
    const char* text;
    FieldReading::Kind kind;
    int64_t value;
  } cases[] = {
      {"", FieldReading::Number, 0},
      {"   ", FieldReading::Number, 0},
      {"0", FieldReading::Number, 0},
      {"99999", FieldReading::Number, 99999},
      {"00012", FieldReading::Number, 12},
      {"-3", FieldReading::Number, -3},
      {"+7", FieldReading::Number, 7},
      {" 42 ", FieldReading::Number, 42},
      {"12abc", FieldReading::Number, 12},
      {"110.9", FieldReading::Number, 110},
      {"-2.9", FieldReading::Number, -2},
      {"-0.5", FieldReading::Number, 0},
      {"1e3", FieldReading::Number, 1000},
      {"12e2", FieldReading::Number, 1200},
      {"1.5e2", FieldReading::Number, 150},
      {"1e", FieldReading::Number, 1},
      {"&hFF", FieldReading::Number, 255},
      {"9223372036854775807", FieldReading::Number, kMax},
      {"-9223372036854775808", FieldReading::Number, kMin},
      {"9223372036854775807.9", FieldReading::Number, kMax},
      {"9223372036854775808", FieldReading::OutOfRange, 0},
      {"-9223372036854775809", FieldReading::OutOfRange, 0},
      {"18446744073709551615", FieldReading::OutOfRange, 0},
      {"1e19", FieldReading::OutOfRange, 0},
      {"-1e19", FieldReading::OutOfRange, 0},
      {"1e400", FieldReading::OutOfRange, 0},
      {"abc", FieldReading::NotANumber, 0},
      {"true", FieldReading::NotANumber, 0},
      {"null", FieldReading::NotANumber, 0},
      {"-", FieldReading::NotANumber, 0},
      {".", FieldReading::NotANumber, 0},
      {"x12", FieldReading::NotANumber, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const FieldReading reading = ReadFieldText(QString::fromLatin1(c.text));
    EXPECT_EQ(reading.kind, c.kind);
    // For the other kinds the 0 in the table is only a filler.
    if (c.kind == FieldReading::Number) {
      EXPECT_EQ(reading.value, c.value);
    }
  }
}

namespace {

// Rows of another window: two tabs, a signal line with its own refusal title.
constexpr SettingsField kRows[] = {
    {"txtRQ2_period", "rq2period", 8, "Period", "RQ2"},
    {"txtRQC1_tf1buyLine", "rqc1tf1buyline", 50, "40 <= TF: Buy line", "RQC1", "Invalid Signal Line"},
    {"txtRQC1_tf1sellLine", "rqc1tf1sellline", 85, "40 <= TF: Sell line", "RQC1", "Invalid Signal Line"},
};

// A small window with one field for each row of kRows, bearing the row's control name, on the tab
// that the row names.
class TuningFrame : public DialogFrame {
 public:
  TuningFrame() : DialogFrame(nullptr, QStringLiteral("Tuning"), QSize(300, 200)) {
    // The panel comes first because the fields are placed on its pages. AddTextField counts pages
    // from 1, while currentIndex counts from 0: the RQC1 tab is page 2 here and index 1 in the
    // test.
    tabs = AddTabPanel("tabOptions", {QStringLiteral("RQ2"), QStringLiteral("RQC1")}, QRect(10, 10, 280, 180));
    AddTextField("txtRQ2_period", QString(), QRect(150, 58, 101, 22), kLeftTop, 1);
    AddTextField("txtRQC1_tf1buyLine", QString(), QRect(150, 58, 101, 22), kLeftTop, 2);
    AddTextField("txtRQC1_tf1sellLine", QString(), QRect(150, 92, 101, 22), kLeftTop, 2);
    // Called once the fields exist. They are created with empty text, so the defaults they show
    // before any Load come from here.
    fields.Bind(this, tabs);
  }
  QTabWidget* tabs;
  // Field(i) follows the order of kRows: 0 is the period, 1 the buy line, 2 the sell line.
  SettingsFields fields{kRows};
};

class SettingsFieldsTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The application object lasts for the whole process, so the flag keeps a repeated run of the
    // suite from opening it twice.
    static bool opened = false;
    if (!opened) App::Get().Event_Open();
    opened = true;
  }
  // rq2period differs from its default of 8, so loading and resetting give different texts. The
  // signal lines are missing and fall back to their defaults; "other" belongs to no row and must
  // survive storing.
  void SetUp() override { App::Get().Settings().Reset(Json::parse(R"({"other":"kept","rq2period":3})")); }
  void TearDown() override { App::Get().Settings().Reset(); }
  TestSupport::ScopedScriptedUi ui;
};

}  // namespace

TEST_F(SettingsFieldsTable, AnotherWindowsRowsLoadResetAndStore) {
  TuningFrame frame;
  EXPECT_EQ(frame.fields.Field(1)->text(), "50") << "the form's text is the default";
  frame.fields.Load();
  EXPECT_EQ(frame.fields.Field(0)->text(), "3");
  EXPECT_EQ(frame.fields.Field(2)->text(), "85");
  frame.fields.Field(0)->setText("12");
  frame.fields.Field(1)->setText("30");
  frame.fields.Field(2)->setText("-1");
  // Takes the name of a tab and puts back the form's default, 8, not the stored 3.
  frame.fields.Reset(QStringLiteral("RQ2"));
  EXPECT_EQ(frame.fields.Field(0)->text(), "8");
  EXPECT_EQ(frame.fields.Field(1)->text(), "30") << "another tab's field stays as typed";

  frame.fields.Field(2)->setText("x");
  // The first two fields hold valid numbers, 8 and 30, and come before the bad one. That the
  // settings are still unchanged afterwards shows that Store reads every field before it sets
  // anything.
  EXPECT_FALSE(frame.fields.Store());
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Invalid Signal Line");
  EXPECT_EQ(ui->messages[0].text, "Please enter a whole number for \"40 <= TF: Sell line\" on the \"RQC1\" tab.");
  // The refusal brings the tab of the refused field to the front.
  EXPECT_EQ(frame.tabs->currentIndex(), 1);
  EXPECT_EQ(App::Get().Settings().Object(), Json::parse(R"({"other":"kept","rq2period":3})")) << "nothing set";

  frame.fields.Field(2)->setText("-1");
  // The -1 is accepted: a signal line has to be a whole number, but no lower bound of 0 applies.
  EXPECT_TRUE(frame.fields.Store());
  // The texts are stored as JSON numbers, including the 8 that Reset put in the field.
  EXPECT_EQ(App::Get().Settings().Object().dump(),
            R"({"other":"kept","rq2period":8,"rqc1tf1buyline":30,"rqc1tf1sellline":-1})");
}
