#include "platform/folders.h"

#include <QStandardPaths>

namespace Platform {

QDir ProductFolder() {
  QDir base(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  const QString path = base.filePath(QStringLiteral("Halvorsk/Quorvant"));
  QDir().mkpath(path);
  return QDir(path);
}

QDir ProductSubfolder(const QString& name) {
  QDir product = ProductFolder();
  product.mkpath(name);
  return QDir(product.filePath(name));
}

}  // namespace Platform
