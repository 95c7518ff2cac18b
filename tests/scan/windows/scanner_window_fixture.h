#pragma once
// The scanner windows on the main window's small market (two exchanges of twenty
// securities, NEX and HBX) and two more exchanges of three fresh securities each, EXA and
// ABC. Each test starts with an empty history, no watchlists, empty settings, the clock
// at 2024-03-05 09:07:02 and the locale pinned to English (United Kingdom); the scanner
// windows it opened are gone after it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

#include "main/main_window_fixture.h"
#include "platform/clock.h"
#include "scan/windows/scan_result_model.h"
#include "scan/windows/scanner_frame.h"
#include "scan/windows/scanner_lists.h"
#include "scan/windows/window_trend_triggers.h"
#include "scan/windows/window_voderov_izavar.h"
#include "store/market_generator.h"
#include "store/price_file.h"
#include "store/whole_file.h"

namespace ScannerTest {

using Platform::Json;
using Quorvant::App;
using Quorvant::ScannerFrame;
using Quorvant::WindowTrendTriggers;
using Quorvant::WindowVoderovIzavar;

inline const QDateTime kRunTime(QDate(2024, 3, 5), QTime(9, 7, 2));

class ScannerWindowTest : public TestSupport::MainWindowTest {
 public:
  static void SetUpTestSuite() {
    TestSupport::MainWindowTest::SetUpTestSuite();
    static bool added = false;
    if (added) return;
    added = true;
    auto& driver = *App::Get().DataDriver();
    struct Extra {
      int64_t exchange;
      const char* name;
      const char* symbol;
      int64_t firstId;
    };
    for (const Extra& e : {Extra{10, "Example Exchange", "EXA", 1001}, Extra{11, "Alpha Board", "ABC", 1101}}) {
      ASSERT_TRUE(driver.AddExchange(e.exchange, e.name, e.symbol));
      for (int64_t i = 0; i < 3; ++i) {
        const int64_t id = e.firstId + i;
        const QString symbol = QStringLiteral("%1%2").arg(QString::fromLatin1(e.symbol).left(1)).arg(i);
        ASSERT_TRUE(driver.AddSecurity(id, e.exchange, symbol + " Works", symbol,
                                       QString::fromLatin1(e.symbol) + ":" + symbol));
        ASSERT_TRUE(Quorvant::WritePriceFile(driver.PriceFilePath(id),
                                             Quorvant::GeneratePriceHistory(uint64_t(id), 300, 20240305)));
      }
    }
  }

