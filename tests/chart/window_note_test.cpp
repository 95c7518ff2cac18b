// The Note Properties dialog driven as a user drives it: the form, loading a note, Update
// with its check of the text and the files it writes, the close box, and a failed save.
#include "chart/dialogs/window_note.h"

#include <QLabel>
#include <QPushButton>

#include "kit/color_swatch.h"
#include "chart_core/price_pane_color.h"
#include "drawing_dialog_fixture.h"

using namespace ChartTestSupport;
using Platform::Json;
using Quorvant::App;
using Quorvant::WindowNote;

namespace {

class NotePropertiesTest : public DrawingDialogTest {};

}  // namespace

TEST_F(NotePropertiesTest, FormAsTheUserFirstSeesIt) {
  PricePanes(5100);
  for (int opening : {1, 2}) {
    SCOPED_TRACE(opening);
    WindowNote* dialog = WindowNote::Get(&chart);
    EXPECT_EQ(WindowNote::Get(&chart), dialog) << "one instance while it is open";
    ExpectForm(dialog, chart.window(), "Note Properties",
               {{dialog->cmdAdd(), "cmdAdd", {238, 271, 120, 29}},
                {dialog->lblColor(), "lblColor", {20, 53, 53, 20}},
                {dialog->canColor(), "canColor", {85, 54, 50, 22}},
                {dialog->lblNote(), "lblNote", {20, 21, 53, 20}},
                {dialog->ColorPicker1(), "ColorPicker1", {20, 88, 338, 160}},
                {dialog->txtNote(), "txtNote", {85, 21, 273, 22}}});
    EXPECT_EQ(dialog->cmdAdd()->text(), "Add");
    EXPECT_FALSE(dialog->cmdAdd()->isDefault());
    EXPECT_EQ(dialog->lblNote()->text(), "Text");
    EXPECT_EQ(dialog->lblColor()->text(), "Color");
    EXPECT_TRUE(dialog->lblNote()->alignment() & Qt::AlignRight);
    EXPECT_TRUE(dialog->txtNote()->text().isEmpty());
    EXPECT_EQ(dialog->NoteColor(), QColor(0, 0, 0));
    EXPECT_EQ(dialog->canColor()->Color(), QColor(0, 0, 0));
    EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), QColor(0, 0, 0));
    EXPECT_FALSE(dialog->Note());
    // Tab: the button, the picker's sliders, then the text field although it is on top.
    const Quorvant::ColorPicker* picker = dialog->ColorPicker1();
    EXPECT_EQ(TabChain(dialog->cmdAdd()), (std::vector<QWidget*>{dialog->cmdAdd(), picker->slideRed(),
                                                                  picker->slideGreen(), picker->slideBlue(),
                                                                  dialog->txtNote()}));
    dialog->SetNote(Note(1, 2, "first", "FF0000"));
    PickOnWheel(dialog->ColorPicker1());
    ExecDriven<WindowNote>(dialog, [](WindowNote* d) { d->close(); });
  }
}

