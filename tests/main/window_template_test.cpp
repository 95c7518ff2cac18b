// The Save Template dialog driven from the chart's Save Template command in the main
// window, as a user drives it: the name field as it opens, the refusals, the overwrite
// question, the file written, the popup refilled and the saved template applied.
#include "chart/dialogs/window_template.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <map>

#include "app/template_loader.h"
#include "chart/dialogs/template_popup.h"
#include "platform/display_text.h"
#include "main_window_fixture.h"

using namespace Quorvant;
using Platform::Json;
using TestSupport::MainWindowTest;

namespace {

// PickingATemplateAgainShowsItsOwnPanesAndOverlays compares a dumped overlay list with this text
// byte for byte, so it has to stay compact and keep its keys in the order the dump gives them.
const char* kMovingAverage = R"({"type":"simplema","period":20,"color":"00CC00","linewidth":1})";
const char* kZigZag = R"({"type":"zigzag","percentage":5,"color":"0000FF","linewidth":2})";

// Reads the texts as the popup shows them, so a long name comes back cut. Where the whole name
// matters, LongNamesAreShownCutAndPickTheirOwnTemplate asks TemplatePopup::RowName instead.
QStringList Rows(const QComboBox* popup) {
  QStringList rows;
  for (int i = 0; i < popup->count(); ++i) rows << popup->itemText(i);
  return rows;
}

// A missing list gives "none" while an empty one dumps as "[]", so the tests can tell "no template
// applied yet" from "applied, with nothing in it". Comparing texts also lets a chart and a
// template match by content although they hold separate objects.
std::string PanesOf(const ChartItemListPtr& panes) { return panes ? ChartItemsToJson(*panes).dump() : "none"; }
std::string OverlaysOf(const IndicatorListPtr& overlays) { return overlays ? overlays->dump() : "none"; }

// Replaces the field's text as typing does; a tab or a line end, which the keyboard
// cannot enter, goes in as pasted.
void Type(QLineEdit* field, const QString& text) {
  // The old text is deleted by a key of its own because an empty text sends no further keys.
  // Without the Delete, typing "" over "Candlesticks" would leave "Candlesticks" standing.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  // One tab or line end is enough to send the whole text through insert, as with "  My Template
  // \t". Sent as a key, the tab would move the focus out of the field.
  if (text.contains(u'\t') || text.contains(u'\n')) {
    field->insert(text);
  } else {
    QTest::keyClicks(field, text);
  }
}

// Builds a template in memory only: passing a file name sets FileName but creates nothing in the
// folder. Without indicators, the member keeps the value a new ChartTemplate gives it, which is
// not the same as passing "[]".
ChartTemplatePtr Made(const QString& name, const char* layout, const char* indicators = nullptr,
                      const QString& file = QString()) {
  auto t = std::make_shared<ChartTemplate>();
  t->Name = name;
  t->FileName = file;
  t->Layout = ChartItemsFromJson(Json::parse(layout));
  if (indicators) t->Indicators = Json::parse(indicators);
  return t;
}

// Each test begins with an empty templates folder and no files of its own. Tests that need extra
// templates put them into the application's list before Open, so that the popup is filled with
// them, and then go through SaveTemplate or SaveAs to work the dialog.
class TemplateDialogTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    QDir folder(App::Get().TemplatesFolder());
    // This check must stay ahead of the removal: a QDir built from an empty path stands for the
    // current directory, and removeRecursively would then delete that directory with its contents.
    ASSERT_FALSE(App::Get().TemplatesFolder().isEmpty());
    folder.removeRecursively();
    // removeRecursively takes the folder itself away too, so it is made again. Loading comes last,
    // or template files left by an earlier test would be read into the list.
    ASSERT_TRUE(QDir().mkpath(App::Get().TemplatesFolder()));
    App::Get().LoadTemplates();  // the shipped templates
  }

  static QDir Folder() { return QDir(App::Get().TemplatesFolder()); }

  // Every item of the templates folder with its bytes.
  static std::map<QString, QByteArray> FolderState() {
    // Keyed by file name, so two states compare equal whatever order the folder lists its items
    // in. Hidden items are included to catch stray files, and a subfolder, which cannot be opened
    // for reading, gets a marker that differs from the empty bytes of an empty file.
    std::map<QString, QByteArray> state;
    for (const QFileInfo& item : Folder().entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      QFile file(item.filePath());
      state[item.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<not a file>");
    }
    return state;
  }
  static QByteArray FileBytes(const QString& name) {
    QFile file(Folder().filePath(name));
    // The marker keeps an absent file apart from an empty one; EveryRowOfTheNameIsSelectedInTurn
    // relies on it to show that dup2.kvs was not written.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // The application's templates as objects and texts.
  static std::vector<std::pair<ChartTemplate*, std::string>> TemplatesState() {
    // The pointer reveals an object that was swapped for an equal one, and the text reveals one
    // that was changed in place. Comparing either alone would miss the other case.
    std::vector<std::pair<ChartTemplate*, std::string>> state;
    for (const auto& t : App::Get().Templates()) state.emplace_back(t.get(), ChartTemplateToJson(*t).dump());
    return state;
  }
  std::pair<QStringList, int> PopupState() const {
    return {Rows(window->comTemplate()), window->comTemplate()->currentIndex()};
  }

  // Chooses the "Save Template" command of the chart as its menu does and runs drive
  // while the dialog is shown modally. Returns whether drive left the dialog open (it is
  // then closed with the close box).
  bool SaveTemplate(const std::function<void(WindowTemplate*)>& drive) {
    bool leftOpen = false;
    bool ran = false;
    // The emit further down does not return until the modal dialog has closed, so drive has to be
    // queued before it. The zero timer then fires inside the dialog's own event loop, where the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
      // A guarded pointer, because drive may close the dialog and the dialog may be deleted by
      // then. The check after drive sees null in that case instead of a dangling address.
      QPointer<WindowTemplate> dialog = qobject_cast<WindowTemplate*>(QApplication::activeModalWidget());
      ran = true;
      if (!dialog) {
        ADD_FAILURE() << "no Save Template dialog is shown";
        return;
      }
      // QApplication::focusWidget() reports a widget only while its window is active, so the focus
      // checks inside drive depend on this wait.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      drive(dialog);
      if (dialog && dialog->isVisible()) {
        leftOpen = true;
        // Without this close the modal loop would go on running and the emit would not return,
        // leaving the test hanging.
        dialog->close();
      }
    });
    QuorvantChart* chart = window->chartMain();
    emit chart->SaveTemplate(chart->ChartItems());
    EXPECT_TRUE(ran) << "the dialog is shown modally";
    // Carries out pending deleteLater calls now. They would otherwise wait for an event loop, and
    // a closed dialog could still be around when the next one opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return leftOpen;
  }
  // Types name and presses OK; whether the dialog stayed open.
  bool SaveAs(const QString& name) {
    // A result of false means the dialog closed itself, which is how a save that went through
    // shows. If the name is already in use, the answer to the overwrite question has to be in
    // ui->buttonAnswers beforehand.
    return SaveTemplate([&](WindowTemplate* d) {
      Type(d->txtTemplateName(), name);
      d->cmdOK()->click();
    });
  }

  // A security charted with the Candlesticks template, an RSI pane added and overlays.
  void ChartWithOwnPanesAndOverlays() {
    // Ends with no popup row selected, so the dialog opens with an empty name field and the save
    // rests on the typed name alone. A failed ASSERT in here leaves this helper only; the calling
    // test runs on.
    Open();
    window->DisplaySecurity(3);
    ASSERT_EQ(window->comTemplate()->currentText(), "Candlesticks");
    window->chartMain()->AddChart("rsi");
    window->chartMain()->AppendIndicator(Json::parse(kMovingAverage));
    window->chartMain()->AppendIndicator(Json::parse(kZigZag));
    ASSERT_EQ(window->comTemplate()->currentIndex(), -1) << "the pane change lets the template go";
  }
};

}  // namespace

