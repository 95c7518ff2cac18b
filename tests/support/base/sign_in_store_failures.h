#pragma once
// The cases of a sign-in whose store user.db cannot be written (a full disk, made by a file
// size limit), for each window that signs in: typed details accepted, whose store cannot
// be made, and stored details refused, which cannot be cleared. Both are told in the file
// error box naming user.db, a refusal after it; the details stored before stay.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QString>
#include <vector>

#include "platform/folders.h"
#include "platform/ui.h"

namespace TestSupport {

struct StoreFailureCase {
  const char* name;
  const char* storedPassword;  // of "ann"; null: nothing stored, "ann" and "secret" typed
  std::vector<QString> titles;  // of the boxes, in order
};

inline const std::vector<StoreFailureCase>& StoreFailureCases() {
  static const std::vector<StoreFailureCase> cases = {{"accepted, typed", nullptr, {"File Error"}},
                                                      {"refused, stored", "wrong", {"File Error", "Sign In Error"}}};
  return cases;
}

// Under this file size limit no store can be made or changed.
inline constexpr rlim_t kStoreFailureLimit = 100;

inline QString UserDbPath() { return Platform::ProductFolder().filePath(QStringLiteral("user.db")); }

// The boxes shown are the case's, the first naming user.db and the reason, and the
// password stored afterwards is the one stored before.
inline void ExpectStoreFailureTold(const StoreFailureCase& c, const std::vector<Platform::MessageRequest>& messages,
                                   const QString& storedPassword) {
  std::vector<QString> titles;
  for (const auto& m : messages) titles.push_back(m.title);
  EXPECT_EQ(titles, c.titles);
  if (messages.empty()) return;
  EXPECT_TRUE(messages[0].text.contains(QDir::toNativeSeparators(UserDbPath()))) << messages[0].text.toStdString();
  EXPECT_FALSE(messages[0].explanation.isEmpty());
  EXPECT_EQ(storedPassword, c.storedPassword ? c.storedPassword : "");
}

}  // namespace TestSupport
