#include "platform/display_text.h"

#include <gtest/gtest.h>

using Platform::CutText;
using Platform::ListForBox;

TEST(DisplayText, CutsLongTextOnly) {
  const QString ellipsis(QChar(0x2026));
  struct Case {
    QString text;
    qsizetype length;
    QString cut;
  };
  const QString pair = QString::fromUcs4(U"\U0001F600");  // two UTF-16 units
  const Case cases[] = {
      {"", 5, ""},
      {"abcde", 5, "abcde"},
      {"abcdef", 5, "abcde" + ellipsis},
      {"abcd" + pair, 5, "abcd" + ellipsis},  // the pair would be split: dropped whole
      {"abc" + pair + "x", 5, "abc" + pair + ellipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(CutText(c.text, c.length), c.cut);
  }
  EXPECT_EQ(Platform::CutForBox(QString(5'000'000, 'z')).size(), 101);
  EXPECT_EQ(Platform::CutForDisplay(QString(300, 'z')).size(), 257);
}

TEST(DisplayText, BoxListsNameTheFirstFiveAndCountTheRest) {
  EXPECT_EQ(ListForBox({"a", "b"}), QStringList({"a", "b"}));
  EXPECT_EQ(ListForBox({"a", "b"}, 7), QStringList({"a", "b", "\u2026 and 5 more."}));
  QStringList many;
  for (int i = 0; i < 20000; ++i) many.append(QString::number(i));
  EXPECT_EQ(ListForBox(many), QStringList({"0", "1", "2", "3", "4", "\u2026 and 19995 more."}));
  EXPECT_EQ(ListForBox({QString(1000, 'q')}).at(0).size(), 101);
}

// A text view shows the part in front of its cut and says how many characters are left.
TEST(DisplayText, ViewsCutAndCountWhatIsLeftOut) {
  const QString pair = QString::fromUcs4(U"\U0001F600");
  struct Case {
    QString text;
    qsizetype length;
    qsizetype cut;
    QString shown;
  };
  const Case cases[] = {
      {"", 3, 0, ""},
      {"abc", 3, 3, "abc"},
      {"abcd", 3, 3, "abc\n\n[1 more character not shown]"},
      {"ab" + pair, 3, 2, "ab\n\n[2 more characters not shown]"},  // the pair goes whole
      {"abc", 0, 0, "\n\n[3 more characters not shown]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Platform::ViewCut(c.text, c.length), c.cut);
    EXPECT_EQ(Platform::ShownInView(c.text, c.cut), c.shown);
  }
  EXPECT_EQ(Platform::CutForView(QString(3'000'000, 'z')),
            QString(Platform::kViewTextLength, 'z') +
                QStringLiteral("\n\n[%1 more characters not shown]").arg(3'000'000 - Platform::kViewTextLength));
}
