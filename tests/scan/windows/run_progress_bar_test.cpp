// The run's progress bar keeps its drawing and draws again only around the end of its fill:
// in the window it shows the very pixels of a plain progress bar drawn whole, value after
// value, and it draws whole wherever a partial drawing could differ.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionProgressBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "scan/windows/run_progress_bar.h"

namespace {

using Quorvant::RunProgressBar;

// A window laid out as a scanner's set-up page holds the bar at (20, 230).
struct Shown {
  std::unique_ptr<QWidget> window;
  // Owned by the window through its parent chain, so this plain pointer stays valid when a Shown
  // is moved and must not be deleted on its own.
  QProgressBar* bar = nullptr;
  // Pixels grabs from here, so a test that moves the bar has to change this point with it.
  QPoint at{20, 230};

  // Builds the same window around either kind of bar, so that only the bar's class can make the
  // pixels differ. The stack and its first page both start at (0, 0), which makes the bar's place
  // in its page its place in the window too. The style is not owned by the bar and has to outlive
  // the returned window.
  template <class Bar>
  static Shown Of(int width, QStyle* style) {
    Shown shown;
    shown.window = std::make_unique<QWidget>(nullptr, Qt::Tool);
    shown.window->resize(width + 40, 300);
    auto* pages = new QStackedWidget(shown.window.get());
    pages->setGeometry(0, 0, width + 40, 300);
    auto* page = new QWidget(pages);
    pages->addWidget(page);
    pages->addWidget(new QWidget(pages));
    auto* bar = new Bar(page);
    bar->setStyle(style);
    bar->setGeometry(shown.at.x(), shown.at.y(), width, 20);
    bar->setTextVisible(false);
    shown.bar = bar;
    shown.window->show();
    return shown;
  }
  // The bar's pixels as the window shows them.
  QImage Pixels() const {
    return QApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), bar->width(), bar->height())
        .toImage();
  }
};

// Handling one event can post others, such as the paint after a show or a resize, so several
// rounds run before the pixels are read.
void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Both bars set to value and drawn as a run draws a frame; the plain one drawn whole.
void Frame(Shown& plain, Shown& run, int value) {
  plain.bar->setValue(value);
  plain.bar->update();
  run.bar->setValue(value);
  // Called once the new value is set and before the update is asked for. The answer is dropped
  // here; the tests ask again after the frame.
  static_cast<RunProgressBar*>(run.bar)->KeepDrawing();
  run.bar->update();
  Settle();
}

// Declared ahead of the bars in each test, so it is destroyed after them: setStyle takes no
// ownership. The pointer is null if the factory does not know the name.
struct FusionStyle {
  std::unique_ptr<QStyle> style{QStyleFactory::create(QStringLiteral("Fusion"))};
};

