// The New Watchlist and Rename Watchlist prompts as the main window opens them: from the
// Data menu and from the securities list's context menu, on the fake data service.
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/delete_watchlist_item.h"
#include "app/main_menu_bar.h"
#include "main_window_fixture.h"
#include "support/fake_service.h"
#include "support/when_shown.h"
#include "windows/window_new_watchlist.h"
#include "windows/window_rename_watchlist.h"

using namespace Quorvant;
using TestSupport::MainWindowTest;
using TestSupport::WhenShown;

namespace {

// Opens the two name prompts through the main window, types and clicks in them, and checks what
// came of it in the watchlists folder, in memory, in the popup and menus, and in the requests the
// fake service recorded. What is to happen inside a prompt is handed to WhenShown first, and only
// then is the prompt opened. That action must close the prompt before the test can go on to its
// checks. Nearly every outcome is compared as file bytes or as whole lists, so a stray file, a
// reload or an extra request shows up.
QDir WatchlistDir() { return QDir(App::Get().WatchlistFolder()); }

// The marker keeps a file that cannot be opened apart from an empty one, which a plain empty
// result would not.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A new watchlist's file as the format gives it, built apart from the program's writer.
QByteArray NewWatchlistText(const QString& name) {
  // The keys are set in the order of the file, name, watchlistid, securities, because the texts
  // are compared byte by byte.
  Platform::Json object = Platform::Json::object();
  object["name"] = name.toStdString();
  object["watchlistid"] = 0;
  object["securities"] = Platform::Json::array();
  return QByteArray::fromStdString(object.dump());
}

// Takes in folders and hidden files too, so a leftover of any kind breaks the comparison. Sorted
// by name, so expected lists must be in that order.
QStringList Entries(const QDir& dir) {
  return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The texts of the submenu for deleting watchlists, which has to follow each creation and rename
// just as the popup does.
QStringList DeleteMenuItems() {
  QStringList items;
  for (QAction* a : DataDeleteWatchlist()->actions()) items << a->text();
  return items;
}

// What a user does in a prompt: replaces the field's text by typing, and clicks.
void Type(WatchlistNamePrompt* prompt, const QString& text) {
  QLineEdit* field = prompt->txtWatchlistName();
  field->setFocus();
  field->selectAll();
  // Typing an empty text sends no key, so the selection is deleted first; otherwise the old name
  // would still stand in the field in the blank-name test.
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}
void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// The main window with a fake service behind it. Both helpers take the action for the prompt and
// return after opening it, so a caller can check the results on the next line.
class PromptsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Lets requests without a token through, so the tests need no sign-in; the service keeps their
    // watchlists under the user "".
    service.SetRequireToken(false);
    Open();
    // Has to follow Open, as the window is used here. From now on requests go to the fake service.
    window->APISocket()->SetApiUrl(service.Url());
  }

  // Data > New Watchlist; act runs in the prompt, which it must close.
  void NewWatchlist(std::function<void(WindowNewWatchlist*)> act) {
    // Registered before the trigger: once the prompt is open, nothing after the trigger runs until
    // it is closed.
    WhenShown<WindowNewWatchlist>(std::move(act));
    MainMenuBar::Get()->Item("DataNewWatchlist")->trigger();
  }
  // Rename Watchlist for the watchlist on view, as the list's context menu runs it.
  void RenameOnView(std::function<void(WindowRenameWatchlist*)> act) {
    // As in NewWatchlist, the action must be waiting before the menu handler opens the prompt.
    WhenShown<WindowRenameWatchlist>(std::move(act));
    QMenu menu;
    window->lstSecurities_ConstructContextualMenu(window->lstSecurities(), &menu, 0, 0);
    QAction* item = nullptr;
    // Looked up by object name, which does not depend on the text shown in the menu.
    for (QAction* a : menu.actions())
      if (a->objectName() == "mnuRenameWatchlist") item = a;
    // Ends this helper, not the test, and act then does not run. Tests whose checks sit inside act
    // therefore set a flag in it.
    ASSERT_TRUE(item);
    window->lstSecurities_ContextualMenuAction(window->lstSecurities(), item);
  }
  // The first three rows are not the user's own watchlists, hence mid(3) in the tests.
  QStringList PopupRows() const {
    QStringList rows;
    for (int i = 0; i < window->comWatchlists()->count(); ++i) rows << window->comWatchlists()->itemText(i);
    return rows;
  }
  // The vectors hold shared pointers, which compare by address. Two equal results mean the same
  // objects in the same order, so no reload took place in between.
  static std::vector<WatchlistPtr> Loaded() { return App::Get().Watchlists(); }

