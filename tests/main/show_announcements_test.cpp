// The walk over the announcements of the last update: which are shown, in which order,
// with which id and text, and what the service may send that is passed over.
#include <gtest/gtest.h>

#include <QFile>
#include <deque>
#include <optional>
#include <vector>

#include "main_window_fixture.h"
#include "support/announcement_support.h"

using namespace Quorvant;
using TestSupport::AnnouncementRecorder;
using TestSupport::MainWindowTest;
using Answer = AnnouncementRecorder::Answer;

namespace {

// One window the walk should open: the id it reports and its text after the markup has become
// labels. A list of these is compared position by position, so its order matters.
struct Expected {
  int64_t id;
  QString text;
};

// Adds the announcement state to the main window fixture. That state sits in the application,
// which outlives each test, so it is cleared on both sides of a test.
class ShowAnnouncementsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Removed before the load, or the load would bring back dismissals that an earlier test saved.
    QFile::remove(App::Get().ViewedAnnouncementsFile());
    App::Get().LoadViewedAnnouncements();
  }
  void TearDown() override {
    // An empty optional stands for no announcements received, which differs from a received list
    // without elements.
    App::Get().Announcements().reset();
    App::Get().ViewedAnnouncements() = Platform::Json::object();
    MainWindowTest::TearDown();
  }

  // Sets what the update received and what was dismissed, runs the walk and returns
  // what it showed.
  std::vector<AnnouncementRecorder::Shown> Walk(const char* announcements, const char* viewed = "{}",
                                                std::deque<Answer> answers = {}) {
    // A null pointer gives the empty optional, while "[]" gives a list that is present but empty,
    // so both cases can be told apart.
    App::Get().Announcements() =
        announcements ? std::optional<Platform::Json>(Platform::Json::parse(announcements)) : std::nullopt;
    // Replaces the dismissals in memory only; viewann.dat stays as it was until the walk itself
    // saves.
    App::Get().ViewedAnnouncements() = Platform::Json::parse(viewed);
    // Must exist before the walk starts, as it answers the windows. Windows beyond the given
    // answers are closed without a dismissal. The test must have called Open() first, since window
    // is null until then.
    AnnouncementRecorder recorder(std::move(answers));
    window->ShowAnnouncements();
    return recorder.shown;
  }

  static void ExpectShown(const std::vector<AnnouncementRecorder::Shown>& shown,
                          const std::vector<Expected>& expected) {
    // Guards the indexing below. A failure here leaves only this helper, and the calling test goes
    // on.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      SCOPED_TRACE("window " + std::to_string(i));
      EXPECT_EQ(shown[i].id, expected[i].id);
      EXPECT_EQ(shown[i].text, expected[i].text);
      EXPECT_TRUE(shown[i].previousClosed) << "one window after the other";
      EXPECT_FALSE(shown[i].boxTicked) << "each window is a fresh one";
    }
  }
};

}  // namespace

