#pragma once
// What an update writer reports back to the window: done, stopped by a cancel, or failed
// with a text for the status line (the writer has already kept the files whole).

#include <QString>
#include <cstdint>

namespace Quorvant {

struct WriterResult {
  bool ok = true;
  bool cancelled = false;
  QString error;
  int64_t rowsLeftOut = 0;  // rows of the reply that could not be read and wrote nothing

  static WriterResult Failed(const QString& error) { return {false, false, error, 0}; }
  static WriterResult Cancelled() { return {true, true, QString(), 0}; }
};

}  // namespace Quorvant