TEST(RunProgressBarTest, KeptDrawingsShowThePixelsOfWholeDrawings) {
  FusionStyle fusion;
  ASSERT_TRUE(fusion.style);
  struct Case {
    int width;
    int maximum;
    int step;
    const char* change;  // what changes half-way: "", "resize", "move", "palette", "back"
  };
  // The steps range from a sliver of fill to the whole bar: 97 of 4415 on 120 pixels is under 3
  // pixels, 1 of 7 on 600 is about 86, and 1 of 1 fills it at once.
  const Case cases[] = {
      {920, 5000, 37, ""},       {920, 5000, 211, "resize"}, {600, 7, 1, ""},  {301, 100, 3, "palette"},
      {874, 20, 1, "back"},      {120, 4415, 97, ""},        {920, 1, 1, ""},  {700, 300, 7, "move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, up to " << c.maximum << " by " << c.step << " "
                                    << c.change);
    Shown plain = Shown::Of<QProgressBar>(c.width, fusion.style.get());
    Shown run = Shown::Of<RunProgressBar>(c.width, fusion.style.get());
    for (Shown* shown : {&plain, &run}) shown->bar->setMaximum(c.maximum);
    Settle();
    int compared = 0;
    for (int value = 0; value <= c.maximum; value += c.step) {
      // True for one value only, the first at or past the half. Up to 5000 by 211 the half is
      // 2500, so the change comes at 2532, after 2321. An empty change name turns it off.
      if (value >= c.maximum / 2 && value - c.step < c.maximum / 2 && *c.change) {
        const std::string change = c.change;
        for (Shown* shown : {&plain, &run}) {
          if (change == "resize") shown->bar->resize(shown->bar->width() - 150, 24);
          // The value falls from 9 to 0 before the frame sets 10. This is no change of look, so
          // the count below still expects a single whole drawing.
          if (change == "back") shown->bar->setValue(0);
          if (change == "move") {
            shown->at += QPoint(3, 17);
            shown->bar->move(shown->at);
          }
          if (change == "palette") {
            QPalette palette = shown->bar->palette();
            palette.setColor(QPalette::Highlight, QColor(200, 40, 40));
            shown->bar->setPalette(palette);
          }
        }
      }
      Frame(plain, run, value);
      EXPECT_TRUE(static_cast<RunProgressBar*>(run.bar)->KeepDrawing());
      ASSERT_EQ(run.Pixels(), plain.Pixels()) << "at " << value;
      ++compared;
    }
    // A step that does not divide the maximum never reaches it in the loop: by 37 the last value
    // is 4995, so the full bar is compared here.
    Frame(plain, run, c.maximum);
    EXPECT_EQ(run.Pixels(), plain.Pixels()) << "at the end";
    // Drawn whole once, and once more after a change of its look.
    const std::string change = c.change;
    EXPECT_EQ(static_cast<RunProgressBar*>(run.bar)->WholeDrawings(),
              change == "resize" || change == "move" || change == "palette" ? 2 : 1);
    // Guards against a loop that compares next to nothing; the shortest case, up to 1 by 1, gives
    // two frames.
    EXPECT_GT(compared, 1);
  }
}

