/*
 * Exercises the dialog base through small subclasses that add controls the way real windows do,
 * then compares geometry, key handling, closing and painting with fixed numbers. Places are given
 * in window coordinates even for controls on a page, so the tests map them back to the window
 * before comparing. Anchors decide which edges a control follows when its window is resized.
 * Frames mostly live on the stack and are left open; the closing test alone uses the heap, because
 * a closed frame deletes itself.
 */
#include "kit/dialog_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "kit/color_swatch.h"

using namespace Quorvant;

namespace {

// A small dialog as the program's windows build theirs: a field, a swatch and two buttons.
class TestFrame : public DialogFrame {
 public:
  explicit TestFrame(Sizing sizing = Sizing::Fixed)
      : DialogFrame(nullptr, QStringLiteral("Test Frame"), QSize(300, 120), sizing) {
    // The caption contains markup so that a label reading it as rich text would be noticed: the
    // tags have to come back as plain characters.
    label = AddLabel("lblValue", QStringLiteral("<b>Value</b>"), QRect(20, 20, 100, 20), Qt::AlignRight);
    field = AddDigitField("txtValue", QStringLiteral("20"), 5, QRect(132, 20, 80, 22));
    swatch = AddSwatch("canColor", QColor(0x12, 0x34, 0x56), QRect(132, 50, 50, 22));
    cancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(38, 71, 120, 29));
    ok = AddButton("cmdOK", QStringLiteral("OK"), QRect(170, 71, 120, 29));
    // The buttons go through accept() and reject(), so a click reaches the same closing path as
    // the direct calls in the close test.
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  }
  QLabel* label;
  QLineEdit* field;
  ColorSwatch* swatch;
  QPushButton* cancel;
  QPushButton* ok;
  // A count rather than a flag, so that a close event run twice can be told from one run once.
  int closes = 0;

 protected:
  void Event_Close() override { ++closes; }
};

}  // namespace

TEST(DialogFrame, WindowSettingsAndControlPlaces) {
  // This frame must stay open for the whole test: with WA_DeleteOnClose set, closing it would
  // schedule a deletion of an object on the stack.
  TestFrame fixed;
  EXPECT_EQ(fixed.windowTitle(), "Test Frame");
  EXPECT_EQ(fixed.size(), QSize(300, 120));
  EXPECT_EQ(fixed.minimumSize(), QSize(300, 120));
  EXPECT_EQ(fixed.maximumSize(), QSize(300, 120)) << "not resizable";
  const Qt::WindowFlags flags = fixed.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(fixed.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(fixed.ok->geometry(), QRect(170, 71, 120, 29));
  EXPECT_EQ(fixed.findChild<QLineEdit*>("txtValue"), fixed.field);
  EXPECT_EQ(fixed.label->textFormat(), Qt::PlainText);
  EXPECT_EQ(fixed.label->text(), "<b>Value</b>");
  EXPECT_TRUE(fixed.label->alignment() & Qt::AlignRight);
  // QDialog lets Return press a default or autoDefault button, so both properties have to be off
  // for the key test below to hold.
  for (QPushButton* button : {fixed.ok, fixed.cancel}) {
    EXPECT_FALSE(button->autoDefault());
    EXPECT_FALSE(button->isDefault());
  }

  TestFrame resizable(DialogFrame::Sizing::Resizable);
  EXPECT_EQ(resizable.size(), QSize(300, 120));
  EXPECT_EQ(resizable.minimumSize(), QSize(64, 64));
  EXPECT_EQ(resizable.maximumSize(), QSize(32000, 32000));
  resizable.show();
  resizable.resize(400, 200);
  // The window grew by 100 and 80, and the button moved by as much: 170 + 100 = 270 and 71 + 80 =
  // 151, with its size unchanged. No anchors were passed for either control, so this also fixes
  // the defaults: right and bottom for buttons, left and top for fields.
  EXPECT_EQ(resizable.ok->geometry(), QRect(270, 151, 120, 29)) << "buttons keep to the right and bottom";
  EXPECT_EQ(resizable.field->geometry(), QRect(132, 20, 80, 22)) << "fields keep to the left and top";
}

// A plain QDialog rejects on Escape and presses its default button on Return or Enter. Here
// neither may happen, whichever control has the focus, so the test looks at clicks, visibility and
// the close count together.
TEST(DialogFrame, ReturnEnterAndEscapePressNothing) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
              {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
              {"Escape", Qt::Key_Escape, Qt::NoModifier}};
  for (const Case& k : keys) {
    for (const char* focus : {"field", "OK", "Cancel"}) {
      SCOPED_TRACE(std::string(k.name) + " in " + focus);
      // A new frame for each pair of key and control, so that one dialog closed by mistake cannot
      // spoil the next case.
      TestFrame frame;
      frame.show();
      frame.activateWindow();
      // The cast gives the conditional a common type, since a QLineEdit pointer and a QPushButton
      // pointer do not convert to each other.
      QWidget* target = QByteArray(focus) == "field" ? static_cast<QWidget*>(frame.field)
                        : QByteArray(focus) == "OK"  ? frame.ok
                                                     : frame.cancel;
      target->setFocus();
      QSignalSpy okClicks(frame.ok, &QPushButton::clicked);
      QSignalSpy cancelClicks(frame.cancel, &QPushButton::clicked);
      QTest::keyClick(target, k.key, k.modifiers);
      EXPECT_EQ(okClicks.count(), 0);
      EXPECT_EQ(cancelClicks.count(), 0);
      EXPECT_TRUE(frame.isVisible());
      EXPECT_FALSE(frame.IsClosed());
      EXPECT_EQ(frame.closes, 0);
    }
  }
}

