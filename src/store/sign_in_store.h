#pragma once
// The sign-in store: user.db, an SQLite file encrypted under the configured store key,
// with one table user (username, password) holding at most one row. Every call opens
// its own connection and closes it before returning. The file and its journal are the
// owner's alone (made 0600; at every open they lose any group and other bits), and a store
// that opens under the key without its table gets the table at the next open.

#include <QString>

#include "store/whole_file.h"

namespace Quorvant {

class SignInStore {
 public:
  explicit SignInStore(QString path);

  // The stored pair, or two empty texts when nothing can be read.
  void Get(QString& userName, QString& password) const;
  // Replaces the stored row with the trimmed user name and the password as typed;
  // creates the file when missing. The old row goes only together with the new one.
  // failure, when given, names the file and the reason of a failed write, as
  // WholeFile::Write does.
  bool Set(const QString& userName, const QString& password, WholeFile::WriteFailure* failure = nullptr) const;
  // Deletes the stored row; never creates the file. failure as for Set.
  bool Clear(WholeFile::WriteFailure* failure = nullptr) const;

 private:
  QString mPath;
};

}  // namespace Quorvant