TEST_F(TemplateDialogTest, FormAsTheUserFirstSeesIt) {
  Open();
  EXPECT_TRUE(SaveTemplate([&](WindowTemplate* d) {
    EXPECT_EQ(d->windowTitle(), "Save Template");
    EXPECT_EQ(d->size(), QSize(392, 169));
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << "not resizable";
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(d->parentWidget(), window);
    EXPECT_TRUE(d->isModal());
    const struct {
      QWidget* widget;
      const char* name;
      QRect geometry;
      const char* text;
    } controls[] = {
        {d->lblTemplateName(), "lblTemplateName", {20, 20, 241, 20}, "Template Name"},
        {d->txtTemplateName(), "txtTemplateName", {20, 45, 352, 22}, ""},
        {d->cmdOK(), "cmdOK", {252, 120, 120, 29}, "OK"},
        {d->cmdCancel(), "cmdCancel", {120, 120, 120, 29}, "Cancel"},
    };
    for (const auto& c : controls) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.widget->objectName(), c.name);
      EXPECT_EQ(c.widget->geometry(), c.geometry);
      EXPECT_TRUE(c.widget->isEnabled());
      EXPECT_TRUE(c.widget->isVisible());
      EXPECT_EQ(c.widget->parentWidget(), d);
      EXPECT_TRUE(c.widget->toolTip().isEmpty());
      if (auto* label = qobject_cast<QLabel*>(c.widget)) {
        EXPECT_EQ(label->text(), c.text);
      }
      if (auto* field = qobject_cast<QLineEdit*>(c.widget)) {
        EXPECT_EQ(field->text(), c.text);
      }
      if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
        EXPECT_EQ(button->text(), c.text);
        // A default or auto-default button in a QDialog is pressed by Return. With both off,
        // Return does nothing, which WaysOutThatSaveNothing checks by pressing the keys.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
      }
    }
    EXPECT_FALSE(d->txtTemplateName()->isReadOnly());
    EXPECT_EQ(d->txtTemplateName()->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(d->txtTemplateName()->inputMask().isEmpty());
    EXPECT_EQ(d->txtTemplateName()->maxLength(), 32767) << "Qt's largest: no limit of its own";
    EXPECT_EQ(d->lblTemplateName()->focusPolicy(), Qt::NoFocus);

    // The name field first, then OK, then Cancel, although Cancel stands left of OK.
    EXPECT_EQ(QApplication::focusWidget(), d->txtTemplateName());
    std::vector<std::string> order;
    for (int i = 0; i < 3; ++i) {
      // The key goes to whichever widget has the focus at that moment, so the loop follows the tab
      // chain itself. The third press shows that the chain wraps from Cancel back to the name
      // field.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"cmdOK", "cmdCancel", "txtTemplateName"}));
    EXPECT_EQ(d->txtTemplateName()->text(), "") << "Tab enters no tab character";
  }));
}