  TestSupport::FakeService service;
};

}  // namespace

TEST_F(PromptsTest, CreatingTopTenTwiceWritesTwoFilesAndShowsBoth) {
  AddWatchlist("Existing", {{4, 0}});
  // On view: the first exchange.
  window->comWatchlists()->setCurrentIndex(1);
  // Kept to show that the list still has the same securities once the popup has been filled again.
  const std::vector<int64_t> exchange = ListedIds();
  NewWatchlist([](WindowNewWatchlist* prompt) {
    EXPECT_TRUE(prompt->txtWatchlistName()->text().isEmpty());
    Type(prompt, "Top 10");
    Click(prompt->cmdCreate());
  });
  // The stem is "top10", digits included, and the number 1 follows it: top101 is not number 101 of
  // "top".
  EXPECT_EQ(ReadAll(WatchlistDir().filePath("top101.wl")), R"({"name":"Top 10","watchlistid":0,"securities":[]})");
  // The popup follows the file names, and top101.wl sorts before w1.wl, the file of "Existing".
  EXPECT_EQ(PopupRows().mid(3), (QStringList{"Top 10", "Existing"})) << "the folder's order";
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 1) << "the row kept by position";
  EXPECT_EQ(ListedIds(), exchange) << "the list follows the popup's row";

  // With the new watchlist on view, the second one comes after it; the same row now
  // shows the first of the two.
  window->comWatchlists()->setCurrentIndex(3);
  NewWatchlist([](WindowNewWatchlist* prompt) {
    EXPECT_TRUE(prompt->txtWatchlistName()->text().isEmpty()) << "a fresh prompt after a close";
    Type(prompt, "Top 10");
    Click(prompt->cmdCreate());
  });
  EXPECT_EQ(ReadAll(WatchlistDir().filePath("top102.wl")), R"({"name":"Top 10","watchlistid":0,"securities":[]})");
  EXPECT_EQ(Entries(WatchlistDir()), (QStringList{"top101.wl", "top102.wl", "w1.wl"}));
  EXPECT_EQ(PopupRows().mid(3), (QStringList{"Top 10", "Top 10", "Existing"}));
  EXPECT_EQ(DeleteMenuItems(), (QStringList{"Top 10", "Top 10", "Existing"}));
  // Row 3 was the new watchlist and still is, since top102.wl sorts behind top101.wl and lands on
  // row 4.
  EXPECT_EQ(window->comWatchlists()->currentIndex(), 3);
  // Row 3 is an empty watchlist, so the list must have been cleared.
  EXPECT_TRUE(ListedIds().empty());
  // A request sent by mistake would arrive only when events run, so the test waits a little before
  // it looks for none.
  QTest::qWait(50);
  EXPECT_TRUE(service.Requests().empty()) << "the synchronisation creates it at its next listing";
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(PromptsTest, FileNamesComeFromTheNameAndStayInsideTheFolder) {
  // The stored name is the typed one without blanks at its ends; the file name comes from its
  // letters and digits. "  My (Tech) List.  " is stored as "My (Tech) List." and gives mytechlist,
  // cut to mytec. Slashes, dots and control characters stay in the stored name but not in the file
  // name, so "../../evil" ends as evil1.wl in the folder.
  const struct Case {
    const char* what;
    QString typed;
    QStringList before;  // files already in the folder
    QString name;        // stored
    QString file;        // written
  } cases[] = {
      {"trimmed, punctuation kept", "  My (Tech) List.  ", {}, "My (Tech) List.", "mytec1.wl"},
      {"five characters", "Tech Stocks", {}, "Tech Stocks", "techs1.wl"},
      {"shorter stem", "A:B", {}, "A:B", "ab1.wl"},
      {"no stem", "...", {}, "...", "1.wl"},
      {"lowest free number", "Tech", {"tech1.wl", "tech2.wl"}, "Tech", "tech3.wl"},
      {"freed number taken again", "Tech", {"tech2.wl"}, "Tech", "tech1.wl"},
      {"system files take no number", "Tech", {"tech1.swl"}, "Tech", "tech1.wl"},
      {"a slash", "a/b", {}, "a/b", "ab1.wl"},
      {"a backslash after dots", "..\\x", {}, "..\\x", "x1.wl"},
      {"climbing out", "../../evil", {}, "../../evil", "evil1.wl"},
      {"control characters", QStringLiteral("a\tb"), {}, QStringLiteral("a\tb"), "ab1.wl"},
  };
  const QDir product(App::Get().ProductFolder());
  // Taken before the first case and compared after each: a name that climbed out of the watchlists
  // folder would leave something here.
  const QStringList productBefore = Entries(product);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir folder = WatchlistDir();
    // Also clears what the case before wrote, or its files would take up numbers.
    for (const QString& name : Entries(folder)) folder.remove(name);
    for (const QString& name : c.before) {
      QFile f(folder.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(NewWatchlistText("Before"));
    }
    // The files were changed without the program, so it has to read the folder again before the
    // prompt is used.
    App::Get().LoadWatchlists();
    NewWatchlist([&](WindowNewWatchlist* prompt) {
      // Typed keys cannot carry every character; the field takes what a paste gives.
      prompt->txtWatchlistName()->setText(c.typed);
      Click(prompt->cmdCreate());
    });
    QStringList expected = c.before;
    expected << c.file;
    // Entries gives sorted names, while c.file was put at the end: with tech2.wl already there,
    // tech1.wl has to move to the front.
    expected.sort();
    EXPECT_EQ(Entries(folder), expected);
    EXPECT_EQ(ReadAll(folder.filePath(c.file)), NewWatchlistText(c.name));
    EXPECT_EQ(Entries(product), productBefore) << "nothing written beside the folder";
    EXPECT_NE(window->comWatchlists()->findText(c.name), -1);
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(PromptsTest, BlankNameIsRefusedAndChangesNothing) {
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}}, 15);
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  // The pointers and the file's bytes as they are before, for the comparison after each refused
  // name.
  const std::vector<WatchlistPtr> loaded = Loaded();
  const QByteArray file = ReadAll(mine->File);
  for (const char* kind : {"new", "rename"}) {
    // Nothing at all, and blanks that are gone after trimming; both must be refused.
    for (const char* typed : {"", "   "}) {
      SCOPED_TRACE(std::string(kind) + " '" + typed + "'");
      ui->messages.clear();
      // Set once the checks in act have passed. An assertion that fails inside the lambda only
      // leaves the lambda, so the flag tells the test that they were reached.
      bool checked = false;
      // Takes the common base class, so the same action fits the New Watchlist and the Rename
      // Watchlist prompt.
      auto act = [&](WatchlistNamePrompt* prompt) {
        Type(prompt, typed);
        Click(prompt->cmdCreate());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, "Please provide a valid name.");
        EXPECT_TRUE(ui->messages[0].title.isEmpty());
        EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::None);
        EXPECT_EQ(ui->messages[0].buttons, QStringList{"OK"});
        EXPECT_FALSE(prompt->IsClosed());
        EXPECT_TRUE(prompt->isVisible());
        EXPECT_EQ(prompt->txtWatchlistName()->text(), typed) << "the blanks stay";
        // The focus is back in the field, so the user can type on without a click.
        EXPECT_EQ(QApplication::focusWidget(), prompt->txtWatchlistName());
        checked = true;
        // A refused name leaves the prompt open, so the action has to close it itself.
        Click(prompt->cmdCancel());
      };
      if (QByteArray(kind) == "new") {
        NewWatchlist(act);
      } else {
        RenameOnView(act);
      }
      EXPECT_TRUE(checked);
      EXPECT_EQ(Entries(WatchlistDir()), QStringList{"w1.wl"});
      EXPECT_EQ(Loaded(), loaded) << "not reloaded";
      EXPECT_EQ(mine->Name, "Mine");
      EXPECT_EQ(ReadAll(mine->File), file);
    }
  }
  QTest::qWait(50);
  EXPECT_TRUE(service.Requests().empty());
}

