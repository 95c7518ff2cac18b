#include "windows/security_data_csv.h"

#include <QFile>
#include <cstring>
#include <stdexcept>

#include "platform/folders.h"
#include "platform/number_format.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

[[noreturn]] void Fail(const QFile& file) {
  throw std::runtime_error(QStringLiteral("Cannot write %1: %2 (error %3)")
                               .arg(file.fileName(), file.errorString())
                               .arg(static_cast<int>(file.error()))
                               .toStdString());
}

// A sync that failed with the system's error.
[[noreturn]] void FailSync(const QFile& file, int error) {
  throw std::runtime_error(QStringLiteral("Cannot write %1: %2 (error %3)")
                               .arg(file.fileName(), QString::fromLocal8Bit(std::strerror(error)))
                               .arg(error)
                               .toStdString());
}

void WriteLine(QFile& file, const QString& line) {
  const QByteArray bytes = line.toLatin1() + '\n';
  if (file.write(bytes) != bytes.size()) Fail(file);
}

}  // namespace

QString SecurityDataCSVLine(const Security& s, size_t i) {
  const QString price = QStringLiteral("########0.00");
  return QString::number(s.Date[i]) + u',' + Platform::FormatNumber(s.Open[i], price) + u',' +
         Platform::FormatNumber(s.High[i], price) + u',' + Platform::FormatNumber(s.Low[i], price) + u',' +
         Platform::FormatNumber(s.Close[i], price) + u',' +
         Platform::FormatNumber(s.Volume[i], QStringLiteral("###########0"));
}

void WriteSecurityDataCSV(const Security& security, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(file);
  WriteLine(file, QStringLiteral("Date,Open,High,Low,Close,Volume"));
  for (size_t i = 0; i < security.Date.size(); ++i) WriteLine(file, SecurityDataCSVLine(security, i));
  // The bytes and the name on the disk before the export ends without error.
  if (!file.flush()) Fail(file);
  if (const int error = Platform::Sync(file.handle(), Platform::SyncOf::Data, path)) FailSync(file, error);
  file.close();
  if (file.error() != QFileDevice::NoError) Fail(file);
  if (const int error = WholeFile::SyncFolderOf(path)) FailSync(file, error);
}

}  // namespace Quorvant
