#pragma once
// What an update writer reports back to the window: done, stopped by a cancel, or failed
// with a text for the status line (the writer has already kept the files whole).

#include <QString>

namespace Quorvant {

struct WriterResult {
  bool ok = true;
  bool cancelled = false;
  QString error;

  static WriterResult Failed(const QString& error) { return {false, false, error}; }
  static WriterResult Cancelled() { return {true, true, QString()}; }
};

}  // namespace Quorvant