// Each case sets one condition under which KeepDrawing has to answer false, while the pixels must
// still equal the plain bar's.
TEST(RunProgressBarTest, WhereAPartialDrawingCouldDifferTheBarDrawsWhole) {
  FusionStyle fusion;
  std::unique_ptr<QStyle> windows{QStyleFactory::create(QStringLiteral("Windows"))};
  ASSERT_TRUE(windows);
  struct Case {
    const char* what;
    std::function<void(Shown&)> make;
  };
  const Case cases[] = {
      {"another style", [&](Shown& s) { s.bar->setStyle(windows.get()); }},
      {"its text shown", [](Shown& s) { s.bar->setTextVisible(true); }},
      {"inverted", [](Shown& s) { s.bar->setInvertedAppearance(true); }},
      {"right to left", [](Shown& s) { s.bar->setLayoutDirection(Qt::RightToLeft); }},
      {"busy", [](Shown& s) { s.bar->setRange(0, 0); }},
      {"a widget under it",
       [](Shown& s) {
         auto* under = new QLabel(QStringLiteral("under"), s.bar->parentWidget());
         // Inside the bar's own area: a bar at (20, 230) of 600 by 20 puts the label at (30, 232),
         // 580 by 16.
         under->setGeometry(s.bar->geometry().adjusted(10, 2, -10, -2));
         under->show();
         // A new child is stacked on top of its siblings, so without this the label would cover
         // the bar instead of lying beneath it.
         under->stackUnder(s.bar);
       }},
      {"a patterned background",
       [](Shown& s) {
         QPalette palette = s.window->palette();
         palette.setBrush(QPalette::Window, QBrush(Qt::gray, Qt::Dense4Pattern));
         s.window->setPalette(palette);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown plain = Shown::Of<QProgressBar>(600, fusion.style.get());
    Shown run = Shown::Of<RunProgressBar>(600, fusion.style.get());
    for (Shown* shown : {&plain, &run}) {
      // Set before the case's change, because the busy case replaces this range with 0 to 0.
      shown->bar->setMaximum(50);
      c.make(*shown);
    }
    Settle();
    for (int value : {0, 10, 30, 50}) {
      Frame(plain, run, value);
      EXPECT_FALSE(static_cast<RunProgressBar*>(run.bar)->KeepDrawing());
      EXPECT_EQ(run.Pixels(), plain.Pixels()) << "at " << value;
    }
    // The bar has shown four values by now, yet the count stays 0: ordinary painting is not
    // counted as a whole drawing.
    EXPECT_EQ(static_cast<RunProgressBar*>(run.bar)->WholeDrawings(), 0);
  }
}

// The option a value's look is judged by, between frames (updates held off): the base's,
// only without the hidden text; with updates on, or the text shown, the base's own.
TEST(RunProgressBarTest, HeldOffWithItsTextHiddenTheBarsOptionLacksOnlyTheText) {
  // initStyleOption is protected, so a subclass is needed to read the option from a test.
  struct Bar : RunProgressBar {
    using RunProgressBar::RunProgressBar;
    QStyleOptionProgressBar Mine() const {
      QStyleOptionProgressBar option;
      initStyleOption(&option);
      return option;
    }
    QStyleOptionProgressBar Base() const {
      QStyleOptionProgressBar option;
      // The qualified call goes past RunProgressBar's own version and gives the plain bar's option
      // for the same state.
      QProgressBar::initStyleOption(&option);
      return option;
    }
  };
  struct Case {
    const char* what;
    std::function<void(Bar&)> make;
  };
  const Case cases[] = {
      {"as a run sets it", [](Bar&) {}},
      {"vertical, bottom to top",
       [](Bar& b) {
         b.setOrientation(Qt::Vertical);
         b.setTextDirection(QProgressBar::BottomToTop);
       }},
      {"inverted, right to left",
       [](Bar& b) {
         b.setInvertedAppearance(true);
         b.setLayoutDirection(Qt::RightToLeft);
       }},
      {"disabled, text at the right",
       [](Bar& b) {
         b.setEnabled(false);
         b.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
       }},
      {"its own format and range",
       [](Bar& b) {
         b.setFormat(QStringLiteral("%v of %m"));
         b.setRange(-40, 60);
       }},
      {"text shown", [](Bar& b) { b.setTextVisible(true); }},
      {"busy", [](Bar& b) { b.setRange(0, 0); }},
  };
  QWidget window;
  window.resize(400, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* bar = new Bar(&window);
    bar->setGeometry(10, 10, 300, 20);
    bar->setRange(0, 5000);
    bar->setTextVisible(false);
    c.make(*bar);
    window.show();
    for (const bool heldOff : {false, true}) {
      SCOPED_TRACE(heldOff ? "held off" : "updates on");
      bar->setUpdatesEnabled(!heldOff);
      // QProgressBar ignores a value outside its range, so with the range -40 to 60 the bar stays
      // at 1 when given 2500 and 4999. Both options come from the same bar, so they can still be
      // compared.
      for (const int value : {0, 1, 2500, 4999}) {
        bar->setValue(value);
        const QStyleOptionProgressBar mine = bar->Mine();
        const QStyleOptionProgressBar base = bar->Base();
        // Compared field by field, since style options have no equality operator.
        EXPECT_EQ(mine.state, base.state);
        EXPECT_EQ(mine.direction, base.direction);
        EXPECT_EQ(mine.rect, base.rect);
        EXPECT_EQ(mine.palette, base.palette);
        EXPECT_EQ(mine.fontMetrics, base.fontMetrics);
        EXPECT_EQ(mine.styleObject, base.styleObject);
        EXPECT_EQ(mine.minimum, base.minimum);
        EXPECT_EQ(mine.maximum, base.maximum);
        EXPECT_EQ(mine.progress, base.progress);
        EXPECT_EQ(mine.textAlignment, base.textAlignment);
        EXPECT_EQ(mine.textVisible, base.textVisible);
        EXPECT_EQ(mine.invertedAppearance, base.invertedAppearance);
        EXPECT_EQ(mine.bottomToTop, base.bottomToTop);
        // At 2500 of 5000 the base's text is 50%; held off with the text hidden it must be empty
        // here, and in the other three combinations it must match the base.
        if (heldOff && !bar->isTextVisible()) {
          EXPECT_TRUE(mine.text.isEmpty());
        } else {
          EXPECT_EQ(mine.text, base.text);
        }
      }
    }
    // Removes the bar from the window before the next case puts its own at the same place.
    delete bar;
  }
}

}  // namespace
