#pragma once
// Guard for a writer's catalogue transaction: begins on construction and rolls back at
// the end of the scope (an early return, an exception) unless Commit was called.

#include "store/data_driver.h"

namespace Quorvant {

class CatalogueTransaction {
 public:
  explicit CatalogueTransaction(DataDriver& driver)
      : mDriver(driver), mActive(driver.BeginTransaction()) {}
  ~CatalogueTransaction() {
    if (mActive) mDriver.Rollback();
  }
  CatalogueTransaction(const CatalogueTransaction&) = delete;
  CatalogueTransaction& operator=(const CatalogueTransaction&) = delete;

  // False when BEGIN was refused (another transaction is open on the catalogue).
  bool IsActive() const { return mActive; }
  // DataDriver::Commit: false, after a rollback and a "Database error: " box, when a
  // statement of the transaction failed.
  bool Commit() {
    if (!mActive) return false;
    mActive = false;
    return mDriver.Commit();
  }

 private:
  DataDriver& mDriver;
  bool mActive;
};

}  // namespace Quorvant
