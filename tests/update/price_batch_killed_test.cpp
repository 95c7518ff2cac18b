// A price batch written in a child process (this executable, running its child entry)
// that is killed (SIGKILL) at random moments: every price file ends old or new. The rows
// come newest first, so each security's file takes both new days and days among the
// stored ones.
#include <QDirIterator>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "store/catalogue_transaction.h"
#include "support/base/child_entry.h"
#include "support/base/killed_child.h"
#include "update/price_batch_writer.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

constexpr const char* kChildHome = "QUORVANT_KILLED_PRICES_HOME";
constexpr int kSecurities = 48;
constexpr int kStoredDays = 600;
constexpr int kNewDays = 40;
constexpr int kRewrittenDays = 60;  // the newest stored days sent again

void CopyFolder(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = to + file.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
  }
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One child over a copy of the data folder, killed killAfterMs after it starts writing.
struct ChildRun : TestSupport::KilledChild {
  QTemporaryDir home;

  QString Product() const { return home.filePath("Halvorsk/Quorvant"); }
  QString PricePath(int64_t id) const { return Product() + "/data/" + QString::number(id) + ".dat"; }

  void Start(const QString& product) {
    CopyFolder(product, Product());
    QProcessEnvironment env = TestSupport::ChildEnvironment("PriceBatchKilled");
    env.insert(kChildHome, home.path());
    KilledChild::Start(env, "writing");
  }
};

void RunAll(const std::vector<std::unique_ptr<ChildRun>>& runs, const QString& product) {
  std::vector<TestSupport::KilledChild*> children;
  for (const auto& run : runs) {
    run->Start(product);
    children.push_back(run.get());
  }
  TestSupport::WaitForAll(children);
}

class PriceBatchKilledTest : public StoreFixture {};

// The child: the reply beside the data folder, written into it.
int WriteChild() {
  const QString home = qEnvironmentVariable(kChildHome);
  qputenv("XDG_DATA_HOME", home.toLocal8Bit());
  Quorvant::DataDriver driver;
  const Json reply = Json::parse(Bytes(home + "/Halvorsk/Quorvant/reply.json").toStdString());
  std::fputs("writing\n", stdout);
  std::fflush(stdout);
  if (!Quorvant::PriceBatchWriter(driver).Write(reply).ok) return 1;
  std::fputs("written\n", stdout);
  std::fflush(stdout);
  return 0;
}
const TestSupport::ChildEntry kWriteChild("PriceBatchKilled", &WriteChild);

}  // namespace

TEST_F(PriceBatchKilledTest, EveryFileEndsOldOrNewWithNewestFirstRows) {
  std::map<int64_t, QByteArray> before, after;
  Json reply = Json::array();
  {
    Quorvant::CatalogueTransaction transaction(Driver());
    for (int64_t id = 1; id <= kSecurities; ++id)
      ASSERT_TRUE(Driver().AddSecurity(id, 1, "Security", "S" + QString::number(id), "S.X"));
    transaction.Commit();
  }
  for (int64_t id = 1; id <= kSecurities; ++id) {
    const auto history = Quorvant::GeneratePriceHistory(uint64_t(id), kStoredDays + kNewDays, 20241231);
    WriteRecords(Driver().PriceFilePath(id), {history.begin(), history.begin() + kStoredDays});
    before[id] = Bytes(Driver().PriceFilePath(id));
    for (int i = kStoredDays + kNewDays - 1; i >= kStoredDays - kRewrittenDays; --i) {
      const auto& r = history[i];
      reply.push_back(Json::array({id, r.date, r.open + 0.5, r.high + 0.5, r.low, r.close, r.volume}));
    }
  }
  const QString product = Platform::ProductFolder().path();
  {
    QFile file(product + "/reply.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(reply.dump()));
  }
  driver.reset();  // the catalogue closed, so that the copies hold all of it

  // One child that is not killed gives the new files and the length of the writing; then
  // 36 are killed at random moments within it, six at a time.
  std::vector<std::unique_ptr<ChildRun>> first;
  first.push_back(std::make_unique<ChildRun>());
  RunAll(first, product);
  ASSERT_TRUE(first[0]->Printed("written")) << first[0]->out.toStdString();
  for (int64_t id = 1; id <= kSecurities; ++id) {
    after[id] = Bytes(first[0]->PricePath(id));
    ASSERT_NE(after[id], before[id]);
  }
  const qint64 writing = std::max<qint64>(first[0]->markerToEndMs, 20);

  QRandomGenerator random(23);
  for (int batch = 0; batch < 6; ++batch) {
    std::vector<std::unique_ptr<ChildRun>> runs;
    for (int i = 0; i < 6; ++i) {
      runs.push_back(std::make_unique<ChildRun>());
      runs.back()->killAfterMs = qint64(random.bounded(double(writing) * 1.2));
    }
    RunAll(runs, product);
    for (const auto& run : runs) {
      SCOPED_TRACE("killed " + std::to_string(run->killAfterMs) + " ms into the writing");
      ASSERT_TRUE(run->sinceMarker.isValid()) << run->out.toStdString();
      for (int64_t id = 1; id <= kSecurities; ++id) {
        const QByteArray bytes = Bytes(run->PricePath(id));
        EXPECT_TRUE(bytes == before[id] || bytes == after[id]) << "security " << id << ", " << bytes.size() << " bytes";
      }
    }
  }
}

}  // namespace UpdateTest
