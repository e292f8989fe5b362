// What a session's program and parameter text become on the host: the program file and
// an argument vector (no shell ever sees the text).
#include <sys/stat.h>

#include <array>
#include <cstring>

#include "dos/drive_table.h"
#include "dos/path_names.h"
#include "dos/sessions.h"
#include "os2/dosproc.h"
#include "os2/errors.h"
#include "os2/host.h"

namespace os2 {
namespace {

// Turns the text that starts a session into a host program file and separate arguments.
// ResolveProgram trims the name and has FindCandidate look it up, directly when it carries a path,
// else through the current directory and PATH. SplitParameters cuts parameter text into arguments,
// and QuoteParameter writes one argument so that the split gives it back. HostArgument rewrites
// drive paths for the host and passes other arguments through unchanged. The functions here keep
// no state between calls.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsRegularFile(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The name must be longer than the extension, so ".exe" alone does not count.
bool EndsWithProgramExtension(std::string_view name) {
  static constexpr std::array<std::string_view, 3> kExtensions = {".exe", ".com", ".cmd"};
  for (std::string_view ext : kExtensions)
    if (name.size() > ext.size() && EqualsIgnoreCase(name.substr(name.size() - ext.size()), ext))
      return true;
  return false;
}

bool NamesDirectory(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// One candidate name: NO_ERROR with the host file, or why it was not found.
APIRET FindCandidate(const std::string& name, std::string& hostPath) {
  std::string host;
  if (NamesDirectory(name)) {
    if (APIRET rc = Os2HostPath(name.c_str(), host); rc != NO_ERROR) return rc;
  } else {
    char found[CCHMAXPATH];
    APIRET rc = DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT, "PATH", name.c_str(),
                              reinterpret_cast<PBYTE>(found), sizeof found);
    // Without a PATH variable the search fails as a whole, so the current directory is searched on
    // its own.
    if (rc == ERROR_ENVVAR_NOT_FOUND) {
      rc = DosSearchPath(SEARCH_CUR_DIRECTORY, "", name.c_str(), reinterpret_cast<PBYTE>(found),
                         sizeof found);
    }
    if (rc != NO_ERROR) return ERROR_FILE_NOT_FOUND;
    if (APIRET hrc = Os2HostPath(found, host); hrc != NO_ERROR) return hrc;
  }
  // A directory of that name is refused here, and hostPath is written only on success.
  if (!IsRegularFile(host)) return ERROR_FILE_NOT_FOUND;
  hostPath = std::move(host);
  return NO_ERROR;
}

bool IsDrivePath(std::string_view a) {
  return a.size() >= 3 && ((a[0] >= 'A' && a[0] <= 'Z') || (a[0] >= 'a' && a[0] <= 'z')) &&
         a[1] == ':' && IsSeparator(a[2]);
}

// The host path of "X:\..." whose tail may not exist: the longest part that resolves,
// then the rest of the components as written.
std::string TranslateDrivePath(const std::string& path) {
  std::string host;
  if (Os2HostPath(path.c_str(), host, true) == NO_ERROR) return host;
  size_t end = path.size();
  while (end > 3 && IsSeparator(path[end - 1])) --end;
  size_t cut = end;
  while (cut > 3 && !IsSeparator(path[cut - 1])) --cut;
  if (cut <= 3) {
    if (Os2HostPath(path.substr(0, 3).c_str(), host) != NO_ERROR) return path;
  } else {
    // Each level drops at least one separator, so the recursion ends at the root. With only C:\a
    // existing, "C:\a\new\f" resolves "C:\a", then appends "new" and "f".
    host = TranslateDrivePath(path.substr(0, cut - 1));
  }
  if (host.empty() || host.back() != '/') host += '/';
  return host + HostNameOfOs2(std::string_view(path).substr(cut, end - cut));
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view text) {
  std::vector<std::string> args;
  size_t i = 0;
  const size_t n = text.size();
  while (true) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsBlank(text[i]))) {
      char c = text[i];
      // Backslashes are special only before a quote: three and a quote give one backslash and a
      // literal quote, while two and a quote give one backslash and leave the quote to toggle
      // quoting. "C:\dir" stays as written.
      if (c == '\\') {
        size_t run = 0;
        while (i < n && text[i] == '\\') ++run, ++i;
        if (i < n && text[i] == '"') {
          arg.append(run / 2, '\\');
          if (run % 2 == 1) arg += '"', ++i;
        } else {
          arg.append(run, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && text[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    // Pushed even when empty, so "" in the text yields an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string QuoteParameter(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string HostArgument(const std::string& argument) {
  // A long option with its value attached ("--log=X:\..."): the value is the path.
  if (argument.rfind("--", 0) == 0) {
    const size_t equals = argument.find('=');
    // The equals sign must come before any blank, quote, separator or colon, and after at least
    // one character of option name.
    if (equals != std::string::npos && equals > 2 &&
        argument.find_first_of(" \t\"\\/:", 2) > equals) {
      const std::string value = argument.substr(equals + 1);
      if (IsDrivePath(value)) return argument.substr(0, equals + 1) + HostArgument(value);
    }
    return argument;
  }
  if (!IsDrivePath(argument) || argument.size() > kMaxPathChars) return argument;
  // Drive numbers start at 1 for A, so C gives 3; a path on an unknown drive stays as written.
  if (!DriveTable::Instance().Drive(AsciiUpper(argument[0]) - 'A' + 1)) return argument;
  std::string host = TranslateDrivePath(argument);
  // TranslateDrivePath drops trailing separators from a tail that does not resolve, so one is put
  // back.
  if (IsSeparator(argument.back()) && (host.empty() || host.back() != '/')) host += '/';
  return host;
}

APIRET ResolveProgram(std::string_view name, std::string& hostPath) {
  name = TrimBlanks(name);
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  APIRET rc = FindCandidate(std::string(name), hostPath);
  // "ls.exe" falls back to "ls"; if that fails too, the first attempt's error is returned.
  if (rc != NO_ERROR && EndsWithProgramExtension(name)) {
    std::string_view bare = name.substr(0, name.size() - 4);
    // Something must remain after the last separator or colon: "C:\bin\.exe" has no bare name to
    // try.
    if (!bare.empty() && !IsSeparator(bare.back()) && bare.back() != ':' &&
        FindCandidate(std::string(bare), hostPath) == NO_ERROR)
      return NO_ERROR;
  }
  return rc;
}

}  // namespace os2