// Buttons, direct calls and the window's close box all have to end in one run of Event_Close, with
// the result code of the way taken.
TEST(DialogFrame, EveryCloseRunsTheCloseEventOnce) {
  struct Case {
    const char* name;
    std::function<void(TestFrame&)> close;
    int result;
  } cases[] = {
      {"OK, accept()", [](TestFrame& f) { f.ok->click(); }, QDialog::Accepted},
      {"Cancel, reject()", [](TestFrame& f) { f.cancel->click(); }, QDialog::Rejected},
      {"done(5)", [](TestFrame& f) { f.done(5); }, 5},
      {"the close box", [](TestFrame& f) { f.close(); }, QDialog::Rejected},
      {"closed twice", [](TestFrame& f) { f.accept(); f.reject(); }, QDialog::Rejected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On the heap because the frame deletes itself after closing; the QPointer turns null at that
    // moment, which is how the deletion is seen.
    QPointer<TestFrame> frame = new TestFrame;
    frame->show();
    QSignalSpy finished(frame.data(), &QDialog::finished);
    c.close(*frame);
    // In the case closed twice, reject() comes after accept() has already closed the frame: the
    // close event is not run again, yet the result is the later Rejected.
    EXPECT_EQ(frame->closes, 1);
    EXPECT_TRUE(frame->IsClosed());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->result(), c.result);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand. Until
    // this call the frame still exists, which is why the checks above may read it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull()) << "a closed dialog deletes itself";
  }
}

// Characters are typed one at a time, and a refused one is dropped without stopping the rest:
// "0x1F" keeps 0 and 1 and shows "01", while the sixth digit of "123456" finds all five places
// taken.
TEST(DialogFrame, DigitFieldTakesDigitsOnlyUpToItsPlaces) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"12345", "12345"}, {"123456", "12345"}, {"-7", "7"},    {" 4 2", "42"},
               {"1.5", "15"},      {"+3e2", "32"},      {"0x1F", "01"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TestFrame frame;
    // The field starts with "20", which would otherwise use up two of its five places.
    frame.field->clear();
    QTest::keyClicks(frame.field, QString::fromLatin1(c.typed));
    EXPECT_EQ(frame.field->text(), c.shown);
  }
  TestFrame frame;
  EXPECT_EQ(frame.field->text(), "20") << "the form's text";
  EXPECT_EQ(DialogFrame::FieldNumber(frame.field), 20);
  frame.field->clear();
  EXPECT_EQ(DialogFrame::FieldNumber(frame.field), 0) << "an empty field reads 0";
}

