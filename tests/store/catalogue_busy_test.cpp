// Another process holding the catalogue's lock is waited for about a second in all by a
// call that writes it, however many statements the call holds.
#include <chrono>
#include <functional>
#include <thread>

#include "store_fixture.h"
#include "support/base/lock_holder.h"

namespace StoreTest {
namespace {

using namespace std::chrono_literals;
using Rows = std::vector<std::vector<std::string>>;
using TestSupport::HolderKind;
using TestSupport::LockHolder;

constexpr int64_t kSecurities = 64;  // the most a price batch holds

struct BusyCall {
  const char* name;
  std::function<void()> prepare;
  std::function<bool()> call;
  // What the catalogue shows of the call: before it, after a failed one, and after one
  // that went through.
  std::string check;
  Rows written;
  enum class Told { Nothing, Box, BoxNamingTheFile } told;  // a failure's "Database error: " box
};

class CatalogueBusy : public StoreFixture {
 protected:
  QString Catalogue() const { return DataPath("securities.db"); }
  Rows Query(const std::string& sql) { return RawQuery(Catalogue(), sql); }

  // Two exchanges, the first with kSecurities securities (ids 1 and on).
  void FillCatalogue() {
    auto& d = Driver();
    ASSERT_TRUE(d.AddExchange(1, "First", "F"));
    ASSERT_TRUE(d.AddExchange(2, "Second", "S"));
    ASSERT_TRUE(d.BeginTransaction());
    {
      Quorvant::DataDriver::ListWrite write(d);
      for (int64_t id = 1; id <= kSecurities; ++id) write.AddSecurity(id, 1, "Name", "S", "F:S");
      ASSERT_TRUE(write.Finish());
    }
    ASSERT_TRUE(d.Commit());
  }
  bool WriteLastDates(int64_t date) {
    std::vector<std::pair<int64_t, int64_t>> dates;
    for (int64_t id = 1; id <= kSecurities; ++id) dates.emplace_back(id, date);
    return Driver().UpdateLastDates(dates);
  }
  // Exchange 1's list, every security renamed, as the update writers drive it.
  bool WriteSecurityList() {
    auto& d = Driver();
    d.BeginTransaction();
    bool ok = d.MarkSecuritiesRemoved(1);
    {
      Quorvant::DataDriver::ListWrite write(d);
      for (int64_t id = 1; ok && id <= kSecurities; ++id) ok = write.AddSecurity(id, 1, "Renamed", "S", "F:S");
      ok = ok && write.Finish();
    }
    ok = ok && d.VacuumSecurities();
    return d.Commit() && ok;
  }
  bool WriteExchangeList() {
    auto& d = Driver();
    d.BeginTransaction();
    bool ok = d.MarkExchangesRemoved() && d.AddExchange(1, "Renamed", "R") && d.AddExchange(2, "Second", "S") &&
              d.VacuumExchanges();
    return d.Commit() && ok;
  }
  std::vector<BusyCall> BusyCalls() {
    const auto fill = [this] { FillCatalogue(); };
    return {
        {"last dates of a batch", fill, [this] { return WriteLastDates(20240105); },
         "SELECT count(*) FROM KXSecurity WHERE LastDate = 20240105", {{"64"}}, BusyCall::Told::Nothing},
        {"securities list", fill, [this] { return WriteSecurityList(); },
         "SELECT count(*) FROM KXSecurity WHERE SecurityName = 'Renamed'", {{"64"}}, BusyCall::Told::Box},
        {"exchanges list", fill, [this] { return WriteExchangeList(); },
         "SELECT ExchangeName FROM KXExchange ORDER BY 1", {{"Renamed"}, {"Second"}}, BusyCall::Told::Box},
        {"full history's last date", fill, [this] { return Driver().SetLastDate(1, 20240105); },
         "SELECT LastDate FROM KXSecurity WHERE KXSecurityID = 1", {{"20240105"}}, BusyCall::Told::Nothing},
        {"schema at the start",
         [this] {
           Platform::ProductSubfolder("data");
           QFile file(Catalogue());
           ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [this] { return Start(); }, "SELECT count(*) FROM sqlite_master", {{"3"}}, BusyCall::Told::BoxNamingTheFile},
    };
  }
  // Each call with each kind of holder, from an empty data folder and the call's catalogue.
  void ForEachRow(const std::function<void(HolderKind, const BusyCall&)>& row) {
    for (const HolderKind kind : {HolderKind::Writer, HolderKind::Reader}) {
      for (const BusyCall& c : BusyCalls()) {
        SCOPED_TRACE(std::string(TestSupport::HolderName(kind)) + ", " + c.name);
        driver.reset();
        Platform::ProductFolder().removeRecursively();
        c.prepare();
        (**ui).messages.clear();
        row(kind, c);
      }
    }
  }
  // The start on a catalogue file without its tables; true when it told no failure.
  bool Start() {
    driver.reset();
    Driver();
    return Messages().empty();
  }
};

// A holder of the write lock, or of a read lock, for 5 s: each call fails within 1.5 s,
// before the holder lets go, and tells what a failure of it always tells; the catalogue
// is as before it. Once the holder let go, the same call goes through.
TEST_F(CatalogueBusy, AHolderForSecondsIsWaitedForASecondAtMostByEachCall) {
  ForEachRow([&](HolderKind kind, const BusyCall& c) {
    const Rows before = Query(c.check);
    {
      LockHolder holder(Catalogue(), kind, 5s);
      ASSERT_TRUE(holder.Held());
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(c.call());
      const auto took = std::chrono::steady_clock::now() - start;
      EXPECT_TRUE(holder.Holding()) << "the call waited until the holder let go";
      EXPECT_LT(took, 1500ms) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    }
    std::vector<QString> told;
    if (c.told == BusyCall::Told::Box) told = {"Database error: database is locked"};
    if (c.told == BusyCall::Told::BoxNamingTheFile)
      told = {"Database error: database is locked (" + QDir::toNativeSeparators(Catalogue()) + ")"};
    EXPECT_EQ(Messages(), told);
    EXPECT_EQ(Query(c.check), before);
    (**ui).messages.clear();
    EXPECT_TRUE(c.call());
    EXPECT_EQ(Query(c.check), c.written);
    EXPECT_TRUE(Messages().empty());
  });
}

// A holder that lets go within the wait is waited for: the call goes through.
TEST_F(CatalogueBusy, AHolderForAMomentIsWaitedFor) {
  ForEachRow([&](HolderKind kind, const BusyCall& c) {
    {
      LockHolder holder(Catalogue(), kind, 200ms);
      ASSERT_TRUE(holder.Held());
      EXPECT_TRUE(c.call());
    }
    EXPECT_EQ(Query(c.check), c.written);
    EXPECT_TRUE(Messages().empty());
  });
}

// A step whose work takes longer than the wait (a long list) still has its wait at its
// commit: only waits count.
TEST_F(CatalogueBusy, ALongStepStillWaitsForAReaderAtItsCommit) {
  FillCatalogue();
  auto& d = Driver();
  ASSERT_TRUE(d.BeginTransaction());
  EXPECT_TRUE(d.MarkSecuritiesRemoved(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(Quorvant::DataDriver::kBusyTimeoutMs + 200));
  EXPECT_TRUE(d.VacuumSecurities());
  {
    LockHolder reader(Catalogue(), HolderKind::Reader, 200ms);
    ASSERT_TRUE(reader.Held());
    EXPECT_TRUE(d.Commit());
  }
  EXPECT_EQ(Query("SELECT count(*) FROM KXSecurity"), (Rows{{"0"}}));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace StoreTest
