#include "app/json_file.h"

#include <QFileInfo>
#include <stdexcept>

#include "store/json_read.h"
#include "store/whole_file.h"

namespace Quorvant {

std::optional<Platform::Json> ReadJsonFile(const QString& path, qint64 bound) {
  if (!QFileInfo::exists(path)) return std::nullopt;
  QString reason;
  const std::optional<QByteArray> read = WholeFile::Read(path, bound, &reason);
  if (!read) throw std::runtime_error("Cannot read " + path.toStdString() + ": " + reason.toStdString());
  const QByteArray& text = *read;
  if (text.trimmed().isEmpty()) return Platform::Json::object();
  Platform::Json value = JsonRead::ParseJson(text);
  if (value.is_discarded())
    throw Platform::Json::parse_error::create(101, 0, "not JSON, or nested or wide past the reader's limits", nullptr);
  return value;
}

FileWriteError::FileWriteError(WholeFile::WriteFailure failure)
    : std::runtime_error("Cannot write " + failure.path.toStdString() + ": " + failure.reason.toStdString()),
      mFailure(std::move(failure)) {}

void WriteTextFile(const QString& path, const QByteArray& text, qint64 bound) {
  WholeFile::WriteFailure failure;
  if (!WholeFile::Write(path, text, &failure, bound)) throw FileWriteError(std::move(failure));
}

void WriteJsonFile(const QString& path, const Platform::Json& value, qint64 bound) {
  const std::string text = value.dump();
  WriteTextFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), bound);
}

}  // namespace Quorvant
