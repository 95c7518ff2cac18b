#pragma once
// The Update Data window's context taken from the application object.

#include "update/update_context.h"

namespace Quorvant {

UpdateContext AppUpdateContext();

}  // namespace Quorvant
