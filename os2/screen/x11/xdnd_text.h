// The texts the screen exchanges with host programs: file URI lists of drag and drop,
// and clipboard text between the host's UTF-8 or Latin-1 and the program's code page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace os2screen {

// "%41" becomes "A"; a "%" without two hex digits stays as it is.
std::string PercentDecode(std::string_view text);
// A host path as a file URI ("file:///a%20b"): every byte but unreserved ones and "/"
// is escaped.
std::string FileUri(std::string_view hostPath);
// The host paths of the local file URIs of a text/uri-list (lines ended by CR LF or LF,
// "#" comments): "file:///p", "file:/p", "file://localhost/p" or "file://HOST/p" with HOST
// this machine's name (localHost). Other URIs, and paths that are not absolute or hold
// a NUL, are left out.
std::vector<std::string> ParseUriList(std::string_view text, std::string_view localHost);
// The host path of one file URI as above; empty when it is none.
std::string HostPathOfUri(std::string_view uri, std::string_view localHost);

bool IsValidUtf8(std::string_view text);
// Characters above U+00FF become "?"; bytes that are no UTF-8 are taken as Latin-1.
std::string Utf8ToLatin1(std::string_view text);
std::string Latin1ToUtf8(std::string_view text);

// The program's code page is UTF-8 (1208) or taken as Latin-1 (any other).
constexpr unsigned long kUtf8CodePage = 1208;
// Host text (UTF-8 when utf8, else Latin-1) in the program's code page.
std::string HostTextToProgram(std::string_view text, bool utf8, unsigned long codepage);
// The program's text as UTF-8 and as Latin-1 for the host.
std::string ProgramTextToUtf8(std::string_view text, unsigned long codepage);
std::string ProgramTextToLatin1(std::string_view text, unsigned long codepage);

}  // namespace os2screen