TEST_F(TemplateDialogTest, NameFieldHoldsTheSelectedTemplateWhollySelected) {
  App::Get().Templates().push_back(Made("Weekly Setup", R"([{"chart":"rsi","height":1}])"));
  const struct {
    const char* row;  // the popup's selected row; nullptr: none
    bool paneChangedAfter;
    const char* shown;
  } cases[] = {
      {nullptr, false, ""},
      {"Candlesticks", false, "Candlesticks"},
      {"Weekly Setup", false, "Weekly Setup"},
      {"Heikin Ashi", true, ""},
  };
  Open();
  window->DisplaySecurity(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row ? c.row : "none");
    // Index -1 clears the selection, which is how the first case gets its empty field. The last
    // case picks Heikin Ashi and then adds a pane; that drops the selection, so the field is empty
    // there as well.
    window->comTemplate()->setCurrentIndex(c.row ? window->comTemplate()->findText(c.row) : -1);
    if (c.paneChangedAfter) window->chartMain()->AddChart("macd");
    QString typed;
    EXPECT_TRUE(SaveTemplate([&](WindowTemplate* d) {
      QLineEdit* field = d->txtTemplateName();
      EXPECT_EQ(field->text(), c.shown);
      // c.shown[0] is zero for an empty string. QLineEdit reports a selection start of -1 when
      // nothing is selected, and an empty field has nothing to select.
      EXPECT_EQ(field->selectionStart(), c.shown[0] ? 0 : -1);
      EXPECT_EQ(field->selectedText(), c.shown);
      // Typing replaces the whole name; Cancel keeps none of it.
      QTest::keyClicks(field, "Zed");
      // Copied out before Cancel, since the dialog may no longer exist once SaveTemplate has
      // returned.
      typed = field->text();
      d->cmdCancel()->click();
      EXPECT_FALSE(d->isVisible());
    }) == false);
    EXPECT_EQ(typed, "Zed");
    // Nothing in this drive closes the dialog, so SaveTemplate closes it and returns true. Finding
    // the selected name again instead of "Zed" shows that the cancelled text was not carried over.
    EXPECT_TRUE(SaveTemplate([&](WindowTemplate* d) {
      EXPECT_EQ(d->txtTemplateName()->text(), c.shown) << "a fresh dialog, filled anew";
    }));
  }
}

TEST_F(TemplateDialogTest, NewTemplateIsWrittenSelectedAndComesBackAtTheNextStart) {
  ChartWithOwnPanesAndOverlays();
  QuorvantChart* chart = window->chartMain();
  // Taken before the save, so that the file, the template and the chart afterwards are all
  // measured against what was charted when OK was pressed.
  const std::string panes = PanesOf(chart->ChartItems());
  const std::string overlays = OverlaysOf(chart->Indicators());
  const size_t before = App::Get().Templates().size();

  // The blanks and the tab around the name are dropped on saving. The file name comes from the
  // trimmed name: "My Template" in lower case without its blank, cut to five characters, is
  // "mytem", and the first free number is 1.
  EXPECT_FALSE(SaveAs("  My Template \t"));

  // The file: one compact object, the five keys in order, no line end.
  EXPECT_EQ(FolderState().size(), 1u);
  const QByteArray expected = QByteArray(R"({"name":"My Template","filename":"mytem1.kvs","system":false,"layout":)") +
                              QByteArray::fromStdString(panes) + R"(,"indicators":)" +
                              QByteArray::fromStdString(overlays) + "}";
  EXPECT_EQ(FileBytes("mytem1.kvs"), expected);
  ASSERT_EQ(App::Get().Templates().size(), before + 1);
  EXPECT_EQ(App::Get().Templates().back()->Name, "My Template") << "appended at the end";
  EXPECT_EQ(App::Get().Templates().back()->FileName, "mytem1.kvs");

  // The popup: refilled in name order, the saved template selected and applied.
  EXPECT_EQ(Rows(window->comTemplate()), QStringList({"Candlesticks", "Heikin Ashi", "My Template",
                                                      "Rudiruzirir (with MACD)", "Rudiruzirir (with Stochastic)"}));
  EXPECT_EQ(window->comTemplate()->currentText(), "My Template");
  // The stored index is the popup row, not the position in the application's list. With four
  // shipped templates the new one is fifth in the list, but in name order it stands in row 2,
  // counted from 0.
  EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", -1), 2);
  EXPECT_EQ(App::Get().Settings().LookupText("templatename", ""), "My Template");
  EXPECT_EQ(PanesOf(chart->ChartItems()), panes);
  EXPECT_EQ(OverlaysOf(chart->Indicators()), overlays);

  // Later changes of the chart reach neither the file nor the application's template.
  chart->AddChart("volume");
  // This and the edit of the period work on the chart's own list. If the save had handed the list
  // over instead of copying it, the template's indicators would change along with it.
  chart->AppendIndicator(Json::parse(kMovingAverage));
  (*chart->Indicators())[0]["period"] = 99;
  EXPECT_EQ(FileBytes("mytem1.kvs"), expected);
  EXPECT_EQ(PanesOf(App::Get().Templates().back()->Layout), panes);
  EXPECT_EQ(App::Get().Templates().back()->Indicators.dump(), overlays);

  // The next start lists it; picked, it applies its panes and overlays.
  delete window;
  window = nullptr;
  // Reads the templates from the folder again, so what the new window lists comes from the written
  // file and not from the object that the save left in memory.
  App::Get().LoadTemplates();
  Open();
  EXPECT_EQ(window->comTemplate()->currentIndex(), -1) << "the panes were changed after the save";
  ASSERT_EQ(window->comTemplate()->itemText(2), "My Template");
  window->comTemplate()->setCurrentIndex(2);
  // The security is displayed after the row is picked; only then are the new window's panes and
  // overlays compared with those saved.
  window->DisplaySecurity(4);
  EXPECT_EQ(PanesOf(window->chartMain()->ChartItems()), panes);
  EXPECT_EQ(OverlaysOf(window->chartMain()->Indicators()), overlays);
}

