#pragma once
// The main window's watchlist synchronisation against the fake data service: the user
// "ann" with stored sign-in details, watchlist files written before the window opens, and
// helpers to let the chain run until nothing is in flight or scheduled.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <map>
#include <ostream>
#include <memory>

#include "main_window_fixture.h"
#include "net/socket.h"
#include "support/fake_service.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace TestSupport {

using WatchlistFiles = std::map<QString, QByteArray>;

class SyncTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    NewService();
    ASSERT_TRUE(Quorvant::App::Get().DataDriver()->SetSignInDetails("ann", "secret"));
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    Quorvant::App::Get().DataDriver()->ClearSignInDetails();
  }

  void NewService() {
    service = std::make_unique<FakeService>();
    service->AddUser("ann", "secret");
  }
  std::vector<FakeWatchlist>& OnService() { return service->Watchlists("ann"); }

  // Writes a watchlist file of the folder as the program writes it; not loaded.
  static QByteArray Text(const QString& name, int64_t id, const std::vector<std::pair<int64_t, int64_t>>& entries) {
    Quorvant::Watchlist list;
    list.Name = name;
    list.WatchlistID = id;
    for (const auto& [security, shares] : entries) list.Securities.emplace_back(security, shares);
    return list.FileText();
  }
  static void WriteFile(const QString& fileName, const QByteArray& text) {
    QFile f(QDir(Quorvant::App::Get().WatchlistFolder()).filePath(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  static WatchlistFiles Files() {
    WatchlistFiles files;
    const QDir folder(Quorvant::App::Get().WatchlistFolder());
    for (const QString& name : folder.entryList(QDir::Files)) {
      QFile f(folder.filePath(name));
      if (f.open(QIODevice::ReadOnly)) files[name] = f.readAll();
    }
    return files;
  }

  // Loads the folder and opens the window on the service: the opening signs in.
  void OpenOnService(int timeoutMs = Halvorsk::Socket::DefaultTimeoutMs) {
    Quorvant::App::Get().LoadWatchlists();
    window = new Quorvant::WindowMain();
    window->APISocket()->SetApiUrl(service->Url());
    window->APISocket()->SetTimeoutMs(timeoutMs);
    window->show();
    window->Event_Open();
  }
  // Runs the event loop until no request is in flight or waiting and no step is due.
  bool Settle(int timeoutMs = 15000) {
    return QTest::qWaitFor([&] { return !window->SyncBusy(); }, timeoutMs);
  }
  std::vector<QString> Endpoints(size_t from = 0) const {
    std::vector<QString> endpoints;
    for (size_t i = from; i < service->Requests().size(); ++i) endpoints.push_back(service->Requests()[i].endpoint);
    return endpoints;
  }
  QStringList PopupRows() const {
    QStringList rows;
    for (int i = 0; i < window->comWatchlists()->count(); ++i) rows << window->comWatchlists()->itemText(i);
    return rows;
  }
  QStringList LoadedNames() const {
    QStringList names;
    for (const auto& list : Quorvant::App::Get().Watchlists()) names << list->Name;
    return names;
  }

  std::unique_ptr<FakeService> service;
};

}  // namespace TestSupport
