#pragma once
// The user a child of the tests runs as to meet refused access when the tests run as the
// superuser, whom access rights do not bind: "nobody".

#include <ftw.h>
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <utility>

namespace TestSupport {

inline std::pair<uid_t, gid_t> Unprivileged() {
  const passwd* nobody = getpwnam("nobody");
  return nobody ? std::pair(nobody->pw_uid, nobody->pw_gid) : std::pair(uid_t(65534), gid_t(65534));
}

// Becomes that user when running as the superuser; false when that fails.
inline bool DropToUnprivileged() {
  if (geteuid() != 0) return true;
  const auto [uid, gid] = Unprivileged();
  return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

// Gives the file or folder to that user when running as the superuser; false when that fails.
inline bool GiveToUnprivileged(const char* path) {
  if (geteuid() != 0) return true;
  const auto [uid, gid] = Unprivileged();
  return chown(path, uid, gid) == 0;
}

// GiveToUnprivileged for a folder and everything under it (links themselves, not what
// they point to).
inline bool GiveTreeToUnprivileged(const char* root) {
  if (geteuid() != 0) return true;
  auto give = [](const char* path, const struct stat*, int, FTW*) {
    const auto [uid, gid] = Unprivileged();
    return lchown(path, uid, gid);
  };
  return nftw(root, give, 16, FTW_PHYS) == 0;
}

}  // namespace TestSupport
