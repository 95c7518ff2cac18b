// The Line Properties dialog driven as a user drives it: the form, loading a trendline or
// gain ruler, Update with its check of the width, the files and the style it writes, the
// close box, and failed saves.
#include "chart/dialogs/window_trend_line.h"

#include <QLabel>
#include <QPushButton>

#include "kit/color_swatch.h"
#include "chart_core/price_pane_color.h"
#include "drawing_dialog_fixture.h"

using namespace ChartTestSupport;
using Platform::Json;
using Quorvant::App;
using Quorvant::WindowTrendLine;

namespace {

// Adds nothing to its base; the name of its own groups these tests and gives them the base's
// chart, recorded message boxes and file helpers.
class LinePropertiesTest : public DrawingDialogTest {};

// The first of the fixture's panes; the Update test takes from it the y of the mouse presses it
// makes on the chart.
const PricePaneRows& Candles() { return FixturePricePanes()[0]; }

// Both styles are compared as whole text with what the settings hold, so the order of keys and the
// missing spaces count. Their colours and widths differ, so that a style written under the wrong
// key would show.
const char* const kTrendlineStyle = R"({"color":"0000AA","linewidth":4})";
const char* const kGainRulerStyle = R"({"color":"00AA00","linewidth":5})";

}  // namespace

TEST_F(LinePropertiesTest, FormAsTheUserFirstSeesIt) {
  PricePanes(4100);
  for (int opening : {1, 2}) {
    SCOPED_TRACE(opening);
    WindowTrendLine* dialog = WindowTrendLine::Get(&chart);
    EXPECT_EQ(WindowTrendLine::Get(&chart), dialog) << "one instance while it is open";
    // A row gives a control, its object name and its place as x, y, width and height.
    ExpectForm(dialog, chart.window(), "Line Properties",
               {{dialog->cmdAdd(), "cmdAdd", {238, 271, 120, 29}},
                {dialog->lblColor(), "lblColor", {20, 53, 150, 20}},
                {dialog->canColor(), "canColor", {182, 54, 50, 22}},
                {dialog->lblLineWidth(), "lblLineWidth", {20, 21, 150, 20}},
                {dialog->txtLineWidth(), "txtLineWidth", {182, 20, 80, 22}},
                {dialog->ColorPicker1(), "ColorPicker1", {20, 88, 338, 160}}});
    EXPECT_EQ(dialog->cmdAdd()->text(), "Add");
    // Qt lets Return press a button that is default or auto-default, so both have to be off for
    // the key to do nothing in the width field.
    EXPECT_FALSE(dialog->cmdAdd()->isDefault());
    EXPECT_FALSE(dialog->cmdAdd()->autoDefault());
    EXPECT_EQ(dialog->lblColor()->text(), "Color");
    EXPECT_EQ(dialog->lblLineWidth()->text(), "Line Width");
    EXPECT_TRUE(dialog->lblColor()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(dialog->lblLineWidth()->alignment() & Qt::AlignRight);
    EXPECT_EQ(dialog->txtLineWidth()->text(), "1");
    EXPECT_EQ(dialog->TLColor(), QColor(0, 0, 0));
    EXPECT_EQ(dialog->canColor()->Color(), QColor(0, 0, 0));
    EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), QColor(0, 0, 0));
    EXPECT_FALSE(dialog->GainRuler);
    EXPECT_FALSE(dialog->Trendline());
    // Tab: the button, the width, then the picker's sliders; never a label or the swatch.
    const Quorvant::ColorPicker* picker = dialog->ColorPicker1();
    EXPECT_EQ(TabChain(dialog->cmdAdd()),
              (std::vector<QWidget*>{dialog->cmdAdd(), dialog->txtLineWidth(), picker->slideRed(),
                                     picker->slideGreen(), picker->slideBlue()}));
    // The field takes two digits and nothing else.
    Type(dialog->txtLineWidth(), "a-7x45");
    // The letters and the minus are dropped, 7 and 4 are kept, and the 5 is a third digit that no
    // longer fits.
    EXPECT_EQ(dialog->txtLineWidth()->text(), "74");
    // What the first opening did (a width typed, a colour picked) is gone at the second.
    PickOnWheel(dialog->ColorPicker1());
    // Set just before closing, so that the second pass would find it still true if the flag
    // outlived the dialog.
    dialog->GainRuler = true;
    ExecDriven<WindowTrendLine>(dialog, [](WindowTrendLine* d) { d->close(); });
  }
}

