#include "scan/scan_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "store/json_read.h"
#include "store/json_write.h"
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

// The companions of this process's saves under way, by absolute path: a listing or a prune
// meanwhile must not take one for a companion left alone.
struct SavesUnderWay {
  QMutex mutex;
  QSet<QString> companions;
};

SavesUnderWay& UnderWay() {
  static SavesUnderWay saves;
  return saves;
}

struct SaveUnderWay {
  QString companion;
  explicit SaveUnderWay(const QString& path) : companion(QFileInfo(path).absoluteFilePath()) {
    const QMutexLocker lock(&UnderWay().mutex);
    UnderWay().companions.insert(companion);
  }
  ~SaveUnderWay() {
    const QMutexLocker lock(&UnderWay().mutex);
    UnderWay().companions.remove(companion);
  }
  SaveUnderWay(const SaveUnderWay&) = delete;
  SaveUnderWay& operator=(const SaveUnderWay&) = delete;
};

bool IsUnderWay(const QString& companionPath) {
  const QMutexLocker lock(&UnderWay().mutex);
  return UnderWay().companions.contains(QFileInfo(companionPath).absoluteFilePath());
}

// The stamps of the folder's reports and of its companions, each oldest first.
struct OwnRuns {
  QStringList reports;
  QStringList companions;
};

OwnRuns ListOwnRuns(const QString& folder, const QString& reportExtension) {
  OwnRuns own;
  for (const QString& name : FileNames(folder)) {
    if (!IsHistoryFileName(name, reportExtension)) continue;
    (name.endsWith(kCompanionExtension) ? own.companions : own.reports).push_back(name.left(kStampLength));
  }
  return own;
}

// Deletes one file, the step told to the step hook; whether it went.
bool RemoveStep(const QString& path, const std::function<bool(const QString&)>& remove) {
  const bool removed = remove ? remove(path) : QFile::remove(path);
  if (removed) WholeFile::StepDone();
  return removed;
}

// Deletes each companion of own without its report (but one of a save under way); the
// names deleted.
QStringList RemoveLoneCompanions(const QDir& dir, const OwnRuns& own,
                                 const std::function<bool(const QString&)>& remove) {
  QStringList deleted;
  for (const QString& stamp : own.companions) {
    const QString name = stamp + kCompanionExtension;
    if (std::binary_search(own.reports.cbegin(), own.reports.cend(), stamp) || IsUnderWay(dir.filePath(name)))
      continue;
    if (RemoveStep(dir.filePath(name), remove)) deleted.push_back(name);
  }
  return deleted;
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
  WholeFile::WriteFailure failure;
  {
    const SaveUnderWay underWay(saved.companionPath);
    if (!WholeFile::WritePair(saved.reportPath, reportText, saved.companionPath,
                              groupNames.join(format.separator).toUtf8(), &failure, WholeFile::kReportBound,
                              WholeFile::kCompanionBound))
      ThrowWriteFailure(failure);
  }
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
  return SaveReportText(folder, runTime, QByteArray::fromStdString(JsonWrite::DumpJson(report)), groupNames, format);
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
    if (rows.rows.empty()) return JsonWrite::DumpJson(report);
    std::string text = JsonWrite::DumpJsonArray(report, rows.Views());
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
  const QDir dir(folder);
  const OwnRuns own = ListOwnRuns(folder, reportExtension);
  QStringList deleted;
  // The report first: a stop between the two leaves a companion alone, which the next
  // listing or start removes.
  for (qsizetype i = 0; own.reports.size() - i > kHistoryRunsKept; ++i) {
    const QString& stamp = own.reports[i];
    const QString report = stamp + reportExtension;
    if (!RemoveStep(dir.filePath(report), remove)) break;
    deleted.push_back(report);
    const QString companion = stamp + kCompanionExtension;
    if (std::binary_search(own.companions.cbegin(), own.companions.cend(), stamp) &&
        RemoveStep(dir.filePath(companion), remove))
      deleted.push_back(companion);
  }
  return deleted;
}

QStringList TidyScanHistory(const QString& folder, const QString& reportExtension) {
  const QDir dir(folder);
  QStringList deleted;
  for (const QString& name : FileNames(folder)) {
    // A save's staged file: a regular file of a staged name (a link of that name is none).
    if (WholeFile::IsStagedName(name) && !QFileInfo(dir.filePath(name)).isSymLink() &&
        RemoveStep(dir.filePath(name), {}))
      deleted.push_back(name);
  }
  deleted += RemoveLoneCompanions(dir, ListOwnRuns(folder, reportExtension), {});
  deleted += PruneScanHistory(folder, reportExtension);
  return deleted;
}

std::vector<ScanHistoryEntry> ListScanHistory(const QString& folder, const QString& reportExtension) {
  RemoveLoneCompanions(QDir(folder), ListOwnRuns(folder, reportExtension), {});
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

ReadScanReportResult ReadScanReport(const QString& path, const ScanReportLayout& layout,
                                    const JsonRead::PartTake& partTake) {
  ReadScanReportResult result;
  QString reason;
  auto bytes = WholeFile::Read(path, WholeFile::kReportBound, &reason);
  if (!bytes) {
    result.problem =
        QStringLiteral("The saved report could not be read:\n") + QDir::toNativeSeparators(path) + "\n" + reason;
    return result;
  }
  const QByteArray text = std::move(*bytes).trimmed();  // in place, no second copy
  if (text.isEmpty()) {
    result.report = Platform::Json::object();
    return result;
  }
  result.report = JsonRead::ParseJsonKeepingInParts(text, layout, partTake, 0, &result.parts);
  if (result.report.is_discarded()) {
    result.report = Platform::Json();
    result.problem = QStringLiteral("The saved report is not a report (its text is no JSON):\n") +
                     QDir::toNativeSeparators(path);
  }
  return result;
}

}  // namespace Quorvant
