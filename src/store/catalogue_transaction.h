#pragma once
// Guard for a writer's catalogue transaction: begins on construction and rolls back at
// the end of the scope (an early return, an exception) unless Commit was called.

#include "store/data_driver.h"

namespace Quorvant {

class CatalogueTransaction {
 public:
  // A guard made while another step is open joins it and leaves its end to that step.
  explicit CatalogueTransaction(DataDriver& driver)
      : mDriver(driver), mOwner(!driver.InTransaction()) {
    mActive = driver.BeginTransaction();
  }
  ~CatalogueTransaction() {
    if (mOwner) mDriver.Rollback();
  }
  CatalogueTransaction(const CatalogueTransaction&) = delete;
  CatalogueTransaction& operator=(const CatalogueTransaction&) = delete;

  // False when BEGIN was refused: by the database, or because another step is open.
  bool IsActive() const { return mActive; }
  // DataDriver::Commit: false, after a rollback and a "Database error: " box, when BEGIN
  // or a statement of the step failed.
  bool Commit() {
    if (!mOwner) return false;
    mOwner = false;
    return mDriver.Commit();
  }

 private:
  DataDriver& mDriver;
  bool mOwner;
  bool mActive = false;
};

}  // namespace Quorvant
