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
  int64_t rowsLeftOut = 0;        // rows of the reply that could not be read and wrote nothing
  int64_t cut = 0;                // texts of the reply stored cut to the length the store keeps
  int64_t rowsAfterTomorrow = 0;  // rows dated later than tomorrow by the computer's clock,
                                  // left out as well but not counted in rowsLeftOut

  static WriterResult Failed(const QString& error) { return {false, false, error, 0, 0, 0}; }
  static WriterResult Cancelled() { return {true, true, QString(), 0, 0, 0}; }
};

}  // namespace Quorvant
