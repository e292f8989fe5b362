// Modules of the layer: host shared objects by OS/2 module handle, and the program
// itself (module 0 and pib_hmte).
#pragma once
#include "os2/base.h"

namespace os2 {

// The program's own module handle (pib_hmte); module 0 means the same.
HMODULE ProgramModule();

// The host handle (dlopen) of a loaded module, the program's for 0 and ProgramModule();
// null for a handle that is not loaded.
void* HostModuleHandle(HMODULE hmod);

}  // namespace os2