TEST_F(TemplateDialogTest, NewNamesTakeTheNextFreeFileOfTheirStem) {
  Open();
  window->DisplaySecurity(1);
  // Created after SetUp loaded the templates, so it lies in the folder but not in the
  // application's list. A free number therefore has to be looked for on disk: "Alpha One" gets
  // alpha2.kvs, and "Alphabet", with the same stem "alpha", gets alpha3.kvs.
  QFile outside(Folder().filePath("alpha1.kvs"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("not loaded, kept");
  outside.close();
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Alpha One", "alpha2.kvs"},
      {"Alphabet", "alpha3.kvs"},
      {"A B", "ab1.kvs"},
      {"RSI/MACD", "rsima1.kvs"},
      {"Candlesticks 2", "candl1.kvs"},
      {"../../Outside", "....o1.kvs"},
      {"..", "1.kvs"},
  };
  // The saves build on one another in table order, since each file written takes a number from the
  // names that follow. Slashes do not reach the file name, so "RSI/MACD" gives "rsima1.kvs", while
  // the name inside the file keeps its slash.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(SaveAs(c.name));
    ASSERT_EQ(App::Get().Templates().back()->FileName, c.file);
    EXPECT_TRUE(FileBytes(c.file).startsWith("{\"name\":\"" + QByteArray(c.name) + "\",\"filename\":\"" + c.file))
        << FileBytes(c.file).toStdString();
    EXPECT_EQ(window->comTemplate()->currentText(), c.name);
  }
  EXPECT_EQ(FileBytes("alpha1.kvs"), "not loaded, kept") << "a new template never replaces a file";
  // Seven saved templates and the file put there beforehand make eight items.
  EXPECT_EQ(FolderState().size(), std::size(cases) + 1) << "nothing written outside the folder";
  EXPECT_FALSE(QFileInfo::exists(Folder().filePath("../../Outside")));
  EXPECT_FALSE(QFileInfo::exists(Folder().filePath("../Outside")));
}

