// Nothing is lost, whatever the service does at any step of the synchronisation: for each
// step, every kind of failure in turn, each from a fresh opening.
#include "sync_fixture.h"

using namespace Quorvant;
using Json = Platform::Json;
using TestSupport::WatchlistFiles;

namespace {

// The order carries meaning. The test compares steps with <= Creation for those that run during
// the opening and >= Poll for those after it, and StepName uses the value as an index.
enum class Step { SignIn, Listing, Creation, Poll, Change };
// Drop and Hang give no reply, Refuse and NotJson give a failure, and the rest are successful
// replies of a wrong shape, which WrongShape builds. FaultName indexes its table by these values,
// so both must keep the same order.
enum class Fault {
  Drop,
  Hang,
  Refuse,
  NotJson,
  NoData,
  DataWrongKind,
  ElementNotObject,
  IdAsText,
  SecuritiesNotArray,
  EntryWithoutShares
};

const char* FaultName(Fault f) {
  static const char* names[] = {"drop",         "hang",      "refusal",
                                "not JSON",     "no data",   "data of the wrong kind",
                                "no object",    "id as text", "securities no array",
                                "no shares"};
  return names[static_cast<int>(f)];
}

// Names the request that a fault is scripted on. A single change is represented by adding a
// security.
QString Endpoint(Step step) {
  switch (step) {
    case Step::SignIn:
      return "users/signin";
    case Step::Listing:
      return "watchlists/list";
    case Step::Creation:
      return "watchlists/bulkcreate";
    case Step::Poll:
      return "watchlists/changed";
    case Step::Change:
      return "watchlists/addsecurities";
  }
  return {};
}

// The "tempid" of the one watchlist that waits for creation (third in the list).
constexpr int64_t kTempId = 3;

// A successful reply of the wrong shape for the step.
Json WrongShape(Step step, Fault fault) {
  // This reply, with success and no "data", is already the NoData case; the other cases add a
  // "data" member that is wrong in one way.
  Json reply = {{"success", true}};
  const Json tempId = kTempId;
  switch (fault) {
    case Fault::NoData:
      break;
    case Fault::DataWrongKind:
      reply["data"] = "lists";
      break;
    case Fault::ElementNotObject:
      reply["data"] = Json::array({5});
      break;
    case Fault::IdAsText:
      // The creation's tempid is right, so the text in place of the number for the id is the only
      // thing wrong with the reply.
      reply["data"] = step == Step::Creation ? Json::parse(R"([{"tempid":3,"watchlistid":"9"}])")
                                             : Json::parse(R"([{"watchlistid":"7","watchlistname":"Bravo"}])");
      // A poll's reply has no ids, so its counterpart is a "changed" member that is text and not a
      // boolean.
      if (step == Step::Poll) reply["data"] = {{"changed", "yes"}};
      break;
    case Fault::SecuritiesNotArray:
      // These creation replies hold no securities. An id of 0, which a watchlist not yet created
      // also has, stands in for this case, and a missing id for the next one.
      reply["data"] = step == Step::Creation
                          ? Json::parse(R"([{"tempid":3,"watchlistid":0}])")
                          : Json::parse(R"([{"watchlistid":7,"watchlistname":"Bravo","securities":{}}])");
      break;
    case Fault::EntryWithoutShares:
      reply["data"] = step == Step::Creation
                          ? Json::array({{{"tempid", tempId}}})
                          : Json::parse(R"([{"watchlistid":7,"watchlistname":"Bravo","securities":[{"securityid":1}]}])");
      break;
    default:
      break;
  }
  return reply;
}

// The parameter is the step; the test body goes through the faults itself.
class SyncFailureTest : public TestSupport::SyncTest, public ::testing::WithParamInterface<Step> {
 protected:
  // Empties the folder first, because the files of the fault before may have gained ids. It then
  // writes a system watchlist, one that the service knows as 7 and one with id 0 that waits for
  // creation, third in order and so matching kTempId.
  void PrepareFolder() {
    QDir folder(App::Get().WatchlistFolder());
    for (const QString& name : folder.entryList(QDir::Files)) folder.remove(name);
    WriteFile("1.swl", Text("Top", 0, {{2, 0}}));
    WriteFile("a1.wl", Text("Bravo", 7, {{1, 2}}));
    WriteFile("b1.wl", Text("Fresh", 0, {{3, 0}}));
  }
  void Script(Step step, Fault fault) {
    const QString endpoint = Endpoint(step);
    switch (fault) {
      case Fault::Drop:
        service->Drop(endpoint, -1);
        break;
      case Fault::Hang:
        service->Hang(endpoint, -1);
        break;
      case Fault::Refuse:
        service->Refuse(endpoint, "Refused by the service.");
        break;
      case Fault::NotJson:
        service->RespondRaw(endpoint, 502, "<html>Bad gateway</html>");
        break;
      default: {
        Json reply = WrongShape(step, fault);
        // A sign-in reply of any shape is expected to be accepted, so it has to bring a token for
        // the requests that follow.
        if (step == Step::SignIn) reply["token"] = service->IssueTokenFor("ann").toStdString();
        service->RespondJson(endpoint, reply);
      }
    }
  }
};

}  // namespace

