#include "kit/widget_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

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
