#pragma once
// The unhandled-error report: an exception that leaves an event handler is shown as the
// names of the methods that were on the call stack where it was thrown, innermost first,
// in a stop box titled "Unexpected Error". Kind, message and number are not shown.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace Quorvant {

// Demangled frames of the last throw on this thread, innermost first, from the throwing
// function up to main.
std::vector<std::string> LastThrowStack();
// A frame's method name: its parameter list, qualifiers and clone suffixes removed.
std::string MethodName(const std::string& frame);
// One line per non-blank frame, its method name trimmed, joined by line ends.
QString UnhandledErrorText(const std::vector<std::string>& frames);
// Shows the report for the exception being handled. Always false: not handled.
bool Event_UnhandledException();
// For a paint handler that caught an error: takes the report of the exception being
// handled now and shows it by a deferred call, outside the paint. Further calls before
// that box has closed show nothing.
void ReportUnhandledLater();
// Runs a delivery; when it throws, shows the report, sets failed and answers false.
bool DeliverGuarded(const std::function<bool()>& deliver, bool& failed);

}  // namespace Quorvant
