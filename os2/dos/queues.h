// Queues for the layer itself: the session manager writes the termination element of a
// related session through this, whichever process owns the termination queue.
#pragma once
#include <string_view>

#include "os2/base.h"

namespace os2 {

// Writes an element to the queue of this name ("\QUEUES\..."), owned by this process or
// another one; the data is copied. Codes as DosWriteQueue, and ERROR_QUE_NAME_NOT_EXIST
// when no queue of that name exists.
APIRET WriteQueueByName(std::string_view name, ULONG request, const void* data, ULONG cb,
                        ULONG priority = 0);

// The element for the end of a session: request word 0, data the session id and the
// result code as two 16-bit words.
APIRET WriteSessionEnd(std::string_view queueName, USHORT idSession, USHORT resultCode);

}  // namespace os2
