// Announcements of the data service after Update Data from the main window: those not
// dismissed show one after the other, their link opens in the browser, and "Don't show
// again" keeps one away at the next update.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTextEdit>

#include "app/app.h"
#include "app/data_home.h"
#include "main/window_main.h"
#include "main_road_support.h"
#include "store/market_generator.h"
#include "support/announcement_support.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"

using namespace Quorvant;
using TestSupport::AnnouncementRecorder;
using Answer = AnnouncementRecorder::Answer;

namespace {

void FillMarket(TestSupport::FakeMarket& m) {
  m.exchanges = {{7, "Northern Exchange", "NEX"}};
  m.securities = {{100, 7, "Security 100", "S100", "S100.X"}};
  for (const auto& r : GeneratePriceHistory(100, 50, 20240628))
    m.prices[100].push_back({r.date, r.open, r.high, r.low, r.close, r.volume});
}

QByteArray ViewedFile() {
  QFile file(App::Get().ViewedAnnouncementsFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(AnnouncementsEndToEndTest, UpdateDataShowsTheAnnouncementsNotDismissedOneAfterTheOther) {
  TestSupport::ScopedDataHome home;  // the program's first start, and nothing left for the next test
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  FillMarket(service.Market());
  service.Announcements() = {
      {11, "Welcome. [url=https://www.example.org/notes]Read the notes[/url]."},
      {12, "The service will be down for an hour on Sunday.\r\nPrices of Friday come on Monday.\nThank you."},
      {13, "Dismissed before."},
  };
  AppContext& app = TestSupport::FirstStartSignedIn(service);
  app.ViewedAnnouncements() = {{"_13", true}};
  app.SaveViewedAnnouncements();
  WindowMain* window = TestSupport::OpenMainWindow(service);

  // In the first window: the pointer over the link and off it, and a press on it.
  std::vector<Qt::CursorShape> shapes;
  auto look = [&](WindowAnnouncement* announcement) {
    if (announcement->AnnouncementId() != 11) return;
    QTextEdit* field = announcement->txtMessage();
    for (const int gap : {12, 3}) {  // in "Read the notes", then in "Welcome"
      TestSupport::MovePointer(field, TestSupport::PointAtGap(field, gap));
      shapes.push_back(field->viewport()->cursor().shape());
    }
    QTest::mouseClick(field->viewport(), Qt::LeftButton, Qt::NoModifier, TestSupport::PointAtGap(field, 12));
  };
  {
    AnnouncementRecorder recorder({Answer::DontShowAgain, Answer::CloseBox}, look);
    ASSERT_TRUE(TestSupport::RunUpdateFromMenu(window));
    ASSERT_EQ(recorder.shown.size(), 2u);
    EXPECT_EQ(recorder.shown[0].id, 11);
    EXPECT_EQ(recorder.shown[0].text, "Welcome. Read the notes.");
    EXPECT_EQ(recorder.shown[1].id, 12);
    EXPECT_EQ(recorder.shown[1].text,
              "The service will be down for an hour on Sunday.\nPrices of Friday come on Monday.\nThank you.");
    EXPECT_TRUE(recorder.shown[1].previousClosed);
  }
  EXPECT_EQ(shapes, (std::vector<Qt::CursorShape>{Qt::PointingHandCursor, Qt::IBeamCursor}));
  ASSERT_EQ(ui->urls.size(), 1u);
  EXPECT_EQ(ui->urls[0].toString(), "https://www.example.org/notes");
  EXPECT_EQ(ViewedFile(), R"({"_13":true,"_11":true})");

  // The next update shows only the one closed with its close box.
  AnnouncementRecorder again;
  ASSERT_TRUE(TestSupport::RunUpdateFromMenu(window));
  ASSERT_EQ(again.shown.size(), 1u);
  EXPECT_EQ(again.shown[0].id, 12);
  EXPECT_TRUE(ui->messages.empty());
  delete window;
  app.DataDriver()->ClearSignInDetails();
}
