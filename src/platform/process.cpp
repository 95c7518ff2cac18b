/*
 * Makes the process ignore SIGXFSZ, whose default action would end it.
 */
#include "platform/process.h"

#include <csignal>

namespace Platform {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace Platform
