// Help libraries: found by name as the help manager looks for them (the name as given,
// the program's directory, the HELP path) and read whole into a document.
#include <cstdio>
#include <memory>
#include <sstream>

#include "help_manager.h"
#include "os2.h"
#include "os2/crt.h"

namespace os2pm::help {
namespace {

// Finds the named help libraries and loads them into shared, read-only documents. LoadLibraries
// splits the list, resolves each name through FindLibraryFile and hands the file to ReadLibrary.
// The first failure ends the load with its HMERR_ code.
constexpr long kMaxLibrarySize = 64L << 20;

// Requires a regular file, so a directory of the same name does not end the search.
bool Exists(const std::string& name) {
  crt::Stat st{};
  return crt::stat(name.c_str(), &st) == 0 && st.isRegular;
}

bool HasDirectory(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos;
}

// The directory of the running program, ending with "\".
std::string ProgramDirectory() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  CHAR path[CCHMAXPATH] = "";
  if (DosGetInfoBlocks(&tib, &pib) != NO_ERROR || !pib ||
      DosQueryModuleName(pib->pib_hmte, sizeof path, path) != NO_ERROR)
    return {};
  // The separator is kept, so a bare file name can be appended directly.
  std::string dir = path;
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
}

ULONG ReadLibrary(const std::string& file, Library& out) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(crt::fopen(file.c_str(), "rb"), &std::fclose);
  if (!in) return HMERR_OPEN_LIB_FILE;
  std::string bytes;
  char buffer[8192];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    bytes.append(buffer, got);
    // Tested after each block, so at most one buffer beyond the limit is ever held.
    if (long(bytes.size()) > kMaxLibrarySize) return HMERR_INVALID_LIB_FILE;
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
  if (std::ferror(in.get())) return HMERR_READ_LIB_FILE;
  auto doc = os2help::Deserialize(bytes);
  if (!doc) return HMERR_INVALID_LIB_FILE;
  out = std::make_shared<const os2help::Document>(std::move(*doc));
  return NO_ERROR;
}

}  // namespace

std::string FindLibraryFile(const std::string& name) {
  if (name.empty()) return {};
  if (Exists(name)) return name;
  // A name with a drive or directory is taken literally and not searched for elsewhere.
  if (HasDirectory(name)) return {};
  const std::string beside = ProgramDirectory() + name;
  if (!beside.empty() && Exists(beside)) return beside;
  CHAR found[CCHMAXPATH] = "";
  if (DosSearchPath(SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, "HELP", name.c_str(),
                    reinterpret_cast<PBYTE>(found), sizeof found) == NO_ERROR)
    return found;
  return {};
}

ULONG LoadLibraries(const std::string& names, std::vector<Library>& out) {
  std::istringstream list(names);
  // Collected locally, so a failure halfway leaves out as it was.
  std::vector<Library> loaded;
  std::string name;
  while (list >> name) {
    const std::string file = FindLibraryFile(name);
    if (file.empty()) return HMERR_OPEN_LIB_FILE;
    Library lib;
    if (ULONG rc = ReadLibrary(file, lib)) return rc;
    loaded.push_back(std::move(lib));
  }
  // A list of nothing but blanks counts as a failure too.
  if (loaded.empty()) return HMERR_OPEN_LIB_FILE;
  out = std::move(loaded);
  return NO_ERROR;
}

}  // namespace os2pm::help
