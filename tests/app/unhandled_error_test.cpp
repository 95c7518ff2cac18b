/*
 * Checks how an exception that escapes event handling becomes a message box listing method names,
 * one per line. The first two tests feed fixed frame strings to the text functions; the others
 * throw real exceptions and read the box from a scripted UI, which records messages in place of
 * showing them. A guarded delivery has reported by the time it returns, whereas the deferred
 * report needs a turn of the event loop first.
 */
#include "app/unhandled_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QRegularExpression>
#include <stdexcept>
#include <vector>

#include "support/base/scripted_ui.h"

using namespace Quorvant;

namespace {

// Index 7 or 9 is past the two elements, so at() throws std::out_of_range from inside the library,
// one level below this function. Without noinline the function could merge into its caller and its
// name would be missing from the reported frames.
[[gnu::noinline]] void ThrowFromLibrary(size_t at) {
  std::vector<int> values(2);
  values.at(at) = 1;
}

class FailingReceiver : public QObject {
 public:
  bool event(QEvent* e) override {
    // The exception leaves through here, so the base class call below is not reached for a User
    // event that throws.
    if (e->type() == QEvent::User) HandleUserEvent();
    return QObject::event(e);
  }
  // The count after the call makes it no tail call, so the handler keeps its frame in
  // every build (with the sanitizers the call is otherwise a jump).
  [[gnu::noinline]] void HandleUserEvent() {
    ThrowFromLibrary(7);
    ++mHandled;
  }

 private:
  int mHandled = 0;
};

}  // namespace

// Return types, parameter lists, trailing const and bracketed suffixes go, and template arguments
// shrink to <...>. Parentheses that belong to the name stay, as in operator() or (anonymous
// namespace), and the << of an operator opens no template list.
TEST(UnhandledError, MethodNames) {
  struct Case {
    const char* frame;
    const char* name;
  } cases[] = {
      {"Quorvant::AppContext::LoadTemplates()", "Quorvant::AppContext::LoadTemplates"},
      {"  Quorvant::App::notify(QObject*, QEvent*)  ", "Quorvant::App::notify"},
      {"Q::A::Load(int) [clone .isra.0] [clone .cold]", "Q::A::Load"},
      {"Q::Chart::Paint(QPainter&) const", "Q::Chart::Paint"},
      {"Q::f()::{lambda()#1}::operator()() const", "Q::f()::{lambda()#1}::operator()"},
      {"main", "main"},
      {"std::function<bool ()>::operator()() const", "std::function<...>::operator()"},
      {"bool ns::parser<std::vector<int>, char const*>::parse<char const*>(char const*)",
       "ns::parser<...>::parse<...>"},
      {"Quorvant::ReadJsonFile[abi:cxx11](QString const&)", "Quorvant::ReadJsonFile"},
      {"(anonymous namespace)::Receiver::event(QEvent*)", "(anonymous namespace)::Receiver::event"},
      {"bool operator<<(QDebug, int)", "operator<<"},
      {"   ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(MethodName(c.frame), c.name);
  }
}

TEST(UnhandledError, TextSkipsBlankFramesAndKeepsOrder) {
  EXPECT_EQ(UnhandledErrorText({"App::LoadTemplates(int)", "  ", "App::Event_Open()"}),
            "App::LoadTemplates\nApp::Event_Open");
  EXPECT_EQ(UnhandledErrorText({}), "");
}

TEST(UnhandledError, ThrowInAnEventHandlerIsReportedWithMethodNames) {
  TestSupport::ScopedScriptedUi ui;
  FailingReceiver receiver;
  QEvent event(QEvent::User);
  bool failed = false;
  const bool handled = DeliverGuarded([&] { return QCoreApplication::sendEvent(&receiver, &event); }, failed);
  EXPECT_FALSE(handled);
  EXPECT_TRUE(failed);
  ASSERT_EQ(ui->messages.size(), 1u);
  const auto& box = ui->messages[0];
  EXPECT_EQ(box.title, "Unexpected Error");
  EXPECT_EQ(box.icon, Platform::MessageIcon::Stop);
  EXPECT_EQ(box.buttons, QStringList({"OK"}));
  const QStringList lines = box.text.split('\n');
  // The pattern must match a whole line; the leading .* admits the namespace qualifiers. A missing
  // line gives -1, so the two comparisons below also prove that both names are present.
  const int thrower = lines.indexOf(QRegularExpression(".*ThrowFromLibrary$"));
  const int handler = lines.indexOf(QRegularExpression(".*FailingReceiver::HandleUserEvent$"));
  EXPECT_GE(thrower, 0) << box.text.toStdString();
  EXPECT_GT(handler, thrower) << "innermost first";
  EXPECT_FALSE(box.text.contains("vector::_M_range_check")) << "no message text, only methods";
  EXPECT_FALSE(box.text.contains("__cxa_throw"));
  for (const QString& line : lines) EXPECT_FALSE(line.contains('(') && line.endsWith(')')) << line.toStdString();
}

TEST(UnhandledError, NothingThrownNothingShown) {
  TestSupport::ScopedScriptedUi ui;
  bool failed = false;
  EXPECT_TRUE(DeliverGuarded([] { return true; }, failed));
  EXPECT_FALSE(failed);
  EXPECT_TRUE(ui->messages.empty());
}

TEST(UnhandledError, PaintErrorIsReportedAfterThePaint) {
  TestSupport::ScopedScriptedUi ui;
  try {
    ThrowFromLibrary(9);
  } catch (const std::exception&) {
    // Called while the exception is still being handled; the box appears only once processEvents
    // runs.
    ReportUnhandledLater();
  }
  EXPECT_TRUE(ui->messages.empty()) << "nothing is shown inside the paint";
  QCoreApplication::processEvents();
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Unexpected Error");
  EXPECT_TRUE(ui->messages[0].text.contains("ThrowFromLibrary"));
}
