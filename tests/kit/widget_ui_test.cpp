#include "kit/widget_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "platform/display_text.h"
#include "support/base/process_folder.h"

using namespace Quorvant;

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

// Whether the label's text, wrapped where it may be, fits the label's width and height: no
// part of it, its end included, is clipped.
bool ShownWhole(const QLabel& label) {
  const QRect room = label.contentsRect();
  const QRect needed = label.fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                                        Qt::TextWordWrap | label.alignment(), label.text());
  return needed.width() <= room.width() && needed.height() <= room.height();
}

QString Unbroken(QString shown) { return shown.remove(QChar(0x200B)); }

}  // namespace

// A long run without a space (a path, a word of the service's), cut by the program with
// "…", wraps within the box, so its end and the "…" are seen: the run gets a break
// opportunity between each two characters, never inside a pair of UTF-16 units. Short
// words are left as they are.
TEST(WidgetUi, AMessageBoxWrapsALongUnbrokenRunSoItsEndIsSeen) {
  const QString pair = QString::fromUcs4(U"\U0001F600");
  const QString path = "/home/ann/.local/share/Halvorsk/Quorvant/watchlists/" + QString(300, 'w') + ".wl";
  struct Case {
    const char* name;
    QString text;
    QString explanation;
  };
  const std::vector<Case> cases = {
      {"a path cut for a box", "Please make sure you have write permissions on the following file:\n" +
                                   Platform::CutForBox(path), QString()},
      {"a word of the service's", "ERROR: " + Platform::CutForBox(QString(3000, 'm')), QString()},
      {"pairs of units", "Closed " + Platform::CutForBox(QString(200, 'a') + pair.repeated(50)), QString()},
      {"a long explanation", "The file could not be read.", Platform::CutForBox(QString(500, 'e'))},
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
    EXPECT_EQ(Unbroken(box->text()), c.text);
    EXPECT_TRUE(box->text().endsWith(QChar(0x2026)) || !c.explanation.isEmpty());
    EXPECT_FALSE(box->text().contains(QString(pair.at(0)) + QChar(0x200B)));
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
      SCOPED_TRACE(name);
      const auto* label = box->findChild<QLabel*>(name);
      if (QString(name) == "qt_msgbox_informativelabel" && c.explanation.isEmpty()) continue;
      ASSERT_TRUE(label);
      EXPECT_TRUE(ShownWhole(*label)) << label->contentsRect().width() << " pixels";
    }
    EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
  }
  Platform::MessageRequest r;
  r.text = "Save the changes to watchlist \"Banks\"? They are lost otherwise.";
  EXPECT_EQ(WidgetUi::BuildMessageBox(r)->text(), r.text);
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
