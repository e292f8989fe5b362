// The desktop's text editor: the application the host's file-type choices name for plain
// text, and the command lines that open files in it. The files are only ever arguments
// of the editor, never run.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2::shell {

// The arguments of a launcher's Exec value (its file escapes already resolved) with the
// files in place of its field codes: %f and %u open one file a run, %F and %U all files
// in one run, %c is the name, %k the launcher's file, %% a "%"; other codes are dropped.
// An Exec line without a file code gets the files appended. Each element is one run; no
// files give one run without them.
std::vector<std::vector<std::string>> ExecRuns(std::string_view exec,
                                               const std::vector<std::string>& files,
                                               const std::string& name,
                                               const std::string& launcher);

// The command lines that open the files in the text editor that the user's or the system's
// mimeapps.list choose for "text/plain" (the default, else an added association, else the
// first installed launcher that names the type). A launcher with Terminal=true runs in the
// host's terminal, and is passed over for the next choice where the host has none. Nothing
// when no usable launcher is found.
std::optional<std::vector<std::vector<std::string>>> TextEditorRuns(
    const std::vector<std::string>& files);

}  // namespace os2::shell
