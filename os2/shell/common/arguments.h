// Arguments as the layer's programs take and give them: the OS/2 C runtime's split of
// a parameter text, and the two forms of a name (OS/2 name, host path).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "dos/sessions.h"
#include "os2/base.h"

namespace os2::shell {

// The C runtime's split of a parameter text and the host form of one argument are the
// layer's own, shared with the session start.
using os2::HostArgument;
using os2::SplitParameters;

// The OS/2 name of an absolute host path held by a drive (its last component may be a
// wildcard pattern or not yet exist); any other argument as it stands.
std::string Os2Argument(const std::string& arg);

// "nul", "NUL:", "\dev\nul" in any case.
bool IsNullDevice(std::string_view name);

// "SYS0002: The system cannot find the file specified." for an OS/2 code.
std::string SystemMessage(APIRET rc);

// Writes all of text to a host descriptor (messages of the programs).
void WriteText(int fd, std::string_view text);

}  // namespace os2::shell