  void SetUp() override {
    MainWindowTest::SetUp();
    Platform::Clock::SetFixed(kRunTime);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (const QString& folder :
         {App::Get().AEHistoryFolder(), App::Get().SLHistoryFolder(), App::Get().SMHistoryFolder(),
          App::Get().TTHistoryFolder()}) {
      QDir(folder).removeRecursively();
      QDir().mkpath(folder);
    }
    App::Get().Analyzing() = false;
  }

  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* scanner = qobject_cast<ScannerFrame*>(widget)) delete scanner;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App::Get().Analyzing() = false;
    Platform::Clock::SetFixed(std::nullopt);
    QLocale::setDefault(QLocale::c());
    MainWindowTest::TearDown();
  }

  // The Voderov Izavar window as the main window's command opens it.
  WindowVoderovIzavar* OpenScanner() {
    if (!window) Open();
    window->actionVoderovIzavar();
    auto* scanner = WindowVoderovIzavar::Get(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(scanner));
    return scanner;
  }

  // The Trend Triggers window as the main window's command opens it.
  WindowTrendTriggers* OpenTrendTriggers() {
    if (!window) Open();
    window->actionTrendTriggers();
    auto* scanner = WindowTrendTriggers::Get(window);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(scanner));
    return scanner;
  }

  // A control of a scanner's form, where it stands at the opening and the smallest size.
  struct Placed {
    const char* name;
    const char* kind;
    int page;        // -1: on the window
    QRect opening;   // at the opening size
    QRect smallest;  // at the smallest size
  };
  // The window as it opens (its title and size, a floating window in front of the main
  // window with a close button only, the set-up page shown), then each control of the
  // form at that size and at the smallest size, on its page.
  void ExpectForm(ScannerFrame* scanner, const QString& title, const std::vector<Placed>& form) {
    const QSize opening = scanner->Kind().size;
    const QSize smallestSize = scanner->Kind().minimumSize;
    EXPECT_EQ(scanner->size(), opening);
    EXPECT_EQ(scanner->windowTitle(), title);
    EXPECT_EQ(scanner->Pages()->currentIndex(), 0);
    EXPECT_EQ(scanner->parentWidget(), window);
    EXPECT_TRUE(scanner->isWindow());
    EXPECT_FALSE(scanner->isModal());
    const Qt::WindowFlags flags = scanner->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    for (bool smallest : {false, true}) {
      const QSize size = smallest ? smallestSize : opening;
      SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
      if (smallest) {
        scanner->resize(smallestSize - QSize(240, 150));  // no smaller than the smallest size
        QCoreApplication::processEvents();
        EXPECT_EQ(scanner->size(), smallestSize);
      }
      for (const Placed& p : form) {
        SCOPED_TRACE(p.name);
        auto* control = scanner->findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->inherits(p.kind)) << control->metaObject()->className();
        // A page is laid out for the window's size when it is shown.
        if (p.page >= 0) scanner->Pages()->setCurrentIndex(p.page);
        const QWidget* parent = p.page < 0 ? scanner : scanner->Pages()->widget(p.page);
        EXPECT_EQ(control->parentWidget(), parent);
        const QRect expected = smallest ? p.smallest : p.opening;
        auto* label = qobject_cast<QLabel*>(control);
        if (label && label->pixmap().isNull()) {
          // A caption wider than its box widens it away from the side it is aligned to.
          const QRect at = control->geometry();
          EXPECT_EQ(at.top(), expected.top());
          EXPECT_EQ(at.height(), expected.height());
          EXPECT_GE(at.width(), expected.width());
          if (label->alignment() & Qt::AlignRight) {
            EXPECT_EQ(at.right(), expected.right());
          } else {
            EXPECT_EQ(at.left(), expected.left());
          }
        } else {
          EXPECT_EQ(control->geometry(), expected);
        }
      }
    }
    scanner->Pages()->setCurrentIndex(0);
  }
  // A list's header texts, left to right.
  static QStringList Headers(const QTreeView* list) {
    QStringList texts;
    for (int c = 0; c < list->model()->columnCount(); ++c)
      texts << list->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return texts;
  }
  // The frame's own controls as the window opens: their captions, no button pressed by
  // Return, the progress bar hidden at 0 of 100, "View" disabled, the set-up lists' headers.
  static void ExpectFrameAsOpened(ScannerFrame* scanner) {
    EXPECT_EQ(scanner->cmdAnalyse()->text(), "Analyse");
    EXPECT_EQ(scanner->cmdView()->text(), "View");
    EXPECT_EQ(scanner->cmdBack()->text(), "<< Back");
    EXPECT_EQ(scanner->lblHistory()->text(), "Analysis History");
    for (QPushButton* button : scanner->findChildren<QPushButton*>()) {
      EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
      EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
    EXPECT_FALSE(scanner->progAnalysis()->isVisible());
    EXPECT_EQ(scanner->progAnalysis()->value(), 0);
    EXPECT_EQ(scanner->progAnalysis()->maximum(), 100);
    EXPECT_FALSE(scanner->cmdView()->isEnabled());
    EXPECT_EQ(Headers(scanner->lstDataGroups()), (QStringList{"Analyze", "Data Group"}));
    EXPECT_EQ(Headers(scanner->lstHistory()), (QStringList{"Date", "Time", "Exchanges"}));
  }
  // The names of the controls that take the focus from first on, one Tab key at a time.
  static QStringList TabVisits(QWidget* first, int steps) {
    first->setFocus(Qt::TabFocusReason);
    QStringList names{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < steps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      names << QApplication::focusWidget()->objectName();
    }
    return names;
  }

  // The newest run of the history reopened by "View" and by a double-click: each time the
  // window titled after the run on its results page with the rows shown (their ids), the
  // history locked, and "<< Back" giving back the window's own title; no history file and
  // no setting written.
  template <class Scanner>
  void ExpectReopenedBothWays(Scanner* scanner, const QString& title, const std::vector<int64_t>& shown) {
    const QString folder = (App::Get().*(scanner->Kind().historyFolder))();
    const QStringList files = HistoryFiles(folder);
    const QByteArray settings = FileBytes(App::Get().SettingsFile());
    for (const char* how : {"view", "double-click"}) {
      SCOPED_TRACE(how);
      EXPECT_FALSE(scanner->cmdView()->isEnabled());
      Select(scanner->lstHistory(), 0);
      EXPECT_TRUE(scanner->cmdView()->isEnabled());
      if (QByteArray(how) == "view") {
        QTest::mouseClick(scanner->cmdView(), Qt::LeftButton);
      } else {
        DoubleClick(scanner->lstHistory(), 0);
      }
      EXPECT_EQ(scanner->windowTitle(), title);
      EXPECT_EQ(scanner->Pages()->currentIndex(), 1);
      EXPECT_EQ(ResultIds(scanner), shown);
      EXPECT_FALSE(App::Get().Analyzing());
      EXPECT_FALSE(scanner->lstHistory()->isEnabled());
      QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
      EXPECT_EQ(scanner->windowTitle(), scanner->Kind().title);
    }
    EXPECT_EQ(HistoryFiles(folder), files);
    EXPECT_EQ(FileBytes(App::Get().SettingsFile()), settings);
  }

  // The row of a data group by its shown name, -1 when none.
  static int GroupRow(ScannerFrame* scanner, const QString& name) {
    const auto& groups = scanner->DataGroups()->Groups();
    for (size_t i = 0; i < groups.size(); ++i) {
      if (groups[i].Name() == name) return static_cast<int>(i);
    }
    return -1;
  }
  static void Tick(ScannerFrame* scanner, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const int row = GroupRow(scanner, QString::fromLatin1(name));
      ASSERT_GE(row, 0) << name;
      auto* model = scanner->DataGroups();
      ASSERT_TRUE(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    }
  }
  // Lets every security through the filters.
  static void OpenFilters(WindowVoderovIzavar* scanner) {
    scanner->txtCloseMin()->setText("0");
    scanner->txtVCMin()->setText("0");
  }
  static void Select(QTreeView* list, int row) {
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static void DoubleClick(QTreeView* list, int row) {
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
  // Runs handler whenever the window's progress bar takes a new value during a run.
  static void OnProgress(ScannerFrame* scanner, std::function<void(int value)> handler) {
    QObject::connect(scanner->progAnalysis(), &QProgressBar::valueChanged, scanner->progAnalysis(),
                     std::move(handler));
  }
  // Closes the window, once, in the event pass after its progress bar reaches value.
  static void CloseAtProgress(ScannerFrame* scanner, int value) {
    auto sent = std::make_shared<bool>(false);
    OnProgress(scanner, [scanner, value, sent](int reached) {
      if (reached == value && !*sent) {
        *sent = true;
        QTimer::singleShot(0, scanner, [scanner] { scanner->close(); });
      }
    });
  }

  // The names of the history folder's files, in name order.
  static QStringList HistoryFiles(const QString& folder = App::Get().AEHistoryFolder()) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
  static QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  static void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The "securityid" of a scanner's result rows, top to bottom.
  template <class Scanner>
  static std::vector<int64_t> ResultIds(Scanner* scanner) {
    std::vector<int64_t> ids;
    for (int row = 0; row < scanner->Results()->Count(); ++row)
      ids.push_back(scanner->Results()->RowTag(row).value("securityid", int64_t(-1)));
    return ids;
  }
  static std::vector<int64_t> ReportIds(const Json& report) {
    std::vector<int64_t> ids;
    for (const Json& item : report) ids.push_back(item.value("securityid", int64_t(-1)));
    return ids;
  }
  // The set-up page's state as a run leaves it and "<< Back" restores it.
  static bool SetUpEnabled(WindowVoderovIzavar* s) {
    return s->lblCloseMin()->isEnabled() && s->txtCloseMin()->isEnabled() && s->lblVCMin()->isEnabled() &&
           s->txtVCMin()->isEnabled() && s->lblHighLowPeriod()->isEnabled() && s->txtHighLowPeriod()->isEnabled() &&
           s->cmdAnalyse()->isEnabled() && s->lstDataGroups()->isEnabled() && s->lblHistory()->isEnabled() &&
           s->lstHistory()->isEnabled();
  }
  static bool SetUpEnabled(ScannerFrame* s) {
    return s->cmdAnalyse()->isEnabled() && s->lstDataGroups()->isEnabled() && s->lblHistory()->isEnabled() &&
           s->lstHistory()->isEnabled();
  }

  // A fresh run that fails, where the history folder is a file (at the report's save) and
  // where settings.dat cannot be written (before the engine runs): one Stop box says why
  // and the flag is cleared. A failed save leaves the results page with the run's rows (as
  // many as the next run shows) until "<< Back"; a run that failed before brings the set-up
  // page back with its controls. Each time the next press runs. open gives the window of
  // each case, its data groups ticked.
  template <class Scanner>
  void ExpectFailedRunsToldOnce(const std::function<Scanner*()>& open) {
    struct Case {
      const char* name;
      std::function<void()> spoil;
      std::function<void()> mend;
      const char* said;
      bool rowsStay;
    };
    const QString settings = App::Get().SettingsFile();
    QString history;
    const std::vector<Case> cases = {
        {"the history folder is a file",
         [&] {
           QDir(history).removeRecursively();
           WriteFile(history, "in the way");
         },
         [&] {
           QFile::remove(history);
           QDir().mkpath(history);
         },
         "could not be written", true},
        {"the settings cannot be written",
         [&] {
           QFile::remove(settings);
           QDir().mkpath(settings);
         },
         [&] { QDir(settings).removeRecursively(); },
         "", false},
        // The save runs on a thread while the securities are collected; its refusal is
        // told by the run, once.
        {"the settings would be too large to read back",
         [&] {
           App::Get().Settings().Set("filler",
                                     std::string(static_cast<size_t>(Quorvant::WholeFile::kOwnFileBound), 'f'));
         },
         [&] { App::Get().Settings().Remove("filler"); },
         "It would be too large to read back", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      (*ui).messages.clear();
      Scanner* scanner = open();
      history = (App::Get().*(scanner->Kind().historyFolder))();
      c.spoil();
      QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
      c.mend();
      const int rowsShown = scanner->Results()->Count();
      EXPECT_EQ(scanner->Pages()->currentIndex(), c.rowsStay ? 1 : 0);
      EXPECT_EQ(SetUpEnabled(scanner), !c.rowsStay);
      EXPECT_FALSE(scanner->progAnalysis()->isVisible());
      EXPECT_FALSE(App::Get().Analyzing());
      EXPECT_EQ(ScannerFrame::RunningWindow(), nullptr);
      EXPECT_EQ(scanner->windowTitle(), scanner->Kind().title);
      ASSERT_EQ((*ui).messages.size(), 1u);
      EXPECT_EQ((*ui).messages[0].icon, Platform::MessageIcon::Stop);
      EXPECT_TRUE((*ui).messages[0].text.startsWith("The analysis could not be completed."));
      EXPECT_TRUE((*ui).messages[0].text.contains(c.said)) << (*ui).messages[0].text.toStdString();
      if (c.rowsStay) {
        QTest::mouseClick(scanner->cmdBack(), Qt::LeftButton);
        EXPECT_TRUE(SetUpEnabled(scanner));
      } else {
        EXPECT_EQ(rowsShown, 0);
      }
      // The window works on: a second press runs.
      (*ui).messages.clear();
      QTest::mouseClick(scanner->cmdAnalyse(), Qt::LeftButton);
      EXPECT_EQ(scanner->Pages()->currentIndex(), 1);
      EXPECT_TRUE((*ui).messages.empty());
      if (c.rowsStay) {
        EXPECT_EQ(rowsShown, scanner->Results()->Count());
      }
      scanner->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
};

}  // namespace ScannerTest
