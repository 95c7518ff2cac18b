// Another process holding the catalogue's lock for seconds, at a list's write or at a
// batch's end: the update waits for it about a second, tells what it always tells, and
// the window keeps its events.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>

#include "store/store_fixture.h"
#include "support/base/lock_holder.h"
#include "update/catalogue_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

using namespace std::chrono_literals;
using TestSupport::HolderKind;
using TestSupport::LockHolder;
namespace Writer = Quorvant::CatalogueWriter;

constexpr auto kHold = 5s;

int64_t Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// A driver that, when asked, has another connection take the catalogue's lock at the end of
// the next batch, before its last dates are written, and notes how long their writing took.
class HeldAtBatchEnd : public Quorvant::DataDriver {
 public:
  std::optional<HolderKind> holdAtBatchEnd;
  std::unique_ptr<LockHolder> holder;
  std::optional<std::chrono::steady_clock::duration> took;
  bool heldThroughout = false;

  bool UpdateLastDates(const std::vector<std::pair<int64_t, int64_t>>& dates) override {
    if (holdAtBatchEnd && !holder) holder = std::make_unique<LockHolder>(DatabasePath(), *holdAtBatchEnd, kHold);
    const auto start = std::chrono::steady_clock::now();
    const bool written = DataDriver::UpdateLastDates(dates);
    took = std::chrono::steady_clock::now() - start;
    heldThroughout = holder && holder->Holding();
    return written;
  }
};

class BusyCatalogueTest : public WindowFixture {
 protected:
  // An empty data folder, settings and market, the driver that holds at a batch's end, ann
  // signed in.
  void Restart() {
    window.reset();
    driver.reset();
    Platform::ProductFolder().removeRecursively();
    Platform::Settings::Get().Reset();
    service.Market() = TestSupport::FakeMarket();
    auto held = std::make_unique<HeldAtBatchEnd>();
    mDriver = held.get();
    driver = std::move(held);
    ASSERT_TRUE(Driver().SetSignInDetails("ann", "secret"));
  }

  // One update from the window's start to its end, with the longest time the event loop
  // went without a turn meanwhile.
  std::chrono::milliseconds RunUpdate() {
    Open();
    EXPECT_TRUE(WaitSignedIn());
    QElapsedTimer since;
    qint64 longest = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      longest = std::max(longest, since.restart());
    });
    probe.start(10);
    since.start();
    window->cmdStart_Action();
    EXPECT_TRUE(WaitEnded());
    longest = std::max(longest, since.elapsed());
    EXPECT_EQ(window->lblStatus()->text(), "Successfully updated data.");
    window->cmdCancel_Action();
    return std::chrono::milliseconds(longest);
  }
  std::vector<Json> BatchItems() const {
    std::vector<Json> items;
    for (const auto& r : service.Requests())
      if (r.endpoint == "data/eod/getbatch")
        for (const Json& item : r.JsonField("batch")) items.push_back(item);
    return items;
  }

  HeldAtBatchEnd* mDriver = nullptr;
};

