#include "store/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace Quorvant::WholeFile {
namespace {

bool AccessDenied(const QString& path, QFileDevice::FileError error) {
  if (error == QFileDevice::PermissionsError) return true;
  const QFileInfo file(path);
  if (file.exists() && !file.isDir() && !file.isWritable()) return true;
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && !folder.isWritable();
}

// Whether dump() writes the text as it stands: no byte below a space, no quote, no
// backslash and no byte of a multi-byte character (those are checked or escaped by it).
bool PlainText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
  });
}

void AppendText(std::string& out, const std::string& text) {
  if (PlainText(text)) {
    out += '"';
    out += text;
    out += '"';
  } else {
    out += Platform::Json(text).dump();
  }
}

template <class Number>
void AppendInteger(std::string& out, Number number) {
  std::array<char, 24> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
  out.append(digits.data(), static_cast<size_t>(end - digits.data()));
}

void AppendCompact(std::string& out, const Platform::Json& value) {
  using Type = Platform::Json::value_t;
  switch (value.type()) {
    case Type::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const Platform::Json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        AppendText(out, key);
        out += ':';
        AppendCompact(out, member);
      }
      out += '}';
      return;
    }
    case Type::array: {
      out += '[';
      bool first = true;
      for (const Platform::Json& element : value.get_ref<const Platform::Json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        AppendCompact(out, element);
      }
      out += ']';
      return;
    }
    case Type::string: AppendText(out, value.get_ref<const std::string&>()); return;
    case Type::number_integer: AppendInteger(out, value.get<int64_t>()); return;
    case Type::number_unsigned: AppendInteger(out, value.get<uint64_t>()); return;
    case Type::number_float: {
      const double number = value.get<double>();
      if (!std::isfinite(number)) {
        out += "null";
        return;
      }
      std::array<char, 64> digits;
      const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), number);
      out.append(digits.data(), static_cast<size_t>(end - digits.data()));
      return;
    }
    case Type::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Type::null: out += "null"; return;
    default: out += value.dump(); return;  // binary, discarded
  }
}

}  // namespace

std::string CompactJson(const Platform::Json& value) {
  std::string out;
  AppendCompact(out, value);
  return out;
}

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