TEST_F(ShowAnnouncementsTest, ShowsEveryAnnouncementNeitherDismissedNorBlankInListOrder) {
  struct Case {
    const char* name;
    const char* announcements;  // nullptr: none received
    const char* viewed;
    std::vector<Expected> expected;
  };
  // A dismissal is looked up under an underscore and the id as a number: "7" given as text becomes
  // 7 and is found as "_7", and a missing id becomes 0 and is found as "_0". The presence of the
  // key decides, not its value.
  const std::vector<Case> cases = {
      {"none received", nullptr, "{}", {}},
      {"an empty list", "[]", "{}", {}},
      {"three with text",
       R"([{"announcementid":1,"message":"one"},{"announcementid":2,"message":"two"},)"
       R"({"announcementid":3,"message":"three"}])",
       "{}",
       {{1, "one"}, {2, "two"}, {3, "three"}}},
      {"blank and missing messages",
       R"([{"announcementid":1},{"announcementid":2,"message":""},{"announcementid":3,"message":" \t\n "},)"
       R"({"announcementid":4,"message":null},{"announcementid":5,"message":"  spaced  "}])",
       "{}",
       {{5, "  spaced  "}}},
      {"a dismissal key held as false still counts",
       R"([{"announcementid":1,"message":"a"},{"announcementid":2,"message":"b"}])", R"({"_2":false})",
       {{1, "a"}}},
      {"elements that are no objects are passed over",
       R"([5,"text",null,[{"announcementid":1,"message":"inside"}],{"announcementid":6,"message":"after"}])", "{}",
       {{6, "after"}}},
      {"a list that is an object", R"({"announcementid":1,"message":"x"})", "{}", {}},
      {"a list that is a text", R"("[{\"announcementid\":1,\"message\":\"x\"}]")", "{}", {}},
      {"no id is the id 0", R"([{"message":"no id"},{"announcementid":0,"message":"zero"}])", "{}",
       {{0, "no id"}, {0, "zero"}}},
      {"the id 0 dismissed", R"([{"message":"no id"},{"announcementid":0,"message":"zero"}])", R"({"_0":true})",
       {}},
      {"an id written as text is looked up as the number it holds",
       R"([{"announcementid":"7","message":"seven"},{"announcementid":"8","message":"eight"}])", R"({"_7":true})",
       {{8, "eight"}}},
      {"an id that is no number is 0 for the look-up and the window alike",
       R"([{"announcementid":"abc","message":"x"},{"announcementid":[1],"message":"y"}])", "{}",
       {{0, "x"}, {0, "y"}}},
      {"the markup is shown as its labels", R"([{"announcementid":1,"message":"See [url=http://a.b/]this[/url]"}])",
       "{}", {{1, "See this"}}},
  };
  // One window serves every case, because Walk replaces both the announcements and the dismissals
  // each time.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectShown(Walk(c.announcements, c.viewed), c.expected);
    // The messages are not cleared between cases, so a box shown in one case also fails those
    // after it.
    EXPECT_TRUE(ui->messages.empty()) << "no report of an unexpected error";
    EXPECT_EQ(App::Get().ViewedAnnouncements().dump(), Platform::Json::parse(c.viewed).dump())
        << "closed with the close box: nothing recorded";
  }
}

// Id 9 stands in the list twice, around id 10. Dismissing its first window must drop the third
// element within the same walk, so the look-up has to happen at each element and not once
// beforehand.
TEST_F(ShowAnnouncementsTest, ADismissalCountsAtOnceAndAfterARestart) {
  Open();
  const char* twice = R"([{"announcementid":9,"message":"first"},{"announcementid":10,"message":"other"},)"
                      R"({"announcementid":9,"message":"again"}])";
  struct Case {
    const char* name;
    std::deque<Answer> answers;
    std::vector<Expected> expected;
    // A null pointer means that the file must not exist.
    const char* saved;  // viewann.dat afterwards
  };
  const std::vector<Case> cases = {
      {"Don't show again on the first", {Answer::DontShowAgain}, {{9, "first"}, {10, "other"}}, R"({"_9":true})"},
      {"OK alone", {Answer::OK}, {{9, "first"}, {10, "other"}, {9, "again"}}, nullptr},
      {"the close box", {Answer::CloseBox}, {{9, "first"}, {10, "other"}, {9, "again"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the file saved by the first case would still be there when the next ones
    // expect none.
    QFile::remove(App::Get().ViewedAnnouncementsFile());
    ExpectShown(Walk(twice, "{}", c.answers), c.expected);
    QFile file(App::Get().ViewedAnnouncementsFile());
    if (c.saved) {
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // Compared byte for byte: the key of id 9 alone, with no entry for id 10, whose window was
      // merely closed.
      EXPECT_EQ(file.readAll(), c.saved);
    } else {
      EXPECT_FALSE(file.exists());
    }
  }
  // After a restart viewann.dat keeps the first away.
  QFile::remove(App::Get().ViewedAnnouncementsFile());
  // Run only to have id 9 saved, so what it shows is not looked at.
  Walk(twice, "{}", {Answer::DontShowAgain});
  App::Get().LoadViewedAnnouncements();
  App::Get().Announcements() = Platform::Json::parse(twice);
  // The walk is written out here because Walk would overwrite the loaded dismissals with its own
  // argument. Both elements with id 9 are passed over, which leaves id 10.
  AnnouncementRecorder recorder;
  window->ShowAnnouncements();
  ExpectShown(recorder.shown, {{10, "other"}});
  EXPECT_TRUE(ui->messages.empty());
}
