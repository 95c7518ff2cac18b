#include "kit/widget_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <climits>
#include <cstdio>
#include <ostream>

#include "platform/display_text.h"
#include "support/base/child_entry.h"
#include "support/base/process_folder.h"

using namespace Quorvant;

// A text in a failure message: its length and its first units, those past ASCII as \uXXXX
// (a zero-width space shows as \u200b).
void PrintTo(const QString& text, std::ostream* out) {
  *out << text.size() << " units \"";
  for (const QChar c : text.left(160)) {
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
      *out << static_cast<char>(c.unicode());
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c.unicode());
      *out << escaped;
    }
  }
  *out << (text.size() > 160 ? "\"..." : "\"");
}

namespace {

// The views a box shows its text and its explanation in.
constexpr const char* kTextView = "boxText";
constexpr const char* kExplanationView = "boxExplanation";

}  // namespace

TEST(WidgetUi, MessageBoxShowsPlainTextAndButtonsInOrder) {
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Stop;
  r.title = "Invalid Period";
  r.text = "<b>not bold</b>";
  r.explanation = "<i>not italic</i>";
  r.buttons = {"Yes", "No", "Cancel"};
  r.defaultButton = 0;
  r.cancelButton = 2;
  auto box = WidgetUi::BuildMessageBox(r);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), "<b>not bold</b>");
  auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel");
  ASSERT_TRUE(informative);
  EXPECT_EQ(informative->textFormat(), Qt::PlainText);
  const std::pair<const char*, QString> views[] = {{kTextView, r.text},
                                                   {kExplanationView, r.explanation}};
  for (const auto& [name, given] : views) {
    const auto* view = box->findChild<QTextEdit*>(name);
    ASSERT_TRUE(view) << name;
    EXPECT_EQ(view->toPlainText(), given);
  }
  EXPECT_EQ(box->windowTitle(), "Invalid Period");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  ASSERT_EQ(box->buttons().size(), 3);
  EXPECT_EQ(box->defaultButton()->text(), "Yes");
  EXPECT_EQ(box->escapeButton()->text(), "Cancel");
  box->show();
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  QStringList shown;
  for (auto* b : buttons) shown << b->text();
  EXPECT_EQ(shown, r.buttons);
}

namespace {

QTextEdit* ViewOf(const QMessageBox& box, const char* name) { return box.findChild<QTextEdit*>(name); }

// The characters a view shows, a line break between each two of its paragraphs.
QString Shown(const QTextEdit& view) {
  return view.document()->toRawText().replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
}

// A text as a view shows it: "\r\n" is one line break.
QString AsShown(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QString Path(qsizetype length) {
  const QString folder = "/home/ann/.local/share/Halvorsk/Quorvant/watchlists/";
  return folder + QString(length - folder.size() - 3, 'w') + ".wl";
}

const QString kPermission = "Please make sure you have write permissions on the following file:\n";
const QString kPair = QString::fromUcs4(U"\U0001F600");

}  // namespace

// What the program asks a box to show is what it shows, what a selection of all of it
// copies and what its accessible name reads, character for character: a long run without
// a break opportunity wraps in the view, no character is put between its characters. A
// text past what a text view lays out is cut as a view cuts it.
TEST(WidgetUi, ABoxShowsCopiesAndNamesItsTextsAsGiven) {
  struct Case {
    const char* name;
    QString text;
    QString explanation;
    QString shownText;  // when not the text itself
  };
  const QString uncut(5'000'000, 'q');
  const std::vector<Case> cases = {
      {"a path of 300 characters without a space", kPermission + Path(300), {}, {}},
      {"a 5 MB reply cut as the program cuts it", Platform::CutForBox(QString(5'000'000, 'm')), {}, {}},
      {"a path with a no-break space", kPermission + "/home/ann/price\u00A0lists/" + QString(120, 'p') + ".csv", {}, {}},
      {"a reply with CRLF line ends", "Line one\r\nline two\r\n" + QString(200, 'x'), {}, {}},
      {"pairs of units", "Closed " + Platform::CutForBox(QString(200, 'a') + kPair.repeated(50)), {}, {}},
      {"a long explanation", "The file could not be read.", Platform::CutForBox(QString(500, 'e')), {}},
      {"a text longer than a view lays out", uncut, {}, Platform::CutForView(uncut)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::MessageRequest r;
    r.icon = Platform::MessageIcon::Stop;
    r.title = "File Permission Error";
    r.text = c.text;
    r.explanation = c.explanation;
    auto box = WidgetUi::BuildMessageBox(r);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QString text = c.shownText.isNull() ? c.text : c.shownText;
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->informativeText(), c.explanation);
    const std::pair<const char*, QString> views[] = {{kTextView, text},
                                                     {kExplanationView, c.explanation}};
    for (const auto& [name, given] : views) {
      SCOPED_TRACE(name);
      QTextEdit* view = ViewOf(*box, name);
      if (given.isEmpty()) {
        EXPECT_FALSE(view);
        continue;
      }
      ASSERT_TRUE(view);
      EXPECT_TRUE(view->isVisible());
      EXPECT_EQ(Shown(*view), AsShown(given));
      QGuiApplication::clipboard()->clear();
      view->setFocus();
      QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text(), given);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
      ASSERT_TRUE(accessible);
      EXPECT_EQ(accessible->text(QAccessible::Name), given);
    }
    // No label of Qt's own shows a text beside the views.
    for (const QLabel* label : box->findChildren<QLabel*>())
      EXPECT_TRUE(label->isHidden() || label->text().isEmpty()) << label->objectName().toStdString();
  }
}

