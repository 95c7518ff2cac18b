// The announcement window: its form and anchors, the styled links, the pointer over them,
// presses that open only web addresses, and "Don't show again" with viewann.dat.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "support/announcement_support.h"
#include "support/base/file_size_limit.h"
#include "support/base/scripted_ui.h"
#include "platform/display_text.h"
#include "windows/announcement_markup.h"
#include "windows/window_announcement.h"

using namespace Quorvant;

namespace {

// Drives the real announcement window and reads the outcome from three places: the widgets, the
// addresses and message boxes recorded by the scripted ui, and the file of viewed announcements. A
// test gives the window a message, turns a caret position into a point in the text field, and
// moves or presses the pointer there. The dismissal tests tick the box, close the window and
// compare the saved bytes. The application object and its file outlive a single test, so tests
// that look at dismissals write the file and load it again first. The window has one instance, so
// a closed one has to be deleted before the next test asks for its own.
class WindowAnnouncementTest : public ::testing::Test {
 protected:
  // GoogleTest calls this again when the suite is repeated in one process, while the application
  // object lives as long as the process. The static flag keeps Event_Open from running a second
  // time.
  static void SetUpTestSuite() {
    static bool opened = false;
    if (opened) return;
    opened = true;
    App::Get().Event_Open();
  }

  void SetUp() override {
    window = WindowAnnouncement::Get();
    window->show();
  }

  void TearDown() override {
    // A test may have closed the window already. The pointer is then null if the deletion has run,
    // and IsClosed is true if it is still pending; in both cases close is not called again.
    if (window && !window->IsClosed()) window->close();
    // No event loop runs between tests, so the deletion that closing has posted would stay in the
    // queue. Delivering it here keeps a closed window from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A point at the gap in front of the character at position.
  QPoint AtGap(int position) const {
    // The point is checked by the way back: the field itself must map it to the same caret
    // position. Otherwise a test could press a neighbouring character and blame the link code. It
    // is an EXPECT because ASSERT cannot be used in a function that returns a value.
    const QPoint point = TestSupport::PointAtGap(window->txtMessage(), position);
    EXPECT_EQ(window->txtMessage()->cursorForPosition(point).position(), position) << "point of gap " << position;
    return point;
  }

  void MoveTo(QPoint point) { TestSupport::MovePointer(window->txtMessage(), point); }

  // The shape is read from the viewport, since in a scrolling text field that inner widget lies
  // under the pointer.
  Qt::CursorShape Shape() const { return window->txtMessage()->viewport()->cursor().shape(); }

  // Whether the character at position is shown as a link: colour 0000CC and underlined.
  // A line end belongs to no fragment of its block and is never styled.
  bool StyledAsLink(int position) const {
    // findBlock and contains both count from the start of the document, so position needs no
    // conversion to an offset in its block.
    const QTextBlock block = window->txtMessage()->document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (!it.fragment().contains(position)) continue;
      const QTextCharFormat format = it.fragment().charFormat();
      // 204 is hexadecimal CC. Both marks must sit on the same fragment: blue without the
      // underline, or the underline without the blue, counts as not styled.
      return format.fontUnderline() && format.foreground().color() == QColor(0, 0, 204);
    }
    return false;
  }

  // The next of the window's controls that the Tab key reaches from control.
  QWidget* NextControl(QWidget* control) const {
    // The focus chain also runs through inner widgets such as viewports and scroll bars. The list
    // filters those out, and the focus policy filters out a listed control that Tab skips.
    const std::vector<QWidget*> controls = {window->txtMessage(), window->canQuorvant(), window->cmdOK(),
                                            window->chkDontShow()};
    // The chain is a ring, so coming back to control means that no other listed control takes Tab.
    // The result is then null, not control itself.
    for (QWidget* w = control->nextInFocusChain(); w != control; w = w->nextInFocusChain()) {
      if (std::find(controls.begin(), controls.end(), w) != controls.end() && (w->focusPolicy() & Qt::TabFocus))
        return w;
    }
    return nullptr;
  }

