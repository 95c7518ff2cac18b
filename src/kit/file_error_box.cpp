/*
 * Composes the message boxes for failed file operations and passes some of them on to
 * Platform::Ui. The functions that return a request only build it; the reporting ones also show
 * it. A failed write gets a permission box or a stop box depending on the failure's flags, while
 * failed reads and deletes share one stop box. Paths are shown absolute, with native separators.
 */
#include "kit/file_error_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace Quorvant {

Platform::MessageRequest WriteFailureMessage(const WholeFile::WriteFailure& failure, const QString& note) {
  Platform::MessageRequest r;
  const QString native = QDir::toNativeSeparators(QFileInfo(failure.path).absoluteFilePath());
  // tooLarge outranks denied: with both set, the stop box is used, because the permission text
  // carries no reason.
  if (failure.denied && !failure.tooLarge) {
    r.icon = Platform::MessageIcon::None;
    r.title = QStringLiteral("File Permission Error");
    r.text = QStringLiteral("Please make sure you have write permissions on the following file:\n") + native;
  } else {
    r.icon = Platform::MessageIcon::Stop;
    r.title = QStringLiteral("File Error");
    r.text = QStringLiteral("The following file could not be written:\n") + native;
    r.explanation = failure.reason;
  }
  if (!note.isEmpty()) r.text += QStringLiteral("\n\n") + note;
  return r;
}

void ReportWriteFailure(const WholeFile::WriteFailure& failure, const QString& note) {
  Platform::Ui::Get().Message(WriteFailureMessage(failure, note));
}

Platform::MessageRequest WriteFailuresMessage(const std::vector<WholeFile::WriteFailure>& failures, const QString& note) {
  // Expects at least one failure: an empty list would leave allDenied true and give the permission
  // text with no file under it.
  if (failures.size() == 1) return WriteFailureMessage(failures.front(), note);
  QStringList files, reasons;
  QSet<QString> distinctReasons;
  bool allDenied = true;
  for (const WholeFile::WriteFailure& f : failures) {
    const QString native = QDir::toNativeSeparators(QFileInfo(f.path).absoluteFilePath());
    files.append(native);
    reasons.append(QFileInfo(f.path).fileName() + QStringLiteral(": ") + f.reason);
    distinctReasons.insert(f.reason);
    // One failure of another kind switches the whole box: two refused files and one that failed
    // otherwise give a "File Error" box naming all three.
    allDenied = allDenied && f.denied && !f.tooLarge;
  }
  Platform::MessageRequest r;
  if (allDenied) {
    r.title = QStringLiteral("File Permission Error");
    r.text = QStringLiteral("Please make sure you have write permissions on the following files:\n") +
             files.join('\n');
  } else {
    r.icon = Platform::MessageIcon::Stop;
    r.title = QStringLiteral("File Error");
    r.text = QStringLiteral("The following files could not be written:\n") + files.join('\n');
    // Two files failing with the same reason show it once, without file names; as soon as two
    // reasons differ, every file gets its own "name: reason" line.
    r.explanation = distinctReasons.size() == 1 ? failures.front().reason : reasons.join('\n');
  }
  if (!note.isEmpty()) r.text += QStringLiteral("\n\n") + note;
  return r;
}

namespace {

// A "File Error" stop box: what could not be done to the file ("read"), the file and the reason.
Platform::MessageRequest FileErrorMessage(const QString& path, const char* done, const QString& reason) {
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Stop;
  r.title = QStringLiteral("File Error");
  // The path is added after arg(), so a "%1" in a file name is not taken for the placeholder.
  r.text = QStringLiteral("The following file could not be %1:\n").arg(QLatin1String(done)) +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  r.explanation = reason;
  return r;
}

}  // namespace

Platform::MessageRequest ReadFailureMessage(const QString& path, const QString& reason) {
  return FileErrorMessage(path, "read", reason);
}

bool RemoveReported(const QString& path) {
  QFile file(path);
  if (file.remove()) return true;
  const QFileInfo info(path);
  // exists() follows links and is false for a link whose target is missing, so isSymLink() is what
  // tells that such a link is still there.
  if (!info.exists() && !info.isSymLink()) return true;
  // A refused delete gets this box too, not the permission box: that one names neither the
  // reason nor the folder whose write access a delete needs.
  Platform::Ui::Get().Message(FileErrorMessage(path, "deleted", file.errorString()));
  return false;
}

void TellWriteFailuresInBoxes() {
  // The lambda takes the failure alone and lets the note fall back to its empty default.
  WholeFile::SetWriteFailureTeller([](const WholeFile::WriteFailure& failure) { ReportWriteFailure(failure); });
}

}  // namespace Quorvant
