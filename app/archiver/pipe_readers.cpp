// The two pipe reader threads, the answer to a waiting child and the stop of a child.
#include "archiver/pipe_readers.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/exception_report.h"
#include "app/globals.h"
#include "app/trace_log.h"
#include "archiver/run_prog.h"
#include "gui/file.h"
#include "os2/host.h"

namespace {

constexpr ULONG kErrorReadSize = kErrorPipeIncomingBuffer;
constexpr ULONG kOutputReadSize = kOutputPipeIncomingBuffer;
constexpr ULONG kPauseSampleMs = 200;   // the output reader's look at a pausing child
constexpr ULONG kConnectRetryMs = 200;  // after a wait for a client that failed at once
constexpr ULONG kDataPollMs = 10;       // the longest wait for news of a connected pipe

// The bytes read, without NUL bytes: the captured text is a text.
void KeepText(const char* bytes, ULONG count, std::string& piece) {
  piece.assign(bytes, count);
  std::erase(piece, '\0');
}

// The event semaphore the system posts when the reader's pipe has news (bytes, or the
// client's going); attached to the pipe for each connection.
class PipeNews {
 public:
  PipeNews() {
    if (DosCreateEventSem(nullptr, &sem_, 0, FALSE) != NO_ERROR) sem_ = 0;
  }
  ~PipeNews() {
    if (sem_ != 0) DosCloseEventSem(sem_);
  }
  PipeNews(const PipeNews&) = delete;
  PipeNews& operator=(const PipeNews&) = delete;

  void Attach(HPIPE pipe) const {
    if (sem_ != 0) DosSetNPipeSem(pipe, HSEM(sem_), 0);
  }
  // Forgets the news seen so far; called before each look at the pipe, so that news
  // arriving after the look ends the next wait.
  void Forget() const {
    ULONG posts = 0;
    if (sem_ != 0) DosResetEventSem(sem_, &posts);
  }
  // Waits for news at most ms milliseconds.
  void Wait(ULONG ms) const {
    if (sem_ == 0 || DosWaitEventSem(sem_, ms) == ERROR_INVALID_HANDLE) DosSleep(ms);
  }

