// A command that is not built in: the program runs as a child with the command's
// streams and this processor's working directory, and its code is the command's.
#include "cmd/program_files.h"
#include "cmd/interpreter.h"
#include "cmd/words.h"
#include "common/arguments.h"
#include "common/child_process.h"
#include "os2/errors.h"

namespace os2::cmd {

int ProgramCommand(Interpreter& interpreter, std::string_view text, const Streams& streams) {
  std::string name;
  std::string_view parameters;
  SplitProgramWord(text, name, parameters);
  ProgramFile program;
  if (FindProgram(shell::Os2Argument(name), program) != NO_ERROR) {
    shell::WriteText(streams.err, NotRecognized(name));
    return kNotRecognized;
  }
  if (program.commandFile) {
    std::vector<std::string> args{program.os2Name};
    for (std::string& arg : shell::SplitParameters(ResolveEscapes(parameters)))
      args.push_back(std::move(arg));
    return interpreter.RunBatch(program.os2Name, args, streams);
  }
  std::vector<std::string> argv = ProgramArguments(program, parameters);
  shell::ChildSpec spec;
  spec.program = program.hostPath;
  spec.argv = std::move(argv);
  spec.stdIn = streams.in;
  spec.stdOut = streams.out;
  spec.stdErr = streams.err;
  APIRET rc = NO_ERROR;
  const int code = shell::RunChild(spec, rc);
  if (rc != NO_ERROR) {
    shell::WriteText(streams.err, shell::SystemMessage(rc) + "\n");
    return kCommandFailed;
  }
  return code;
}

}  // namespace os2::cmd
