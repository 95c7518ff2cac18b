// The About window: its form, the version line from the build's version, and the address
// that every press opens.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "platform/pictures.h"
#include "quorvant_config.h"
#include "support/painted_canvas.h"
#include "support/base/scripted_ui.h"
#include "windows/window_about.h"

using namespace Quorvant;

namespace {

class AboutTest : public ::testing::Test {
 protected:
  // Runs while the members still exist, so the scripted Ui is in place as the window closes. The
  // pointer may already be null when a test has had its window deleted. Delivering the deferred
  // deletions keeps a closed window from reaching into the next test.
  ~AboutTest() override {
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The window on the screen, so that presses go through the platform as the user's do.
  void ShowWindow() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }

  // Declared before the window, so the scripted Ui is set up before the accessor runs and is taken
  // down after the window pointer.
  TestSupport::ScopedScriptedUi ui;
  // A QPointer turns null when its window is destroyed, which the destructor and the version test
  // rely on.
  QPointer<WindowAbout> window = WindowAbout::Get();
};

}  // namespace

TEST_F(AboutTest, FormAsDesigned) {
  EXPECT_EQ(window->windowTitle(), "About...");
  EXPECT_EQ(window->size(), QSize(400, 222));
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->isModal());
  EXPECT_TRUE(window->findChildren<QPushButton*>().isEmpty()) << "no buttons";

  // What differs between the labels is in the table; what they share is checked in the loop.
  const struct {
    QLabel* control;
    QRect geometry;
    Qt::Alignment horizontal;
    bool bold, underlined;
    QColor color;
  } labels[] = {
      {window->lblVersion(), {20, 64, 360, 20}, Qt::AlignHCenter, true, false, Qt::black},
      {window->lblCopyright(), {20, 190, 360, 20}, Qt::AlignHCenter, false, false, Qt::black},
      {window->lblURL(), {20, 158, 360, 20}, Qt::AlignHCenter, false, true, QColor(0, 0, 128)},
      {window->lblProduct(), {109, 96, 189, 20}, Qt::AlignLeft, false, false, Qt::black},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.control->objectName().toStdString());
    EXPECT_EQ(l.control->geometry(), l.geometry);
    // The alignment also carries vertical bits, so it is masked before the comparison with a
    // purely horizontal value.
    EXPECT_EQ(l.control->alignment() & Qt::AlignHorizontal_Mask, l.horizontal);
    EXPECT_EQ(l.control->font().bold(), l.bold);
    EXPECT_EQ(l.control->font().underline(), l.underlined);
    EXPECT_FALSE(l.control->font().italic());
    EXPECT_EQ(l.control->palette().color(QPalette::WindowText), l.color);
    EXPECT_EQ(l.control->textFormat(), Qt::PlainText);
    // A label with text interaction handles mouse presses itself, for selecting or following
    // links. These labels are to leave them alone.
    EXPECT_EQ(l.control->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(l.control->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(l.control->toolTip().isEmpty());
    // Only asks for some text; the lines after the loop look at the wording where it is fixed.
    EXPECT_FALSE(l.control->text().isEmpty());
  }
  EXPECT_EQ(window->lblProduct()->text(), "A product of");
  EXPECT_TRUE(window->lblProduct()->autoFillBackground()) << "the one opaque label";
  EXPECT_FALSE(window->lblCopyright()->text().contains('\n')) << "one line";
  EXPECT_EQ(window->lblURL()->text(), QString::fromUtf8(QuorvantConfig::WebSiteUrl));
  // With this on, QLabel would open links by itself, besides what the window does on a press.
  EXPECT_FALSE(window->lblURL()->openExternalLinks());

  const struct {
    QLabel* canvas;
    QRect geometry;
    PicturePtr picture;
  } canvases[] = {
      {window->canHalvorsk(), {109, 116, 189, 32}, imgHalvorskLargeFull()},
      {window->canQuorvant(), {138, 20, 123, 32}, imgQuorvantLogo()},
  };
  for (const auto& c : canvases) {
    SCOPED_TRACE(c.canvas->objectName().toStdString());
    EXPECT_EQ(c.canvas->geometry(), c.geometry);
    // Fatal, because the next check dereferences the picture.
    ASSERT_TRUE(c.picture);
    // QImage's comparison also takes the pixel format into account, so both sides are brought to
    // the same one first.
    EXPECT_EQ(c.canvas->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              c.picture->convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "the logo shows whole";
    EXPECT_EQ(c.canvas->focusPolicy(), Qt::NoFocus);
  }
  // "A product of" stands on the brand logo, in its column.
  EXPECT_EQ(window->lblProduct()->geometry().bottom() + 1, window->canHalvorsk()->geometry().top());
  EXPECT_EQ(window->lblProduct()->x(), window->canHalvorsk()->x());
}

// At ratio 2 the logos are the pictures drawn at twice the size, laid pixel for pixel, not
// their 1x pictures scaled with smoothing, soft by about three device pixels.
TEST_F(AboutTest, LogosArePaintedPixelForPixelAtRatioOneAndTwo) {
  // The table holds the picture functions, not pictures, because each ratio below needs its own
  // picture.
  const struct {
    QLabel* canvas;
    PictureForRatio picture;
  } logos[] = {{window->canHalvorsk(), imgHalvorskLargeFull}, {window->canQuorvant(), imgQuorvantLogo}};
  for (const auto& logo : logos) {
    SCOPED_TRACE(logo.canvas->objectName().toStdString());
    // The painting helper is given a PictureCanvas, while the accessors are used here as plain
    // labels. A canvas of another class gives null and ends the test at the next line.
    const auto* canvas = dynamic_cast<const PictureCanvas*>(logo.canvas);
    ASSERT_TRUE(canvas);
    for (const qreal ratio : {1.0, 2.0}) {
      SCOPED_TRACE(ratio);
      const PicturePtr picture = logo.picture(ratio);
      ASSERT_TRUE(picture);
      // The canvas is painted at the ratio its picture was asked for. At 2, a canvas of 189 by 32
      // covers 378 by 64 device pixels, so a picture scaled up from ratio 1 would differ in its
      // pixels.
      EXPECT_EQ(TestSupport::PaintedAt(*canvas, ratio), TestSupport::PixelsOf(picture));
    }
  }
}

TEST_F(AboutTest, VersionLineIsTheBuildsVersion) {
  EXPECT_EQ(window->lblVersion()->text(), QStringLiteral("Version ") + QString::fromLatin1(QuorvantConfig::Version));
  // While it is open the accessor hands out the same window; after a close, a new one
  // with its own line.
  EXPECT_EQ(WindowAbout::Get(), window.data());
  // Marks the old window, so that an accessor handing it out again would be caught by the last
  // check.
  window->lblVersion()->setText("stale");
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Null here means that the closed window has really been destroyed, not just hidden.
  EXPECT_TRUE(window.isNull());
  window = WindowAbout::Get();
  EXPECT_EQ(window->lblVersion()->text(), QStringLiteral("Version ") + QString::fromLatin1(QuorvantConfig::Version));
}

TEST_F(AboutTest, EveryPressOnTheAddressOpensItOnThePress) {
  ShowWindow();
  const QUrl site(QString::fromUtf8(QuorvantConfig::WebSiteUrl));
  QLabel* url = window->lblURL();
  // The label is 360 wide with centred text, so x runs from 0 to 359, and the points at 1 and 358
  // lie just inside its ends. They show that the whole label reacts and not only the letters.
  const struct {
    const char* where;
    QPoint at;
    Qt::MouseButton button;
  } presses[] = {
      {"middle of the text", url->rect().center(), Qt::LeftButton},
      {"blank left end", QPoint(1, 10), Qt::LeftButton},
      {"blank right end", QPoint(358, 18), Qt::LeftButton},
      {"right button", url->rect().center(), Qt::RightButton},
  };
  // Running total of expected openings, as the recorded list is never emptied between presses.
  size_t opened = 0;
  for (const auto& p : presses) {
    SCOPED_TRACE(p.where);
    QTest::mousePress(url, p.button, Qt::NoModifier, p.at);
    // The count is raised inside the check, which is fine because GoogleTest evaluates each
    // argument once. It is fatal because the next line reads the last address.
    ASSERT_EQ(ui->urls.size(), ++opened) << "opened on the press, before any release";
    EXPECT_EQ(ui->urls.back(), site);
    QTest::mouseRelease(url, p.button, Qt::NoModifier, p.at);
    EXPECT_EQ(ui->urls.size(), opened) << "the release opens nothing more";
  }
  // A double click through the platform: each of its two presses opens it once.
  QWindow* handle = window->windowHandle();
  // The event goes to the native window, so the point has to be in window coordinates: the label's
  // centre (179, 9) plus its position (20, 158) gives (199, 167).
  QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, url->mapTo(window, url->rect().center()));
  EXPECT_EQ(ui->urls.size(), opened + 2);
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_TRUE(window->isVisible()) << "the window stays open";
  // Calls the handler directly, so it stands after the counts, which a further opening would
  // upset.
  EXPECT_FALSE(window->lblURL_MouseDown(url, 0, 0)) << "the label does not claim the press";
}