TEST(DialogFrame, SwatchIsFilledWithItsColourAndFramedInBlack) {
  TestFrame frame;
  EXPECT_EQ(frame.swatch->focusPolicy(), Qt::NoFocus);
  for (const QColor& color : {QColor(0x12, 0x34, 0x56), QColor(0xFF, 0x80, 0x00)}) {
    SCOPED_TRACE(color.name().toStdString());
    frame.swatch->SetColor(color);
    EXPECT_EQ(frame.swatch->Color(), color);
    QImage image(frame.swatch->size(), QImage::Format_RGB32);
    // White is neither the frame's black nor one of the tested colours, so a pixel the swatch
    // failed to paint fails the check.
    image.fill(Qt::white);
    frame.swatch->render(&image);
    // The swatch is 50 by 22, so right is 49 and bottom is 21; 25 and 11 fall about the middle of
    // the sides.
    const int right = image.width() - 1, bottom = image.height() - 1;
    for (const QPoint& edge : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                               QPoint(25, 0), QPoint(25, bottom), QPoint(0, 11), QPoint(right, 11)})
      EXPECT_EQ(image.pixelColor(edge), QColor(Qt::black)) << edge.x() << "," << edge.y();
    // The points (1, 1) and (48, 20) touch the corners from inside, which proves the frame is just
    // one pixel thick.
    for (const QPoint& inside : {QPoint(1, 1), QPoint(right - 1, bottom - 1), QPoint(25, 11)})
      EXPECT_EQ(image.pixelColor(inside), color) << inside.x() << "," << inside.y();
  }
}

