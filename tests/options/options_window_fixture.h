#pragma once
// What the tests of the options windows share: settings.dat read and written as bytes,
// typing into a field, a control's place and settings, the Tab chain of a page, and a fixture that starts every test from no
// settings file and empty settings, with a chart for the window to refresh and the
// scripted Ui.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart/chart_paint_fixture.h"
#include "support/base/scripted_ui.h"

namespace OptionsTestSupport {

inline std::optional<QByteArray> FileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Types text over what the field holds, as a user does.
inline void Type(QLineEdit* field, const QString& text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}

inline QRect InWindow(const QWidget* control) {
  return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// One control of a form as the test expects it.
struct FormControl {
  const char* name;
  const char* kind;
  int page;  // counted from 1 in the tabs' order, 0 on the window
  const char* text;
  QRect place;  // in window coordinates
};

// The control of window that bears the name: its kind, page, place and text, and what the
// window's controls of its kind share. A caption wider than its box in this font is read
// whole and still ends where the form puts it. Shows the control's page.
inline void ExpectFormControl(QWidget* window, QTabWidget* tabs, const FormControl& c) {
  SCOPED_TRACE(c.name);
  auto* control = window->findChild<QWidget*>(QLatin1String(c.name));
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->inherits(c.kind));
  EXPECT_EQ(control->parentWidget(), c.page == 0 ? window : tabs->widget(c.page - 1));
  if (c.page > 0) tabs->setCurrentIndex(c.page - 1);
  EXPECT_TRUE(control->isVisibleTo(window));
  const QRect place = InWindow(control);
  auto* label = qobject_cast<QLabel*>(control);
  if (label && *c.text && label->sizeHint().width() > c.place.width()) {
    EXPECT_EQ(place.right(), c.place.right());
    EXPECT_EQ(place.top(), c.place.top());
    EXPECT_EQ(place.height(), c.place.height());
    EXPECT_EQ(place.width(), label->sizeHint().width());
  } else {
    EXPECT_EQ(place, c.place);
  }
  if (auto* b = qobject_cast<QPushButton*>(control)) {
    EXPECT_EQ(b->text(), c.text);
    EXPECT_FALSE(b->autoDefault());
    EXPECT_FALSE(b->isDefault());
  } else if (label) {
    EXPECT_EQ(label->text(), c.text);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    if (*c.text) {
      EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    }
  } else if (auto* f = qobject_cast<QLineEdit*>(control)) {
    EXPECT_EQ(f->text(), c.text) << "the default, with no setting stored";
  }
}

// The names of the controls that Tab reaches on one page, from the tab strip on until the
// strip has the focus again.
inline std::vector<std::string> TabChain(QTabWidget* tabs, int page) {
  QTabBar* strip = tabs->findChild<QTabBar*>();
  tabs->setCurrentIndex(page);
  strip->setFocus();
  std::vector<std::string> order;
  for (int step = 0; step < 100; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (QApplication::focusWidget() == strip) break;
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  return order;
}

// W is the window class, reached through W::Get(chart) as its menu command reaches it.
template <class W>
class OptionsWindowTest : public ChartTestSupport::PaintTest {
 protected:
  void SetUp() override {
    settingsFile = Quorvant::App::Get().SettingsFile();
    QDir().rmdir(settingsFile);
    QFile::remove(settingsFile);
    Quorvant::App::Get().Settings().Reset();
  }
  void TearDown() override {
    if (W* open = Open(); open && !open->IsClosed()) open->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir().rmdir(settingsFile);
    QFile::remove(settingsFile);
    Quorvant::App::Get().Settings().Reset();
    PaintTest::TearDown();
  }

  // The window as its menu command gets it, kept between calls while it is open.
  W* Open() { return W::Get(&chart); }

  // The stored settings, as the program would start with them.
  void Store(const QByteArray& json) {
    ASSERT_TRUE(WriteFile(settingsFile, json));
    Quorvant::App::Get().Settings().Reset(Platform::Json::parse(json.toStdString()));
  }

  QString settingsFile;
  TestSupport::ScopedScriptedUi ui;
};

}  // namespace OptionsTestSupport
