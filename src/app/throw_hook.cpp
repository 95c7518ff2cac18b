// Records the call stack of every C++ throw, so that the unhandled-error report can name
// the methods that were running where the error was raised (the stack is unwound by the
// time the report runs). Only <dlfcn.h> here: the C++ headers declare __cxa_throw with
// other parameter types.
#include <dlfcn.h>

namespace Quorvant {
void RecordThrowStack() noexcept;
int ThrowHookLinked() { return 1; }
}  // namespace Quorvant

extern "C" {

using CxaThrow = void (*)(void*, void*, void (*)(void*));

[[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*)) {
  static CxaThrow next = reinterpret_cast<CxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
  if (!next) __builtin_trap();
  Quorvant::RecordThrowStack();
  next(object, type, destructor);
  __builtin_unreachable();
}

}  // extern "C"
