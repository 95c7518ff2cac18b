#pragma once
// What an update writer reports back to the window: done, stopped by a cancel, or failed
// with a text (the writer has already kept the files whole). A file that could not be
// written is also given as the store's failure, for the window to name it and tell why.

#include <QString>
#include <cstdint>

#include "store/whole_file.h"

namespace Quorvant {

struct WriterResult {
  bool ok = true;
  bool cancelled = false;
  QString error;
  int64_t rowsLeftOut = 0;        // rows of the reply that could not be read and wrote nothing
  int64_t cut = 0;                // texts of the reply stored cut to the length the store keeps
  int64_t rowsAfterTomorrow = 0;  // rows dated later than tomorrow by the computer's clock,
                                  // left out as well but not counted in rowsLeftOut
  WholeFile::WriteFailure writeFailure;  // its path empty unless a file could not be written

  bool FailedWrite() const { return !writeFailure.path.isEmpty(); }

  static WriterResult Failed(const QString& error) { return {false, false, error, 0, 0, 0, {}}; }
  // error: "Cannot write <path>: <reason>".
  static WriterResult Failed(const WholeFile::WriteFailure& failure) {
    return {false, false, QStringLiteral("Cannot write %1: %2").arg(failure.path, failure.reason), 0, 0, 0, failure};
  }
  static WriterResult Cancelled() { return {true, true, QString(), 0, 0, 0, {}}; }
};

}  // namespace Quorvant