namespace {

// A box of the screen test: what must be seen of its texts besides the box being within
// the screen.
struct ScreenCase {
  const char* name;
  Platform::MessageRequest request;
  bool whole = true;     // every line of each text in its view, none scrolled away
  bool ellipsis = false;  // the last line of the last text ends with the cut's "…"
  bool words = false;     // every line that a wrap begins begins after a space
};

std::vector<ScreenCase> ScreenCases() {
  auto request = [](const QString& title, const QString& text, const QString& explanation = {}) {
    Platform::MessageRequest r;
    r.icon = Platform::MessageIcon::Stop;
    r.title = title;
    r.text = text;
    r.explanation = explanation;
    r.buttons = {"Retry", "Cancel"};
    return r;
  };
  // As long as a path the system opens can be, without a space.
  QString longest = "/home/ann";
  while (longest.size() < PATH_MAX - 12) longest += "/Quorvant.d";
  const QString sentence = "This file could not be moved and is left as it is; Quorvant does not write over it "
                           "until it starts again. ";
  return {
      {"a path of 300 characters", request("File Permission Error", kPermission + Path(300)), true, false, false},
      {"a 5 MB reply cut as the program cuts it",
       request("Sign In Error", Platform::CutForBox(QString(5'000'000, 'm'))), true, true, false},
      {"a long explanation cut",
       request("File Error", "The file could not be read.", Platform::CutForBox(QString(500, 'e'))), true, true,
       false},
      {"pairs of units", request("Closed", "Closed " + Platform::CutForBox(QString(200, 'a') + kPair.repeated(50))),
       true, true, false},
      {"sentences", request("Quorvant", sentence.repeated(6).trimmed()), true, false, true},
      {"the longest path", request("File Permission Error", kPermission + longest), false, false, false},
      {"a text longer than a view lays out", request("Sign In Error", QString(5'000'000, 'q')), false, false, false},
  };
}

struct LaidLine {
  int start;     // in the document
  QString text;
  QRectF rect;   // in the viewport
};

std::vector<LaidLine> LinesOf(const QTextEdit& view) {
  std::vector<LaidLine> lines;
  const int scrolled = view.verticalScrollBar()->value();
  for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      lines.push_back({block.position() + line.textStart(), block.text().mid(line.textStart(), line.textLength()),
                       line.naturalTextRect().translated(layout->position()).translated(0, -scrolled)});
    }
  }
  return lines;
}

