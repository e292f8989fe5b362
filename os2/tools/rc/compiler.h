// One compilation of a resource script: preprocessing, parsing, binary forms.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "preprocessor.h"
#include "resource_set.h"

namespace rc {

struct CompileOptions {
  std::string scriptPath;
  std::vector<std::string> includeDirs;
  FileReader reader;  // empty: regular files of the host
};

struct CompileResult {
  std::optional<std::string> error;  // "file:line: error: text"
  std::vector<std::string> warnings;
  std::vector<Resource> resources;  // ordered by type and id
  std::vector<std::string> files;   // every file read
};

CompileResult Compile(const CompileOptions& options);

// Reads a regular file of at most 64 MiB; nullopt for anything else.
std::optional<std::string> ReadHostFile(const std::string& path);

}  // namespace rc