// Every way out but a saving OK leaves the folder, the templates, the popup and the
// settings as they were; refusals keep the dialog open with the focus in the name field.
TEST_F(TemplateDialogTest, WaysOutThatSaveNothing) {
  // The template names weekl1.kvs, but no such file exists. The folder starts out empty, so a
  // declined overwrite that wrote anyway would show up as a new item.
  App::Get().Templates().push_back(Made("Weekly Setup", R"([{"chart":"rsi","height":1}])", nullptr, "weekl1.kvs"));
  const QString reserved = QStringLiteral("The given name is a reserved template name.\nPlease use a different name.");
  const QString overwrite = QStringLiteral(
      "There is already a template with the given name.\nDo you want to overwrite the existing template?");
  enum Way { Cancel, CloseBox, Return, Escape, OK };
  const struct {
    const char* label;
    const char* typed;  // nullptr: as the dialog opens
    Way way;
    // Each answer is the index of a button in the question: 0 is Yes, 1 is No, and -1 is neither.
    // Only Yes may overwrite, so both 1 and -1 must leave everything as it was.
    std::vector<int> answers;
    Platform::MessageIcon icon;
    const QString* message;  // nullptr: none shown
    bool staysOpen;
  } cases[] = {
      {"Cancel", "Anything", Cancel, {}, {}, nullptr, false},
      {"close box", "Anything", CloseBox, {}, {}, nullptr, false},
      {"Return presses nothing", "Anything", Return, {}, {}, nullptr, true},
      {"Escape presses nothing", "Anything", Escape, {}, {}, nullptr, true},
      {"empty", "", OK, {}, {}, nullptr, true},
      {"blanks only", "   \t ", OK, {}, {}, nullptr, true},
      {"reserved", "Candlesticks", OK, {}, Platform::MessageIcon::Stop, &reserved, true},
      {"reserved, lower case and blanks", "  candlesticks  ", OK, {}, Platform::MessageIcon::Stop, &reserved, true},
      {"reserved, upper case", "HEIKIN ASHI", OK, {}, Platform::MessageIcon::Stop, &reserved, true},
      {"reserved, mixed case", "rudiruzirir (WITH macd)", OK, {}, Platform::MessageIcon::Stop, &reserved, true},
      {"reserved, the fourth", "Rudiruzirir (with Stochastic)", OK, {}, Platform::MessageIcon::Stop, &reserved, true},
      {"overwrite declined", "weekly setup", OK, {1}, Platform::MessageIcon::Caution, &overwrite, true},
      {"overwrite answered otherwise", "WEEKLY SETUP", OK, {-1}, Platform::MessageIcon::Caution, &overwrite, true},
  };
  Open();
  window->DisplaySecurity(5);
  window->comTemplate()->setCurrentIndex(window->comTemplate()->findText("Heikin Ashi"));
  // This overlay is not part of the selected template. Were a refused save to apply the popup's
  // template again, the overlay would vanish and the last check of the loop would notice.
  window->chartMain()->AppendIndicator(Json::parse(kZigZag));
  App::Get().SaveSettings();
  // Taken once ahead of all cases, not for each one, so a change made by one case is also reported
  // by those that follow it.
  const auto folder = FolderState();
  const auto templates = TemplatesState();
  const auto popup = PopupState();
  const std::string settings = App::Get().Settings().Object().dump();
  const std::string overlays = OverlaysOf(window->chartMain()->Indicators());

  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui->messages.clear();
    ui->buttonAnswers.assign(c.answers.begin(), c.answers.end());
    bool open = false;
    QWidget* focus = nullptr;
    QLineEdit* field = nullptr;
    QString left;
    const bool leftOpen = SaveTemplate([&](WindowTemplate* d) {
      field = d->txtTemplateName();
      if (c.typed) Type(field, QString::fromUtf8(c.typed));
      // The focus is moved away from the field on purpose. Otherwise the later check would pass
      // even if a refusal did nothing to bring the focus back.
      d->cmdOK()->setFocus();
      switch (c.way) {
        case Cancel: d->cmdCancel()->click(); break;
        case CloseBox: d->close(); break;
        // The key is tried in the field and on a button, because a button can react to it by
        // itself even when the dialog does not.
        case Return: QTest::keyClick(field, Qt::Key_Return); QTest::keyClick(d->cmdOK(), Qt::Key_Enter); break;
        case Escape: QTest::keyClick(field, Qt::Key_Escape); QTest::keyClick(d->cmdCancel(), Qt::Key_Escape); break;
        case OK: d->cmdOK()->click(); break;
      }
      // Read while drive is still running, because SaveTemplate closes an open dialog right
      // afterwards. Later on, focus and field are merely compared as addresses and not used to
      // reach the widgets.
      open = d->isVisible();
      focus = QApplication::focusWidget();
      left = field->text();
    });
    EXPECT_EQ(leftOpen, c.staysOpen);
    EXPECT_EQ(open, c.staysOpen);
    if (c.way == OK) {
      EXPECT_EQ(focus, field) << "the focus is back in the name field";
      // The untrimmed text is expected: after a refusal "  candlesticks  " still stands in the
      // field with its blanks.
      EXPECT_EQ(left, QString::fromUtf8(c.typed)) << "the field keeps its text";
    }
    if (c.message) {
      ASSERT_EQ(ui->messages.size(), 1u);
      const Platform::MessageRequest& m = ui->messages[0];
      EXPECT_EQ(m.title, "Save Template");
      EXPECT_EQ(m.text, *c.message);
      EXPECT_EQ(m.icon, c.icon);
      if (c.icon == Platform::MessageIcon::Caution) {
        EXPECT_EQ(m.buttons, QStringList({"Yes", "No"}));
        EXPECT_EQ(m.defaultButton, 0) << "Yes the default";
      } else {
        EXPECT_EQ(m.buttons, QStringList({"OK"}));
      }
    } else {
      EXPECT_TRUE(ui->messages.empty());
    }
    EXPECT_EQ(FolderState(), folder);
    EXPECT_EQ(TemplatesState(), templates);
    EXPECT_EQ(PopupState(), popup);
    EXPECT_EQ(App::Get().Settings().Object().dump(), settings);
    EXPECT_EQ(OverlaysOf(window->chartMain()->Indicators()), overlays) << "the chart is not touched";
  }
}

