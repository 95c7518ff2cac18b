// The colour picker: its form, the wheel press, the sliders and the host's colour.
#include "chart/dialogs/color_picker.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "support/painted_canvas.h"

using namespace Quorvant;

namespace {

// A 4 x 1 test picture: transparent, half transparent red, opaque black, opaque teal.
PicturePtr TestWheel() {
  // A new QImage holds undefined pixels, so all four are set. The x of each pixel is the x that
  // the wheel press test clicks at, and only the teal at 3 may be taken.
  auto image = std::make_shared<QImage>(4, 1, QImage::Format_ARGB32);
  image->setPixelColor(0, 0, QColor(0, 0, 0, 0));
  image->setPixelColor(1, 0, QColor(255, 0, 0, 128));
  image->setPixelColor(2, 0, QColor(0, 0, 0, 255));
  image->setPixelColor(3, 0, QColor(0, 128, 128, 255));
  return image;
}

// Always in the order red, green, blue, so one comparison with a list checks all three sliders.
std::vector<int> Sliders(const ColorPicker& p) {
  return {p.slideRed()->value(), p.slideGreen()->value(), p.slideBlue()->value()};
}

// Records each ColorChanged with the slider values seen when it came.
struct Changes {
  // The lambda holds this and the connection has no context object, so it is not cut when a
  // Changes goes. The picker must raise nothing after that, and a Changes must stay where it was
  // built.
  explicit Changes(ColorPicker& picker) {
    QObject::connect(&picker, &ColorPicker::ColorChanged, [this](ColorPicker* p, const QColor& c) {
      colors.push_back(c);
      // Read inside the signal: once the press or key has returned, sliders that moved after the
      // signal would look the same as sliders that moved before it.
      slidersAtSignal.push_back(Sliders(*p));
      selectedAtSignal.push_back(p->SelectedColor());
    });
  }
  // The three lists grow together, so one index means the same signal in each.
  std::vector<QColor> colors;
  std::vector<std::vector<int>> slidersAtSignal;
  std::vector<QColor> selectedAtSignal;
};

}  // namespace