TEST_F(LinePropertiesTest, LoadingShowsTheItemInTheSwatchAndTheFieldButNotInThePicker) {
  PricePanes(4110);
  // What is shown can differ from what is stored. Lower-case digits are read, while a missing
  // colour, one with a # and one of five digits end as black. A missing width shows as 0, 2.5 is
  // cut to 2 and -4 is raised to 0.
  struct Case {
    const char* stored;  // the item as its file holds it
    QColor swatch;
    const char* width;
  } cases[] = {
      {R"({"type":"trendline","start":{"x":1,"y":2},"end":{"x":3,"y":4},"color":"FF0000","linewidth":3})",
       QColor(0xFF, 0, 0), "3"},
      {R"({"type":"trendline","start":{"x":1,"y":2},"end":{"x":3,"y":4},"color":"ff8000","linewidth":12})",
       QColor(0xFF, 0x80, 0), "12"},
      {R"({"type":"trendline","start":{"x":1,"y":2},"end":{"x":3,"y":4}})", QColor(0, 0, 0), "0"},
      {R"({"type":"trendline","start":{"x":1,"y":2},"end":{"x":3,"y":4},"color":"#00CC00","linewidth":2.5})",
       QColor(0, 0, 0), "2"},
      {R"({"type":"trendline","start":{"x":1,"y":2},"end":{"x":3,"y":4},"color":"12345","linewidth":-4})",
       QColor(0, 0, 0), "0"},
      {R"({"type":"gainruler","start":{"x":1,"y":2},"end":{"x":3,"y":4},"color":"00CC00","linewidth":1})",
       QColor(0, 0xCC, 0), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Json stored = Json::parse(c.stored);
    std::shared_ptr<Quorvant::LineItem> item = Quorvant::TrendlineItem::FromJson(stored);
    ASSERT_TRUE(item);
    // The dialog of the case before has been closed by now, so what is checked comes from this
    // load and not from an earlier one.
    WindowTrendLine* dialog = WindowTrendLine::Get(&chart);
    dialog->SetTrendline(item);
    EXPECT_EQ(dialog->Trendline(), item) << "the item itself";
    EXPECT_EQ(dialog->TLColor(), c.swatch);
    EXPECT_EQ(dialog->canColor()->Color(), c.swatch);
    EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), QColor(0, 0, 0)) << "the picker stays black";
    // At 0 even for an item of FF0000: a slider moved later starts from black and not from the
    // item's colour, which the slider cases of the Update test count on.
    EXPECT_EQ(dialog->ColorPicker1()->slideRed()->value(), 0);
    EXPECT_EQ(dialog->txtLineWidth()->text(), c.width);
    EXPECT_EQ(dialog->cmdAdd()->text(), "Update");
    // Covers the values the form shows otherwise too: the item whose width reads 2 still gives
    // back 2.5, and one without a colour gains no colour key, so opening and closing the dialog
    // alters no drawing.
    EXPECT_EQ(item->ToJson(), stored) << "loading writes nothing";
    ExecDriven<WindowTrendLine>(dialog, [](WindowTrendLine* d) { d->close(); });
  }
  WindowTrendLine* dialog = WindowTrendLine::Get(&chart);
  // The null item is refused before the form changes, so the button still reads Add afterwards.
  EXPECT_THROW(dialog->SetTrendline(nullptr), std::invalid_argument);
  EXPECT_EQ(dialog->cmdAdd()->text(), "Add");
  // This dialog was never run, so there is no close to end it and the test has to delete it.
  delete dialog;
}

