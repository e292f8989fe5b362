// Memory of the layer, for the exception dispatcher.
#pragma once

namespace os2 {

// Set while the calling thread runs exception handlers in a signal handler: DosQueryMem
// then reads without waiting for the allocation table's lock.
void SetExceptionDispatch(bool active) noexcept;

}  // namespace os2
