// DosGetInfoBlocks: the calling thread's TIB and TIB2 and the process's PIB (ids, the
// program's module, the command line and the environment in OS/2 form).
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/environment.h"
#include "dos/modules.h"
#include "dos/program.h"
#include "dos/sessions.h"
#include "dos/thread_record.h"
#include "os2.h"

namespace os2 {
namespace {

// "program NUL arguments NUL NUL".
std::vector<char> CommandLine() {
  std::string program = Os2NameOrHost(ProgramHostPath());
  std::string arguments;
  for (const std::string& arg : ProgramArguments()) {
    if (!arguments.empty()) arguments += ' ';
    arguments += QuoteParameter(arg);
  }
  std::vector<char> block(program.begin(), program.end());
  block.push_back('\0');
  block.insert(block.end(), arguments.begin(), arguments.end());
  block.push_back('\0');
  block.push_back('\0');
  return block;
}

PIB& ProcessBlock() {
  static std::vector<char>* command = new std::vector<char>(CommandLine());
  static PIB* pib = new PIB{ULONG(::getpid()),
                            ULONG(::getppid()),
                            ProgramModule(),
                            command->data(),
                            const_cast<PCHAR>(EnvironmentBlock()),
                            0,
                            3};
  return *pib;
}

}  // namespace
}  // namespace os2

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
  if (pptib) *pptib = &os2::SelfRecord().tib;
  if (pppib) *pppib = &os2::ProcessBlock();
  return NO_ERROR;
}
