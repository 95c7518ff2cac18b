#pragma once
// What watchlist files ask of the catalogue: whether it is open and holds securities at
// all, and whether one security exists. The market store implements it; tests fake it.

#include <cstdint>

namespace Quorvant {

class CatalogueLookup {
 public:
  virtual ~CatalogueLookup() = default;
  // True when the catalogue opened and holds at least one security.
  virtual bool HasSecurities() const = 0;
  virtual bool SecurityExist(int64_t securityId) const = 0;
};

}  // namespace Quorvant
