#include "scan/scan_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "store/whole_file.h"

namespace Quorvant {
namespace {

constexpr int kStampLength = 14;

bool IsStamp(QStringView text) {
  if (text.size() != kStampLength) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Every file of the folder, hidden ones included, in the order of their names
// (code points, so the stamps sort by time). Pipes, devices and sockets are no files (a
// link to one is, and its read refuses it).
QStringList FileNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
  std::sort(names.begin(), names.end());
  return names;
}

[[noreturn]] void ThrowWriteFailure(const WholeFile::WriteFailure& failure) {
  QString text = QStringLiteral("The file could not be written:\n") + QDir::toNativeSeparators(failure.path);
  if (!failure.reason.isEmpty()) text += QStringLiteral("\n") + failure.reason;
  throw ScanHistoryError(text.toStdString());
}

// The report with its text made: the pair written, then the folder pruned.
SavedScanReport SaveReportText(const QString& folder, const QDateTime& runTime, const QByteArray& reportText,
                               const QStringList& groupNames, const ScanHistoryFormat& format) {
  const QDir dir(folder);
  QDateTime stampTime = runTime.toLocalTime();
  SavedScanReport saved;
  for (;;) {
    saved.stamp = RunStamp(stampTime);
    saved.reportPath = dir.filePath(saved.stamp + format.reportExtension);
    saved.companionPath = dir.filePath(saved.stamp + kCompanionExtension);
    if (!QFileInfo::exists(saved.reportPath) && !QFileInfo::exists(saved.companionPath)) break;
    stampTime = stampTime.addSecs(1);
  }
  // The report first: a failed report leaves no file of the pair.
  WholeFile::WriteFailure failure;
  if (!WholeFile::WritePair(saved.reportPath, reportText, saved.companionPath,
                            groupNames.join(format.separator).toUtf8(), &failure))
    ThrowWriteFailure(failure);
  PruneScanHistory(folder, format.reportExtension);
  return saved;
}

}  // namespace

QString RunStamp(const QDateTime& runTime) {
  return runTime.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool IsHistoryFileName(const QString& name, const QString& reportExtension) {
  for (const QString& ending : {reportExtension, kCompanionExtension}) {
    if (name.size() == kStampLength + ending.size() && name.endsWith(ending) &&
        IsStamp(QStringView(name).left(kStampLength)))
      return true;
  }
  return false;
}

SavedScanReport SaveScanReport(const QString& folder, const QDateTime& runTime, const Platform::Json& report,
                               const QStringList& groupNames, const ScanHistoryFormat& format) {
  return SaveReportText(folder, runTime, QByteArray::fromStdString(WholeFile::DumpJson(report)), groupNames, format);
}

ScanReportSave StartScanReportSave(const QString& folder, const QDateTime& runTime, const Platform::Json& report,
                                   const QStringList& groupNames, const ScanHistoryFormat& format,
                                   ReportRowTexts rowTexts) {
  auto made = std::make_shared<std::promise<void>>();
  auto texts = std::make_shared<ReportRowTexts>(std::move(rowTexts));
  // Once joined, the row texts are freed on a thread of their own (freeing, waited for
  // when it goes) while the files are written.
  const auto makeText = [&report, texts](std::future<void>& freeing) {
    ReportRowTexts rows = std::move(*texts);
    if (rows.rows.empty()) return WholeFile::DumpJson(report);
    std::string text = WholeFile::DumpJsonArray(report, rows.Views());
    try {
      freeing = std::async(std::launch::async, [rows = std::move(rows)]() mutable { rows = {}; });
    } catch (const std::system_error&) {
      // Freed here.
    }
    return text;
  };
  ScanReportSave save;
  save.textMade = made->get_future().share();
  // Copies of the names: the caller's may change while the thread writes.
  auto write = [folder, runTime, groupNames, format](const std::string& text) {
    return SaveReportText(folder, runTime, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
                          groupNames, format);
  };
  try {
    save.saved = std::async(std::launch::async, [makeText, made, write] {
      std::future<void> freeing;
      std::string text;
      try {
        text = makeText(freeing);
      } catch (...) {
        made->set_exception(std::current_exception());
        throw;
      }
      made->set_value();
      return write(text);
    });
  } catch (const std::system_error&) {
    std::future<void> freeing;
    std::string text;
    std::exception_ptr failure;
    try {
      text = makeText(freeing);
    } catch (...) {
      failure = std::current_exception();
    }
    failure ? made->set_exception(failure) : made->set_value();
    save.saved = std::async(std::launch::deferred, [write, text = std::move(text), failure] {
      if (failure) std::rethrow_exception(failure);
      return write(text);
    });
  }
  return save;
}

QStringList PruneScanHistory(const QString& folder, const QString& reportExtension,
                             const std::function<bool(const QString&)>& remove) {
  QStringList own;
  for (const QString& name : FileNames(folder)) {
    if (IsHistoryFileName(name, reportExtension)) own.push_back(name);
  }
  QStringList deleted;
  if (own.size() < kHistoryPruneAt) return deleted;
  const QString oldest = own.front().left(kStampLength);
  const QDir dir(folder);
  for (const QString& name : own) {
    if (!name.startsWith(oldest)) break;
    const QString path = dir.filePath(name);
    if (remove ? remove(path) : QFile::remove(path)) deleted.push_back(name);
  }
  return deleted;
}

std::vector<ScanHistoryEntry> ListScanHistory(const QString& folder, const QString& reportExtension) {
  std::vector<ScanHistoryEntry> entries;
  const QDir dir(folder);
  const QStringList names = FileNames(folder);
  for (auto it = names.crbegin(); it != names.crend(); ++it) {
    if (!it->endsWith(reportExtension)) continue;
    ScanHistoryEntry entry;
    entry.reportPath = dir.filePath(*it);
    const QFileInfo info(entry.reportPath);
    entry.created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    const QString companion = it->left(it->size() - reportExtension.size()) + kCompanionExtension;
    if (const auto text = WholeFile::Read(dir.filePath(companion), WholeFile::kCompanionBound))
      entry.exchanges = QString::fromUtf8(*text);
    entries.push_back(std::move(entry));
  }
  return entries;
}

ReadScanReportResult ReadScanReport(const QString& path) {
  ReadScanReportResult result;
  QString reason;
  const auto bytes = WholeFile::Read(path, WholeFile::kReportBound, &reason);
  if (!bytes) {
    result.problem =
        QStringLiteral("The saved report could not be read:\n") + QDir::toNativeSeparators(path) + "\n" + reason;
    return result;
  }
  const QByteArray text = bytes->trimmed();
  if (text.isEmpty()) {
    result.report = Platform::Json::object();
    return result;
  }
  result.report = WholeFile::ParseJson(text);
  if (result.report.is_discarded()) {
    result.report = Platform::Json();
    result.problem = QStringLiteral("The saved report is not a report (its text is no JSON):\n") +
                     QDir::toNativeSeparators(path);
  }
  return result;
}

}  // namespace Quorvant
