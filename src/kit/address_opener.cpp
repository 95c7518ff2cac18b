/*
 * Checks the scheme and host of a web address before handing it to the platform layer, and reports
 * failure by return value or also by a message box.
 */
#include "kit/address_opener.h"

#include "platform/ui.h"

namespace Quorvant {

bool IsOpenableAddress(const QUrl& address) {
  if (!address.isValid() || address.host().isEmpty()) return false;
  const QString scheme = address.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenAddress(const QUrl& address) {
  if (!IsOpenableAddress(address)) return false;
  return Platform::Ui::Get().OpenUrl(address);
}

bool OpenAddressOrTell(const QString& address, const QString& title, const QString& lead) {
  if (OpenAddress(QUrl(address))) return true;
  // A refused address and a failed opening both end here, with the same text.
  Platform::Ui::Show(Platform::MessageIcon::Caution, title,
                     QStringLiteral("The web site could not be opened in a browser. ") + lead + u'\n' + address);
  return false;
}

}  // namespace Quorvant