TEST_F(LinePropertiesTest, UpdateWritesTheItemSavesItsKindAndKeepsTheStyleForTheNextOne) {
  const QColor wheel = WheelColor();
  struct Case {
    const char* name;
    bool weekly;
    bool gainRuler;
    bool horizontal;
    const char* pick;  // "wheel", "slider" (red one page up from black) or "none"
    const char* width;
    // In upper case whatever the item held: ff8000 with no colour picked is written as FF8000.
    // 140000 is red 0x14 = 20, one page step of the slider up from 0, with green and blue left at
    // 0.
    QString color;     // what the item and the style get
  } cases[] = {
      {"a daily trendline, colour on the wheel", false, false, false, "wheel", "3", Quorvant::ColorToText(wheel.rgb())},
      {"a weekly trendline, colour by a slider", true, false, false, "slider", "3", "140000"},
      {"a horizontal trendline, no colour picked", false, false, true, "none", "99", "FF8000"},
      {"a daily gain ruler, colour on the wheel", false, true, false, "wheel", "3", Quorvant::ColorToText(wheel.rgb())},
      {"a weekly gain ruler, width 1", true, true, false, "slider", "1", "140000"},
  };
  int64_t id = 4200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PricePanes(++id, c.weekly);
    // References and not copies, because the drawing added at the end of the case is looked up
    // with back() in these same lists.
    auto& lines = c.weekly ? chart.TrendLinesWeekly() : chart.TrendLinesDaily();
    auto& rulers = c.weekly ? chart.GainRulersWeekly() : chart.GainRulersDaily();
    // The items edited below are lines[1] and rulers[0]. Both start with lower-case digits, so the
    // text of the colour changes even in the case that picks none.
    lines = {Line(10, 100, 20, 120), Line(30, 150, 60, 150, "ff8000", c.horizontal)};
    rulers = {Ruler(40, 160, 60, 160, "ff8000"), Ruler(70, 30, 90, 60)};
    // The monthly lists and the note give further files something to hold, so that a file wrongly
    // emptied or rewritten would differ from its earlier text.
    chart.TrendLinesMonthly() = {Line(1, 1, 2, 2)};
    chart.GainRulersMonthly() = {Ruler(1, 1, 2, 2)};
    chart.NotesDaily() = {Note(5, 5, "n")};
    SaveAll();
    Platform::Settings::Get().Set("lasttline", Json::parse(kTrendlineStyle));
    Platform::Settings::Get().Set("lastgruler", Json::parse(kGainRulerStyle));
    const std::vector<QByteArray> before = Files();
    // Both arms are converted to a pointer to the base, which gives the conditional one type
    // whichever list the item comes from.
    std::shared_ptr<Quorvant::LineItem> item =
        c.gainRuler ? std::shared_ptr<Quorvant::LineItem>(rulers[0]) : std::shared_ptr<Quorvant::LineItem>(lines[1]);
    // Copied by value, since Update writes into the item itself and a reference would compare the
    // points with themselves.
    const Quorvant::DrawingPoint start = item->Start, end = item->End;

    WindowTrendLine* dialog = WindowTrendLine::Get(&chart);
    // Edit sets this flag from its last argument; a test that opens the dialog by hand has to set
    // it before Update, whose files and style key are checked against it below.
    dialog->GainRuler = c.gainRuler;
    dialog->SetTrendline(item);
    // A QPointer turns null when its object is destroyed, which the plain pointer could not tell
    // after the run.
    QPointer<WindowTrendLine> open = dialog;
    const int64_t requests = Requests();
    ExecDriven<WindowTrendLine>(dialog, [&](WindowTrendLine* d) {
      if (QByteArray(c.pick) == "wheel") PickOnWheel(d->ColorPicker1());
      // One page up adds the slider's page step to 0, whatever red the loaded item has.
      if (QByteArray(c.pick) == "slider") QTest::keyClick(d->ColorPicker1()->slideRed(), Qt::Key_PageUp);
      Type(d->txtLineWidth(), c.width);
      EXPECT_EQ(Files(), before) << "nothing is written before Update";
      EXPECT_EQ(item->Color, "ff8000");
      EXPECT_EQ(Requests(), requests) << "no preview on the chart";
      QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
    });
    EXPECT_TRUE(open.isNull()) << "closed and gone";
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_GT(Requests(), requests) << "the chart repaints";

    EXPECT_EQ(item->Color, c.color);
    EXPECT_EQ(item->LineWidth, std::stoll(c.width));
    EXPECT_EQ(item->Start.x, start.x);
    EXPECT_EQ(item->Start.y, start.y);
    EXPECT_EQ(item->End.x, end.x);
    EXPECT_EQ(item->End.y, end.y);
    if (c.horizontal) {
      // The fallback is false, so a key that got lost fails here just as one set to false would.
      EXPECT_TRUE(item->ToJson().value("horizontal", false)) << "still horizontal";
    }
    // That kind's three files hold the lists; the other kinds' files are not written.
    const std::vector<QByteArray> files = Files();
    EXPECT_EQ(KindOf(files, 0), c.gainRuler ? KindOf(before, 0) : TrendlineTexts());
    EXPECT_EQ(KindOf(files, 1), c.gainRuler ? GainRulerTexts() : KindOf(before, 1));
    EXPECT_EQ(KindOf(files, 2), KindOf(before, 2));
    // Keeps the checks above from passing on a save that did nothing, as they compare the files
    // with the lists and not with their earlier text.
    EXPECT_NE(files, before);
    // The style of the kind, in memory and in settings.dat; the other kind's is left.
    const std::string style = Json{{"color", c.color.toStdString()}, {"linewidth", std::stoll(c.width)}}.dump();
    EXPECT_EQ(Setting(c.gainRuler ? "lastgruler" : "lasttline"), style);
    EXPECT_EQ(Setting(c.gainRuler ? "lasttline" : "lastgruler"), c.gainRuler ? kTrendlineStyle : kGainRulerStyle);
    const Json saved = Json::parse(SettingsFileText().toStdString());
    EXPECT_EQ(saved.at(c.gainRuler ? "lastgruler" : "lasttline").dump(), style);

    // The next drawing of the kind takes the style.
    if (c.gainRuler)
      chart.AddGainRuler();
    else
      chart.AddTrendLine(false);
    // The drawing runs from x 100 to x 110, clear of the lines and rulers placed above, which end
    // at 90 at the latest, so the press starts a new one and does not take hold of an old one.
    EXPECT_TRUE(Press(XOf(100), Candles().Row(50)));
    Drag(XOf(110), Candles().Row(70));
    Release(XOf(110), Candles().Row(70));
    const Quorvant::LineItem& next = c.gainRuler ? static_cast<const Quorvant::LineItem&>(*rulers.back())
                                                 : static_cast<const Quorvant::LineItem&>(*lines.back());
    // No item placed by the test starts at 100, so this shows that back() is the new drawing
    // before its style is looked at.
    EXPECT_EQ(next.Start.x, 100);
    EXPECT_EQ(next.Color, c.color);
    EXPECT_EQ(next.LineWidth, std::stoll(c.width));
  }
}

