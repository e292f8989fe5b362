// The two pipe reader threads, the answer to a waiting child and the stop of a child.
#include "archiver/pipe_readers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/exception_report.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/run_prog.h"
#include "gui/file.h"

namespace {

constexpr ULONG kErrorReadSize = ErrorPipeIncomingBuffer;
constexpr ULONG kOutputReadSize = OutputPipeIncomingBuffer;
constexpr ULONG kPauseSampleMs = 200;   // the output reader's look at a pausing child
constexpr ULONG kConnectRetryMs = 200;  // after a wait for a client that failed at once
constexpr ULONG kDataPollMs = 10;       // the look at a connected pipe for new bytes

std::string TextOf(const GuiString& value) { return value.isNothing() ? "" : value.text(); }

// The bytes read, without NUL bytes: the captured text is a text.
void KeepText(const char* bytes, ULONG count, std::string& piece) {
  piece.assign(bytes, count);
  std::erase(piece, '\0');
}

// Waits until bytes are waiting or the client end has gone; false when the readers are
// told to stop or the pipe fails. Looking at what waits and at the pipe's state, rather
// than blocking in a read, lets the reader also notice the stop flag and a client that
// has gone.
bool AwaitData(HPIPE pipe) {
  for (;;) {
    ULONG copied = 0, state = 0;
    AVAILDATA avail{};
    if (DosPeekNPipe(pipe, nullptr, 0, &copied, &avail, &state) != NO_ERROR) return false;
    if (avail.cbpipe > 0 || state != NP_STATE_CONNECTED) return true;
    if (PipeThreadsStop != 0) return false;
    DosSleep(kDataPollMs);
  }
}

// One read of at most size bytes; false at the end of data or when the read fails.
bool ReadPiece(HPIPE pipe, ULONG size, std::string& piece) {
  std::vector<char> buffer(size + 1, ' ');
  ULONG count = 0;
  if (DosRead(pipe, buffer.data(), size, &count) != NO_ERROR || count == 0) return false;
  KeepText(buffer.data(), count, piece);
  return true;
}

// Whatever the child has written, as soon as it is there.
bool ReadErrorPiece(HPIPE pipe, std::string& piece) {
  return AwaitData(pipe) && ReadPiece(pipe, kErrorReadSize, piece);
}

// What the child has written once it pauses (the bytes waiting stay the same over one
// look) or its end goes.
bool ReadOutputPiece(HPIPE pipe, std::string& piece) {
  if (!AwaitData(pipe)) return false;
  ULONG waiting = 0;
  while (PipeThreadsStop == 0) {
    ULONG before = waiting, copied = 0, state = 0;
    AVAILDATA avail{};
    if (DosPeekNPipe(pipe, nullptr, 0, &copied, &avail, &state) != NO_ERROR) return false;
    waiting = avail.cbpipe;
    if (state != NP_STATE_CONNECTED) break;
    DosSleep(kPauseSampleMs);
    if (waiting == before) break;
  }
  return ReadPiece(pipe, kOutputReadSize, piece);
}

// What sets one reader apart from the other.
struct PipeReader {
  const char* name;
  HPIPE* pipe;
  HEV* connected;
  HEV* done;
  GuiString* file;
  bool (*read)(HPIPE pipe, std::string& piece);
  void (*recognise)(std::string& text);
};

const PipeReader kErrorReader{"ThdConnectPipeError", &ErrorPipe, &ErrorPipeConnected,
                              &ErrorPipeDone,        &ErrorFile, ReadErrorPiece,
                              RecogniseErrorText};
const PipeReader kOutputReader{"ThdConnectPipeOutput", &OutputPipe, &OutputPipeConnected,
                               &OutputPipeDone,        &OutputFile, ReadOutputPiece,
                               RecogniseOutputText};

void AppendToFile(const GuiString& name, const std::string& text) {
  GuiFile* file = nullptr;
  if (GuiFileOpen(name, GuiFileModeAppendRead | GuiFileModeBinary, &file) != GuiFileOk) return;
  GuiFilePrint(file, GuiString(text.c_str()), 0, GuiNothing());
  GuiFileClose(file);
}

// One client's connection, from the first read to the end of data. Everything the child
// wrote reaches the file, the text consumed by answered questions included.
void ServeConnection(const PipeReader& reader) {
  const HPIPE pipe = *reader.pipe;
  std::string captured, everything, piece;
  DosPostEventSem(*reader.connected);
  while (PipeThreadsStop == 0 && reader.read(pipe, piece)) {
    if (piece.empty()) continue;
    everything += piece;
    captured += piece;
    reader.recognise(captured);
  }
  DosDisConnectNPipe(pipe);
  AppendToFile(*reader.file, everything);
  DosPostEventSem(*reader.done);
}

void ServePipe(const PipeReader& reader) {
  CurrentRoutine = reader.name;
  LogCall();
  ExceptionReportRegistration registration;
  while (PipeThreadsStop == 0) {
    if (DosConnectNPipe(*reader.pipe) != NO_ERROR) {
      // No pipe yet, or one being closed: look again later instead of spinning.
      if (PipeThreadsStop == 0) DosSleep(kConnectRetryMs);
      continue;
    }
    ULONG posts = 0;
    DosResetEventSem(*reader.done, &posts);
    ServeConnection(reader);
  }
}

// The names in the directory that the pattern matches, ordinary files only.
std::vector<std::string> MatchingFiles(const std::string& pattern) {
  std::vector<std::string> names;
  HDIR dir = HDIR_CREATE;
  FILEFINDBUF3 found{};
  ULONG count = 1;
  APIRET rc =
      DosFindFirst(pattern.c_str(), &dir, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
  while (rc == NO_ERROR && count == 1) {
    names.emplace_back(found.achName, found.cchName);
    rc = DosFindNext(dir, &found, sizeof found, &count);
  }
  if (dir != HDIR_CREATE) DosFindClose(dir);
  return names;
}

bool IsInfoZipTemporary(const std::string& name) {
  return name.size() == 8 && name.starts_with("zi") && name.find('.') == std::string::npos;
}

}  // namespace

void ThdConnectPipeError() { ServePipe(kErrorReader); }

void ThdConnectPipeOutput() { ServePipe(kOutputReader); }

void SendPW(const GuiString& answer, AnswerKind kind) {
  TracedRoutine routine("SendPW");
  LogCall("*****");
  const std::string title = TextOf(ChildSessionTitle);
  if (title.empty()) return;
  std::string text = TextOf(answer) + "\r";
  if (ULONG session = Os2FindSessionByTitle(title.c_str()); session != 0) {
    if (kind == AnswerKind::Password)
      Os2SessionPasteSecret(session, text.c_str());
    else
      Os2SessionPaste(session, text.c_str());
  }
  std::fill(text.begin(), text.end(), '\0');
}

void StopSession() {
  TracedRoutine routine("StopSession");
  LogCall();
  DosStopSession(STOP_SESSION_SPECIFIED, ChildSession);
  // Without a work directory the patterns would reach the drive's root: leave it alone.
  const std::string directory = TextOf(WorkDirectory);
  if (GuiLen(GuiTrim(WorkDirectory)) == 0) return;
  for (const std::string& name : MatchingFiles(directory + "\\_Z*."))
    DosDelete((directory + "\\" + name).c_str());
  for (const std::string& name : MatchingFiles(directory + "\\zi*"))
    if (IsInfoZipTemporary(name)) DosDelete((directory + "\\" + name).c_str());
}
