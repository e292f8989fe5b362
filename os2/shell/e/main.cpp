// E.exe, the system editor: "E [files...]" opens the files in the desktop's text editor
// (the application the host's file-type choices name for plain text) and returns; a file
// is only ever handed to the editor, never run. A drive-form name is taken as its host
// path. Codes: 0 the editor started, 1 no text editor is set up, 2 it did not start.
#include <string>
#include <vector>

#include "common/arguments.h"
#include "os2.h"
#include "os2/host.h"
#include "shell/host_process.h"
#include "shell/text_editor.h"

// The layer's marker of a windowed program: it starts by itself, without a terminal.
[[gnu::used, gnu::section(OS2_APPTYPE_SECTION)]] static const char kAppType[] = "PM";

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.push_back(os2::HostArgument(argv[i]));
  const auto runs = os2::shell::TextEditorRuns(files);
  if (!runs) {
    os2::shell::WriteText(2, "E: no text editor is set up for plain text on this desktop.\n");
    return 1;
  }
  for (const std::vector<std::string>& run : *runs)
    if (!os2::shell::StartDetached(run)) {
      os2::shell::WriteText(2, "E: the text editor " + run[0] + " did not start.\n");
      return 2;
    }
  return 0;
}