QString Rect(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// Shows each box of ScreenCases() on the screen the child was started on and tells
// "screen=<width>x<height>@<ratio>", then a "fault=<case>: <what>" line for each fault.
int BoxesOnScreenChild() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect room = screen->availableGeometry();
  std::printf("screen=%dx%d@%g\n", room.width(), room.height(), screen->devicePixelRatio());
  auto fault = [](const ScreenCase& c, const QString& what) {
    std::printf("fault=%s: %s\n", c.name, qPrintable(what));
  };
  for (const ScreenCase& c : ScreenCases()) {
    auto box = WidgetUi::BuildMessageBox(c.request);
    box->show();
    if (!QTest::qWaitForWindowExposed(box.get())) fault(c, "not shown");
    QCoreApplication::processEvents();
    if (!room.contains(box->frameGeometry()))
      fault(c, "box at " + Rect(box->frameGeometry()) + " beyond the screen's " + Rect(room));
    QTextEdit* last = nullptr;
    for (const char* name : {kTextView, kExplanationView}) {
      QTextEdit* view = ViewOf(*box, name);
      if (!view) continue;
      last = view;
      const QRectF seen = view->viewport()->rect();
      const std::vector<LaidLine> lines = LinesOf(*view);
      for (const LaidLine& line : lines) {
        const QChar before = line.start > 0 ? view->document()->characterAt(line.start - 1) : QChar();
        if (c.whole && !seen.contains(line.rect))
          fault(c, QString("%1: the line at %2 lies beyond the view").arg(name).arg(line.start));
        if (c.words && before != QChar::ParagraphSeparator && line.start > 0 && before != QLatin1Char(' '))
          fault(c, QString("%1: a line wraps inside a word at %2").arg(name).arg(line.start));
        if (view->document()->characterAt(line.start).isLowSurrogate())
          fault(c, QString("%1: a line begins inside a pair of units at %2").arg(name).arg(line.start));
      }
      if (c.whole && view->verticalScrollBar()->maximum() > 0) fault(c, QString("%1 scrolls").arg(name));
    }
    if (!last) {
      fault(c, "no view");
    } else if (c.ellipsis) {
      const std::vector<LaidLine> lines = LinesOf(*last);
      if (lines.empty() || !lines.back().text.endsWith(QChar(0x2026)) ||
          !QRectF(last->viewport()->rect()).contains(lines.back().rect))
        fault(c, "the last line does not show the cut's \u2026");
    }
  }
  std::fflush(stdout);
  return 0;
}
const TestSupport::ChildEntry kBoxesOnScreenChild("BoxesOnScreen", &BoxesOnScreenChild);

}  // namespace

// Each box, of a long unbroken path, of a reply cut as the program cuts it, of the longest
// path there can be, stays within a 1600x1000 screen at ratio 1 and 2, and the texts it
// was given whole are seen whole, wrapped within their views, a cut text's "…" on its last
// line. The screen is the offscreen platform's, configured for a child of this test.
TEST(WidgetUi, ABoxStaysWithinItsScreenAndShowsItsTextsWhole) {
  // Ratio 2 as Qt scales a screen of 96 dpi at QT_SCALE_FACTOR=2: half the pixels a side.
  const struct {
    const char* scale;
    const char* seen;
  } screens[] = {{"1", "1600x1000@1"}, {"2", "800x500@2"}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.seen);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QJsonObject screen{{"name", "box"}, {"x", 0},         {"y", 0},          {"width", 1600},
                             {"height", 1000}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
    QFile config(dir.filePath("screen.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
    config.close();
    QProcess child;
    QProcessEnvironment env = TestSupport::ChildEnvironment("BoxesOnScreen");
    env.insert("QT_SCALE_FACTOR", s.scale);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"-platform", "offscreen:configfile=" + config.fileName()});
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
      child.kill();
      child.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QString("screen=") + s.seen)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QRegularExpression("^fault=")).isEmpty()) << lines.join('\n').toStdString();
  }
}

