#include "app/unhandled_error.h"

#define BOOST_STACKTRACE_LINK
#include <boost/stacktrace.hpp>

#include <QTimer>

#include "platform/ui.h"

namespace Quorvant {

int ThrowHookLinked();

namespace {

struct ThrowStack {
  std::vector<const void*> frames;
  bool recording = false;
};

ThrowStack& LastThrow() {
  thread_local ThrowStack stack;
  return stack;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Template arguments become "<...>", ABI tags and a leading return type go.
std::string ShortName(const std::string& s) {
  std::string out;
  int angle = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool isOperator = EndsWith(out, "operator") || EndsWith(out, "operator<");
    if (c == '<' && (angle > 0 || !isOperator)) {
      if (angle++ == 0) out += "<...>";
      continue;
    }
    if (c == '>' && angle > 0) {
      --angle;
      continue;
    }
    if (angle > 0) continue;
    if (c == '[' && s.compare(i, 5, "[abi:") == 0) {
      i = s.find(']', i);
      if (i == std::string::npos) break;
      continue;
    }
    out += c;
  }
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '(' || out[i] == '{') ++depth;
    if (out[i] == ')' || out[i] == '}') --depth;
    if (out[i] == ' ' && depth == 0) start = i + 1;
  }
  return out.substr(start);
}

}  // namespace

void RecordThrowStack() noexcept {
  ThrowStack& last = LastThrow();
  if (last.recording) return;  // a throw while recording (out of memory) keeps the old stack
  last.recording = true;
  try {
    last.frames.clear();
    for (const auto& frame : boost::stacktrace::stacktrace()) last.frames.push_back(frame.address());
  } catch (...) {
    last.frames.clear();
  }
  last.recording = false;
}

std::vector<std::string> LastThrowStack() {
  (void)ThrowHookLinked();
  std::vector<std::string> names;
  bool inThrower = false;
  for (const void* address : LastThrow().frames) {
    // Return addresses point after the call; one byte back lies inside the caller.
    const auto* pc = static_cast<const char*>(address) - 1;
    std::string name = boost::stacktrace::frame(pc).name();
    if (!inThrower) {
      inThrower = name == "__cxa_throw";
      continue;
    }
    names.push_back(name);
    if (name == "main") break;
  }
  return names;
}

std::string MethodName(const std::string& frame) {
  std::string s = Trimmed(frame);
  for (bool changed = true; changed;) {
    changed = false;
    if (auto clone = s.rfind(" [clone "); clone != std::string::npos && EndsWith(s, "]")) {
      s.erase(clone);
      changed = true;
    }
    for (const char* qualifier : {" const", " volatile", " &&", " &", " noexcept"}) {
      if (EndsWith(s, qualifier)) {
        s.erase(s.size() - std::char_traits<char>::length(qualifier));
        changed = true;
      }
    }
  }
  if (EndsWith(s, ")")) {
    int depth = 0;
    for (size_t i = s.size(); i-- > 0;) {
      if (s[i] == ')') ++depth;
      if (s[i] == '(' && --depth == 0) {
        s.erase(i);
        break;
      }
    }
  }
  return ShortName(Trimmed(s));
}

QString UnhandledErrorText(const std::vector<std::string>& frames) {
  QStringList lines;
  for (const std::string& frame : frames) {
    const std::string name = MethodName(frame);
    if (!name.empty()) lines.append(QString::fromStdString(name));
  }
  return lines.join(QLatin1Char('\n'));
}

namespace {

void ShowReport(const QString& text) {
  Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Unexpected Error"), text);
}

}  // namespace

bool Event_UnhandledException() {
  ShowReport(UnhandledErrorText(LastThrowStack()));
  return false;
}

void ReportUnhandledLater() {
  // A paint that fails keeps failing while the box is open (the box itself repaints the
  // window): one report until it is closed.
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, [text = UnhandledErrorText(LastThrowStack())] {
    ShowReport(text);
    pending = false;
  });
}

bool DeliverGuarded(const std::function<bool()>& deliver, bool& failed) {
  try {
    return deliver();
  } catch (...) {
    failed = true;
    return Event_UnhandledException();
  }
}

}  // namespace Quorvant
