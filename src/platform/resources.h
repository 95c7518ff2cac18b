#pragma once
// Registers the compiled-in resources (pictures, system templates). The resource code
// lives in a static library, so it is registered by hand before first use.

namespace Quorvant {
void InitResources();
}