// Keys pressed with the text's view in focus reach the box: Return presses the default
// button, Escape the escape button. A new style, which lays Qt's box out anew, keeps the
// views in their places.
TEST(WidgetUi, ABoxsViewsKeepItsKeysAndTheirPlaces) {
  const struct {
    const char* name;
    Qt::Key key;
    bool restyled;
    const char* pressed;
  } cases[] = {{"Return", Qt::Key_Return, false, "Retry"},
               {"Escape", Qt::Key_Escape, false, "Cancel"},
               {"Return after a new style", Qt::Key_Return, true, "Retry"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Platform::MessageRequest r;
    r.icon = Platform::MessageIcon::Caution;
    r.title = "File Error";
    r.text = kPermission + Path(300);
    r.explanation = "Permission denied";
    r.buttons = {"Retry", "Cancel"};
    r.defaultButton = 0;
    r.cancelButton = 1;
    auto box = WidgetUi::BuildMessageBox(r);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    std::unique_ptr<QStyle> style;
    if (c.restyled) {
      style.reset(QStyleFactory::create("Windows"));
      ASSERT_TRUE(style);
      box->setStyle(style.get());
      QCoreApplication::processEvents();
    }
    for (const char* name : {kTextView, kExplanationView}) {
      SCOPED_TRACE(name);
      QTextEdit* view = ViewOf(*box, name);
      ASSERT_TRUE(view);
      EXPECT_TRUE(view->isVisible());
      EXPECT_GE(box->layout()->indexOf(view), 0);
      EXPECT_TRUE(box->rect().contains(view->geometry()));
      EXPECT_GT(view->height(), 0);
    }
    QTextEdit* view = ViewOf(*box, kTextView);
    view->setFocus();
    QTest::keyClick(view, c.key);
    ASSERT_TRUE(box->clickedButton());
    EXPECT_EQ(box->clickedButton()->text(), c.pressed);
  }
}

TEST(WidgetUi, EveryMessageIconHasItsBoxIcon) {
  const std::pair<Platform::MessageIcon, QMessageBox::Icon> cases[] = {
      {Platform::MessageIcon::None, QMessageBox::NoIcon},
      {Platform::MessageIcon::Note, QMessageBox::Information},
      {Platform::MessageIcon::Caution, QMessageBox::Warning},
      {Platform::MessageIcon::Stop, QMessageBox::Critical},
      {Platform::MessageIcon::Question, QMessageBox::Question},
  };
  for (const auto& [icon, shown] : cases) {
    SCOPED_TRACE(static_cast<int>(icon));
    Platform::MessageRequest r;
    r.icon = icon;
    EXPECT_EQ(WidgetUi::BuildMessageBox(r)->icon(), shown);
  }
}

TEST(WidgetUi, SaveDialogAddsTheSuffixToANameTypedWithoutOne) {
  QTemporaryDir dir;
  const struct {
    const char* typed;
    const char* chosen;
  } cases[] = {{"prices", "prices.csv"}, {"prices.csv", "prices.csv"}, {"notes.txt", "notes.txt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Platform::SaveRequest r;
    r.filter = "Comma-Separated  Values (*.csv)";
    r.defaultSuffix = "csv";
    auto dialog = WidgetUi::BuildSaveDialog(r);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "csv");
    ASSERT_EQ(dialog->nameFilters().size(), 1);
    EXPECT_TRUE(dialog->nameFilters().first().endsWith("(*.csv)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.filePath(c.typed));
    static_cast<QDialog*>(dialog.get())->accept();  // the Save button
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(r.Completed(dialog->selectedFiles().first()), dir.filePath(c.chosen));
  }
  Platform::SaveRequest plain;
  EXPECT_EQ(plain.Completed("/tmp/prices"), "/tmp/prices");
  EXPECT_EQ(plain.Completed(""), "");
}

// A file dialog keeps its history for every Qt program of the user (QtProject.conf in the
// configuration folder): a test's dialog keeps it in the test process's own folder.
TEST(WidgetUi, TheSaveDialogsHistoryStaysInTheTestsFolder) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  const QString folder = qEnvironmentVariable(TestSupport::kFolderVariable);
  ASSERT_FALSE(folder.isEmpty());
  ASSERT_TRUE(config.startsWith(folder + '/')) << config.toStdString();
  QTemporaryDir dir;
  {
    auto dialog = WidgetUi::BuildSaveDialog(Platform::SaveRequest());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setDirectory(dir.path());
    dialog->selectFile(dir.filePath("prices.csv"));
    static_cast<QDialog*>(dialog.get())->accept();
  }
  EXPECT_TRUE(QFile::exists(config + "/QtProject.conf"));
}
