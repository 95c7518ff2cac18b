/*
 * Reads the selected generator's name from the settings in one normalised spelling and gives the
 * cyclic ones a number.
 */
#include "core/signal_generator.h"

#include "platform/settings.h"

namespace Quorvant {

QString SignalGenerator() {
  return Platform::Settings::Get()
      .LookupText("signalgenerator", QStringLiteral("rqc1"))
      .trimmed()
      .toLower();
}

int64_t CyclicGeneratorNumber(const QString& generator) {
  if (generator == QLatin1String("rqc1")) return 1;
  if (generator == QLatin1String("rqc2")) return 2;
  return 0;
}

}  // namespace Quorvant
