// Child sessions: the pieces behind DosStartSession and DosStopSession that the rest of
// the layer uses (the session window's paste command, the program resolution of the
// command processor) and that the tests look at.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "os2/base.h"
#include "os2/host.h"

namespace os2 {

// The parameter text split as the OS/2 C runtime splits a command line: blanks and tabs
// separate; "..." groups (a "" inside quotes is one "); 2n backslashes before a " give n
// backslashes and the " quotes, 2n+1 give n backslashes and a literal "; other
// backslashes are kept.
std::vector<std::string> SplitParameters(std::string_view text);

// One argument written so that SplitParameters reads it back unchanged: quoted, with its
// backslashes and quotes escaped, when it is empty or holds a blank, a tab or a quote.
std::string QuoteParameter(const std::string& argument);

// The host form of one argument: a path on a mapped drive ("X:\..." or "X:/...") becomes
// its host path, parts that do not exist yet (or wildcards) kept as written; every other
// argument (switches, relative names, text) stays as it is.
std::string HostArgument(const std::string& argument);

// The host file of a program name: a name with a drive or directory is taken as it is,
// a bare name is looked for in the current directory and along PATH; a name ending in
// ".exe", ".com" or ".cmd" that is not found is looked for without it.
APIRET ResolveProgram(std::string_view name, std::string& hostPath);

// The result code of a session whose program was ended by a host signal.
inline constexpr USHORT kSignalResultBase = 0xFF00;  // | the signal number

}  // namespace os2

// Entry points of the session's window: the window part finds a child's window by its
// title and its paste command (WM_SYSCOMMAND 0x9F) hands the clipboard's text over.

// The id of a running session whose title is exactly this text, 0 when none.
ULONG Os2FindSessionByTitle(const char* title);

// Types text into the session's terminal as its keyboard would: each line end (CR LF,
// CR or LF) becomes the Enter key (CR). ERROR_SMG_SESSION_NOT_FOUND when the session is
// not running, ERROR_TIMEOUT when the terminal takes no input for 5 seconds.
APIRET Os2SessionPaste(ULONG idSession, const char* text);

// The last bytes (up to 8 KiB) the session wrote to its terminal; false when no session
// of that id runs.
bool Os2SessionOutput(ULONG idSession, std::string& output);

// The title of a running session; false when none has that id.
bool Os2SessionTitle(ULONG idSession, std::string& title);
