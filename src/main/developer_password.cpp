#include "main/developer_password.h"

#include <QCryptographicHash>

#include "quorvant_config.h"

namespace Quorvant {

namespace {

QByteArray& Salt() {
  static QByteArray salt = QByteArray(QuorvantConfig::DevPasswordSalt);
  return salt;
}

QByteArray& StoredHash() {
  static QByteArray hash = QByteArray(QuorvantConfig::DevPasswordHash).trimmed().toLower();
  return hash;
}

}  // namespace

QByteArray DeveloperPassword::Hash(const QByteArray& salt, const QString& password) {
  return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool DeveloperPassword::Matches(const QString& typed) {
  if (StoredHash().isEmpty() || typed.isEmpty()) return false;
  QByteArray hash = Hash(Salt(), typed);
  const QByteArray& stored = StoredHash();
  // Compared in full whatever the first difference.
  bool same = hash.size() == stored.size();
  unsigned char diff = 0;
  for (qsizetype i = 0; same && i < hash.size(); ++i) diff |= static_cast<unsigned char>(hash[i] ^ stored[i]);
  hash.fill('\0');
  return same && diff == 0;
}

void DeveloperPassword::Configure(const QByteArray& salt, const QByteArray& hexHash) {
  Salt() = salt;
  StoredHash() = hexHash.trimmed().toLower();
}

}  // namespace Quorvant
