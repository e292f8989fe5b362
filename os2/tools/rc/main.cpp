// os2rc SCRIPT -o OUT.cpp [--library] [-I DIR]... [--depfile FILE]: compiles a resource
// script into a C++ source. On an error nothing is written (an older output is
// removed) and the exit code is 1; a bad command line exits with 2.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "compiler.h"
#include "emitter.h"

namespace {

// Turns the command line into one compile run and puts the result on disk. main fills an
// Arguments, hands the script and include directories to rc::Compile, prints the warnings, and
// then either reports the error or passes the resources through EmitSource to WriteAtomically. The
// dependency file comes last, so it is written only once the output is in place.
struct Arguments {
  std::string script;
  std::string output;
  std::string depfile;
  std::vector<std::string> includeDirs;
  bool library = false;
};

int Usage(const std::string& problem) {
  std::cerr << "os2rc: error: " << problem
            << "\nusage: os2rc SCRIPT -o OUT.cpp [--library] [-I DIR]... [--depfile FILE]\n";
  return 2;
}

// Writes a new file beside the target and renames it over the target.
bool WriteAtomically(const std::string& path, const std::string& text) {
  // The process id keeps two runs with the same target from sharing a temporary file, and staying
  // in the target's directory lets rename replace it in one step.
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a full disk shows up in the stream state tested next.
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

// Make's form: spaces and '#' escaped, '$' doubled.
std::string MakeEscaped(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Advances the loop's own i, so the value is not read again as an option. A lambda cannot
    // return from main, hence the exit.
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        Usage(std::string(option) + " needs a value");
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "-o") {
      args.output = value("-o");
    } else if (a == "--depfile") {
      args.depfile = value("--depfile");
    } else if (a == "--library") {
      args.library = true;
    } else if (a == "-I") {
      args.includeDirs.push_back(value("-I"));
    } else if (a.rfind("-I", 0) == 0) {
      args.includeDirs.push_back(a.substr(2));
    } else if (a == "-h" || a == "--help") {
      Usage("no script given");
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      return Usage("unknown option " + a);
    } else if (args.script.empty()) {
      args.script = a;
    } else {
      return Usage("more than one script given");
    }
  }
  if (args.script.empty()) return Usage("no script given");
  if (args.output.empty()) return Usage("no output file given (-o)");

  rc::CompileResult result = rc::Compile({args.script, args.includeDirs, {}});
  for (const std::string& w : result.warnings) std::cerr << w << '\n';
  if (result.error) {
    std::cerr << *result.error << '\n';
    std::remove(args.output.c_str());
    if (!args.depfile.empty()) std::remove(args.depfile.c_str());
    return 1;
  }
  if (!WriteAtomically(args.output, rc::EmitSource(result.resources, args.library, args.script))) {
    std::cerr << "os2rc: error: cannot write " << args.output << '\n';
    return 1;
  }
  if (!args.depfile.empty()) {
    std::string deps = MakeEscaped(args.output) + ":";
    for (const std::string& f : result.files) deps += " \\\n  " + MakeEscaped(f);
    if (!WriteAtomically(args.depfile, deps + "\n")) {
      std::cerr << "os2rc: error: cannot write " << args.depfile << '\n';
      // Without its dependency file the output would look up to date to make while later changes
      // to included files go unnoticed.
      std::remove(args.output.c_str());
      return 1;
    }
  }
  return 0;
}
