// Named pipes ("\PIPE\..."): the client end that DosOpen gives for a pipe's name.
#pragma once
#include "os2/base.h"

namespace os2 {

// Whether DosOpen of this name opens a pipe's client end.
bool IsPipeName(PCSZ name);

// Opens the client end of the pipe of this name, owned by this process or another one.
// ERROR_PATH_NOT_FOUND when no such pipe exists, ERROR_PIPE_BUSY while its instance is
// taken, ERROR_ACCESS_DENIED when the pipe does not carry data the way mode asks.
APIRET OpenPipeClient(PCSZ name, ULONG mode, PHFILE phf, PULONG pulAction);

}  // namespace os2