namespace {

// A window with a tab panel whose pages hold controls given in window coordinates.
class PagedFrame : public DialogFrame {
 public:
  explicit PagedFrame(const PicturePtr& logo = nullptr)
      : DialogFrame(nullptr, QStringLiteral("Paged"), QSize(400, 300)) {
    tabs = AddTabPanel("tabPages", {QStringLiteral("One"), QStringLiteral("Two")}, QRect(20, 20, 360, 220));
    // The last argument is the page, counted from 1, so page 1 is the tab widget's index 0.
    // Controls added without it, like the picture below, stand on the window itself.
    first = AddDigitField("txtFirst", QStringLiteral("1"), 3, QRect(150, 58, 101, 22), kLeftTop, 1);
    second = AddButton("cmdSecond", QStringLiteral("Reset"), QRect(160, 125, 120, 29), kLeftTop, 2);
    label = AddLabel("lblSecond", QStringLiteral("Second"), QRect(40, 59, 108, 20), Qt::AlignRight, kLeftTop, 2);
    picture = AddPicture("canLogo", logo, QRect(20, 258, 123, 32), kRightBottom);
  }
  // The panel has two pages, so page 3 does not exist and the call has to throw std::logic_error.
  void AddToMissingPage() { AddButton("cmdNone", QStringLiteral("None"), QRect(0, 0, 1, 1), kLeftTop, 3); }
  QTabWidget* tabs;
  QLineEdit* first;
  QPushButton* second;
  QLabel* label;
  QLabel* picture;
};

// Gives a control's rectangle relative to its window, whatever page or panel is its parent, so
// that it can be compared with the design numbers directly.
QRect InWindow(const QWidget* control) {
  return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

}  // namespace

TEST(DialogFrame, GrowableWindowNeverGetsSmallerThanItsDesign) {
  TestFrame frame(DialogFrame::Sizing::Growable);
  EXPECT_EQ(frame.minimumSize(), QSize(300, 120));
  EXPECT_EQ(frame.maximumSize(), QSize(32000, 32000));
  frame.show();
  frame.resize(100, 50);
  // The request for 100 by 50 is held at the minimum, which for a growable window is its design
  // size; a resizable one goes down to 64 by 64.
  EXPECT_EQ(frame.size(), QSize(300, 120));
  frame.resize(360, 150);
  // From 300 by 120 to 360 by 150 is 60 and 30 more, so the button goes from (170, 71) to (230,
  // 101).
  EXPECT_EQ(frame.ok->geometry(), QRect(230, 101, 120, 29));
}

TEST(DialogFrame, PageControlsStandAtTheirWindowPlaces) {
  PagedFrame frame;
  EXPECT_EQ(frame.first->parentWidget(), frame.tabs->widget(0));
  EXPECT_EQ(frame.second->parentWidget(), frame.tabs->widget(1));
  EXPECT_EQ(frame.tabs->currentIndex(), 0);
  frame.show();
  // The page begins below the tab strip, so a control placed on it with its raw window coordinates
  // would sit too low; the frame has to take the page's offset off first.
  EXPECT_GT(frame.tabs->widget(0)->mapTo(&frame, QPoint(0, 0)).y(), 20) << "below the tab strip";
  EXPECT_EQ(InWindow(frame.first), QRect(150, 58, 101, 22));
  frame.tabs->setCurrentIndex(1);
  EXPECT_EQ(InWindow(frame.second), QRect(160, 125, 120, 29));
  EXPECT_EQ(InWindow(frame.label), QRect(40, 59, 108, 20));
  EXPECT_EQ(frame.label->focusPolicy(), Qt::NoFocus);
  EXPECT_THROW(frame.AddToMissingPage(), std::logic_error);
}

TEST(DialogFrame, PictureShowsItsImageOrStaysBlank) {
  auto logo = std::make_shared<QImage>(123, 32, QImage::Format_ARGB32);
  logo->fill(QColor(0x20, 0x40, 0x80));
  struct Case {
    const char* name;
    PicturePtr picture;
    bool drawn;
  } cases[] = {{"a picture", logo, true}, {"none", nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedFrame frame(c.picture);
    EXPECT_EQ(frame.picture->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(InWindow(frame.picture), QRect(20, 258, 123, 32));
    QImage image(frame.picture->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    frame.picture->render(&image);
    // The point lies near the middle of the 123 by 32 picture. Without a picture the white fill
    // must show through, so the label may paint no background either.
    EXPECT_EQ(image.pixelColor(60, 16), c.drawn ? QColor(0x20, 0x40, 0x80) : QColor(Qt::white));
  }
}

namespace {

// Labels whose captions fit their boxes or not, on the window and on a page.
class CaptionFrame : public DialogFrame {
 public:
  CaptionFrame() : DialogFrame(nullptr, QStringLiteral("Captions"), QSize(400, 300)) {
    // Gives the labels a page 1 to stand on; page 0 puts them on the window.
    AddTabPanel("tabPages", {QStringLiteral("One")}, QRect(20, 20, 360, 220));
  }
  QLabel* Label(const QString& text, QRect design, Qt::Alignment alignment, int page) {
    return AddLabel("lblCaption", text, design, alignment, kLeftTop, page);
  }
};

// A window with a paged panel, not at the window's corner, whose pages hold controls
// given in window coordinates.
class StackFrame : public DialogFrame {
 public:
  StackFrame() : DialogFrame(nullptr, QStringLiteral("Stacked"), QSize(400, 300), Sizing::Resizable) {
    // The panel starts at (10, 15) rather than the corner, so forgetting its offset would shift
    // each control on its pages and fail the place checks.
    pages = AddPagedPanel("pagMain", 2, QRect(10, 15, 380, 270));
    field = AddTextField("txtFirst", QString(), QRect(40, 50, 100, 22), kLeftTop, 1);
    area = AddTextArea("txtSecond", QRect(20, 30, 300, 200), Anchors::AllEdges, 2);
    logo = AddPicture("canSecond", PicturePtr(), QRect(200, 240, 123, 32), kRightBottom, 2);
    button = AddButton("cmdSecond", QStringLiteral("Go"), QRect(20, 240, 120, 29), kRightBottom, 2);
  }
  // Page numbers do not say which panel they mean, and a window takes a single one: adding a tab
  // panel next to the paged panel has to throw std::logic_error.
  void AddSecondPanel() { AddTabPanel("tabOther", {QStringLiteral("One")}, QRect(0, 0, 10, 10)); }
  QStackedWidget* pages;
  QLineEdit* field;
  QPlainTextEdit* area;
  QLabel* logo;
  QPushButton* button;
};

}  // namespace

TEST(DialogFrame, ACaptionWiderThanItsBoxIsShownWholeAndKeepsItsAlignedEdge) {
  const QString wide = QStringLiteral("A caption far wider than its box");
  struct Case {
    const char* name;
    QString text;
    Qt::Alignment alignment;
    int page;
    bool grows;
  } cases[] = {
      {"fits, right-aligned", QStringLiteral("Fits"), Qt::AlignRight, 1, false},
      {"too wide, right-aligned, on a page", wide, Qt::AlignRight, 1, true},
      {"too wide, right-aligned, on the window", wide, Qt::AlignRight, 0, true},
      {"too wide, left-aligned", wide, Qt::AlignLeft, 1, true},
  };
  const QRect design(200, 100, 60, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionFrame frame;
    QLabel* label = frame.Label(c.text, design, c.alignment, c.page);
    frame.show();
    const QRect place = InWindow(label);
    EXPECT_EQ(place.top(), design.top());
    EXPECT_EQ(place.height(), design.height());
    if (!c.grows) {
      EXPECT_EQ(place, design);
      continue;
    }
    // A caption too wide for its box widens the label to its size hint, while top and height stay
    // as designed.
    EXPECT_EQ(place.width(), label->sizeHint().width()) << "the whole text";
    EXPECT_GT(place.width(), design.width());
    // A right-aligned label grows to the left. With the design at x 200 and width 60, its right()
    // stays 259 and its left edge moves below 200.
    if (c.alignment & Qt::AlignRight) {
      EXPECT_EQ(place.right(), design.right()) << "still ends where the design puts it";
    } else {
      EXPECT_EQ(place.left(), design.left()) << "still begins where the design puts it";
    }
  }
}

TEST(DialogFrame, PagedPanelPagesHoldControlsAtTheirWindowPlaces) {
  StackFrame frame;
  frame.show();
  EXPECT_EQ(frame.pages->count(), 2);
  EXPECT_EQ(frame.pages->currentIndex(), 0);
  EXPECT_EQ(frame.field->parentWidget(), frame.pages->widget(0));
  EXPECT_EQ(frame.area->parentWidget(), frame.pages->widget(1));
  EXPECT_EQ(InWindow(frame.field), QRect(40, 50, 100, 22));
  frame.pages->setCurrentIndex(1);
  EXPECT_EQ(InWindow(frame.area), QRect(20, 30, 300, 200));
  EXPECT_EQ(InWindow(frame.logo), QRect(200, 240, 123, 32));
  // The panel keeps its place and size; so do the controls on its pages.
  frame.resize(700, 500);
  // Lets pending layout work run first, so that a late move of the panel or its controls would
  // show in the checks. The area is anchored to all edges, but it follows its page, and the page
  // does not grow.
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.pages->geometry(), QRect(10, 15, 380, 270));
  EXPECT_EQ(InWindow(frame.area), QRect(20, 30, 300, 200));
  EXPECT_THROW(frame.AddSecondPanel(), std::logic_error);
}

TEST(DialogFrame, TextAreaTakesPlainTextAndLinesButNotTabs) {
  StackFrame frame;
  frame.show();
  frame.pages->setCurrentIndex(1);
  frame.activateWindow();
  // Keyboard focus belongs to the active window, so without this wait the focusWidget() check
  // below could fail for reasons unrelated to the text area.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  frame.area->setFocus();
  QTest::keyClicks(frame.area, "one");
  QTest::keyClick(frame.area, Qt::Key_Return);
  QTest::keyClicks(frame.area, "two");
  QTest::keyClick(frame.area, Qt::Key_Tab);
  EXPECT_EQ(frame.area->toPlainText(), "one\ntwo");
  // The picture was added between the area and the button, but it takes no focus, so Tab passes
  // over it.
  EXPECT_EQ(QApplication::focusWidget(), frame.button) << "Tab moved the focus on";
  // The clipboard takes ownership of the data. It offers HTML and plain text together, so the area
  // has a styled form it could wrongly choose.
  auto* styled = new QMimeData;
  styled->setHtml("<b>three</b>");
  styled->setText("three");
  QApplication::clipboard()->setMimeData(styled);
  // Puts the cursor behind "two", so the pasted word joins the second line.
  frame.area->moveCursor(QTextCursor::End);
  frame.area->paste();
  EXPECT_EQ(frame.area->toPlainText(), "one\ntwothree");
  // Qt writes bold as this font weight in its HTML, so its absence shows that only the words were
  // pasted.
  EXPECT_FALSE(frame.area->document()->toHtml().contains("font-weight:700"));
  EXPECT_EQ(frame.area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(frame.area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
