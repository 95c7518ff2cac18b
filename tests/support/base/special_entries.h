#pragma once
// Entries of a folder that are no regular files, made for a test: a pipe, a socket and a
// character device, and a look at an entry's kind that never follows a link.

#include <QFile>
#include <QString>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace TestSupport {

inline bool MakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

// A socket bound at path and closed, so that only its entry stays. False also when path is
// too long for a socket's address (108 bytes on Linux).
inline bool MakeSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  if (fd < 0 || name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
    if (fd >= 0) ::close(fd);
    return false;
  }
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// A device endless to read, as /dev/zero (character device 1, 5); only the superuser may
// make one, and a container may refuse even that.
inline bool MakeZeroDevice(const QString& path) {
  return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
}

// A device that reads as empty and takes every write, as /dev/null (character device 1, 3);
// the same rights as MakeZeroDevice.
inline bool MakeNullDevice(const QString& path) {
  return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// A character device for a test's links to point at, which no fault of the program can take
// from the machine: for the superuser, who could remove the machine's own, a node made in
// folder as the null device, or as the endless zero device; for anyone else the machine's
// own, which such a user cannot remove. Empty when none can be made (a container may refuse
// even the superuser a device).
inline QString DeviceToLinkTo(const QString& folder, bool endless = false) {
  if (::geteuid() != 0) return endless ? QStringLiteral("/dev/zero") : QStringLiteral("/dev/null");
  const QString path = folder + (endless ? QStringLiteral("/zero-device") : QStringLiteral("/null-device"));
  struct stat info;
  if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode)) return path;
  return (endless ? MakeZeroDevice(path) : MakeNullDevice(path)) ? path : QString();
}

// The kind of the entry itself (S_IFIFO, S_IFSOCK, ...), or 0 when there is none.
inline mode_t EntryKind(const QString& path) {
  struct stat info;
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

inline bool IsFifo(const QString& path) { return EntryKind(path) == S_IFIFO; }

}  // namespace TestSupport
