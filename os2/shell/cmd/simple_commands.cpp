// DEL (ERASE) and ECHO.
#include "cmd/interpreter.h"
#include "cmd/words.h"
#include "common/arguments.h"
#include "common/find_files.h"
#include "dos/path_names.h"
#include "dos/wildcard.h"
#include "os2.h"

namespace os2::cmd {

// DEL names...: each file a name or pattern matches is deleted; directories and
// read-only files stay. Switches (/P /N /F /Q) are taken and change nothing.
int DelCommand(std::string_view tail, const Streams& streams) {
  int code = 0;
  bool any = false;
  const auto fail = [&](APIRET rc) {
    shell::WriteText(streams.err, shell::SystemMessage(rc) + "\n");
    code = kCommandFailed;
  };
  for (const Word& word : SplitWords(tail)) {
    if (word.plain && word.text.size() == 2 && word.text[0] == '/') continue;
    any = true;
    const std::string name = shell::Os2Argument(word.text);
    if (!HasWildcards(name)) {
      if (APIRET rc = DosDelete(name.c_str()); rc != NO_ERROR) fail(rc);
      continue;
    }
    std::vector<shell::FoundFile> found;
    APIRET rc = shell::FindFiles(name, FILE_NORMAL | FILE_READONLY | FILE_ARCHIVED, found);
    if (rc == NO_ERROR && found.empty()) rc = ERROR_FILE_NOT_FOUND;
    if (rc != NO_ERROR) {
      fail(rc);
      continue;
    }
    for (const shell::FoundFile& f : found)
      if (APIRET del = DosDelete(f.fullName.c_str()); del != NO_ERROR) fail(del);
  }
  if (!any) {
    shell::WriteText(streams.err, "SYS1003: The syntax of the command is incorrect.\n");
    return kCommandFailed;
  }
  return code;
}

// ECHO text, "ECHO." for an empty line; ECHO alone tells the echo state.
int EchoCommand(std::string_view tail, const Streams& streams) {
  if (!tail.empty() && tail.front() == '.') {
    shell::WriteText(streams.out, ResolveEscapes(tail.substr(1)) + "\n");
    return 0;
  }
  if (!tail.empty()) tail.remove_prefix(1);  // the blank after the name
  std::vector<Word> words = SplitWords(tail);
  if (words.empty()) {
    shell::WriteText(streams.out, "ECHO is on.\n");
    return 0;
  }
  if (words.size() == 1 && words[0].plain &&
      (EqualsIgnoreCase(words[0].text, "on") || EqualsIgnoreCase(words[0].text, "off")))
    return 0;
  shell::WriteText(streams.out, ResolveEscapes(tail) + "\n");
  return 0;
}

}  // namespace os2::cmd