TEST_P(SyncFailureTest, NothingIsLostAndTheStateFollowsTheRules) {
  const Step step = GetParam();
  const Fault faults[] = {Fault::Drop,          Fault::Hang,     Fault::Refuse,           Fault::NotJson,
                          Fault::NoData,        Fault::DataWrongKind, Fault::ElementNotObject, Fault::IdAsText,
                          Fault::SecuritiesNotArray, Fault::EntryWithoutShares};
  for (const Fault fault : faults) {
    // All faults of a step share one test, so a failed ASSERT also skips the faults after it.
    SCOPED_TRACE(FaultName(fault));
    const bool network = fault == Fault::Drop || fault == Fault::Hang;
    const bool refused = fault == Fault::Refuse || fault == Fault::NotJson;
    const bool shape = !network && !refused;
    // A successful reply of any shape is all a sign-in or a single change needs.
    const bool unread = shape && step != Step::SignIn && step != Step::Change;

    NewService();
    // Matches a1.wl exactly, so a listing that is read properly has nothing to change in the
    // files.
    OnService() = {{7, "Bravo", {{1, 2}}}};
    PrepareFolder();
    const WatchlistFiles before = Files();
    ui->messages.clear();
    // Steps up to the creation happen during the opening, so their fault must be in place before
    // it. Poll and change need a chain that has come through and rests at 100, so theirs is
    // scripted afterwards.
    if (step <= Step::Creation) Script(step, fault);
    OpenOnService(400);
    ASSERT_TRUE(Settle());
    if (step >= Step::Poll) {
      ASSERT_EQ(window->SyncState, 100);
      ASSERT_TRUE(ui->messages.empty());
      Script(step, fault);
      if (step == Step::Poll) {
        window->tmrSync_Action(window->tmrSync());
      } else {
        window->sync_AddSecurity(7, WatchlistEntry(4, 0).ToJson());
      }
      ASSERT_TRUE(Settle());
    }

    // The state of the chain and the boxes shown.
    const bool created = step >= Step::Poll || (step == Step::SignIn && shape);
    // A failure leaves the state at the step that failed, and the lines below make the exceptions.
    // A listing without data, for one, starts at 2 and ends at 0 because the reply was unread; a
    // listing that was dropped stays at 2.
    int64_t state = static_cast<int64_t>(step == Step::SignIn ? 1 : step == Step::Listing ? 2 : 3);
    if (step == Step::Poll) state = 100;
    if (step == Step::Change) state = 200;
    if (unread) state = 0;
    if (step == Step::SignIn && shape) state = 100;
    if (step == Step::Creation && refused) state = 100;  // the next watchlist, then the poll
    EXPECT_EQ(window->SyncState, state);
    // The timer runs on after a failed poll even where the state fell to 0. During the opening it
    // runs only if the chain reached 100.
    const bool polling = step >= Step::Poll || state == 100;
    EXPECT_EQ(window->tmrSync()->isActive(), polling);
    QStringList boxes;
    // Boxes with a title are known by it; the service's own messages come without one and are
    // known by their text.
    for (const auto& m : ui->messages) boxes << (m.title.isEmpty() ? m.text : m.title);
    QStringList expected;
    if (network) expected << "Network Error";
    if (fault == Fault::Refuse) expected << "Refused by the service.";
    if (fault == Fault::NotJson) expected << "Invalid JSON response.";
    if (unread) expected << "Watchlist Synchronisation";
    EXPECT_EQ(boxes, expected);

    // Every file holds what it held, but the ids that a creation gave; none is removed.
    WatchlistFiles expectedFiles = before;
    if (created) {
      ASSERT_EQ(OnService().size(), 2u);
      // The service held "Bravo" alone at first, so the created watchlist is its second.
      expectedFiles["b1.wl"] = Text("Fresh", OnService()[1].id, {{3, 0}});
    }
    EXPECT_EQ(Files(), expectedFiles);
    EXPECT_EQ(LoadedNames(), (QStringList{"Top", "Bravo", "Fresh"}));
    EXPECT_EQ(PopupRows().mid(3), (QStringList{"Top", "Bravo", "Fresh"}));

    // What the next tick sends: a change that got no reply goes first. (A listing may
    // follow the poll: the change, or a reply without a server time, counts as news.)
    if (step >= Step::Poll) {
      // The service answers normally again, which lets the next tick show what was kept for
      // sending.
      service->ClearScripts();
      const size_t sent = service->Requests().size();
      window->tmrSync_Action(window->tmrSync());
      ASSERT_TRUE(Settle());
      std::vector<QString> next = {"watchlists/changed"};
      if (step == Step::Change && network) next.insert(next.begin(), "watchlists/addsecurities");
      std::vector<QString> sentNext = Endpoints(sent);
      // Cuts off a listing that may follow, so that only the leading requests are compared.
      if (sentNext.size() > next.size()) sentNext.resize(next.size());
      EXPECT_EQ(sentNext, next);
      if (step == Step::Change && network) {
        // The change sent again has reached the service, and security 4 stands there once.
        EXPECT_EQ(OnService()[0].entries, (std::vector<std::pair<int64_t, int64_t>>{{1, 2}, {4, 0}}));
      }
    }
    delete window;
    window = nullptr;
  }
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// the table holds plain words in the order of Step.
std::string StepName(const ::testing::TestParamInfo<Step>& info) {
  static const char* names[] = {"SignIn", "Listing", "Creation", "Poll", "Change"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachStep, SyncFailureTest,
                         ::testing::Values(Step::SignIn, Step::Listing, Step::Creation, Step::Poll, Step::Change),
                         StepName);
