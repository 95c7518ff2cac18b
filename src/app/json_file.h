#pragma once
// Whole-file JSON reading and writing for the application's own files: compact text,
// no line end after it, written through WholeFile::Write so that a crash never leaves half a file.

#include <QString>
#include <optional>
#include <stdexcept>

#include "platform/settings.h"
#include "store/whole_file.h"

namespace Quorvant {

// The parsed content; nullopt when the file does not exist. An empty or blank text reads
// as an empty object. A file that cannot be read (WholeFile::Read: no regular file, or
// larger than bound) throws std::runtime_error; a text that is not JSON, or nests or
// widens past JsonRead::ParseJson's limits, throws the parser's parse_error.
std::optional<Platform::Json> ReadJsonFile(const QString& path, qint64 bound);
// A file that could not be written, with what the file layer said; its old content is
// still in place. Shown to the user with ReportWriteFailure (kit/file_error_box.h).
class FileWriteError : public std::runtime_error {
 public:
  explicit FileWriteError(WholeFile::WriteFailure failure);
  const WholeFile::WriteFailure& Failure() const { return mFailure; }

 private:
  WholeFile::WriteFailure mFailure;
};

// Replaces the file with the compact text of the value; FileWriteError on failure, or
// when the text is past bound (the bound ReadJsonFile applies to the file), leaving the
// old content in place.
void WriteJsonFile(const QString& path, const Platform::Json& value, qint64 bound);
// The same for a plain text.
void WriteTextFile(const QString& path, const QByteArray& text, qint64 bound);

}  // namespace Quorvant