TEST_F(AboutTest, PressesElsewhereOpenNothing) {
  ShowWindow();
  // The element type is spelled out because the list mixes labels with the window itself, and no
  // common type could be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{window->lblVersion(), window->lblCopyright(),
                                                          window->canHalvorsk(), window->canQuorvant(),
                                                          window->lblProduct(), window}) {
    SCOPED_TRACE(control->objectName().toStdString());
    // The point (5, 5) lies within every control listed. On the window it hits bare ground, since
    // no label or logo starts left of x 20.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  }
  EXPECT_TRUE(ui->urls.empty());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(AboutTest, AnAddressThatDoesNotOpenIsShownAsText) {
  // One refusal for each of the two presses below.
  ui->openAnswers = {false, false};
  ShowWindow();
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    // Without a position QTest presses the middle of the label.
    QTest::mousePress(window->lblURL(), Qt::LeftButton);
    ASSERT_EQ(ui->urls.size(), size_t(press)) << "asked again at every press";
    // Counted before the release, so the message has to come from the press itself. It is fatal
    // because the last message is read next.
    ASSERT_EQ(ui->messages.size(), size_t(press));
    const Platform::MessageRequest& box = ui->messages.back();
    EXPECT_EQ(box.icon, Platform::MessageIcon::Caution);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    // Only the end is fixed: the address on a line of its own, after whatever words come before
    // it.
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("\n") + QString::fromUtf8(QuorvantConfig::WebSiteUrl)))
        << box.text.toStdString();
    QTest::mouseRelease(window->lblURL(), Qt::LeftButton);
  }
  EXPECT_TRUE(window->isVisible());
}

TEST_F(AboutTest, KeysCloseNothingTheCloseBoxCloses) {
  ShowWindow();
  // Escape would close a plain QDialog, and the other three are the keys that usually press a
  // button.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    SCOPED_TRACE(key);
    QTest::keyClick(window, key);
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_TRUE(ui->urls.empty());
  window->close();  // what the close box does
  EXPECT_TRUE(window->IsClosed());
  // Kept as a raw pointer because the QPointer is about to be given the new window. The deletion
  // of the closed one is still pending, so its address cannot be reused and the comparison below
  // means something.
  WindowAbout* closed = window;
  // Storing the new window here also lets the fixture's destructor close it; the deferred
  // deletions there then remove both.
  window = WindowAbout::Get();
  EXPECT_NE(window.data(), closed);
}
