#pragma once
// The program's one way to open a web address in the user's browser. Only http and https
// addresses with a host are handed on (through Ui, so tests see them); any other kind
// (a file, a script, a mail address) is refused. Windows that show links and the menu
// commands call it and decide themselves what the user sees when it fails.

#include <QString>
#include <QUrl>

namespace Quorvant {

// Whether the address is one the opener hands on: http or https, with a host.
bool IsOpenableAddress(const QUrl& address);
// Opens the address; false when it was refused or the desktop could not open it.
bool OpenAddress(const QUrl& address);
// Opens the address; when it does not open, a Caution box titled title says so, followed by
// lead and the address on a line of its own, as plain text. False when it did not open.
bool OpenAddressOrTell(const QString& address, const QString& title, const QString& lead);

}  // namespace Quorvant