TEST_F(NotePropertiesTest, LoadingShowsTheTextAndTheSwatchButNotThePicker) {
  PricePanes(5110);
  struct Case {
    const char* stored;
    const char* text;
    QColor swatch;
  } cases[] = {
      {R"({"type":"note","pos":{"x":1,"y":2},"text":"Breakout  here","color":"0000FF"})", "Breakout  here",
       QColor(0, 0, 0xFF)},
      {R"({"type":"note","pos":{"x":1,"y":2}})", "", QColor(0, 0, 0)},
      {R"({"type":"note","pos":{"x":1.5,"y":2},"text":"","color":"aabbcc"})", "", QColor(0xAA, 0xBB, 0xCC)},
      {R"({"type":"note","pos":{"x":1,"y":2},"text":"x","color":"red"})", "x", QColor(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Json stored = Json::parse(c.stored);
    const auto note = Quorvant::NoteItem::FromJson(stored);
    ASSERT_TRUE(note);
    WindowNote* dialog = WindowNote::Get(&chart);
    dialog->SetNote(note);
    EXPECT_EQ(dialog->Note(), note) << "the note itself";
    EXPECT_EQ(dialog->txtNote()->text(), c.text);
    EXPECT_EQ(dialog->NoteColor(), c.swatch);
    EXPECT_EQ(dialog->canColor()->Color(), c.swatch);
    EXPECT_EQ(dialog->ColorPicker1()->SelectedColor(), QColor(0, 0, 0)) << "the picker stays black";
    EXPECT_EQ(dialog->cmdAdd()->text(), "Update");
    EXPECT_EQ(note->ToJson(), stored) << "loading writes nothing";
    ExecDriven<WindowNote>(dialog, [](WindowNote* d) { d->close(); });
  }
  WindowNote* dialog = WindowNote::Get(&chart);
  EXPECT_THROW(dialog->SetNote(nullptr), std::invalid_argument);
  delete dialog;
}

TEST_F(NotePropertiesTest, UpdateStoresTheTrimmedTextAndColourAndRewritesTheThreeNoteFiles) {
  const QColor wheel = WheelColor();
  struct Case {
    const char* name;
    bool weekly;
    const char* typed;
    const char* text;  // nullptr: refused
    bool pick;
    QString color;
  } cases[] = {
      {"blanks at both ends, a colour picked", false, "  Buy  zone  ", "Buy  zone", true, Quorvant::ColorToText(wheel.rgb())},
      {"a weekly note, its colour kept", true, "Top", "Top", false, "0000FF"},
      {"nothing but blanks", false, "     ", nullptr, true, ""},
      {"an empty text", true, "", nullptr, false, ""},
  };
  int64_t id = 5200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PricePanes(++id, c.weekly);
    chart.NotesDaily() = {Note(10, 100, "day", "0000ff")};
    chart.NotesWeekly() = {Note(20, 120, "week", "0000ff")};
    chart.NotesMonthly() = {Note(30, 140, "month", "0000ff")};
    chart.TrendLinesDaily() = {Line(1, 1, 2, 2)};
    chart.GainRulersDaily() = {Ruler(1, 1, 2, 2)};
    SaveAll();
    Platform::Settings::Get().Set("lasttline", Json::parse(R"({"color":"0000AA","linewidth":4})"));
    const std::vector<QByteArray> before = Files();
    const QByteArray settingsBefore = SettingsFileText();
    const auto note = c.weekly ? chart.NotesWeekly()[0] : chart.NotesDaily()[0];
    const Json stored = note->ToJson();
    const int64_t requests = Requests();
    ui->messages.clear();
    bool openAfterUpdate = false;
    WhileModal<WindowNote>([&](WindowNote* d) {
      if (c.pick) PickOnWheel(d->ColorPicker1());
      Type(d->txtNote(), QString::fromUtf8(c.typed));
      QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
      openAfterUpdate = d->isVisible();
      if (openAfterUpdate) {
        EXPECT_EQ(d->txtNote()->text(), QString::fromUtf8(c.typed)) << "the text stays as typed";
        d->close();
      }
    });
    WindowNote::Edit(&chart, note);
    EXPECT_EQ(SettingsFileText(), settingsBefore) << "no style is kept for notes";
    if (!c.text) {
      EXPECT_TRUE(openAfterUpdate);
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_EQ(ui->messages[0].title, "Invalid Text");
      EXPECT_EQ(ui->messages[0].text, "Valid text for the note is required.");
      EXPECT_EQ(note->ToJson(), stored);
      EXPECT_EQ(Files(), before);
      continue;
    }
    EXPECT_FALSE(openAfterUpdate);
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(note->Text, c.text);
    EXPECT_EQ(note->Color, c.color);
    EXPECT_EQ(note->ToJson()["pos"], stored["pos"]) << "the note stays where it is";
    const std::vector<QByteArray> files = Files();
    EXPECT_EQ(KindOf(files, 2), NoteTexts()) << "all three note files";
    EXPECT_NE(KindOf(files, 2), KindOf(before, 2));
    EXPECT_EQ(KindOf(files, 0), KindOf(before, 0));
    EXPECT_EQ(KindOf(files, 1), KindOf(before, 1));
    EXPECT_GT(Requests(), requests) << "the chart repaints";
  }
}

TEST_F(NotePropertiesTest, TheCloseBoxAfterTypingAndAPickChangesNothing) {
  PricePanes(5300);
  chart.NotesDaily() = {Note(10, 100, "day", "00FF00")};
  SaveAll();
  const std::vector<QByteArray> before = Files();
  const auto note = chart.NotesDaily()[0];
  WhileModal<WindowNote>([&](WindowNote* d) {
    PickOnWheel(d->ColorPicker1());
    Type(d->txtNote(), "changed");
    for (QWidget* focus : std::initializer_list<QWidget*>{d->txtNote(), d->cmdAdd()}) {
      focus->setFocus();
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) QTest::keyClick(focus, key);
    }
    EXPECT_TRUE(d->isVisible()) << "no key pressed a button or closed the dialog";
    d->close();
  });
  WindowNote::Edit(&chart, note);
  EXPECT_EQ(note->Text, "day");
  EXPECT_EQ(note->Color, "00FF00");
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(NotePropertiesTest, AFailedSaveIsShownAndTheDialogStaysOpen) {
  PricePanes(5400);
  chart.NotesDaily() = {Note(10, 100, "day")};
  chart.NotesMonthly() = {Note(30, 140, "month")};
  SaveAll();
  const std::vector<QByteArray> before = Files();
  const QString blocked =
      App::Get().DB()->DrawingFilePath(*chart.Security(), Quorvant::DrawingKind::Notes, Quorvant::DrawingPeriod::Week);
  QFile::remove(blocked);
  ASSERT_TRUE(QDir().mkpath(blocked));
  WhileModal<WindowNote>([&](WindowNote* d) {
    Type(d->txtNote(), "new");
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "File Error");
    EXPECT_EQ(Files()[8], before[8]) << "the monthly file keeps its content";
    EXPECT_EQ(Files()[6], before[6]) << "the daily file written before the failure is put back";
    EXPECT_EQ(chart.NotesDaily()[0]->Text, "day") << "the note as its files hold it";
    EXPECT_EQ(d->txtNote()->text(), "new") << "the dialog keeps what was typed";
    // Once the file can be written, Update again saves and closes.
    QDir(blocked).removeRecursively();
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
  });
  WindowNote::Edit(&chart, chart.NotesDaily()[0]);
  EXPECT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(chart.NotesDaily()[0]->Text, "new");
  EXPECT_EQ(KindOf(Files(), 2), NoteTexts());
}