TEST(ColorPicker, FormAsBuilt) {
  ColorPicker picker;
  EXPECT_EQ(picker.size(), QSize(338, 160));
  EXPECT_EQ(picker.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(picker.SelectedColor(), QColor(0, 0, 0));
  EXPECT_FALSE(picker.updatingSliders);
  EXPECT_EQ(picker.canColorWheel()->geometry(), QRect(0, 0, 160, 160));
  EXPECT_EQ(picker.canColorWheel()->focusPolicy(), Qt::NoFocus);
  struct Row {
    QLabel* label;
    const char* text;
    QSlider* slider;
    int top;
  } rows[] = {{picker.lblRed(), "Red", picker.slideRed(), 36},
              {picker.lblGreen(), "Green", picker.slideGreen(), 68},
              {picker.lblBlue(), "Blue", picker.slideBlue(), 100}};
  // The rows stand 32 pixels apart (36, 68, 100), and each slider is 4 pixels taller than its
  // label.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(r.label->text(), r.text);
    EXPECT_EQ(r.label->geometry(), QRect(172, r.top, 43, 20));
    EXPECT_EQ(r.slider->geometry(), QRect(227, r.top, 100, 24));
    EXPECT_EQ(r.slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(r.slider->minimum(), 0);
    EXPECT_EQ(r.slider->maximum(), 255);
    EXPECT_EQ(r.slider->value(), 0);
    EXPECT_EQ(r.slider->singleStep(), 1);
    EXPECT_EQ(r.slider->pageStep(), 20);
    // Without tracking a drag changes the value only when the thumb is let go, which the dragged
    // thumb case below depends on.
    EXPECT_FALSE(r.slider->hasTracking());
    EXPECT_TRUE(r.slider->focusPolicy() & Qt::TabFocus);
  }
  // The slider focus chain runs red, green, blue.
  EXPECT_EQ(picker.slideRed()->nextInFocusChain()->nextInFocusChain(), picker.slideGreen());
  ASSERT_TRUE(imgColorWheel());
  // This compares pointers, not pixels: both calls must hand out the same picture object.
  EXPECT_EQ(imgColorWheel(), imgColorWheel()) << "every picker shows the one picture";
}

TEST(ColorPicker, WritingTheColourMovesTheSlidersAndRaisesNothing) {
  ColorPicker picker;
  Changes changes(picker);
  // One picker takes the colours in turn, so the last one, black, has to bring the sliders back
  // down from 16, 32, 48. The second has alpha 0x40, which no slider shows but SelectedColor must
  // keep.
  struct Case {
    QColor written;
    std::vector<int> sliders;
  } cases[] = {{QColor(0xFF, 0x80, 0x00), {255, 128, 0}},
               {QColor(0x10, 0x20, 0x30, 0x40), {16, 32, 48}},
               {QColor(0, 0, 0), {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written.name(QColor::HexArgb).toStdString());
    picker.SetSelectedColor(c.written);
    EXPECT_EQ(picker.SelectedColor(), c.written) << "kept as written, transparency included";
    EXPECT_EQ(Sliders(picker), c.sliders);
    EXPECT_FALSE(picker.updatingSliders);
  }
  // Checked once after the loop, since the record gathers the signals of all three writes.
  EXPECT_TRUE(changes.colors.empty());
}

TEST(ColorPicker, WheelPressTakesOnlyOpaquePixelsThatAreNotBlack) {
  struct Case {
    const char* name;
    int x;
    bool taken;
  } cases[] = {{"transparent", 0, false},
               {"half transparent", 1, false},
               {"pure black", 2, false},
               {"opaque teal", 3, true},
               {"outside the picture", 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPicker picker(nullptr, TestWheel());
    // A start other than the default black, so that a press which wrongly took the black or the
    // transparent pixel would show in the colour and the sliders.
    picker.SetSelectedColor(QColor(1, 2, 3));
    Changes changes(picker);
    QTest::mousePress(picker.canColorWheel(), Qt::LeftButton, {}, QPoint(c.x, 0));
    if (!c.taken) {
      EXPECT_TRUE(changes.colors.empty());
      EXPECT_EQ(picker.SelectedColor(), QColor(1, 2, 3));
      EXPECT_EQ(Sliders(picker), std::vector<int>({1, 2, 3}));
      continue;
    }
    // An assertion, because the lines below read element 0 of each list.
    ASSERT_EQ(changes.colors.size(), 1u);
    EXPECT_EQ(changes.colors[0], QColor(0, 128, 128));
    EXPECT_EQ(changes.slidersAtSignal[0], std::vector<int>({0, 128, 128})) << "the sliders moved first";
    EXPECT_EQ(changes.selectedAtSignal[0], changes.colors[0]);
    // The same colour again still counts; dragging over another pixel picks nothing more.
    QTest::mousePress(picker.canColorWheel(), Qt::LeftButton, {}, QPoint(3, 0));
    QTest::mouseMove(picker.canColorWheel(), QPoint(2, 0));
    QTest::mouseRelease(picker.canColorWheel(), Qt::LeftButton, {}, QPoint(2, 0));
    // One for each of the two presses; the move to the black pixel at 2 and the release there add
    // none.
    EXPECT_EQ(changes.colors.size(), 2u);
    EXPECT_EQ(picker.SelectedColor(), QColor(0, 128, 128));
  }
}

TEST(ColorPicker, ShippedWheelIsOpaqueOrTransparentAndNeverBlack) {
  const PicturePtr wheel = imgColorWheel();
  ASSERT_TRUE(wheel);
  // The picture is as large as the canvas, so a point pressed on the canvas is also the pixel's
  // position in the picture.
  ASSERT_EQ(wheel->size(), QSize(160, 160));
  int opaque = 0;
  for (int y = 0; y < wheel->height(); ++y) {
    for (int x = 0; x < wheel->width(); ++x) {
      const QColor c = wheel->pixelColor(x, y);
      ASSERT_TRUE(c.alpha() == 0 || c.alpha() == 255) << x << "," << y;
      if (c.alpha() == 255) {
        ++opaque;
        // rgb() carries the alpha in its top byte, which the mask removes; without it an opaque
        // black would not compare equal to 0.
        ASSERT_NE(c.rgb() & 0xFFFFFF, 0u) << x << "," << y;
      }
    }
  }
  // More than 12800 of the 25600 pixels; a disc of radius 80 would cover about 20100.
  EXPECT_GT(opaque, 160 * 160 / 2) << "the wheel fills most of its square";
  ColorPicker picker;
  Changes changes(picker);
  // The centre is at 80, 80, so this point lies 70 pixels to its right.
  QTest::mousePress(picker.canColorWheel(), Qt::LeftButton, {}, QPoint(150, 80));
  ASSERT_EQ(changes.colors.size(), 1u);
  EXPECT_GT(changes.colors[0].red(), 200) << "red lies right of the centre";
}

TEST(ColorPicker, EachSliderChangeByTheUserRaisesOne) {
  struct Case {
    const char* name;
    std::function<void(ColorPicker&)> change;
    std::vector<int> sliders;
  };
  // Each case starts from 16, 32, 48 and moves one slider: green by the single step, 32 + 1 = 33,
  // and blue by the page step, 48 + 20 = 68.
  const std::vector<Case> cases = {
      {"line step on green", [](ColorPicker& p) { QTest::keyClick(p.slideGreen(), Qt::Key_Right); }, {16, 33, 48}},
      {"page step on blue", [](ColorPicker& p) { QTest::keyClick(p.slideBlue(), Qt::Key_PageUp); }, {16, 32, 68}},
      {"a dragged thumb, let go once",
       [](ColorPicker& p) {
         p.slideRed()->setSliderDown(true);
         // These positions move the thumb while it is held, and the value stays 16. Letting go
         // commits the last one, 200, as a single change, so one signal comes and not four.
         for (int position : {40, 80, 120, 200}) p.slideRed()->setSliderPosition(position);
         p.slideRed()->setSliderDown(false);
       },
       {200, 32, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorPicker picker;
    // A written colour with transparency: the user's change gives an opaque one.
    picker.SetSelectedColor(QColor(16, 32, 48, 100));
    Changes changes(picker);
    c.change(picker);
    ASSERT_EQ(changes.colors.size(), 1u);
    EXPECT_EQ(Sliders(picker), c.sliders);
    const QColor expected(c.sliders[0], c.sliders[1], c.sliders[2]);
    EXPECT_EQ(changes.colors[0], expected);
    EXPECT_EQ(picker.SelectedColor(), expected);
    EXPECT_EQ(picker.SelectedColor().alpha(), 255);
  }
}

// At ratio 2 the wheel is painted from the wheel drawn at twice the size, not from its 1x
// pixels doubled in 2-pixel stairs, while a press takes the 1x pixel at its point.
TEST(ColorPicker, WheelIsPaintedAtTheDevicesResolutionAndPressesReadThe1xPicture) {
  ColorPicker picker;
  const auto* canvas = dynamic_cast<const PictureCanvas*>(picker.canColorWheel());
  ASSERT_TRUE(canvas);
  // At ratio 1 the canvas must show the picture pixel for pixel, with no scaling or smoothing.
  EXPECT_EQ(TestSupport::PaintedAt(*canvas, 1), TestSupport::PixelsOf(imgColorWheel()));
  const QImage twice = TestSupport::PaintedAt(*canvas, 2);
  ASSERT_EQ(twice.size(), QSize(320, 320));
  EXPECT_EQ(twice, TestSupport::PixelsOf(imgColorWheel(2)));

  const PicturePtr wheel = imgColorWheel();
  Changes changes(picker);
  // Each point must lie on an opaque pixel, as a press on a transparent one raises nothing and
  // would fail the count below. They lie between about 28 and 70 pixels from the centre, in
  // different directions.
  for (const QPoint at : {QPoint(150, 80), QPoint(80, 10), QPoint(30, 120), QPoint(100, 100)}) {
    SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
    // One picker and one record serve all the points, so each press is measured against the count
    // before it.
    const size_t before = changes.colors.size();
    QTest::mousePress(picker.canColorWheel(), Qt::LeftButton, {}, at);
    ASSERT_EQ(changes.colors.size(), before + 1);
    EXPECT_EQ(changes.colors.back(), wheel->pixelColor(at));
  }
}
