// os2hc SOURCE -o OUT.hlp: compiles a help source into a help library. On an error
// nothing is written (an older output is removed), the error names the file and line,
// and the exit code is 1; a bad command line exits with 2.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "markup_compiler.h"

namespace {

int Usage(const std::string& problem) {
  std::cerr << "os2hc: error: " << problem << "\nusage: os2hc SOURCE -o OUT.hlp\n";
  return 2;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o") {
      if (i + 1 >= argc) return Usage("-o needs a value");
      output = argv[++i];
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (source.empty()) {
      source = a;
    } else {
      return Usage("more than one source given");
    }
  }
  if (source.empty()) return Usage("no source given");
  if (output.empty()) return Usage("no output file given (-o)");

  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": error: cannot read the file\n";
    std::remove(output.c_str());
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const hc::CompileResult result = hc::CompileHelp(text.str(), source);
  if (!result.document) {
    std::cerr << result.error << '\n';
    std::remove(output.c_str());
    return 1;
  }
  if (!WriteAtomically(output, os2help::Serialize(*result.document))) {
    std::cerr << "os2hc: error: cannot write " << output << '\n';
    return 1;
  }
  return 0;
}
