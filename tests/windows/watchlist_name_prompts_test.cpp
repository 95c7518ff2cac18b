// The two watchlist-name prompts on their own: the form, the keys, the single instance
// and the name that the Rename prompt offers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "store/watchlist.h"
#include "support/base/scripted_ui.h"
#include "windows/window_new_watchlist.h"
#include "windows/window_rename_watchlist.h"

using namespace Quorvant;

namespace {

// Both windows are handled through their common base, so one loop body checks the two of them. The
// accessor is kept as a function and not as a pointer, because every case closes its prompt and
// has to ask for another.
struct Prompt {
  const char* title;
  const char* confirm;
  std::function<WatchlistNamePrompt*()> get;
};

const Prompt kPrompts[] = {
    {"New Watchlist", "Create", [] { return WindowNewWatchlist::Get(); }},
    {"Rename Watchlist", "Rename", [] { return WindowRenameWatchlist::Get(); }},
};

// Ends the open prompt, so that the next case builds its own.
void Discard(WatchlistNamePrompt* prompt) {
  // Closing leaves the object alive until its deferred deletion is delivered, and no event loop
  // runs here to do that. The null receiver delivers it for all objects. After this call the
  // pointer must not be used again.
  prompt->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(WatchlistNamePrompts, FormAsDesigned) {
  for (const Prompt& p : kPrompts) {
    SCOPED_TRACE(p.title);
    WatchlistNamePrompt* prompt = p.get();
    EXPECT_EQ(prompt->windowTitle(), p.title);
    EXPECT_EQ(prompt->size(), QSize(366, 145));
    // Equal minimum and maximum sizes leave the user no room to resize.
    EXPECT_EQ(prompt->minimumSize(), prompt->maximumSize()) << "not resizable";
    // The mask covers both buttons, so either flag alone makes this fail.
    EXPECT_FALSE(prompt->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(prompt->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(prompt->isModal());
    EXPECT_EQ(prompt->lblName()->geometry(), QRect(20, 20, 171, 20));
    EXPECT_EQ(prompt->lblName()->text(), "Name");
    EXPECT_EQ(prompt->txtWatchlistName()->geometry(), QRect(20, 39, 326, 22));
    EXPECT_TRUE(prompt->txtWatchlistName()->text().isEmpty());
    EXPECT_FALSE(prompt->txtWatchlistName()->isReadOnly());
    EXPECT_EQ(prompt->txtWatchlistName()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(prompt->txtWatchlistName()->maxLength(), 32767) << "Qt's own ceiling, no limit of ours";
    EXPECT_EQ(prompt->cmdCancel()->geometry(), QRect(134, 98, 100, 27));
    EXPECT_EQ(prompt->cmdCancel()->text(), "Cancel");
    EXPECT_EQ(prompt->cmdCreate()->geometry(), QRect(246, 98, 100, 27));
    EXPECT_EQ(prompt->cmdCreate()->text(), p.confirm);
    for (QPushButton* button : {prompt->cmdCancel(), prompt->cmdCreate()}) {
      // A push button in a QDialog is auto-default unless that is switched off, and Return would
      // then press it. The key test below depends on both settings.
      EXPECT_FALSE(button->autoDefault());
      EXPECT_FALSE(button->isDefault());
    }
    // Tab order: the field, Cancel, then the confirming button.
    EXPECT_EQ(prompt->txtWatchlistName()->nextInFocusChain(), prompt->cmdCancel());
    // With the check before it this fixes the order of all three controls; a control slipped in
    // between two of them would break one of the checks.
    EXPECT_EQ(prompt->cmdCancel()->nextInFocusChain(), prompt->cmdCreate());
    Discard(prompt);
  }
}

TEST(WatchlistNamePrompts, ReturnAndEscapePressNothing) {
  TestSupport::ScopedScriptedUi ui;
  for (const Prompt& p : kPrompts) {
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(p.title) + " key " + std::to_string(key));
      WatchlistNamePrompt* prompt = p.get();
      prompt->show();
      prompt->activateWindow();
      prompt->txtWatchlistName()->setFocus();
      // The text is typed first so that the check at the end can tell whether a key cleared or
      // changed it.
      QTest::keyClicks(prompt->txtWatchlistName(), "Top 10");
      QSignalSpy cancel(prompt->cmdCancel(), &QPushButton::clicked);
      QSignalSpy create(prompt->cmdCreate(), &QPushButton::clicked);
      // The effect of a key depends on which control has the focus, so each key goes to the field
      // and to both buttons. The casts give the list a single element type, without which it could
      // not be deduced.
      for (QWidget* target : {static_cast<QWidget*>(prompt->txtWatchlistName()), static_cast<QWidget*>(prompt->cmdCancel()),
                              static_cast<QWidget*>(prompt->cmdCreate())}) {
        target->setFocus();
        QTest::keyClick(target, key);
      }
      // The spies have counted over all three targets, so a single press from any of them shows
      // here.
      EXPECT_EQ(cancel.count(), 0);
      EXPECT_EQ(create.count(), 0);
      // Escape rejects and hides a plain QDialog, so the prompt has to be seen to stay open.
      EXPECT_TRUE(prompt->isVisible());
      EXPECT_FALSE(prompt->IsClosed());
      EXPECT_EQ(prompt->txtWatchlistName()->text(), "Top 10");
      EXPECT_TRUE(ui->messages.empty());
      Discard(prompt);
    }
  }
}

TEST(WatchlistNamePrompts, OneInstanceWhileOpenAndAFreshOneAfterEveryClose) {
  TestSupport::ScopedScriptedUi ui;
  const std::pair<const char*, std::function<void(WatchlistNamePrompt*)>> closes[] = {
      {"Cancel", [](WatchlistNamePrompt* p) { p->cmdCancel()->click(); }},
      {"close box", [](WatchlistNamePrompt* p) { p->close(); }},
  };
  for (const Prompt& p : kPrompts) {
    for (const auto& [how, close] : closes) {
      SCOPED_TRACE(std::string(p.title) + ", " + how);
      WatchlistNamePrompt* first = p.get();
      first->show();
      // Asked twice, so that a repeated call is also shown to leave the open prompt in place.
      EXPECT_EQ(p.get(), first);
      EXPECT_EQ(p.get(), first);
      // The blanks serve two checks: a name test run on closing would have something to object to,
      // and the next prompt would show them if it took over the old text.
      first->txtWatchlistName()->setText("   ");
      close(first);
      // This has to come before the deferred deletions are delivered, as the object is gone
      // afterwards.
      EXPECT_TRUE(first->IsClosed());
      EXPECT_TRUE(ui->messages.empty()) << "closing tests no name";
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      // The new pointer is not compared with the old one, because the allocator may give the freed
      // address out again. The new prompt is judged by its state instead.
      WatchlistNamePrompt* next = p.get();
      EXPECT_FALSE(next->IsClosed());
      EXPECT_TRUE(next->txtWatchlistName()->text().isEmpty()) << "nothing typed before carries over";
      Discard(next);
    }
  }
}

TEST(WatchlistNamePrompts, RenameOffersTheStoredNameWhollySelected) {
  const struct Case {
    const char* what;
    QString name;
  } cases[] = {
      {"plain", "Mine"},
      {"blanks at both ends kept", "  Mine  "},
      {"letters outside ASCII and outside the BMP", QString::fromUtf8("Ærø Ψ \xF0\x9F\x93\x88 Liste")},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = std::make_shared<Watchlist>();
    list->Name = c.name;
    WindowRenameWatchlist* prompt = WindowRenameWatchlist::Get();
    // This holds for each case only because the one before it discarded its prompt; a prompt left
    // open would be handed out again with its watchlist.
    EXPECT_EQ(prompt->Watchlist(), nullptr) << "nothing before the first setting";
    prompt->SetWatchlist(list);
    // Shared pointers compare by address, so an equal copy of the watchlist would not pass.
    EXPECT_EQ(prompt->Watchlist(), list) << "the caller's own object";
    QLineEdit* field = prompt->txtWatchlistName();
    EXPECT_EQ(field->text(), c.name);
    EXPECT_EQ(field->selectedText(), c.name);
    // QLineEdit reports -1 when nothing is selected, and an empty name leaves nothing to select.
    EXPECT_EQ(field->selectionStart(), c.name.isEmpty() ? -1 : 0);
    // Both sides count UTF-16 units. The character outside the BMP takes two, so that name has
    // size 14 and the cursor stands at 14.
    EXPECT_EQ(field->cursorPosition(), c.name.size());
    prompt->show();
    field->setFocus();
    // The single key replaces the text only if the whole name is still selected after the prompt
    // is shown and the field has the focus.
    QTest::keyClicks(field, "X");
    EXPECT_EQ(field->text(), "X") << "typing replaces the whole name";
    EXPECT_EQ(list->Name, c.name) << "nothing is renamed by typing";
    Discard(prompt);
  }
  // Set twice: only the second watchlist is held.
  auto first = std::make_shared<Watchlist>();
  // Two separate objects, each owned by this test alone at first, so that their use counts show
  // what the prompt holds.
  auto second = std::make_shared<Watchlist>();
  second->Name = "Second";
  WindowRenameWatchlist* prompt = WindowRenameWatchlist::Get();
  prompt->SetWatchlist(first);
  prompt->SetWatchlist(second);
  // A count of 1 leaves just the local pointer: setting the second watchlist has released the
  // first.
  EXPECT_EQ(first.use_count(), 1);
  EXPECT_EQ(prompt->txtWatchlistName()->text(), "Second");
  Discard(prompt);
  // The prompt's share goes when the prompt is destroyed, so the count is read after Discard has
  // delivered the deletion.
  EXPECT_EQ(second.use_count(), 1) << "the closed prompt keeps no watchlist alive";
}
