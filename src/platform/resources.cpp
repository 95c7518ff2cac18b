/*
 * Registers the resources once, however often InitResources is called.
 */
#include "platform/resources.h"

#include <QtGlobal>

// Stands at global scope because Q_INIT_RESOURCE does not work inside a namespace.
static void RegisterQuorvantResources() {
  Q_INIT_RESOURCE(pictures);
  Q_INIT_RESOURCE(templates);
}

namespace Quorvant {

void InitResources() {
  static const bool registered = (RegisterQuorvantResources(), true);
  (void)registered;
}

}  // namespace Quorvant