// Held as a batch ends, for 5 s: the last dates give up within 1.5 s, before the holder
// lets go, untold, and the update ends as it always does with the prices written; the
// window has its events all the while. Once the holder let go, the next update asks for
// those securities' prices from their old dates, writes their files anew and moves the
// dates.
TEST_F(BusyCatalogueTest, AHolderAtTheBatchEndLeavesTheDatesToTheNextUpdate) {
  for (const HolderKind kind : {HolderKind::Writer, HolderKind::Reader}) {
    SCOPED_TRACE(TestSupport::HolderName(kind));
    Restart();
    FillMarket(40, 20240628);
    RunUpdate();  // the catalogue
    ASSERT_FALSE(mDriver->took);
    ui->messages.clear();
    service.ClearRequests();

    mDriver->holdAtBatchEnd = kind;
    const auto longest = RunUpdate();
    ASSERT_TRUE(mDriver->holder && mDriver->holder->Held());
    ASSERT_TRUE(mDriver->took);
    EXPECT_TRUE(mDriver->heldThroughout) << "the last dates waited until the holder let go";
    EXPECT_LT(*mDriver->took, 1500ms) << Milliseconds(*mDriver->took) << " ms";
    EXPECT_LT(longest, 2500ms) << "the window went " << longest.count() << " ms without its events";
    EXPECT_TRUE(MessageTexts().empty());
    for (const auto& s : service.Market().securities) {
      EXPECT_EQ(LastDate(s.id), 0) << s.id;
      EXPECT_EQ(ReadRecords(Driver().PriceFilePath(s.id)).size(), MarketRecords(s.id).size()) << s.id;
    }
    mDriver->holdAtBatchEnd.reset();
    mDriver->holder.reset();  // lets go

    service.ClearRequests();
    RunUpdate();
    const std::vector<Json> items = BatchItems();
    EXPECT_EQ(items.size(), service.Market().securities.size());
    for (const Json& item : items) EXPECT_EQ(item["lastdate"], 0);
    ExpectPricesMatchMarket();
    EXPECT_TRUE(MessageTexts().empty());
  }
}

// Held as a list is written, for 5 s: the writer fails within 1.5 s, before the holder
// lets go, with "Database error: " in its result and its box, and the catalogue as it
// was. Once the holder let go, the same list is written.
TEST_F(BusyCatalogueTest, AHolderAtAListWriteFailsItWithinASecond) {
  struct Case {
    const char* name;
    std::function<Quorvant::WriterResult(Quorvant::DataDriver&)> write;
    std::string check;  // what the catalogue shows of the list
    std::vector<std::vector<std::string>> written;
  };
  Json securities = Json::array();
  for (int64_t id = 1; id <= 64; ++id)
    securities.push_back({{"securityid", id}, {"exchangeid", 1}, {"securityname", "Renamed"}});
  const std::vector<Case> cases = {
      {"securities", [&](Quorvant::DataDriver& d) { return Writer::WriteSecurities(d, 1, securities); },
       "SELECT count(*) FROM KXSecurity WHERE SecurityName = 'Renamed'", {{"64"}}},
      {"exchanges",
       [](Quorvant::DataDriver& d) {
         return Writer::WriteExchanges(d, Json::parse(R"([{"exchangeid": 1, "exchangename": "Renamed"}])"));
       },
       "SELECT ExchangeName FROM KXExchange", {{"Renamed"}}},
  };
  for (const HolderKind kind : {HolderKind::Writer, HolderKind::Reader}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(TestSupport::HolderName(kind)) + ", " + c.name);
      Restart();
      ASSERT_TRUE(Driver().AddExchange(1, "First", "F"));
      for (int64_t id = 1; id <= 64; ++id) ASSERT_TRUE(Driver().AddSecurity(id, 1, "Name", "S", "F:S"));
      const auto query = [&] { return StoreTest::RawQuery(Driver().DatabasePath(), c.check); };
      const auto before = query();
      ui->messages.clear();
      {
        LockHolder holder(Driver().DatabasePath(), kind, kHold);
        ASSERT_TRUE(holder.Held());
        const auto start = std::chrono::steady_clock::now();
        const Quorvant::WriterResult result = c.write(Driver());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(holder.Holding()) << "the writer waited until the holder let go";
        EXPECT_LT(took, 1500ms) << Milliseconds(took) << " ms";
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, "Database error: database is locked");
      }
      EXPECT_EQ(MessageTexts(), (std::vector<QString>{"Database error: database is locked"}));
      EXPECT_EQ(query(), before);
      EXPECT_FALSE(Driver().InTransaction());
      ui->messages.clear();
      EXPECT_TRUE(c.write(Driver()).ok);
      EXPECT_EQ(query(), c.written);
      EXPECT_TRUE(MessageTexts().empty());
    }
  }
}

}  // namespace
}  // namespace UpdateTest