TEST_F(LinePropertiesTest, AWidthBelowOneIsRefusedAndNothingIsWritten) {
  // Since the field takes digits alone, a width below one can be typed just as nothing or as
  // zeros. Leading zeros do no harm: 01 is read as 1 and accepted.
  struct Case {
    const char* width;
    bool accepted;
  } cases[] = {{"0", false}, {"", false}, {"00", false}, {"1", true}, {"01", true}, {"99", true}};
  int64_t id = 4300;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("width \"") + c.width + "\"");
    PricePanes(++id);
    chart.TrendLinesDaily() = {Line(10, 100, 20, 120, "FF0000")};
    SaveAll();
    Platform::Settings::Get().Set("lasttline", Json::parse(kTrendlineStyle));
    const std::vector<QByteArray> before = Files();
    const QByteArray settingsBefore = SettingsFileText();
    const auto item = chart.TrendLinesDaily()[0];
    WindowTrendLine* dialog = WindowTrendLine::Get(&chart);
    dialog->GainRuler = false;
    dialog->SetTrendline(item);
    // The boxes pile up over the cases, and the count of one below is meant for this case alone.
    ui->messages.clear();
    // Noted inside the run, because the dialog may be gone by the time the run returns.
    bool openAfterUpdate = false;
    ExecDriven<WindowTrendLine>(dialog, [&](WindowTrendLine* d) {
      PickOnWheel(d->ColorPicker1());
      Type(d->txtLineWidth(), c.width);
      QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
      openAfterUpdate = d->isVisible();
      // A refused Update leaves the dialog running, so it has to be closed here for the run to
      // end; an accepted one has closed it already.
      if (openAfterUpdate) {
        EXPECT_EQ(d->txtLineWidth()->text(), c.width) << "what was typed stays";
        EXPECT_EQ(d->TLColor(), WheelColor()) << "and the colour picked";
        d->close();
      }
    });
    EXPECT_EQ(openAfterUpdate, !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(ui->messages.empty());
      EXPECT_EQ(item->LineWidth, std::stoll(c.width));
      // The checks below are for a refusal and expect the old item, files and style.
      continue;
    }
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
    EXPECT_EQ(ui->messages[0].title, "Invalid Line Width");
    EXPECT_EQ(ui->messages[0].text, "Line width needs to be equal to or greater than 1.");
    EXPECT_EQ(ui->messages[0].buttons, QStringList({"OK"}));
    EXPECT_EQ(item->Color, "FF0000");
    // The width the line was made with; neither the typed text nor the picked colour reached the
    // item.
    EXPECT_EQ(item->LineWidth, 1);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Setting("lasttline"), kTrendlineStyle);
    EXPECT_EQ(SettingsFileText(), settingsBefore);
  }
}

