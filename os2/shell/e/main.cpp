// E.exe, the system editor: "E [files...]" opens the files in the desktop's text editor
// (the application the host's file-type choices name for plain text, in the desktop's
// terminal when it is a terminal program) and returns once the editor has taken them up;
// a file is only ever handed to the editor, never run. A drive-form name is taken as its
// host path. Codes: 0 the editor started, 1 no text editor is set up (or only one that
// needs a terminal where there is none), 2 it did not start or ended at once with a
// failure.
#include <string>
#include <vector>

#include "common/arguments.h"
#include "common/child_process.h"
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
  for (const std::vector<std::string>& run : *runs) {
    os2::shell::ChildSpec spec;
    spec.program = run[0];
    spec.argv = run;
    spec.detached = true;
    pid_t pid = 0;
    if (os2::shell::StartChild(spec, pid) != NO_ERROR) {
      os2::shell::WriteText(2, "E: the text editor " + run[0] + " did not start.\n");
      return 2;
    }
    // An editor that ends at once with a failure never showed the file (a terminal program
    // run without a terminal ends so); one that hands the file to a running copy ends with 0.
    const std::optional<int> code = os2::shell::WaitChildFor(pid, os2::shell::kEndedAtOnceMs);
    if (code && *code != 0) {
      os2::shell::WriteText(2, "E: the text editor " + run[0] + " ended at once with code " +
                                   std::to_string(*code) + ".\n");
      return 2;
    }
  }
  return 0;
}
