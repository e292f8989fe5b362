// The compiler's driver and its reader of host files.
#include "compiler.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "parser.h"

namespace rc {

// Compiles a script into resources, with host files as the default source. Compile feeds a
// Preprocessor to a Parser and turns a CompileError into the result's error text.
std::optional<std::string> ReadHostFile(const std::string& path) {
  constexpr off_t kMaxSize = 64 << 20;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxSize)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

CompileResult Compile(const CompileOptions& options) {
  CompileResult result;
  Diagnostics diagnostics;
  FileReader reader = options.reader ? options.reader : FileReader(ReadHostFile);
  // Declared outside the try so that the files read are still reported when parsing fails; it
  // stays null if the constructor throws, which the check at the end allows for.
  std::unique_ptr<Preprocessor> in;
  try {
    in = std::make_unique<Preprocessor>(options.scriptPath, options.includeDirs, reader,
                                        diagnostics);
    Parser parser(*in, diagnostics);
    result.resources = parser.Run().all();
  } catch (const CompileError& e) {
    result.error = e.what();
    result.resources.clear();
  }
  result.warnings = diagnostics.warnings();
  if (in) result.files = in->files();
  return result;
}

}  // namespace rc