 private:
  HEV sem_ = 0;
};

struct PipeLook {
  ULONG waiting = 0;
  bool connected = false;
};

bool Look(HPIPE pipe, const PipeNews& news, PipeLook& look) {
  news.Forget();
  ULONG copied = 0, state = 0;
  AVAILDATA avail{};
  if (DosPeekNPipe(pipe, nullptr, 0, &copied, &avail, &state) != NO_ERROR) return false;
  look = {avail.cbpipe, state == NP_STATE_CONNECTED};
  return true;
}

// Waits until bytes are waiting or the client end has gone; false when the readers are
// told to stop or the pipe fails. Looking at what waits and at the pipe's state, rather
// than blocking in a read, lets the reader also notice the stop flag and a client that
// has gone; the pipe's semaphore ends each wait as soon as there is news.
bool AwaitData(HPIPE pipe, const PipeNews& news) {
  for (;;) {
    PipeLook look;
    if (!Look(pipe, news, look)) return false;
    if (look.waiting > 0 || !look.connected) return true;
    if (PipeThreadsStop != 0) return false;
    news.Wait(kDataPollMs);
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
bool ReadErrorPiece(HPIPE pipe, const PipeNews& news, std::string& piece) {
  return AwaitData(pipe, news) && ReadPiece(pipe, kErrorReadSize, piece);
}

// What the child has written once it pauses (the bytes waiting stay the same for one
// sample time) or its end goes. Each arrival starts the sample time again; the client's
// going ends the wait at once.
bool ReadOutputPiece(HPIPE pipe, const PipeNews& news, std::string& piece) {
  using Clock = std::chrono::steady_clock;
  if (!AwaitData(pipe, news)) return false;
  ULONG waiting = 0;
  Clock::time_point pauseEnds{};
  while (PipeThreadsStop == 0) {
    PipeLook look;
    if (!Look(pipe, news, look)) return false;
    if (!look.connected) break;
    const Clock::time_point now = Clock::now();
    if (look.waiting != waiting || pauseEnds == Clock::time_point{}) {
      waiting = look.waiting;
      pauseEnds = now + std::chrono::milliseconds(kPauseSampleMs);
    } else if (now >= pauseEnds) {
      break;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(pauseEnds - now).count();
    news.Wait(static_cast<ULONG>(left));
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
  bool (*read)(HPIPE pipe, const PipeNews& news, std::string& piece);
  void (*recognise)(std::string& text);
};

const PipeReader kErrorReader{"ThdConnectPipeError", &ErrorPipe, &ErrorPipeConnected,
                              &ErrorPipeDone,        &ErrorFile, ReadErrorPiece,
                              RecogniseErrorText};
const PipeReader kOutputReader{"ThdConnectPipeOutput", &OutputPipe, &OutputPipeConnected,
                               &OutputPipeDone,        &OutputFile, ReadOutputPiece,
                               RecogniseOutputText};

// The file a connection's text goes to, opened (made if new) as the connection begins, so
// that making it is done while the child runs, not after its end. Should the file have been
// taken away meanwhile, the text goes to a file of that name made then.
class CaptureFile {
 public:
  explicit CaptureFile(const GuiString& name) : name_(name) { Open(); }
  ~CaptureFile() { Close(); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  // Appends the text and closes the file.
  void Append(const std::string& text) {
    if (file_ != nullptr && !GuiPathExists(name_)) Close();
    if (file_ == nullptr) Open();
    if (file_ != nullptr) GuiFilePrint(file_, GuiString(text), 0, GuiNothing());
    Close();
  }

 private:
  void Open() {
    if (GuiFileOpen(name_, GuiFileModeAppendRead | GuiFileModeBinary, &file_) != GuiFileOk)
      file_ = nullptr;
  }
  void Close() {
    if (file_ != nullptr) GuiFileClose(file_);
    file_ = nullptr;
  }

  const GuiString name_;
  GuiFile* file_ = nullptr;
};

// One client's connection, from the first read to the end of data. Everything the child
// wrote reaches the file, the text consumed by answered questions included.
void ServeConnection(const PipeReader& reader, const PipeNews& news) {
  const HPIPE pipe = *reader.pipe;
  std::string captured, everything, piece;
  news.Attach(pipe);
  DosPostEventSem(*reader.connected);
  CaptureFile file(*reader.file);
  while (PipeThreadsStop == 0 && reader.read(pipe, news, piece)) {
    if (piece.empty()) continue;
    everything += piece;
    captured += piece;
    reader.recognise(captured);
  }
  DosDisConnectNPipe(pipe);
  file.Append(everything);
  DosPostEventSem(*reader.done);
}

void ServePipe(const PipeReader& reader) {
  CurrentRoutine = reader.name;
  LogCall();
  ExceptionReportRegistration registration;
  const PipeNews news;
  while (PipeThreadsStop == 0) {
    if (DosConnectNPipe(*reader.pipe) != NO_ERROR) {
      // No pipe yet, or one being closed: look again later instead of spinning.
      if (PipeThreadsStop == 0) DosSleep(kConnectRetryMs);
      continue;
    }
    ULONG posts = 0;
    DosResetEventSem(*reader.done, &posts);
    ServeConnection(reader, news);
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

// The answer is typed into the session's terminal, not pasted through the clipboard as a
// session's paste would: the layer mirrors the clipboard to the host's, where every other
// program could read the password.
void SendPW(const GuiString& answer, AnswerKind kind) {
  TracedRoutine routine("SendPW");
  LogCall("*****");
  const std::string title(ChildSessionTitle.view());
  if (title.empty()) return;
  std::string text = std::string(answer.view()) + "\r";
  if (ULONG session = Os2FindSessionByTitle(title.c_str()); session != 0) {
    if (kind == AnswerKind::Secret)
      Os2SessionPasteSecret(session, text.c_str());
    else
      Os2SessionPaste(session, text.c_str());
  }
  std::fill(text.begin(), text.end(), '\0');
}

void StopSession() {
  TracedRoutine routine("StopSession");
  LogCall();
  StopChildSessions();
  // Without a work directory the patterns would reach the drive's root: leave it alone.
  const std::string directory(WorkDirectory.view());
  if (GuiLen(GuiTrim(WorkDirectory)) == 0) return;
  for (const std::string& name : MatchingFiles(directory + "\\_Z*."))
    DosDelete((directory + "\\" + name).c_str());
  for (const std::string& name : MatchingFiles(directory + "\\zi*"))
    if (IsInfoZipTemporary(name)) DosDelete((directory + "\\" + name).c_str());
}

void StopRun() {
  StopRequested = 1;
  StopSession();
}

bool StopWhileRunning(const GuiThreadHandle& thread) {
  if (!GuiThreadRuns(thread)) return false;
  StopRun();
  return true;
}