TEST_F(PromptsTest, NewWatchlistThatCannotBeWrittenKeepsThePromptOpen) {
  AddWatchlist("Existing", {{4, 0}});
  const std::vector<WatchlistPtr> loaded = Loaded();
  const QStringList rows = PopupRows();
  // The watchlists folder becomes a plain file after the start.
  const QString folder = App::Get().WatchlistFolder();
  // Moved aside instead of deleted, so that the watchlists can be put back afterwards.
  const QString parked = folder + ".parked";
  ASSERT_TRUE(QDir().rename(folder, parked));
  // Puts the folder back when the test ends, also after a failed assertion. The plain file has to
  // go first, since a rename does not replace what is in its way.
  struct Restore {
    QString folder, parked;
    ~Restore() {
      QFile::remove(folder);
      QDir().rename(parked, folder);
    }
  } restore{folder, parked};
  {
    // An empty file under the folder's name makes a write to any path below it fail. The block
    // closes it before the prompt is used.
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  bool checked = false;
  NewWatchlist([&](WindowNewWatchlist* prompt) {
    Type(prompt, "Top 10");
    Click(prompt->cmdCreate());
    ASSERT_EQ(ui->messages.size(), 1u) << "the failure is shown";
    // The message names the file that could not be written: stem top10, number 1.
    EXPECT_TRUE(ui->messages[0].text.contains("top101.wl")) << ui->messages[0].text.toStdString();
    EXPECT_FALSE(prompt->IsClosed());
    // The typed name stays, so the user can try again without typing it anew.
    EXPECT_EQ(prompt->txtWatchlistName()->text(), "Top 10");
    EXPECT_EQ(Loaded(), loaded) << "not reloaded";
    EXPECT_EQ(PopupRows(), rows);
    checked = true;
    Click(prompt->cmdCancel());
  });
  EXPECT_TRUE(checked);
  // An empty result, not the marker of ReadAll, so it is still a readable file without content.
  EXPECT_EQ(ReadAll(folder), QByteArray()) << "the plain file is left as it was";
  EXPECT_EQ(Loaded(), loaded);
}

TEST_F(PromptsTest, RenameThatCannotBeWrittenKeepsTheOldNameAndSendsNothing) {
  const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}}, 15);
  window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
  const int row = window->comWatchlists()->currentIndex();
  const std::vector<WatchlistPtr> loaded = Loaded();
  // Its own file becomes a folder.
  const QString file = mine->File;
  // Must go before mkdir, which fails where something of that name exists.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkdir(file));
  // Removes the folder when the test ends. rmdir takes away only an empty one.
  struct Restore {
    QString file;
    ~Restore() { QDir().rmdir(file); }
  } restore{file};
  bool checked = false;
  RenameOnView([&](WindowRenameWatchlist* prompt) {
    Type(prompt, "Top Ten");
    Click(prompt->cmdCreate());
    ASSERT_EQ(ui->messages.size(), 1u) << "the failure is shown";
    EXPECT_FALSE(prompt->IsClosed());
    EXPECT_EQ(prompt->txtWatchlistName()->text(), "Top Ten");
    // The new name must not outlive the failed write, or memory and the popup would differ from
    // what was saved.
    EXPECT_EQ(mine->Name, "Mine") << "the old name is back in memory";
    EXPECT_EQ(mine->File, file);
    EXPECT_EQ(Loaded(), loaded) << "not reloaded";
    checked = true;
    Click(prompt->cmdCancel());
  });
  EXPECT_TRUE(checked);
  EXPECT_EQ(mine->Name, "Mine");
  // The popup still stands on the same row with the old name, as if the prompt had been cancelled.
  EXPECT_EQ(window->comWatchlists()->currentIndex(), row);
  EXPECT_EQ(window->comWatchlists()->currentText(), "Mine");
  EXPECT_EQ(DeleteMenuItems(), QStringList{"Mine"});
  EXPECT_TRUE(QFileInfo(file).isDir()) << "nothing written in its place";
  // Gives a wrongly sent rename time to arrive before the requests are counted.
  QTest::qWait(100);
  EXPECT_EQ(service.Count("watchlists/rename"), 0);
}