TEST_F(LinePropertiesTest, TheCloseBoxAfterAPickAndReturnAndEscapeChangeNothing) {
  PricePanes(4400);
  chart.GainRulersDaily() = {Ruler(10, 100, 20, 120, "FF0000")};
  SaveAll();
  Platform::Settings::Get().Set("lastgruler", Json::parse(kGainRulerStyle));
  const std::vector<QByteArray> before = Files();
  const QByteArray settingsBefore = SettingsFileText();
  const auto item = chart.GainRulersDaily()[0];
  // A snapshot as Json, because the dialog holds the item itself and not a copy.
  const Json stored = item->ToJson();
  // Through the chart's own way in, as its double-click and its menu open the dialog.
  WhileModal<WindowTrendLine>([&](WindowTrendLine* d) {
    EXPECT_TRUE(d->GainRuler);
    EXPECT_EQ(d->Trendline(), item);
    PickOnWheel(d->ColorPicker1());
    Type(d->txtLineWidth(), "7");
    // A stock QDialog closes on Escape and lets Return press an auto-default button, also when
    // that button has the focus. So the keys are tried both in the field and on the button.
    for (QWidget* focus : std::initializer_list<QWidget*>{d->txtLineWidth(), d->cmdAdd()}) {
      focus->setFocus();
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(focus, key);
    }
    EXPECT_TRUE(d->isVisible()) << "no key pressed a button or closed the dialog";
    d->close();
  });
  // The steps given to WhileModal run inside this call, which comes back once they have closed the
  // dialog, so they had to be set up first.
  WindowTrendLine::Edit(&chart, item, true);
  EXPECT_EQ(item->ToJson(), stored);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Setting("lastgruler"), kGainRulerStyle);
  EXPECT_EQ(SettingsFileText(), settingsBefore);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(LinePropertiesTest, AFailedSaveIsShownAndTheDialogStaysOpenForAnotherTry) {
  // The edited line is a daily one. kLaterFile blocks the weekly file, so the daily one could take
  // the new width before the failure; kOwnFile blocks the daily file itself; kSettings lets the
  // drawings through and fails at the style.
  enum Blocked { kLaterFile, kOwnFile, kSettings };
  struct Case {
    const char* name;
    Blocked blocked;
  } cases[] = {{"a later drawing file", kLaterFile}, {"the line's own file", kOwnFile}, {"settings.dat", kSettings}};
  int64_t id = 4500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PricePanes(++id);
    chart.TrendLinesDaily() = {Line(10, 100, 20, 120, "FF0000")};
    chart.TrendLinesMonthly() = {Line(1, 1, 2, 2)};
    SaveAll();
    Platform::Settings::Get().Set("lasttline", Json::parse(kTrendlineStyle));
    // The style has to be on disk, not just in memory: a failed Update is expected to leave the
    // style that settings.dat holds, and the bytes read below are written back later.
    App::Get().SaveSettings();
    const std::vector<QByteArray> before = Files();
    const QByteArray settingsBefore = SettingsFileText();
    // A folder where the file belongs: the write fails, whoever runs the test.
    const auto period = c.blocked == kOwnFile ? Quorvant::DrawingPeriod::Day : Quorvant::DrawingPeriod::Week;
    const QString blocked =
        c.blocked == kSettings
            ? App::Get().SettingsFile()
            : App::Get().DB()->DrawingFilePath(*chart.Security(), Quorvant::DrawingKind::Trendlines, period);
    // The file has to go first, since no folder can be made under a name that a file has.
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));
    const auto item = chart.TrendLinesDaily()[0];
    ui->messages.clear();
    WhileModal<WindowTrendLine>([&](WindowTrendLine* d) {
      Type(d->txtLineWidth(), "3");
      QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(d->txtLineWidth()->text(), "3") << "the dialog keeps what was typed";
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_EQ(ui->messages[0].title, "File Error");
      EXPECT_EQ(Setting("lasttline"), kTrendlineStyle) << "the style as settings.dat holds it";
      // The drawings are saved before the style. If settings.dat fails, width 3 stands in the item
      // and in its file; if a drawing file fails, the item goes back to width 1. Either way the
      // item and its files agree.
      if (c.blocked == kSettings) {
        EXPECT_TRUE(ui->messages[0].text.startsWith("The line was saved, but its style was not saved."))
            << ui->messages[0].text.toStdString();
        EXPECT_TRUE(ui->messages[0].text.endsWith(QDir::toNativeSeparators(blocked)));
        EXPECT_EQ(KindOf(Files(), 0), TrendlineTexts()) << "the lines were saved before";
        EXPECT_EQ(item->LineWidth, 3) << "the line keeps what its file holds";
      } else {
        const std::vector<QByteArray> files = Files();
        for (size_t i = 0; i < files.size(); ++i) {
          // Trendlines are the first kind and their files follow the order of the periods, so the
          // period is also the index of the blocked file. A folder stands there now, with no text
          // to compare.
          if (i == static_cast<size_t>(period)) continue;
          EXPECT_EQ(files[i], before[i]) << "file " << i << " as it was";
        }
        EXPECT_EQ(item->LineWidth, 1) << "the line as its files hold it";
        EXPECT_EQ(item->Color, "FF0000");
      }
      // Once the file can be written, Update again saves and closes.
      QDir(blocked).removeRecursively();
      // The settings file gets its old bytes back. A drawing file needs no such step, because the
      // next Update writes it whole.
      if (c.blocked == kSettings) {
        QFile file(blocked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settingsBefore);
      }
      // Nothing is typed again; the second try works with the 3 that stayed in the field.
      QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
      EXPECT_FALSE(d->isVisible());
    });
    WindowTrendLine::Edit(&chart, item, false);
    // Still the one box of the first try, so the second Update reported nothing.
    EXPECT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(KindOf(Files(), 0), TrendlineTexts());
    const Json saved = Json::parse(SettingsFileText().toStdString());
    // The width is the typed one and the colour the item's own, as none was picked.
    EXPECT_EQ(saved.at("lasttline").dump(), R"({"color":"FF0000","linewidth":3})");
  }
}
