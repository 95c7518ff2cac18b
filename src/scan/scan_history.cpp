#include "scan/scan_history.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "store/whole_file.h"

namespace Quorvant {
namespace {

constexpr int kStampLength = 14;

bool IsStamp(QStringView text) {
  if (text.size() != kStampLength) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Every file of the folder, hidden ones included, in the order of their names
// (code points, so the stamps sort by time).
QStringList FileNames(const QString& folder) {
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
  std::sort(names.begin(), names.end());
  return names;
}

void WriteOrThrow(const QString& path, const QByteArray& bytes) {
  WholeFile::WriteFailure failure;
  if (WholeFile::Write(path, bytes, &failure)) return;
  QString text = QStringLiteral("The file could not be written:\n") + QDir::toNativeSeparators(path);
  if (!failure.reason.isEmpty()) text += QStringLiteral("\n") + failure.reason;
  throw ScanHistoryError(text.toStdString());
}

// An array report's text is made in pieces of kPieceItems items (the last may hold more),
// each a run of its items as the library writes them, by up to kTextThreads threads that
// take the next piece as each finishes one; joined by the commas between them, the pieces
// are byte for byte the library's dump() of the whole.
constexpr unsigned kTextThreads = 4;
constexpr size_t kPieceItems = 256;

// Writes items as the library's dump() does. Its writer reads the C locale's number
// format once, when made; localeconv() is not safe to call from several threads at once,
// so every maker is made before the threads start.
class ItemsWriter {
 public:
  ItemsWriter() : mWriter(nlohmann::detail::output_adapter<char>(mText), ' ') {}
  std::string Text(const Platform::Json::array_t& items, size_t from, size_t to) {
    mText.clear();
    for (size_t i = from; i < to; ++i) {
      if (i > from) mText += ',';
      mWriter.dump(items[i], false, false, 0);
    }
    return mText;
  }

 private:
  std::string mText;
  nlohmann::detail::serializer<Platform::Json> mWriter;
};

// report.dump() in pieces to be joined, or what it throws (the failure of its first item
// that has no text, as the whole dump's).
std::vector<std::string> ReportPieces(const Platform::Json& report) {
  const size_t size = report.is_array() ? report.size() : 0;
  const size_t count = size / kPieceItems;
  const size_t threads = std::min<size_t>({kTextThreads, std::max(1u, std::thread::hardware_concurrency()), count});
  if (threads < 2) return {report.dump()};
  const auto& items = report.get_ref<const Platform::Json::array_t&>();
  std::vector<std::string> texts(count);
  std::vector<std::exception_ptr> failures(count);
  std::atomic<size_t> next{0};
  std::vector<std::unique_ptr<ItemsWriter>> writers;
  for (size_t i = 0; i < threads; ++i) writers.push_back(std::make_unique<ItemsWriter>());
  auto make = [&](ItemsWriter& writer) {
    for (size_t piece; (piece = next.fetch_add(1)) < count;) {
      try {
        texts[piece] = writer.Text(items, piece * kPieceItems, piece + 1 == count ? size : (piece + 1) * kPieceItems);
      } catch (...) {
        failures[piece] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < threads; ++i) helpers.emplace_back(make, std::ref(*writers[i]));
  make(*writers[0]);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  texts.front().insert(texts.front().begin(), '[');
  texts.back() += ']';
  return texts;
}

// The pieces joined, one array item's comma between two.
QByteArray JoinPieces(const std::vector<std::string>& pieces) {
  if (pieces.size() == 1) return QByteArray::fromStdString(pieces.front());
  qsizetype length = static_cast<qsizetype>(pieces.size()) - 1;
  for (const std::string& piece : pieces) length += static_cast<qsizetype>(piece.size());
  QByteArray bytes;
  bytes.reserve(length);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) bytes += ',';
    bytes.append(pieces[i].data(), static_cast<qsizetype>(pieces[i].size()));
  }
  return bytes;
}

// The pair written as SaveScanReport says, the report's text already made.
SavedScanReport WritePair(const QString& folder, const QDateTime& runTime, const QByteArray& reportText,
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
  WriteOrThrow(saved.reportPath, reportText);
  WriteOrThrow(saved.companionPath, groupNames.join(format.separator).toUtf8());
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
  return WritePair(folder, runTime, JoinPieces(ReportPieces(report)), groupNames, format);
}

ScanReportSave::ScanReportSave(const QString& folder, const QDateTime& runTime, const Platform::Json& report,
                               const QStringList& groupNames, const ScanHistoryFormat& format)
    : mText(mTextPromise.get_future()), mSaved(mSavedPromise.get_future()) {
  // The thread's own copies: only the report is shared, and only until its text is made.
  mThread = std::thread([this, folder, runTime, &report, groupNames, format] {
    std::vector<std::string> pieces;
    try {
      pieces = ReportPieces(report);
    } catch (...) {
      mTextPromise.set_exception(std::current_exception());
      mSavedPromise.set_exception(std::current_exception());
      return;
    }
    mTextPromise.set_value();
    try {
      mSavedPromise.set_value(WritePair(folder, runTime, JoinPieces(pieces), groupNames, format));
    } catch (...) {
      mSavedPromise.set_exception(std::current_exception());
    }
  });
}

ScanReportSave::~ScanReportSave() {
  if (mThread.joinable()) mThread.join();
}

void ScanReportSave::TextMade() { mText.get(); }

SavedScanReport ScanReportSave::Finish() {
  SavedScanReport saved = mSaved.get();
  mThread.join();
  return saved;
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
    if (const auto text = WholeFile::Read(dir.filePath(companion))) entry.exchanges = QString::fromUtf8(*text);
    entries.push_back(std::move(entry));
  }
  return entries;
}

ReadScanReportResult ReadScanReport(const QString& path) {
  ReadScanReportResult result;
  const auto bytes = WholeFile::Read(path);
  if (!bytes) {
    result.problem = QStringLiteral("The saved report could not be read:\n") + QDir::toNativeSeparators(path);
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
