/*
 * Opens a file by path, accepts it only if it is a regular file within a size bound, and reads it
 * whole or in part into memory. The constructor checks the opened descriptor itself and leaves
 * either an open handle or a state with its reason; both reads return nothing unless the file is
 * open. Read wraps one such object for a single whole read and hands on its reason. ReadAll goes
 * on from the descriptor's position, so it is meant to run once, while ReadAt leaves that position
 * alone.
 */
#include "store/whole_file.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Quorvant::WholeFile {
namespace {

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString SizeText(qint64 bytes) {
  return bytes >= kMiB ? QStringLiteral("%1 MB").arg(bytes / kMiB) : QStringLiteral("%1 bytes").arg(bytes);
}

QString TooLargeReason(qint64 bound) {
  return QStringLiteral("Larger than %1, far more than a file of its kind holds").arg(SizeText(bound));
}

}  // namespace

QString TooLargeWriteReason(qint64 size, qint64 bound) {
  return QStringLiteral("It would be too large to read back: %1 bytes, where Quorvant reads at most %2 of a file "
                        "of its kind. The file is left as it was.")
      .arg(size)
      .arg(SizeText(bound));
}

QString NotRegularReason() {
  return QStringLiteral("Not a regular file (a pipe, a device, or a link to one)");
}

RegularFile::RegularFile(const QString& path, qint64 bound, bool followLink) : mBound(bound) {
  // O_NONBLOCK keeps the open of a pipe with no writer from hanging before fstat can refuse it;
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!followLink) flags |= O_NOFOLLOW;
  do {
    mHandle = ::open(QFile::encodeName(path).constData(), flags);
  } while (mHandle < 0 && errno == EINTR);
  if (mHandle < 0) {
    // Copied first, since later calls may change errno.
    const int error = errno;
    // A socket cannot be opened (ENXIO), a link not followed gives ELOOP.
    if (error == ENOENT || error == ENOTDIR) Fail(State::Missing, SystemReason(error));
    else if (error == ENXIO || (!followLink && error == ELOOP)) Fail(State::NotRegular, NotRegularReason());
    else Fail(State::Failed, SystemReason(error));
    return;
  }
  struct stat info;
  if (::fstat(mHandle, &info) != 0) {
    Fail(State::Failed, SystemReason(errno));
  } else if (!S_ISREG(info.st_mode)) {
    Fail(State::NotRegular, NotRegularReason());
  } else if (info.st_size > bound) {
    Fail(State::TooLarge, TooLargeReason(bound));
  }
  // Fail has closed the handle, so a negative one here means a check above refused the file.
  if (mHandle < 0) return;
  mSize = info.st_size;
  mMode = info.st_mode & 07777;
  // Reads of a regular file are plain ones: the flag goes (no other status flag was set).
  ::fcntl(mHandle, F_SETFL, 0);
  mState = State::Open;
}

RegularFile::~RegularFile() {
  if (mHandle >= 0) ::close(mHandle);
}

void RegularFile::Fail(State state, const QString& reason) {
  mState = state;
  mReason = reason;
  if (mHandle >= 0) ::close(mHandle);
  mHandle = -1;
}

std::optional<QByteArray> RegularFile::ReadAll() {
  if (!IsOpen()) return std::nullopt;
  // One byte past the size seen at the open tells a file that has grown since; a file of
  // the system's (whose size reads as 0) grows the buffer as it is read.
  QByteArray bytes(static_cast<qsizetype>(std::min(mSize + 1, mBound + 1)), Qt::Uninitialized);
  qint64 filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // The buffer stops at mBound + 1 bytes, so filling it that far proves the file is over the
      // bound; one of exactly mBound bytes leaves a byte free and passes.
      if (filled > mBound) {
        Fail(State::TooLarge, TooLargeReason(mBound));
        return std::nullopt;
      }
      // A size of 0 starts with 1 byte, then grows to 4096, 8192 and so on, up to the cap.
      bytes.resize(static_cast<qsizetype>(std::min(std::max<qint64>(filled * 2, 4096), mBound + 1)));
    }
    const ssize_t got = ::read(mHandle, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      mReason = SystemReason(errno);
      return std::nullopt;
    }
    if (got == 0) break;
    filled += got;
  }
  bytes.truncate(static_cast<qsizetype>(filled));
  return bytes;
}

std::optional<QByteArray> RegularFile::ReadAt(qint64 offset, qint64 length) {
  if (!IsOpen() || offset < 0 || length < 0 || length > mBound) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
  qint64 filled = 0;
  while (filled < length) {
    const ssize_t got = ::pread(mHandle, bytes.data() + filled, static_cast<size_t>(length - filled),
                                static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means the file ended before length was filled: a short range is a failure, not a
    // partial result.
    if (got <= 0) {
      mReason = got < 0 ? SystemReason(errno) : QStringLiteral("The file ended early");
      return std::nullopt;
    }
    filled += got;
  }
  return bytes;
}

std::optional<QByteArray> Read(const QString& path, qint64 bound, QString* reason) {
  RegularFile file(path, bound);
  std::optional<QByteArray> bytes = file.ReadAll();
  if (!bytes && reason) *reason = file.Reason();
  return bytes;
}

}  // namespace Quorvant::WholeFile
