#pragma once
// The Spotlight window on the scanner windows' market, opened as the user opens it: by the
// main window's tool-bar button.
#include "scan/windows/spotlight_alerts.h"
#include "scan/windows/window_spotlight.h"
#include "scanner_window_fixture.h"

namespace ScannerTest {

using Quorvant::WindowSpotlight;

class SpotlightWindowTest : public ScannerWindowTest {
 public:
  // Presses the tool bar's Spotlight button (its second, rows 69 to 119).
  void PressSpotlightButton() {
    QWidget* bar = window->canToolbar();
    window->canToolbar_MouseMove(bar, 20, 90);
    window->canToolbar_MouseDown(bar, 20, 90);
    window->canToolbar_MouseUp(bar, 20, 90);
  }
  WindowSpotlight* OpenSpotlight() {
    if (!window) Open();
    PressSpotlightButton();
    auto* scanner = WindowSpotlight::Get(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(scanner));
    return scanner;
  }

  // The texts of a list's column, top to bottom.
  static QStringList Column(const Quorvant::ScanResultModel* model, int column) {
    QStringList texts;
    for (int row = 0; row < model->Count(); ++row) texts << model->CellText(row, column);
    return texts;
  }
  static std::vector<int64_t> Ids(const Quorvant::ScanResultModel* model) {
    std::vector<int64_t> ids;
    for (int row = 0; row < model->Count(); ++row) ids.push_back(model->RowTag(row).value("securityid", int64_t(-1)));
    return ids;
  }
  // Writes a report file (and its companion) into the Spotlight history.
  static void WriteReport(const QString& stamp, const QByteArray& report, const QByteArray& exchanges = "NEX") {
    const QString folder = App::Get().SLHistoryFolder() + "/";
    WriteFile(folder + stamp + ".aer", report);
    WriteFile(folder + stamp + ".exchg", exchanges);
  }
  // Reopens the history's first run through "View".
  static void ViewFirstRun(WindowSpotlight* scanner) {
    Select(scanner->lstHistory(), 0);
    ASSERT_TRUE(scanner->cmdView()->isEnabled());
    QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
  }
};

}  // namespace ScannerTest