  // A member of the fixture, so the scripted ui is in place before SetUp opens the window and is
  // still there when TearDown closes it.
  TestSupport::ScopedScriptedUi ui;
  QPointer<WindowAnnouncement> window;  // a test may close it, which deletes it later
};

// The marker for a file that cannot be opened differs from an empty file and from the JSON the
// tests expect, so a comparison fails and shows the cause.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file is closed when the function returns, so the bytes are written out before the
// application loads them. A failed ASSERT ends this helper, not the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

}  // namespace

// Looks at the window before it has been given a message. The numbers fit a margin of 20 in the
// 500 by 200 window: the text ends at 20 + 460 = 480, the button at 380 + 100 = 480, and both logo
// and button end at 180 (148 + 32 and 151 + 29).
TEST_F(WindowAnnouncementTest, FormAsDesigned) {
  EXPECT_EQ(window->windowTitle(), "Announcement");
  EXPECT_EQ(window->size(), QSize(500, 200));
  // The minimum equals the opening size, so the user can enlarge the window but not make it
  // smaller than this layout.
  EXPECT_EQ(window->minimumSize(), QSize(500, 200));
  EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));
  // The two flags are tested as one mask, so the check fails if either button is present.
  EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

  QTextEdit* text = window->txtMessage();
  EXPECT_EQ(text->geometry(), QRect(20, 20, 460, 116));
  EXPECT_TRUE(text->isReadOnly());
  EXPECT_TRUE(text->toPlainText().isEmpty());
  EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(text->lineWrapMode(), QTextEdit::WidgetWidth);
  // Tab moves on from the text to the next control, which the focus order further down relies on.
  EXPECT_TRUE(text->tabChangesFocus());
  // Without tracking, Qt reports pointer moves only while a button is held, and the shape could
  // not change when the pointer just passes over a link.
  EXPECT_TRUE(text->viewport()->hasMouseTracking());

  EXPECT_EQ(window->canQuorvant()->geometry(), QRect(20, 148, 123, 32));
  EXPECT_EQ(window->canQuorvant()->pixmap().size(), QSize(123, 32)) << "the product logo";
  EXPECT_EQ(window->canQuorvant()->focusPolicy(), Qt::NoFocus);

  EXPECT_EQ(window->cmdOK()->geometry(), QRect(380, 151, 100, 29));
  EXPECT_EQ(window->cmdOK()->text(), "OK");
  EXPECT_FALSE(window->cmdOK()->isDefault());
  EXPECT_FALSE(window->cmdOK()->autoDefault());

  EXPECT_EQ(window->chkDontShow()->geometry(), QRect(241, 155, 127, 20));
  EXPECT_EQ(window->chkDontShow()->text(), "Don't show again");
  EXPECT_FALSE(window->chkDontShow()->isChecked());

  // 0 is the id until SetAnnouncementId is called; the dismissal test uses it for its case of an
  // id not set.
  EXPECT_EQ(window->AnnouncementId(), 0);
  EXPECT_TRUE(window->AnnouncementLinks().isEmpty());
  // The Tab order is text, OK, check box, although the box stands to the left of the button (241
  // against 380).
  EXPECT_EQ(NextControl(text), window->cmdOK());
  EXPECT_EQ(NextControl(window->cmdOK()), window->chkDontShow());
  EXPECT_EQ(WindowAnnouncement::Get(), window) << "the open window is the one instance";
}

// The text grows in both directions, the logo and the check box follow the bottom edge, and OK
// follows the right and bottom edges. At 800 x 450 the window is 300 wider and 250 higher, so the
// text becomes 460 + 300 by 116 + 250 and OK moves to 380 + 300, 151 + 250.
TEST_F(WindowAnnouncementTest, ControlsFollowTheirAnchorsAndTheWindowNeverShrinks) {
  struct Case {
    QSize asked;
    QSize size;
    QRect text, logo, ok, box;
  };
  // A size below the minimum is raised separately in width and height: 900 x 150 becomes 900 x
  // 200. The cases run on one window, so the third also shows that the controls return to their
  // first places after two enlargements.
  const std::vector<Case> cases = {
      {{800, 450}, {800, 450}, {20, 20, 760, 366}, {20, 398, 123, 32}, {680, 401, 100, 29}, {241, 405, 127, 20}},
      {{501, 600}, {501, 600}, {20, 20, 461, 516}, {20, 548, 123, 32}, {381, 551, 100, 29}, {241, 555, 127, 20}},
      {{300, 100}, {500, 200}, {20, 20, 460, 116}, {20, 148, 123, 32}, {380, 151, 100, 29}, {241, 155, 127, 20}},
      {{900, 150}, {900, 200}, {20, 20, 860, 116}, {20, 148, 123, 32}, {780, 151, 100, 29}, {241, 155, 127, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked.width()) + " x " + std::to_string(c.asked.height()));
    window->resize(c.asked);
    EXPECT_EQ(window->size(), c.size);
    EXPECT_EQ(window->txtMessage()->geometry(), c.text);
    EXPECT_EQ(window->canQuorvant()->geometry(), c.logo);
    EXPECT_EQ(window->cmdOK()->geometry(), c.ok);
    EXPECT_EQ(window->chkDontShow()->geometry(), c.box);
  }
}