TEST_F(TemplateDialogTest, OverwriteKeepsNameAndFileAndWritesSystemFalse) {
  QFile file(Folder().filePath("weekly.kvs"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file disagrees with what a save writes in several ways: another file name inside, system
  // true, a key the application does not use and no indicators. After the overwrite, the file name
  // is the real one, system is false, and the extra key survives behind the five known ones.
  file.write(R"({"name":"Weekly Setup","filename":"old.kvs","system":true,"note":"kept",)"
             R"("layout":[{"chart":"heikinashi","height":1}]})");
  file.close();
  App::Get().LoadTemplates();
  // Kept to show that the overwrite changes this very object. An equal template put in its place
  // would pass the checks on name and system but not the comparison of addresses.
  const ChartTemplate* object = App::Get().Templates().back().get();
  const size_t position = App::Get().Templates().size() - 1;
  ChartWithOwnPanesAndOverlays();
  const std::string panes = PanesOf(window->chartMain()->ChartItems());
  const std::string overlays = OverlaysOf(window->chartMain()->Indicators());

  ui->buttonAnswers = {0};
  // The typed name finds the template despite its blanks and letter case, yet the stored spelling
  // "Weekly Setup" stays, both in the file and in the popup.
  EXPECT_FALSE(SaveAs(" weekly SETUP "));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Caution);

  EXPECT_EQ(FolderState().size(), 1u) << "the same file, rewritten";
  EXPECT_EQ(FileBytes("weekly.kvs"),
            QByteArray(R"({"name":"Weekly Setup","filename":"weekly.kvs","system":false,"layout":)") +
                QByteArray::fromStdString(panes) + R"(,"indicators":)" + QByteArray::fromStdString(overlays) +
                R"(,"note":"kept"})");
  ASSERT_EQ(App::Get().Templates().size(), position + 1);
  EXPECT_EQ(App::Get().Templates()[position].get(), object) << "changed in place";
  EXPECT_EQ(object->Name, "Weekly Setup");
  EXPECT_FALSE(object->System);
  EXPECT_EQ(window->comTemplate()->currentText(), "Weekly Setup");
  EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", -1), window->comTemplate()->currentIndex());
  EXPECT_EQ(PanesOf(window->chartMain()->ChartItems()), panes);

  // The next opening shows the saved name; OK at once asks again.
  ui->messages.clear();
  // Answered with No this time, so the dialog stays open and SaveTemplate returns true after
  // closing it.
  ui->buttonAnswers = {1};
  EXPECT_TRUE(SaveTemplate([](WindowTemplate* d) {
    EXPECT_EQ(d->txtTemplateName()->text(), "Weekly Setup");
    d->cmdOK()->click();
  }));
  EXPECT_EQ(ui->messages.size(), 1u);
}

// The file is written first: a failed write shows the writer's message, keeps the dialog
// open and changes nothing; OK goes through once the file can be written.
TEST_F(TemplateDialogTest, FailedWriteShowsTheMessageAndChangesNothing) {
  const struct {
    const char* label;
    const char* name;
    std::vector<int> answers;
    QString blocked;  // the path that cannot be written
  } cases[] = {
      {"new template, folder gone", "Fresh", {}, App::Get().TemplatesFolder()},
      {"overwrite, a folder in the file's place", "Weekly Setup", {0}, Folder().filePath("weekl1.kvs")},
  };
  App::Get().Templates().push_back(Made("Weekly Setup", R"([{"chart":"rsi","height":1}])", "[]", "weekl1.kvs"));
  Open();
  window->DisplaySecurity(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Gives each round an overlay that no earlier save contained, so the comparison at the end
    // cannot be met by an older state of the template.
    window->chartMain()->AppendIndicator(Json::parse(kMovingAverage));
    const auto templates = TemplatesState();
    const auto popup = PopupState();
    const std::string settings = App::Get().Settings().Object().dump();
    const QString aside = App::Get().TemplatesFolder() + ".aside";
    // Block the path: a folder in place of the file, or a file in place of the folder.
    if (c.blocked == App::Get().TemplatesFolder()) {
      // The folder is moved aside, not deleted, so that it can be put back for the second OK. The
      // empty file created at its path then keeps a folder from being made there.
      ASSERT_TRUE(QDir().rename(c.blocked, aside));
      QFile blocker(c.blocked);
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
      // A directory that bears the template's file name cannot be opened for writing, so the
      // overwrite fails although the folder itself is usable.
      ASSERT_TRUE(QDir().mkpath(c.blocked));
    }
    ui->messages.clear();
    ui->buttonAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(SaveTemplate([&](WindowTemplate* d) {
      Type(d->txtTemplateName(), c.name);
      d->cmdOK()->click();
      // A failed ASSERT in here returns from the lambda only. SaveTemplate then closes the dialog
      // and returns true, which the surrounding EXPECT_FALSE reports as well.
      ASSERT_TRUE(d->isVisible()) << "kept open";
      EXPECT_EQ(QApplication::focusWidget(), d->txtTemplateName());
      // The overwrite question comes before the write. The new template therefore gives one
      // message, the error, and the overwrite gives two, with the error last.
      ASSERT_EQ(ui->messages.size(), c.answers.size() + 1);
      const Platform::MessageRequest& m = ui->messages.back();
      EXPECT_EQ(m.title, "File Error");
      EXPECT_EQ(m.icon, Platform::MessageIcon::Stop);
      EXPECT_TRUE(m.text.startsWith("The following file could not be written:\n")) << m.text.toStdString();
      EXPECT_FALSE(m.explanation.isEmpty());
      EXPECT_EQ(TemplatesState(), templates);
      EXPECT_EQ(PopupState(), popup);
      EXPECT_EQ(App::Get().Settings().Object().dump(), settings);

      // Unblocked, the same dialog saves.
      if (c.blocked == App::Get().TemplatesFolder()) {
        // The blocking file has to go first, as the folder cannot be renamed back to a path that
        // is taken.
        ASSERT_TRUE(QFile::remove(c.blocked));
        ASSERT_TRUE(QDir().rename(aside, c.blocked));
      } else {
        ASSERT_TRUE(QDir(c.blocked).removeRecursively());
      }
      // The second OK asks the overwrite question anew, so it needs a Yes of its own.
      ui->buttonAnswers.assign(c.answers.begin(), c.answers.end());
      d->cmdOK()->click();
      EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_EQ(window->comTemplate()->currentText(), c.name);
    const ChartTemplatePtr saved = FindTemplateByName(App::Get().Templates(), c.name);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(FileBytes(saved->FileName).startsWith("{\"name\":\"" + QByteArray(c.name)));
    EXPECT_EQ(saved->Indicators.dump(), OverlaysOf(window->chartMain()->Indicators()));
  }
}

TEST_F(TemplateDialogTest, TemplateSavedBeforeAnyWasAppliedHoldsNoOverlays) {
  // Removes the shipped templates too. With no template to apply, the chart's overlay list stays
  // null after a security is displayed, which is the state this test saves.
  App::Get().Templates().clear();
  Open();
  window->DisplaySecurity(7);
  ASSERT_FALSE(window->chartMain()->Indicators()) << "no template applied yet";
  EXPECT_FALSE(SaveAs("First"));
  EXPECT_TRUE(FileBytes("first1.kvs").endsWith(R"(,"indicators":null})"));
  EXPECT_TRUE(App::Get().Templates().back()->Indicators.is_null());
  // Applied at once from its popup row: no overlays, and the row's copy holds an array.
  EXPECT_EQ(window->comTemplate()->currentText(), "First");
  EXPECT_EQ(OverlaysOf(window->chartMain()->Indicators()), "[]");
  // The row carries a template object of its own. Applying it turned the null indicators into an
  // empty array there, while the application's template still holds the null that was written to
  // the file.
  const auto row = window->comTemplate()->currentData().value<ChartTemplatePtr>();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Indicators, Json::array());
  EXPECT_TRUE(App::Get().Templates().back()->Indicators.is_null()) << "the row holds a copy";
}

TEST_F(TemplateDialogTest, EveryRowOfTheNameIsSelectedInTurn) {
  // Files put into the folder from outside may share a name.
  App::Get().Templates().push_back(Made("Dup", R"([{"chart":"rsi","height":1}])", "[]", "dup1.kvs"));
  App::Get().Templates().push_back(Made("DUP", R"([{"chart":"macd","height":1}])", "[]", "dup2.kvs"));
  Open();
  window->DisplaySecurity(8);
  // Set up after Open and DisplaySecurity, so that the selections they make are not counted.
  QSignalSpy selections(window->comTemplate(), &QComboBox::currentIndexChanged);
  EXPECT_FALSE(SaveAs("dup"));
  // indexOf respects letter case, so this finds "Dup" and not "DUP". Equal names keep the order of
  // the templates, which puts "DUP" in the row right after it.
  const int first = static_cast<int>(Rows(window->comTemplate()).indexOf("Dup"));
  ASSERT_EQ(selections.size(), 2);
  EXPECT_EQ(selections[0][0].toInt(), first);
  EXPECT_EQ(selections[1][0].toInt(), first + 1);
  EXPECT_EQ(window->comTemplate()->currentIndex(), first + 1) << "the last one stays selected";
  EXPECT_EQ(App::Get().Settings().LookupInt("templateindex", -1), first + 1);
  // Both rows are selected, but only one file is written, the one of the template that comes first
  // in the application's list.
  EXPECT_TRUE(FileBytes("dup1.kvs").startsWith(R"({"name":"Dup","filename":"dup1.kvs")")) << "the first found";
  EXPECT_EQ(FileBytes("dup2.kvs"), "<missing>");
}

TEST_F(TemplateDialogTest, PickingATemplateAgainShowsItsOwnPanesAndOverlays) {
  App::Get().Templates() = {Made("A", R"([{"chart":"candlesticks","height":0.6},{"chart":"rsi","height":0.4}])",
                                 (std::string("[") + kMovingAverage + "]").c_str()),
                            Made("B", R"([{"chart":"heikinashi","height":1}])", "[]")};
  Open();
  QComboBox* popup = window->comTemplate();
  QuorvantChart* chart = window->chartMain();
  popup->setCurrentIndex(0);
  window->DisplaySecurity(9);
  const std::string panesA = PanesOf(chart->ChartItems());
  const std::string overlaysA = OverlaysOf(chart->Indicators());
  ASSERT_EQ(overlaysA, std::string("[") + kMovingAverage + "]");

  // Added, edited in place, a pane added: all of it is the chart's own.
  chart->AppendIndicator(Json::parse(kZigZag));
  (*chart->Indicators())[0]["period"] = 50;
  chart->AddChart("macd");
  // The popup moves between two rows because setting the current index to the row already selected
  // emits no change signal.
  popup->setCurrentIndex(1);
  EXPECT_EQ(OverlaysOf(chart->Indicators()), "[]");
  // Gives B an overlay of its own as well, so the way back is checked for both templates: A
  // returns with its one moving average, and B returns empty.
  chart->AppendIndicator(Json::parse(kMovingAverage));
  popup->setCurrentIndex(0);
  EXPECT_EQ(OverlaysOf(chart->Indicators()), overlaysA);
  EXPECT_EQ(PanesOf(chart->ChartItems()), panesA);
  popup->setCurrentIndex(1);
  EXPECT_EQ(OverlaysOf(chart->Indicators()), "[]") << "B's own overlays only";
  EXPECT_EQ(App::Get().Templates()[0]->Indicators.dump(), overlaysA);
}

TEST_F(TemplateDialogTest, NamesMatchWithLetterCaseIgnored) {
  App::Get().Templates().clear();
  // The three spellings of "alpha" are spread over the list with other names between them, so
  // their order in the popup shows that sorting keeps equal names in list order.
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA", "candlesticks", "alpha", "Beta2"})
    App::Get().Templates().push_back(Made(name, R"([{"chart":"volume","height":1}])"));
  Open();
  EXPECT_EQ(Rows(window->comTemplate()),
            QStringList({"Alpha", "ALPHA", "alpha", "beta", "Beta2", "candlesticks", "gamma"}))
      << "name order, equal names in the order of the templates";
  window->DisplaySecurity(10);
  EXPECT_EQ(window->comTemplate()->currentText(), "candlesticks") << "the default, found in any letter case";

  // The stored name finds its row again in any letter case.
  App::Get().Settings().Set("templatename", "GAMMA");
  delete window;
  window = nullptr;
  Open();
  EXPECT_EQ(window->comTemplate()->currentText(), "gamma");
}

// A name past the display length shows cut, and two names that differ only beyond the cut
// show alike: picking, storing, finding again at the start and saving over a row all go by
// the row's template, never by what the row shows.
TEST_F(TemplateDialogTest, LongNamesAreShownCutAndPickTheirOwnTemplate) {
  const QString stem(Platform::kDisplayTextLength, u'x');
  const QString first = stem + "first";
  const QString second = stem + "second";
  App::Get().Templates().clear();
  App::Get().Templates().push_back(Made(first, R"([{"chart":"rsi","height":1}])", "[]", "first.kvs"));
  App::Get().Templates().push_back(Made(second, R"([{"chart":"macd","height":1}])", "[]", "second.kvs"));
  // Exactly as long as the display allows. It is added last but sorts first, being the beginning
  // of the two other names, so popup rows and list positions differ for all three templates.
  App::Get().Templates().push_back(Made(stem, R"([{"chart":"volume","height":1}])", "[]", "stem.kvs"));
  Open();
  QComboBox* popup = window->comTemplate();
  const QString shown = stem + QStringLiteral("…");
  ASSERT_EQ(Rows(popup), QStringList({stem, shown, shown})) << "name order; the exact length is not cut";

  // Row 2 holds the second long name, which is item 1 of the application's list. Rows 1 and 2 look
  // alike, so a lookup by the shown text could apply the panes of the wrong one.
  popup->setCurrentIndex(2);
  window->DisplaySecurity(5);
  EXPECT_EQ(PanesOf(window->chartMain()->ChartItems()), PanesOf(App::Get().Templates()[1]->Layout));
  EXPECT_EQ(App::Get().Settings().LookupText("templatename", ""), second) << "the whole name is stored";

  // Another template sorted in front moves the rows; the stored name finds its own again.
  App::Get().Templates().push_back(Made("a", R"([{"chart":"volume","height":1}])", "[]", "a.kvs"));
  delete window;
  window = nullptr;
  Open();
  // The earlier popup was destroyed with its window, so the pointer has to be fetched again.
  popup = window->comTemplate();
  // "a" takes row 0 and moves the others down by one, so the second long name goes from row 2 to
  // row 3. An index stored before would now point at the first long name.
  EXPECT_EQ(popup->currentIndex(), 3);
  EXPECT_EQ(TemplatePopup::RowName(popup, 3), second);

  // The dialog offers the whole name; OK saves over that template and selects its row.
  ui->buttonAnswers = {0};
  EXPECT_FALSE(SaveTemplate([&](WindowTemplate* d) {
    EXPECT_EQ(d->txtTemplateName()->text(), second);
    d->cmdOK()->click();
  }));
  // The templates of this test were made in memory only, so the file of the one saved over is the
  // only item in the folder.
  EXPECT_EQ(FolderState().size(), 1u);
  EXPECT_TRUE(FileBytes("second.kvs").startsWith(R"({"name":")" + second.toUtf8() + R"(","filename":"second.kvs")"));
  EXPECT_EQ(popup->currentIndex(), 3);
  EXPECT_EQ(App::Get().Settings().LookupText("templatename", ""), second);
}
