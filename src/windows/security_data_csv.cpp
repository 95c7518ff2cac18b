#include "windows/security_data_csv.h"

#include <QFile>
#include <stdexcept>

#include "platform/number_format.h"

namespace Quorvant {
namespace {

[[noreturn]] void Fail(const QFile& file) {
  throw std::runtime_error(QStringLiteral("Cannot write %1: %2 (error %3)")
                               .arg(file.fileName(), file.errorString())
                               .arg(static_cast<int>(file.error()))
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
  file.close();
  if (file.error() != QFileDevice::NoError) Fail(file);
}

}  // namespace Quorvant