// A link is keyed by "start:length" in the shown text, not in the markup. In "See our site now"
// the label begins at character 4 and has 8 characters, hence 4:8.
TEST_F(WindowAnnouncementTest, MessageShowsPlainTextWithItsLabelsBlueAndUnderlined) {
  struct Case {
    const char* name;
    QString before;  // a message set first, which the second must replace whole
    QString message;
    QString shown;
    QMap<QString, QString> links;
  };
  // In the case of line endings, "\r\n" and a lone "\r" each become one character: 4 + 1 + 3 + 1 +
  // 3 + 1 puts the label at 13. An empty label still has an entry of length 0, and an empty
  // address is kept as an empty value.
  const std::vector<Case> cases = {
      {"one link", "", "See [url=http://x.y/z]our site[/url] now", "See our site now", {{"4:8", "http://x.y/z"}}},
      {"markup is no HTML", "", "<b>bold</b> &amp; [url=x]<i>it</i>[/url]", "<b>bold</b> &amp; <i>it</i>",
       {{"18:9", "x"}}},
      {"a second message replaces links and styles",
       "[url=a]ab[/url][url=b]cd[/url]",
       "Plain text now",
       "Plain text now",
       {}},
      {"a second message with links of its own", "x [url=a]first[/url]", "[URL=b]Second[/URL] one", "Second one",
       {{"0:6", "b"}}},
      {"line endings fall on the shown labels", "", "Line\r\none\rtwo\n[url=x]here[/url]", "Line\none\ntwo\nhere",
       {{"13:4", "x"}}},
      {"empty label and empty address", "", "a[url=q][/url]b [url=]c[/url]", "ab c", {{"1:0", "q"}, {"3:1", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.before.isEmpty()) window->SetMessage(c.before);
    window->SetMessage(c.message);
    EXPECT_EQ(window->txtMessage()->toPlainText(), c.shown);
    EXPECT_EQ(window->AnnouncementLinks(), c.links);
    // The expected styling is worked out from the link map, so the map and the look of the text
    // have to agree character by character. A label of length 0 marks nothing.
    std::vector<bool> expected(c.shown.size(), false);
    for (auto it = c.links.cbegin(); it != c.links.cend(); ++it) {
      const QStringList parts = it.key().split(':');
      for (int i = parts[0].toInt(); i < parts[0].toInt() + parts[1].toInt(); ++i) expected[i] = true;
    }
    for (int i = 0; i < c.shown.size(); ++i) EXPECT_EQ(StyledAsLink(i), expected[i]) << "character " << i;
    // Setting and styling a message must not leave part of the text selected.
    EXPECT_FALSE(window->txtMessage()->textCursor().hasSelection());
  }
}

// A press hits a link when the caret position is at or after its start and before its end. For the
// label 4:8 that means 4 to 11; 3 and 12 miss it.
TEST_F(WindowAnnouncementTest, PressesOpenOnlyWebAddressesOfTheLinkUnderThePointer) {
  struct Case {
    const char* name;
    QString message;
    int gap;  // the caret position pressed
    int presses;
    std::vector<QString> opened;
  };
  const QString site = "See [url=http://x.y/z]our site[/url] now";
  // The addresses that open have the scheme http or https and a host. "http:notes" has the scheme
  // but no host and stays closed. In the seam case the labels are 0:2 and 2:2, so position 2 is
  // past the first and the start of the second.
  const std::vector<Case> cases = {
      {"the first character of the label", site, 4, 1, {"http://x.y/z"}},
      {"the last character of the label", site, 11, 1, {"http://x.y/z"}},
      {"every press opens again", site, 6, 2, {"http://x.y/z", "http://x.y/z"}},
      {"in front of the label", site, 3, 1, {}},
      {"the gap after the label", site, 12, 1, {}},
      {"https, passed on as written", "[url=https://www.example.org/notes?a=1]notes[/url]", 2, 1,
       {"https://www.example.org/notes?a=1"}},
      {"a file address", "[url=file:///etc/passwd]secrets[/url]", 2, 1, {}},
      {"a script", "[url=javascript:alert(1)]click[/url]", 2, 1, {}},
      {"a custom scheme", "[url=quorvant://do/it]do it[/url]", 2, 1, {}},
      {"a mail address", "[url=mailto:a@b.c]mail[/url]", 2, 1, {}},
      {"a bare word", "[url=notes]notes[/url]", 2, 1, {}},
      {"http without a host", "[url=http:notes]notes[/url]", 2, 1, {}},
      {"an empty address", "[url=]nothing[/url]", 2, 1, {}},
      {"the seam of adjacent links belongs to the second",
       "[url=http://a.b/1]ab[/url][url=http://a.b/2]cd[/url]", 2, 1, {"http://a.b/2"}},
      {"no links at all", "Just words.", 2, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scripted ui lasts for the whole test, so addresses opened by the previous case have to
    // go first.
    ui->urls.clear();
    window->SetMessage(c.message);
    const QPoint point = AtGap(c.gap);
    for (int i = 0; i < c.presses; ++i) {
      // The caret goes back to 0 before the press. Otherwise a second press at the same place
      // would find it already there, and the check below would pass even if the field had ignored
      // the press.
      window->txtMessage()->setTextCursor(QTextCursor(window->txtMessage()->document()));
      QTest::mousePress(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
      EXPECT_EQ(window->txtMessage()->textCursor().position(), c.gap) << "the field handled the press too";
      // The release ends the press, so the next one starts anew and is not taken for part of a
      // drag.
      QTest::mouseRelease(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    std::vector<QString> opened;
    for (const QUrl& url : ui->urls) opened.push_back(url.toString());
    // Comparing the whole lists checks the number and order of the openings as well as the
    // addresses.
    EXPECT_EQ(opened, c.opened);
  }
  // The list of boxes is not cleared between the cases, so this covers the whole table: an address
  // that is not opened is passed over without a word.
  EXPECT_TRUE(ui->messages.empty());
}

// Qt delivers a double-click event in place of the second press. A window that handled plain
// presses alone would open one address here instead of two.
TEST_F(WindowAnnouncementTest, BothPressesOfADoubleClickOpen) {
  window->SetMessage("[url=https://example.org/]site[/url]");
  QTest::mouseClick(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, AtGap(1));
  QTest::mouseDClick(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, AtGap(1));
  EXPECT_EQ(ui->urls.size(), 2u) << "the first press, and the second that comes as a double click";
}

TEST_F(WindowAnnouncementTest, ALinkThatDoesNotOpenShowsNothing) {
  // The scripted ui answers the request to open with a failure. It still records the address,
  // which is why one is expected below.
  ui->openAnswers = {false};
  window->SetMessage("[url=https://example.org/]site[/url]");
  // The handler is called directly because a simulated press would not hand back its return value,
  // which is false when the address did not open.
  EXPECT_FALSE(window->txtMessage_MouseDown(window->txtMessage(), AtGap(1).x(), AtGap(1).y()));
  EXPECT_EQ(ui->urls.size(), 1u);
  EXPECT_TRUE(ui->messages.empty());
}

// The shape depends on the label alone, not on whether the address can be opened: the link with
// the empty address gets the finger too. An empty label covers no position, so 29 keeps the
// I-beam.
TEST_F(WindowAnnouncementTest, ThePointerIsTheFingerOverALinkAndTheIBeamElsewhere) {
  window->SetMessage("See [url=http://x.y/z]our site[/url], [url=]no address[/url] and [url=q][/url]end.");
  // Shown: "See our site, no address and end." with links 4:8, 14:10 and an empty 29:0.
  struct Case {
    int gap;
    Qt::CursorShape shape;
  };
  // The pointer moves from case to case in one window, so the shape has to change back as well:
  // from 4 on the label to 3 in front of it, and from 11, the last character, to 12.
  const std::vector<Case> cases = {
      {0, Qt::IBeamCursor},  {4, Qt::PointingHandCursor},  {3, Qt::IBeamCursor},
      {11, Qt::PointingHandCursor}, {12, Qt::IBeamCursor}, {14, Qt::PointingHandCursor},
      {23, Qt::PointingHandCursor}, {24, Qt::IBeamCursor}, {29, Qt::IBeamCursor},
      {7, Qt::PointingHandCursor}, {33, Qt::IBeamCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    MoveTo(AtGap(c.gap));
    EXPECT_EQ(Shape(), c.shape);
  }
  // Below the last line the field gives the end of the text: no link.
  MoveTo(QPoint(10, window->txtMessage()->viewport()->height() - 2));
  EXPECT_EQ(Shape(), Qt::IBeamCursor);
}

// An announcement is recorded under "_" and its id, and this needs both the tick and OK. The close
// box drops the tick.
TEST_F(WindowAnnouncementTest, DontShowAgainWithOkRecordsAndSavesTheAnnouncement) {
  AppContext& app = App::Get();
  const QString file = app.ViewedAnnouncementsFile();
  enum class Close { OK, CloseBox };
  struct Case {
    const char* name;
    const char* before;
    int64_t id;
    bool ticked;
    Close close;
    const char* after;
  };
  // New keys go to the end and known ones keep their place, so the expected text can be compared
  // byte for byte. The ids -7, 0 and INT64_MAX show that sign, zero and full width survive in the
  // key.
  const std::vector<Case> cases = {
      {"ticked, OK", R"({"_3":true})", 42, true, Close::OK, R"({"_3":true,"_42":true})"},
      {"not ticked, OK", R"({"_3":true})", 42, false, Close::OK, R"({"_3":true})"},
      {"ticked, close box", R"({"_3":true})", 42, true, Close::CloseBox, R"({"_3":true})"},
      {"a key held as false becomes true in its place", R"({"_3":false,"_4":true})", 3, true, Close::OK,
       R"({"_3":true,"_4":true})"},
      {"a negative id", "{}", -7, true, Close::OK, R"({"_-7":true})"},
      {"the id not set", "{}", 0, true, Close::OK, R"({"_0":true})"},
      {"the largest id", "{}", INT64_MAX, true, Close::OK, R"({"_9223372036854775807":true})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(file, c.before);
    // Loading replaces what the application holds in memory, so records of the previous case
    // cannot show up in this one.
    app.LoadViewedAnnouncements();
    // In the first pass this is the window that SetUp opened; later it is the one made by the
    // check at the end of the pass before.
    WindowAnnouncement* w = WindowAnnouncement::Get();
    w->show();
    w->SetAnnouncementId(c.id);
    w->SetMessage("Hello");
    w->chkDontShow()->setChecked(c.ticked);
    if (c.close == Close::OK) {
      QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
    } else {
      w->close();
    }
    EXPECT_TRUE(w->IsClosed());
    EXPECT_EQ(ReadBytes(file), c.after) << "compact JSON, no line end";
    // Memory and file must agree, also where nothing was to be recorded.
    EXPECT_EQ(app.ViewedAnnouncements().dump(), c.after);
    // The closed window is deleted first, so the check below reads the box of a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowAnnouncement::Get()->chkDontShow()->isChecked()) << "the next window starts afresh";
  }
  // The next start reads what OK saved.
  WriteBytes(file, "{}");
  app.LoadViewedAnnouncements();
  // The window from SetUp was deleted in the first pass, which left this pointer null. Setting it
  // again gives the rest of the test its window and lets TearDown look after it.
  window = WindowAnnouncement::Get();
  window->SetAnnouncementId(77);
  window->chkDontShow()->setChecked(true);
  window->cmdOK_Action(window->cmdOK());
  // A second application object has nothing in memory from the first, so the key can reach it only
  // through the file.
  AppContext restarted;
  restarted.Event_Open();
  EXPECT_TRUE(restarted.ViewedAnnouncements().contains("_77"));
}

// The old text has 11 bytes and fits the limit of 16, the new one does not, so the write fails.
// The file must still hold the old 11 bytes and not the first part of the new text.
TEST_F(WindowAnnouncementTest, AFailedSaveSaysSoKeepsTheFileAndTheWindowOpen) {
  AppContext& app = App::Get();
  const QString file = app.ViewedAnnouncementsFile();
  WriteBytes(file, R"({"_3":true})");
  app.LoadViewedAnnouncements();
  window->SetAnnouncementId(4200);
  window->chkDontShow()->setChecked(true);
  {
    TestSupport::FileSizeLimit limit(16);  // the new text has 24 bytes
    window->cmdOK_Action(window->cmdOK());
  }
  EXPECT_EQ(ReadBytes(file), R"({"_3":true})");
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "File Error");
  EXPECT_TRUE(ui->messages[0].text.endsWith(file)) << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[0].explanation, QString::fromLocal8Bit(std::strerror(EFBIG)));
  // The record is made in memory even though the save failed, so the two differ until a save
  // succeeds.
  EXPECT_TRUE(app.ViewedAnnouncements().contains("_4200")) << "the dismissal holds for this run";
  EXPECT_FALSE(window->IsClosed());
  EXPECT_TRUE(window->isVisible());

  // Once the file can be written, OK saves and closes.
  window->cmdOK_Action(window->cmdOK());
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(ReadBytes(file), R"({"_3":true,"_4200":true})");
}

// Texts of any length show and leave the window answering: one line of 3,000,000 characters
// held the field's layout for minutes, 300,000 lines for seconds. The field shows the
// beginning and says how much is left out; OK still records the announcement.
TEST_F(WindowAnnouncementTest, AHugeAnnouncementShowsItsBeginningAndTheWindowCloses) {
  AppContext& app = App::Get();
  WriteBytes(app.ViewedAnnouncementsFile(), "{}");
  app.LoadViewedAnnouncements();
  const qsizetype view = Platform::kViewTextLength;
  struct Case {
    const char* name;
    QString message;
    qsizetype leftOut;
  };
  // 300,000 times three characters gives 900,000, spread over very many blocks, whereas the first
  // case puts its characters into a single one.
  QString lines;
  for (int i = 0; i < 300'000; ++i) lines += QStringLiteral("ab\n");
  const std::vector<Case> cases = {
      {"one line of 3,000,000 characters", QString(3'000'000, 'x'), 3'000'000 - view},
      {"300,000 short lines", lines, lines.size() - view},
      {"just within the view", QString(view, 'y'), 0},
  };
  // The id is raised before use, giving 501, 502 and 503, so the check for a recorded key cannot
  // be met by an earlier case.
  int64_t id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = WindowAnnouncement::Get();
    window->show();
    window->SetAnnouncementId(++id);
    window->SetMessage(c.message);
    (void)window->grab();  // laid out and painted
    const QString shown = window->txtMessage()->toPlainText();
    EXPECT_TRUE(shown.startsWith(c.message.left(view)));
    if (c.leftOut > 0) {
      // Beginning, end and total length together fix the whole text: the first view characters,
      // then the note, and nothing between them.
      EXPECT_EQ(shown.size(), view + QStringLiteral("\n\n[%1 more characters not shown]").arg(c.leftOut).size());
      EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\n[%1 more characters not shown]").arg(c.leftOut)))
          << shown.right(60).toStdString();
    } else {
      // A text of exactly view characters is still shown whole and gets no note.
      EXPECT_EQ(shown, c.message);
    }
    window->chkDontShow()->setChecked(true);
    QTest::mouseClick(window->cmdOK(), Qt::LeftButton);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_TRUE(app.ViewedAnnouncements().contains(WindowAnnouncement::DismissalKey(id)));
    // The closed window has to be gone before the next pass asks for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A cut never splits a link: it falls in front of the "[url=" of a label that would cross
// it or after the "[/url]" of one that ends at it, and the links in front of it work.
TEST_F(WindowAnnouncementTest, ACutFallsOutsideLinksAndTheShownLinksWork) {
  const qsizetype view = Platform::kViewTextLength;
  const QString first = "[url=http://a.b/first]first[/url] ";  // label 0:5, shown "first "
  // One character outside the 16-bit range, which QString holds as two units. A cut between them
  // would leave half a character.
  const QString pair = QString::fromUcs4(U"\U0001F600");
  // Filler that brings the shown text to `shownLength` characters after the first link.
  const auto upTo = [&](qsizetype shownLength) { return first + QString(shownLength - 6, 'w'); };
  struct Case {
    const char* name;
    QString message;
    qsizetype cut;  // characters shown in front of the note
    QMap<QString, QString> links;
  };
  // The label has 14 characters. Started at view - 14 it ends exactly at the cut and stays;
  // started at view - 13 it reaches one past it and goes whole.
  const QString crossing = "[url=http://a.b/cross]crossing label[/url]";
  // The cut is counted in shown characters. In the case with the long address the 500 characters
  // of "q" take no room: the label at view - 20 and the 19 characters after it fill the view to
  // the end.
  const std::vector<Case> cases = {
      {"a label across the cut goes whole", upTo(view - 3) + crossing + QString(5000, 'z'), view - 3,
       {{"0:5", "http://a.b/first"}}},
      {"a label that ends at the cut stays whole", upTo(view - 14) + crossing + QString(5000, 'z'), view,
       {{"0:5", "http://a.b/first"}, {QStringLiteral("%1:14").arg(view - 14), "http://a.b/cross"}}},
      {"a label that starts at the cut goes", upTo(view) + crossing, view, {{"0:5", "http://a.b/first"}}},
      // The cut one character inside a label, after its first or before its last.
      {"a label whose first character is in front of the cut goes whole", upTo(view - 1) + crossing,
       view - 1, {{"0:5", "http://a.b/first"}}},
      {"a label whose last character is past the cut goes whole", upTo(view - 13) + crossing + QString(5000, 'z'),
       view - 13, {{"0:5", "http://a.b/first"}}},
      {"a link's markup counts for nothing", upTo(view - 20) + "[url=http://a.b/long/address/" + QString(500, 'q') +
           "]x[/url]" + QString(19, 'z') + "after",
       view, {{"0:5", "http://a.b/first"}, {QStringLiteral("%1:1").arg(view - 20), "http://a.b/long/address/" + QString(500, 'q')}}},
      {"a pair of UTF-16 units stays whole", upTo(view - 1) + pair + "tail", view - 1, {{"0:5", "http://a.b/first"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->SetMessage(c.message);
    // The full rendering is the measure for text and note. In the first case the cut is at view -
    // 3, so the 14 characters of the label and the 5000 after it are left out and the note says
    // 5014.
    const AnnouncementText rendered = RenderAnnouncementMarkup(c.message);
    const QString shown = window->txtMessage()->toPlainText();
    EXPECT_EQ(shown, rendered.text.left(c.cut) + QStringLiteral("\n\n[%1 more characters not shown]")
                                                     .arg(rendered.text.size() - c.cut));
    EXPECT_EQ(window->AnnouncementLinks(), c.links);
    // The first characters, and those around the cut and the note.
    std::vector<bool> expected(shown.size(), false);
    for (auto it = c.links.cbegin(); it != c.links.cend(); ++it) {
      const QStringList parts = it.key().split(':');
      for (int i = parts[0].toInt(); i < parts[0].toInt() + parts[1].toInt(); ++i) expected[i] = true;
    }
    // Looks at characters 0 to 8, which take in the first link, then jumps to 30 in front of the
    // cut and runs to the end of the note. The cut has to be above 38, or the jump would not lead
    // forward and the loop would not end.
    for (qsizetype i = 0; i < shown.size(); i = i == 8 ? c.cut - 30 : i + 1)
      EXPECT_EQ(StyledAsLink(static_cast<int>(i)), expected[i]) << "character " << i;
    ui->urls.clear();
    // Position 2 lies in the first label, 0:5, so this shows that a link in front of the cut still
    // opens when the text was shortened.
    QTest::mousePress(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, AtGap(2));
    QTest::mouseRelease(window->txtMessage()->viewport(), Qt::LeftButton, Qt::NoModifier, AtGap(2));
    // This has to be an ASSERT: front() on an empty list is undefined.
    ASSERT_EQ(ui->urls.size(), 1u);
    EXPECT_EQ(ui->urls.front().toString(), "http://a.b/first");
  }
}
