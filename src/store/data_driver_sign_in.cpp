// The sign-in details, kept in user.db of the product folder, not in the catalogue.
#include "platform/folders.h"
#include "store/data_driver.h"
#include "store/sign_in_store.h"

namespace Quorvant {
namespace {

SignInStore Store() {
  return SignInStore(Platform::ProductFolder().filePath(QStringLiteral("user.db")));
}

}  // namespace

void DataDriver::GetSignInDetails(QString& userName, QString& password) const {
  Store().Get(userName, password);
}

bool DataDriver::SetSignInDetails(const QString& userName, const QString& password,
                                  WholeFile::WriteFailure* failure) {
  return Store().Set(userName, password, failure);
}

bool DataDriver::ClearSignInDetails(WholeFile::WriteFailure* failure) { return Store().Clear(failure); }

}  // namespace Quorvant
