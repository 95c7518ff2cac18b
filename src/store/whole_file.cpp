#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace Quorvant::WholeFile {
namespace {

bool AccessDenied(const QString& path, QFileDevice::FileError error) {
  if (error == QFileDevice::PermissionsError) return true;
  const QFileInfo file(path);
  if (file.exists() && !file.isDir() && !file.isWritable()) return true;
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && !folder.isWritable();
}

}  // namespace

std::optional<QByteArray> Read(const QString& path, QString* reason) {
  QFile file(path);
  bool ok = file.open(QIODevice::ReadOnly);
  QByteArray bytes;
  if (ok) {
    bytes = file.readAll();
    ok = file.error() == QFileDevice::NoError;
  }
  if (ok) return bytes;
  if (reason) *reason = file.errorString();
  return std::nullopt;
}

bool WriteAll(QFileDevice& file, const char* data, qint64 size) {
  qint64 written = 0;
  while (written < size) {
    const qint64 step = file.write(data + written, size - written);
    if (step <= 0) return false;
    written += step;
  }
  return true;
}

bool Write(const QString& path, const QByteArray& bytes, WriteFailure* failure) {
  QSaveFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  if (ok) ok = WriteAll(file, bytes.constData(), bytes.size());
  if (ok) ok = file.commit();
  if (ok) return true;
  if (failure) {
    failure->path = path;
    failure->denied = AccessDenied(path, file.error());
    failure->reason = file.errorString();
  }
  file.cancelWriting();
  return false;
}

Platform::MessageRequest WriteFailureMessage(const WriteFailure& failure) {
  Platform::MessageRequest r;
  const QString native = QDir::toNativeSeparators(QFileInfo(failure.path).absoluteFilePath());
  if (failure.denied) {
    r.icon = Platform::MessageIcon::None;
    r.title = QStringLiteral("File Permission Error");
    r.text = QStringLiteral("Please make sure you have write permissions on the following file:\n") + native;
  } else {
    r.icon = Platform::MessageIcon::Stop;
    r.title = QStringLiteral("File Error");
    r.text = QStringLiteral("The following file could not be written:\n") + native;
    r.explanation = failure.reason;
  }
  return r;
}

void ReportWriteFailure(const WriteFailure& failure) {
  Platform::Ui::Get().Message(WriteFailureMessage(failure));
}

Platform::MessageRequest ReadFailureMessage(const QString& path, const QString& reason) {
  Platform::MessageRequest r;
  r.icon = Platform::MessageIcon::Stop;
  r.title = QStringLiteral("File Error");
  r.text = QStringLiteral("The following file could not be read:\n") +
           QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  r.explanation = reason;
  return r;
}

bool KeepCopy(const QString& path, const QByteArray& bytes, WriteFailure* failure, QString* keptAs) {
  for (int n = 1;; ++n) {
    const QString copy = path + (n == 1 ? QStringLiteral(".bad") : QStringLiteral(".bad%1").arg(n));
    if (keptAs) *keptAs = copy;
    if (!QFileInfo::exists(copy)) return Write(copy, bytes, failure);
    if (Read(copy) == bytes) return true;
  }
}

int RemoveInterruptedSaves(const QString& folder) {
  QDir dir(folder);
  const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  QSet<QString> names;
  for (const QFileInfo& file : files) names.insert(file.fileName());
  int removed = 0;
  for (const QFileInfo& file : files) {
    const QString name = file.fileName();
    if (name.size() < 8 || name[name.size() - 7] != u'.') continue;
    const QStringView tail = QStringView(name).right(6);
    const bool random = std::all_of(tail.begin(), tail.end(), [](QChar c) {
      return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
    if (random && names.contains(name.left(name.size() - 7)) && dir.remove(name)) ++removed;
  }
  return removed;
}

QString FilteredStem(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) continue;
    out.append(c);
  }
  bool onlyDots = true;
  for (QChar c : out) onlyDots = onlyDots && c == u'.';
  return onlyDots ? QString() : out;
}

}  // namespace Quorvant::WholeFile
