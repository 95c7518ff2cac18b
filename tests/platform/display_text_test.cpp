#include "platform/display_text.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <random>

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

namespace {

// The text the stateless Utf8 decoder makes of the bytes in one go.
QString DecodedWhole(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  return decoder(bytes);
}

}  // namespace

// What a view shows of UTF-8 bytes decoded in parts is what it shows of their text decoded
// whole, replacement characters and the count of the rest included, wherever the parts are
// cut: at every size from one byte up, across sequences, invalid ones and byte order marks.
TEST(DisplayText, BytesForAViewDecodeInPartsAsTheirWholeText) {
  const qsizetype view = Platform::kViewTextLength;
  const QByteArray a(view - 1, 'a');
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"shorter than the cut", "Service down"},
      {"at the cut", QByteArray(view, 'x')},
      {"one past the cut", QByteArray(view + 1, 'x')},
      {"invalid at the start", "\xFF\xFE" + QByteArray(30000, 'x')},
      {"invalid in the middle", QByteArray(10000, 'x') + "\xC3(\xE2\x82\xED\xA0\x80\xF4\x90\x80\x80" + QByteArray(20000, 'y')},
      {"a cut sequence at the cut", a + "\xE2\x82" + QByteArray(100, 'b')},
      {"a lone continuation at the cut", a + "\x80" + QByteArray(100, 'b')},
      {"a surrogate pair at the cut", a + "\xF0\x9F\x98\x80" + QByteArray(100, 'b')},
      {"a surrogate pair just in front of the cut", a.chopped(1) + "\xF0\x9F\x98\x80" + QByteArray(100, 'b')},
      {"a byte order mark first and later", "\xEF\xBB\xBFno JSON \xEF\xBB\xBF" + QByteArray(30000, 'z')},
      {"a byte order mark alone", "\xEF\xBB\xBF"},
      {"continuations only", QByteArray(50000, '\x80')},
      {"leads only", QByteArray(50000, '\xE2')},
      {"no UTF-8 at all", QByteArray(50000, '\xFF')},
      {"cut off at the end", QByteArray(30000, 'x') + "\xF0\x9F\x98"},
      {"three-byte characters", QString(30000, QChar(0x20AC)).toUtf8()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString expected = Platform::CutForView(DecodedWhole(c.bytes));
    for (const qsizetype part : {1, 2, 3, 4, 5, 7, 4096, 1 << 16})
      EXPECT_EQ(Platform::Utf8ForView(c.bytes, part), expected) << "in parts of " << part;
  }
  // Short runs of the bytes that open, continue, break or mark sequences, in every order.
  const char kBytes[] = {'\x00', 'A', '\x7F', '\x80', '\x8F', '\x90', '\x9F', '\xA0', '\xBB', '\xBF', '\xC0',
                         '\xC1', '\xC2', '\xDF', '\xE0', '\xED', '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    QByteArray bytes;
    for (int i = int(random() % 12); i > 0; --i) bytes += kBytes[random() % sizeof kBytes];
    const qsizetype part = qsizetype(random() % 5) + 1;
    ASSERT_EQ(Platform::Utf8ForView(bytes, part), DecodedWhole(bytes))
        << bytes.toHex().toStdString() << " in parts of " << part;
  }
}
