// Print.com: "Print /D:PORT file..." sends each file's bytes, unchanged, to the port's
// destination in the spooler's port table. Codes: 0 printed, 1 a file could not be
// read or printed, 2 bad parameters.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/arguments.h"
#include "dos/path_names.h"
#include "os2/crt.h"
#include "os2/errors.h"
#include "spooler.h"

namespace {

using os2::shell::WriteText;

// Appends in blocks until fread returns 0, then asks ferror whether that was the end or an error.
// An empty file is a success with no data; on false, data may hold part of the file.
bool ReadWhole(const std::string& name, std::vector<char>& data) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(crt::fopen(name.c_str(), "rb"), std::fclose);
  if (!file) return false;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;)
    data.insert(data.end(), buffer, buffer + n);
  return !std::ferror(file.get());
}

}  // namespace

// The arguments are all read before printing starts, so the last /D: counts for every file,
// wherever it stands.
int main(int argc, char** argv) {
  std::string port = "LPT1";
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.size() > 3 && arg[0] == '/' && os2::EqualsIgnoreCase(arg.substr(0, 3), "/D:")) {
      port = arg.substr(3);
      // "/D:LPT2:" and "/D:LPT2" both give "LPT2".
      if (!port.empty() && port.back() == ':') port.pop_back();
    } else if (arg.size() == 2 && arg[0] == '/') {
      // Reached only by two-character arguments such as "/X"; a longer one with a leading slash,
      // such as "/tmp/a", is taken as a file name.
      WriteText(2, "SYS1003: The parameter " + arg + " is not valid.\n");
      return 2;
    } else {
      files.push_back(os2::shell::Os2Argument(arg));
    }
  }
  if (files.empty() || port.empty()) {
    WriteText(2, "SYS1003: The syntax of the command is incorrect.\n");
    return 2;
  }
  int code = 0;
  for (const std::string& name : files) {
    std::vector<char> data;
    if (!ReadWhole(name, data)) {
      WriteText(2, os2::shell::SystemMessage(ERROR_FILE_NOT_FOUND) + " " + name + "\n");
      // The remaining files are still tried, and the code stays 1 even if they print.
      code = 1;
      continue;
    }
    if (APIRET rc = Os2PrintBytes(port, data.data(), data.size()); rc != NO_ERROR) {
      WriteText(2, os2::shell::SystemMessage(rc) + " " + port + "\n");
      code = 1;
    }
  }
  return code;
}
