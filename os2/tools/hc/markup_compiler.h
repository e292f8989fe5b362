// The help compiler: a source in the help markup (":userdoc.", ":h1 res=NNN id=name.",
// paragraphs, lists, emphasis, links, index entries) becomes a help library document.
#pragma once
#include <optional>
#include <string>

#include "help_file.h"

namespace hc {

struct CompileResult {
  std::optional<os2help::Document> document;  // set when the source is sound
  std::string error;                          // "file:line: error: message" otherwise
};

CompileResult CompileHelp(const std::string& source, const std::string& fileName);

}  // namespace hc