TEST_F(PromptsTest, RenameRewritesItsOwnFileAndAsksTheServiceOnce) {
  // The inner blanks of "Top  Ten" stay, as only the ends are trimmed. An unchanged name and one
  // that another watchlist has are accepted and sent like any other. With id 0 the service does
  // not know the watchlist, so the rename stays local.
  const struct Case {
    const char* what;
    int64_t id;
    QString typed;
    QString stored;
    bool sent;
  } cases[] = {
      {"trimmed", 15, "  Top  Ten ", "Top  Ten", true},
      {"the same name", 16, "Mine", "Mine", true},
      {"another watchlist's name", 17, "Other", "Other", true},
      {"not known to the service", 0, "Fresh", "Fresh", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir folder = WatchlistDir();
    for (const QString& name : Entries(folder)) folder.remove(name);
    // The requests of the case before would otherwise count towards the single one expected here.
    service.ClearRequests();
    // The service's copies, of the user a request without a token stands for.
    service.Watchlists("") = {{30, "Other", {{7, 0}}}, {c.id, "Mine", {{4, 0}, {5, 2}}}};
    AddWatchlist("Other", {{7, 0}}, 30);
    const WatchlistPtr mine = AddWatchlist("Mine", {{4, 0}, {5, 2}}, c.id);
    window->comWatchlists()->setCurrentIndex(PopupRow("Mine"));
    const int row = window->comWatchlists()->currentIndex();
    // The file list before the rename; a new name must not bring a new file name.
    const QStringList files = Entries(folder);
    RenameOnView([&](WindowRenameWatchlist* prompt) {
      // The old name is selected on opening, so typing replaces it.
      EXPECT_EQ(prompt->txtWatchlistName()->selectedText(), "Mine");
      Type(prompt, c.typed);
      Click(prompt->cmdCreate());
    });
    EXPECT_EQ(Entries(folder), files) << "the file keeps its name";
    // The id and both entries are written back unchanged, with just the name replaced.
    EXPECT_EQ(ReadAll(mine->File), QStringLiteral(R"({"name":"%1","watchlistid":%2,"securities":)"
                                                  R"([{"securityid":4,"shares":0},{"securityid":5,"shares":2}]})")
                                       .arg(c.stored)
                                       .arg(c.id)
                                       .toUtf8());
    if (c.sent) {
      ASSERT_TRUE(service.WaitForRequests(1));
      // Waiting for one request does not rule out a second, so the exact number is tested as well.
      ASSERT_EQ(service.Requests().size(), 1u);
      const TestSupport::RecordedRequest& request = service.Last();
      EXPECT_EQ(request.endpoint, "watchlists/rename");
      // Two fields and no more, in this order.
      ASSERT_EQ(request.form.size(), 2);
      EXPECT_EQ(request.form[0], (QPair<QString, QString>("watchlistid", QString::number(c.id))));
      EXPECT_EQ(request.form[1], (QPair<QString, QString>("watchlistname", c.stored)));
      // The reply has to be worked off before the service's copy is read, and before the next case
      // clears files and requests.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SyncBusy(); }, 10000));
      // Index 1 is "Mine" in the service's list set up above; "Other" is at 0.
      EXPECT_EQ(service.Watchlists("")[1].name, c.stored);
    } else {
      QTest::qWait(100);
      EXPECT_TRUE(service.Requests().empty());
    }
    EXPECT_EQ(window->comWatchlists()->currentIndex(), row);
    EXPECT_EQ(window->comWatchlists()->currentText(), c.stored);
    EXPECT_EQ(ListedIds(), (std::vector<int64_t>{4, 5}));
    EXPECT_TRUE(DeleteMenuItems().contains(c.stored));
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(PromptsTest, EachRenameOpeningOffersItsWatchlistsCurrentName) {
  const WatchlistPtr alpha = AddWatchlist("Alpha", {{4, 0}}, 21);
  AddWatchlist("Bravo", {{5, 0}}, 22);
  const QByteArray before = ReadAll(alpha->File);
  // Alpha comes again after Bravo and after two cancelled edits: neither Bravo's name nor "Edited"
  // may be left in the field.
  for (const char* name : {"Alpha", "Bravo", "Alpha"}) {
    SCOPED_TRACE(name);
    window->comWatchlists()->setCurrentIndex(PopupRow(name));
    RenameOnView([&](WindowRenameWatchlist* prompt) {
      EXPECT_EQ(prompt->txtWatchlistName()->text(), name);
      EXPECT_EQ(prompt->txtWatchlistName()->selectedText(), name);
      Type(prompt, "Edited");
      Click(prompt->cmdCancel());
    });
  }
  EXPECT_EQ(alpha->Name, "Alpha");
  // Cancel leaves the file as it was, although "Edited" had been typed for it.
  EXPECT_EQ(ReadAll(alpha->File), before);
  EXPECT_EQ(PopupRows().mid(3), (QStringList{"Alpha", "Bravo"}));
  QTest::qWait(50);
  EXPECT_TRUE(service.Requests().empty());
}

TEST_F(PromptsTest, DrivenFromTheMenuBarAndTheListsContextMenu) {
  window->show();
  window->activateWindow();
  // Key presses and focus need an active window, so the test stops here if it does not become one.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QMenuBar* bar = window->menuBar();
  QAction* dataMenu = nullptr;
  // The bar's actions are searched by the object name of their menus; an action without a menu is
  // passed over.
  for (QAction* a : bar->actions())
    if (a->menu() && a->menu()->objectName() == "DataMenu") dataMenu = a;
  ASSERT_TRUE(dataMenu);
  QAction* newItem = MainMenuBar::Get()->Item("DataNewWatchlist");
  ASSERT_TRUE(newItem->isEnabled());

  // Data > New Watchlist, clicked; Return and Escape in the prompt press nothing.
  bool created = false;
  // The steps are nested in the order they happen: the click on the bar shows the menu, whose
  // action first registers the one for the prompt and then clicks the item that opens it.
  WhenShown<QMenu>(
      [&](QMenu* menu) {
        WhenShown<WindowNewWatchlist>([&](WindowNewWatchlist* prompt) {
          EXPECT_EQ(WindowNewWatchlist::Get(), prompt);
          Type(prompt, "Top 10");
          QTest::keyClick(prompt->txtWatchlistName(), Qt::Key_Return);
          QTest::keyClick(prompt->txtWatchlistName(), Qt::Key_Escape);
          EXPECT_FALSE(prompt->IsClosed());
          // The prompt is still open and no file exists, so neither key pressed Create or Cancel.
          EXPECT_FALSE(QFileInfo::exists(WatchlistDir().filePath("top101.wl")));
          Click(prompt->cmdCreate());
          // True only if Create has closed the prompt; the test waits for this flag below.
          created = prompt->IsClosed();
        });
        // A click on the place where the item is drawn, so the menu itself picks the action,
        // unlike trigger() in NewWatchlist.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(newItem).center());
      },
      true);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(dataMenu).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return created; }, 5000));
  // The new watchlist must have a row before it can be put on view.
  ASSERT_NE(PopupRow("Top 10"), -1);

  // The list's context menu on the new watchlist: Rename Watchlist, clicked.
  window->comWatchlists()->setCurrentIndex(PopupRow("Top 10"));
  const int row = window->comWatchlists()->currentIndex();
  bool renamed = false;
  // Registered before the context menu event is sent. The rename item exists only once the menu
  // has been built, so it is looked up inside.
  WhenShown<QMenu>(
      [&](QMenu* menu) {
        QAction* rename = nullptr;
        for (QAction* a : menu->actions())
          if (a->objectName() == "mnuRenameWatchlist") rename = a;
        ASSERT_TRUE(rename);
        WhenShown<WindowRenameWatchlist>([&](WindowRenameWatchlist* prompt) {
          EXPECT_EQ(WindowRenameWatchlist::Get(), prompt);
          // Typed straight into the field instead of through Type, which would select the text
          // itself and hide a missing selection.
          QTest::keyClicks(prompt->txtWatchlistName(), "Top Ten");  // replaces the selection
          QTest::keyClick(prompt->txtWatchlistName(), Qt::Key_Return);
          QTest::keyClick(prompt->txtWatchlistName(), Qt::Key_Escape);
          EXPECT_FALSE(prompt->IsClosed());
          Click(prompt->cmdCreate());
          renamed = prompt->IsClosed();
        });
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
      },
      true);
  // In a Qt scroll area the viewport receives the mouse and context menu events, so the event goes
  // there and its position is measured there.
  QWidget* viewport = window->lstSecurities()->viewport();
  const QPoint at(10, 10);
  // The event carries the point twice, in the viewport and on the screen.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
  QApplication::sendEvent(viewport, &event);
  ASSERT_TRUE(QTest::qWaitFor([&] { return renamed; }, 5000));
  // The file is still called top101.wl although the name is now "Top Ten": a rename rewrites the
  // file without moving it.
  EXPECT_EQ(ReadAll(WatchlistDir().filePath("top101.wl")), R"({"name":"Top Ten","watchlistid":0,"securities":[]})");
  EXPECT_EQ(window->comWatchlists()->currentIndex(), row);
  EXPECT_EQ(window->comWatchlists()->currentText(), "Top Ten");
  EXPECT_EQ(DeleteMenuItems(), QStringList{"Top Ten"});
  EXPECT_TRUE(ui->messages.empty());
}
