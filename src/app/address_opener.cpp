/*
 * Passes web links to the platform interface once their form is checked.
 */
#include "app/address_opener.h"

#include "platform/ui.h"

namespace Quorvant {

bool IsOpenableAddress(const QUrl& address) {
  // A mailto address has no host, so it already fails here.
  if (!address.isValid() || address.host().isEmpty()) return false;
  const QString scheme = address.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenAddress(const QUrl& address) {
  if (!IsOpenableAddress(address)) return false;
  return Platform::Ui::Get().OpenUrl(address);
}

}  // namespace Quorvant