TEST_F(NotePropertiesTest, AFailedSaveOfTheNotesOwnFilePutsTheNoteBack) {
  PricePanes(5401);
  chart.NotesDaily() = {Note(10, 100, "day", "00FF00")};
  SaveAll();
  const QString blocked =
      App::Get().DB()->DrawingFilePath(*chart.Security(), Quorvant::DrawingKind::Notes, Quorvant::DrawingPeriod::Day);
  QFile::remove(blocked);
  ASSERT_TRUE(QDir().mkpath(blocked));
  WhileModal<WindowNote>([&](WindowNote* d) {
    Type(d->txtNote(), "new");
    PickOnWheel(d->ColorPicker1());
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(chart.NotesDaily()[0]->Text, "day");
    EXPECT_EQ(chart.NotesDaily()[0]->Color, "00FF00");
    EXPECT_EQ(d->txtNote()->text(), "new") << "the dialog keeps what was typed";
    d->close();
  });
  WindowNote::Edit(&chart, chart.NotesDaily()[0]);
  EXPECT_EQ(chart.NotesDaily()[0]->Text, "day");
  QDir(blocked).removeRecursively();
}

// A pasted note of 17 MiB, whose notes file the next charting would set aside with every
// note of the security, is refused and told: the dialog stays open with the text (the
// field has no length limit), and every file of the security keeps what it held.
TEST_F(NotePropertiesTest, ANoteTooLargeToReadBackIsRefusedAndTheDialogKeepsItsText) {
  PricePanes(5402);
  chart.NotesDaily() = {Note(10, 100, "day"), Note(12, 110, "other")};
  chart.NotesWeekly() = {Note(20, 120, "week")};
  SaveAll();
  const std::vector<QByteArray> before = Files();
  const QString dayFile =
      App::Get().DB()->DrawingFilePath(*chart.Security(), Quorvant::DrawingKind::Notes, Quorvant::DrawingPeriod::Day);
  const QStringList entries = QFileInfo(dayFile).dir().entryList(QDir::Files | QDir::Hidden);
  const QString pasted(static_cast<qsizetype>(17 * Quorvant::WholeFile::kMiB), u'p');
  ui->messages.clear();
  WhileModal<WindowNote>([&](WindowNote* d) {
    d->txtNote()->setText(pasted);
    ASSERT_EQ(d->txtNote()->text().size(), pasted.size()) << "no length limit";
    QTest::mouseClick(d->cmdAdd(), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->txtNote()->text() == pasted) << "the dialog keeps the text";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].title, "File Error");
    EXPECT_TRUE(ui->messages[0].text.endsWith(QDir::toNativeSeparators(dayFile))) << ui->messages[0].text.toStdString();
    EXPECT_TRUE(ui->messages[0].explanation.startsWith("It would be too large to read back"))
        << ui->messages[0].explanation.toStdString();
    d->close();
  });
  WindowNote::Edit(&chart, chart.NotesDaily()[0]);
  EXPECT_EQ(chart.NotesDaily()[0]->Text, "day") << "the note as its file holds it";
  EXPECT_TRUE(Files() == before) << "every drawing file as it was";
  EXPECT_EQ(QFileInfo(dayFile).dir().entryList(QDir::Files | QDir::Hidden), entries) << "no copy, nothing staged";
  // Charted again, the notes are all there, and no file is set aside.
  chart.SetSecurity(chart.Security());
  EXPECT_EQ(chart.NotesDaily().size(), 2u);
  EXPECT_EQ(NoteTexts(), KindOf(before, 2));
  EXPECT_EQ(ui->messages.size(), 1u);
}
