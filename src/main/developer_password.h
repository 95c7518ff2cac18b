#pragma once
// The configured developer password, kept as the SHA-256 hex of salt + password. With
// no hash configured nothing matches.

#include <QByteArray>
#include <QString>

namespace Quorvant {

class DeveloperPassword {
 public:
  static bool Matches(const QString& typed);
  // Replaces the configured salt and hash (tests).
  static void Configure(const QByteArray& salt, const QByteArray& hexHash);
  // The hex hash that a password gives with a salt.
  static QByteArray Hash(const QByteArray& salt, const QString& password);
};

}  // namespace Quorvant
