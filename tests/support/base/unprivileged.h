#pragma once
// The user a child of the tests runs as to meet refused access when the tests run as the
// superuser, whom access rights do not bind: "nobody", or a user id that no account has.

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

// A user id, and a group id of the same number, that no account or group has: a user that
// owns nothing on the machine but what a test gives it.
inline uid_t UnusedId() {
  uid_t id = 60000;
  while (getpwuid(id) || getgrgid(static_cast<gid_t>(id))) ++id;
  return id;
}

// When running as the superuser: gives the folder and everything below it (links
// themselves, never what they point to) to the user and group. False when a step fails.
inline bool GiveTree(const char* root, uid_t uid, gid_t gid) {
  if (geteuid() != 0) return true;
  static uid_t owner;
  static gid_t group;
  owner = uid;
  group = gid;
  const auto give = [](const char* path, const struct stat*, int, FTW*) { return lchown(path, owner, group); };
  return nftw(root, give, 16, FTW_PHYS) == 0;
}

// GiveToUnprivileged for a folder and everything under it.
inline bool GiveTreeToUnprivileged(const char* root) {
  const auto [uid, gid] = Unprivileged();
  return GiveTree(root, uid, gid);
}

// When running as the superuser: becomes the user and group id, with no other group.
// Nothing to do otherwise. False when a step fails.
inline bool DropTo(uid_t id) {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(id)) == 0 && setuid(id) == 0;
}

// When running as the superuser: gives the tree to the user and group id, then becomes that
// user. Nothing to do otherwise. False when a step fails.
inline bool GiveTreeAndDropTo(const char* root, uid_t id) {
  if (geteuid() != 0) return true;
  return GiveTree(root, id, static_cast<gid_t>(id)) && DropTo(id);
}

}  // namespace TestSupport
