/*
 * Builds a message box from a request and checks that markup in its texts stays literal, that
 * title and icon carry over, and that the buttons stand on screen in the request's order.
 */
#include "app/widget_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

using namespace Quorvant;

TEST(WidgetUi, MessageBoxShowsPlainTextAndButtonsInOrder) {
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Stop;
  r.title = "Invalid Period";
  r.text = "<b>not bold</b>";
  r.explanation = "<i>not italic</i>";
  r.buttons = {"Yes", "No", "Cancel"};
  // Both are positions in buttons: 0 makes Yes the default, 2 ties Escape to Cancel.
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
  // Shown first so that the layout places the buttons; sorting by x then reads them left to right.
  box->show();
  QList<QAbstractButton*> buttons = box->buttons();
  std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  QStringList shown;
  for (auto* b : buttons) shown << b->text();
  EXPECT_EQ(shown, r.buttons);
}
