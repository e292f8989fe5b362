// Child sessions: program resolution, the argument vector, the child's handles and
// directory, the termination queue, the paste into the terminal, DosStopSession, and
// the real Zip and UnZip answered through the session's terminal.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>

#include "dos/sessions.h"
#include "testsupport/temp_drives.h"
#include "testsupport/wait.h"
#include "testsupport/zip_check_byte.h"
#include "os2.h"
#include "os2/host.h"

namespace {

using namespace std::chrono_literals;

// Ten seconds unless the caller says otherwise, as most waits here are for another process to get
// somewhere.
bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 10s) {
  return testsupport::WaitUntil(ready, limit);
}

// Whether a sleeping child has written "ready" to the file (a host path).
bool SaysReady(const std::string& file) {
  return WaitUntil([&] { return TempDrives::Get(file) == "ready"; });
}

// Signal 0 sends nothing and only asks whether the process exists. An error other than ESRCH, such
// as a lack of permission, means that it does.
bool ProcessGone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  // A zombie no longer runs.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold blanks or a ')', so the last ')' is
  // looked for. In "12 (a) b) Z 1" the state letter is two characters after it.
  size_t close = text.rfind(')');
  // If the process went away after the kill check, the text is empty and the answer is false; a
  // caller that polls gets ESRCH next time.
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

std::string Os2Name(const std::string& host) {
  std::string name;
  EXPECT_TRUE(Os2PathFromHost(host, name)) << host;
  return name;
}

// A termination queue of the test's own.
class TermQueue {
 public:
  TermQueue() {
    static int serial = 0;
    // The process id keeps test programs running side by side apart, the serial the queues within
    // one of them.
    name_ = "\\QUEUES\\SESSTEST." + std::to_string(::getpid()) + "." + std::to_string(++serial);
    EXPECT_EQ(DosCreateQueue(&hq_, QUE_FIFO | QUE_CONVERT_ADDRESS, name_.c_str()), NO_ERROR);
  }
  ~TermQueue() { DosCloseQueue(hq_); }
  const std::string& name() const { return name_; }

  ULONG Count() {
    ULONG n = 0;
    DosQueryQueue(hq_, &n);
    return n;
  }
  // The next end element; false when none arrives in time.
  bool Next(SESSIONEND& end, std::chrono::milliseconds limit = 20s) {
    // Polls the count instead of blocking in the read, so a missing end element gives false after
    // the limit and not a hang. The read that follows finds its element waiting.
    if (!WaitUntil([&] { return Count() > 0; }, limit)) return false;
    REQUESTDATA req{};
    ULONG cb = 0;
    PVOID data = nullptr;
    BYTE priority = 0;
    if (DosReadQueue(hq_, &req, &cb, &data, 0, DCWW_WAIT, &priority, 0) != NO_ERROR) return false;
    EXPECT_EQ(cb, sizeof(SESSIONEND));
    EXPECT_EQ(req.ulData, 0u);
    // Copied before the free, since the element's memory belongs to the reader and goes with it.
    std::memcpy(&end, data, sizeof end);
    DosFreeMem(data);
    return true;
  }

 private:
  std::string name_;
  HQUEUE hq_ = 0;
};

// Start data as the program's runner gives it: a related, background, invisible
// windowable text-mode session inheriting the handles.
struct Start {
  // These strings own the text that STARTDATA points to, so the object must live through the call
  // in Run.
  std::string program, inputs, title, termQ;
  // The layer's own fields, given when startDirectory is not empty.
  std::string startDirectory;
  // Offset into inputs from which arguments reach the child unchanged, without drive paths being
  // turned into host paths.
  ULONG literalFrom = 0;
  USHORT inherit = SSF_INHERTOPT_PARENT;
  USHORT related = SSF_RELATED_CHILD;
  // Receives the name of the program when a start fails.
  char objectBuffer[100] = {};
  ULONG id = 0;
  PID pid = 0;

  APIRET Run() {
    STARTDATA sd{};
    // With this length the call is made without the layer's own fields; a start directory switches
    // to the length that covers them.
    sd.Length = 60;
    sd.Related = related;
    sd.FgBg = SSF_FGBG_BACK;
    sd.TraceOpt = SSF_TRACEOPT_NONE;
    // An empty title or queue name is passed as null, meaning not given, and not as an empty
    // string.
    sd.PgmTitle = title.empty() ? nullptr : title.data();
    sd.PgmName = program.data();
    sd.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
    sd.TermQ = termQ.empty() ? nullptr : reinterpret_cast<PBYTE>(termQ.data());
    sd.InheritOpt = inherit;
    sd.SessionType = SSF_TYPE_WINDOWABLEVIO;
    sd.PgmControl = SSF_CONTROL_INVISIBLE | SSF_CONTROL_SETPOS;
    sd.ObjectBuffer = objectBuffer;
    sd.ObjectBuffLen = sizeof objectBuffer;
    if (!startDirectory.empty()) {
      sd.Length = STARTDATA_LENGTH_WITH_START_DIRECTORY;
      sd.StartDirectory = startDirectory.data();
      sd.LiteralInputsFrom = literalFrom;
    }
    return DosStartSession(&sd, &id, &pid);
  }
};

// Handle 0, 1 or 2 sent to a file for the life of the object, as the runner redirects it.
class Redirect {
 public:
  // Opens the file, keeps a duplicate of the present handle, then lays the file over it. Input is
  // opened as it stands, while an output file is replaced, so text from an earlier run cannot be
  // mistaken for new output.
  Redirect(HFILE which, const std::string& os2File) : which_(which) {
    HFILE file = 0;
    ULONG action = 0;
    EXPECT_EQ(DosOpen(os2File.c_str(), &file, &action, 0, 0,
                      OPEN_ACTION_CREATE_IF_NEW |
                          (which == 0 ? OPEN_ACTION_OPEN_IF_EXISTS : OPEN_ACTION_REPLACE_IF_EXISTS),
                      OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, nullptr),
              NO_ERROR);
    EXPECT_EQ(DosDupHandle(which_, &saved_), NO_ERROR);
    // DosDupHandle reads its target: the value 0xFFFFFFFF in saved_ asks for a new handle, a
    // handle number asks for that one to be replaced.
    HFILE target = which_;
    EXPECT_EQ(DosDupHandle(file, &target), NO_ERROR);
    // The duplicate keeps the file open. Leaving this one open as well would keep a pipe's client
    // end alive past the object.
    DosClose(file);
  }
  // Duplicating the saved handle back closes the redirected one, which for an ErrorPipe is the
  // last client end on this side.
  ~Redirect() {
    HFILE target = which_;
    DosDupHandle(saved_, &target);
    DosClose(saved_);
  }

 private:
  HFILE which_;
  // Asks the first DosDupHandle to choose a free handle.
  HFILE saved_ = 0xFFFFFFFF;
};

// The server end of an error pipe and a reader that collects what arrives until every
// client end is closed.
class ErrorPipe {
 public:
  ErrorPipe() {
    static int serial = 0;
    name_ = "\\PIPE\\SESSTEST." + std::to_string(::getpid()) + "." + std::to_string(++serial);
    EXPECT_EQ(DosCreateNPipe(name_.c_str(), &pipe_, NP_ACCESS_DUPLEX,
                             NP_WAIT | NP_TYPE_BYTE | NP_READMODE_BYTE | 1, 80, 4096, 0),
              NO_ERROR);
    // Started in the constructor's body, when the mutex and the text declared after reader_
    // already exist. The connect waits for a client to open the pipe; a read of 0 bytes then means
    // that the client ends are closed.
    reader_ = std::thread([this] {
      if (DosConnectNPipe(pipe_) != NO_ERROR) return;
      char buf[4096];
      ULONG got = 0;
      while (DosRead(pipe_, buf, sizeof buf, &got) == NO_ERROR && got > 0) {
        std::lock_guard lock(mutex_);
        text_.append(buf, got);
      }
      DosDisConnectNPipe(pipe_);
    });
  }
  // Joins unless Finish has done so. The join waits for the end of data, so the client ends have
  // to be closed before the object goes.
  ~ErrorPipe() {
    if (reader_.joinable()) reader_.join();
    DosClose(pipe_);
  }
  const std::string& name() const { return name_; }
  // Returns a copy made under the lock, because the reader thread may be appending at the same
  // moment.
  std::string Text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  // Waits for the end of data (the child and the parent closed their client ends).
  void Finish() { reader_.join(); }

 private:
  std::string name_;
  HPIPE pipe_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
};

// Prepares a temporary C: and D:, a termination queue and the path of the helper program. In the
// tests, drives_.Home("x") is the host side of C:\x, and root() + "/d" that of D:.
class SessionsTest : public ::testing::Test {
 protected:
  SessionsTest() : drives_("D:=@/d") {
    std::filesystem::create_directories(drives_.root() + "/d/sub");
    // CHILDPROG is a host path, while a session is started by a path of the layer.
    childprog_ = Os2Name(CHILDPROG);
  }
  std::string Child() const { return childprog_; }

  TempDrives drives_;
  // Declared after drives_, so the queue is closed before the temporary drives go.
  TermQueue queue_;
  std::string childprog_;
};

TEST(SessionArguments, SplitLikeTheCRuntime) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"-qqoj  a.zip\tb", {"-qqoj", "a.zip", "b"}},
      {"\"C:\\My Files\\a b.zip\" \"docs/read me.txt\"",
       {"C:\\My Files\\a b.zip", "docs/read me.txt"}},
      {"x\"y z\"w", {"xy zw"}},
      {"\"\"", {""}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"a\\\\b c\\", {"a\\\\b", "c\\"}},
      {"\\\"x\\\"", {"\"x\""}},
      {"\"d:\\dir\\\\\" next", {"d:\\dir\\", "next"}},
      {"\"unterminated rest", {"unterminated rest"}},
      {"1>nul 2>nul", {"1>nul", "2>nul"}},
  };
  for (const Case& c : cases) EXPECT_EQ(os2::SplitParameters(c.text), c.args) << c.text;
}

TEST_F(SessionsTest, DrivePathsBecomeHostPaths) {
  const std::string d = drives_.root() + "/d";
  // Stored in mixed case, so that a result spelled as in the argument can be told from one spelled
  // as on the disk.
  TempDrives::Put(d + "/sub/File.TXT", "x");
  struct Case {
    std::string arg, host;
  };
  // Parts that exist take the spelling of the disk, and the rest stays as written with its slashes
  // turned, as in D:\sub\deep\er\x. What is not a full drive path passes unchanged. An option's
  // value is converted only in the form --name=path, so -dD:\sub and -l=D:\sub stay whole.
  const Case cases[] = {
      {"D:\\sub\\file.txt", d + "/sub/File.TXT"},  // case of the disk
      {"d:/SUB/new.zip", d + "/sub/new.zip"},      // a file to create
      {"D:\\sub\\deep\\er\\x", d + "/sub/deep/er/x"},
      {"D:\\sub\\*.txt", d + "/sub/*.txt"},
      {"D:\\sub\\", d + "/sub/"},
      {"D:\\", d + "/"},
      {"-d", "-d"},
      {"-dD:\\sub", "-dD:\\sub"},
      {"--log=D:\\sub\\file.txt", "--log=" + d + "/sub/File.TXT"},  // a long option's value
      {"--log=sub\\file.txt", "--log=sub\\file.txt"},
      {"--a\\b=D:\\sub", "--a\\b=D:\\sub"},  // no option name
      {"-l=D:\\sub", "-l=D:\\sub"},
      {"sub\\file.txt", "sub\\file.txt"},
      {"D:file", "D:file"},
      {"Q:\\nothing", "Q:\\nothing"},  // a drive no entry holds
  };
  for (const Case& c : cases) EXPECT_EQ(os2::HostArgument(c.arg), c.host) << c.arg;
}

TEST_F(SessionsTest, ProgramResolution) {
  std::string host;
  // Found although the host's program is lower case and has no .exe.
  EXPECT_EQ(os2::ResolveProgram("UnZip.exe", host), NO_ERROR);
  // Both sides are resolved, since the search may arrive through a symbolic link.
  EXPECT_EQ(std::filesystem::canonical(host), std::filesystem::canonical("/usr/bin/unzip"));

  // In the current directory, and by a full name without its extension.
  const std::string tool = drives_.Home("tool");
  TempDrives::Put(tool, "#!/bin/sh\n");
  ::chmod(tool.c_str(), 0755);
  // Blanks around the name are dropped, and case and extension do not matter. The form with a
  // directory below behaves alike, there with .cmd.
  EXPECT_EQ(os2::ResolveProgram(" TOOL.EXE ", host), NO_ERROR);
  EXPECT_EQ(host, tool);
  EXPECT_EQ(os2::ResolveProgram("C:\\tool.cmd", host), NO_ERROR);
  EXPECT_EQ(host, tool);

  EXPECT_EQ(os2::ResolveProgram("   ", host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(os2::ResolveProgram("NoSuchProgram.exe", host), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(os2::ResolveProgram("C:\\sub", host), ERROR_FILE_NOT_FOUND);  // a directory
  // The next test checks the exact code for a missing directory.
  EXPECT_NE(os2::ResolveProgram("C:\\missing\\tool.exe", host), NO_ERROR);
}

TEST_F(SessionsTest, ProgramThatCannotStartIsReportedAtOnce) {
  const std::string plain = drives_.Home("plain.exe");
  // Exists but has no execute permission, which must read as access denied and not as a missing
  // file.
  TempDrives::Put(plain, "not a program");
  ::chmod(plain.c_str(), 0644);
  const std::string junk = drives_.Home("junk.exe");
  // Executable and beginning like an ELF file, so the failure comes from the exec itself. The
  // literal is split because the E of ELF would otherwise be read as part of the hexadecimal
  // escape.
  TempDrives::Put(junk,
                  "\x7f"
                  "ELFjunk");
  ::chmod(junk.c_str(), 0755);
  struct Case {
    std::string program;
    APIRET rc;
  };
  const Case cases[] = {
      {"C:\\nothere\\prog.exe", ERROR_PATH_NOT_FOUND},
      {"NoSuchProgram.exe", ERROR_FILE_NOT_FOUND},
      {"C:\\plain.exe", ERROR_ACCESS_DENIED},
      {"C:\\junk.exe", ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    Start start;
    start.program = c.program;
    // The queue is given so that an end element written by mistake would be noticed below.
    start.termQ = queue_.name();
    EXPECT_EQ(start.Run(), c.rc) << c.program;
    EXPECT_STREQ(start.objectBuffer, c.program.c_str());
  }
  // A session that starts and ends after them: its end is the first and only one queued.
  Start ends;
  ends.program = Child();
  ends.inputs = "exit 3";
  ends.termQ = queue_.name();
  // The queue is FIFO, so an element left by one of the failed starts would be read before this
  // one.
  ASSERT_EQ(ends.Run(), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(end.idSession, ends.id) << "a start that failed wrote an end";
  EXPECT_EQ(end.resultCode, 3);
  EXPECT_EQ(queue_.Count(), 0u) << "a start that failed wrote an end";

  Start noQueue;
  noQueue.program = Child();
  noQueue.inputs = "exit 0";
  // No queue has this name. The start itself must report that, as the session's end could not be
  // delivered.
  noQueue.termQ = "\\QUEUES\\SESSTEST.NONE." + std::to_string(::getpid());
  EXPECT_EQ(noQueue.Run(), ERROR_QUE_NAME_NOT_EXIST);

  Start start;
  EXPECT_EQ(DosStartSession(nullptr, &start.id, &start.pid), ERROR_INVALID_PARAMETER);
  STARTDATA shortData{};
  // Too short to hold the fields a start needs.
  shortData.Length = 20;
  EXPECT_EQ(DosStartSession(&shortData, &start.id, &start.pid), ERROR_INVALID_PARAMETER);
}

TEST_F(SessionsTest, ChildGetsArgumentsDirectoryAndHandles) {
  std::filesystem::create_directories(drives_.Home("work"));
  // C: gets a current directory as well, so the child landing in D:\sub shows that the default
  // drive decides.
  ASSERT_EQ(DosSetCurrentDir("C:\\work"), NO_ERROR);
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  ASSERT_EQ(DosSetCurrentDir("D:\\sub"), NO_ERROR);
  Start start;
  start.program = Child();
  start.inputs = "report \"D:\\sub\\a b.txt\" -x C:\\work\\ \"quote\\\"d\"";
  start.termQ = queue_.name();
  {
    // The redirection ends with the block while the child may still be running. The child keeps
    // the handles it was started with.
    Redirect out(1, "C:\\out.txt");
    Redirect err(2, "C:\\err.txt");
    ASSERT_EQ(start.Run(), NO_ERROR);
  }
  EXPECT_GT(start.pid, 0u);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(end.idSession, start.id);
  EXPECT_EQ(end.resultCode, 0);
  const std::string d = drives_.root() + "/d";
  EXPECT_EQ(TempDrives::Get(drives_.Home("out.txt")),
            d +
                "/sub\n"
                "100\n"  // standard input the terminal, output and error the files
                "[" +
                d + "/sub/a b.txt]\n[-x]\n[" + drives_.Home("work") + "/]\n[quote\"d]\n");

  // A redirected handle 0 replaces the terminal as standard input.
  TempDrives::Put(drives_.Home("in.txt"), "from the file\n");
  Start reads;
  reads.program = Child();
  reads.inputs = "readline C:\\line.txt";
  reads.termQ = queue_.name();
  {
    Redirect in(0, "C:\\in.txt");
    ASSERT_EQ(reads.Run(), NO_ERROR);
  }
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(TempDrives::Get(drives_.Home("line.txt")), "from the file");
}

// A child given its directory starts there whatever is current, and the arguments from
// the literal offset on are never read as drive paths.
TEST_F(SessionsTest, ChildGivenItsDirectoryAndLiteralArguments) {
  std::filesystem::create_directories(drives_.Home("out dir"));
  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  // A current directory other than the one given, so that inheriting it would show in the report.
  ASSERT_EQ(DosSetCurrentDir("D:\\sub"), NO_ERROR);
  Start start;
  start.program = Child();
  start.inputs = "report C:\\x.zip \"C:\\windows\\x.txt\" D:\\sub";
  start.startDirectory = "C:\\out dir";
  // "report C:\x.zip" is 15 characters long. The path before offset 15 is converted, and the two
  // after it must arrive exactly as typed.
  start.literalFrom = ULONG(std::string("report C:\\x.zip").size());
  start.termQ = queue_.name();
  {
    Redirect out(1, "C:\\out.txt");
    Redirect err(2, "C:\\err.txt");
    ASSERT_EQ(start.Run(), NO_ERROR);
  }
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  const std::string report = TempDrives::Get(drives_.Home("out.txt"));
  EXPECT_EQ(report.substr(0, report.find('\n')), drives_.Home("out dir"));
  EXPECT_NE(report.find("[" + drives_.Home("x.zip") + "]\n[C:\\windows\\x.txt]\n[D:\\sub]\n"),
            std::string::npos)
      << report;

  // A start directory that does not exist fails the start itself, with no session begun elsewhere.
  Start missing;
  missing.program = Child();
  missing.inputs = "report";
  missing.startDirectory = "C:\\no such dir";
  missing.termQ = queue_.name();
  EXPECT_EQ(missing.Run(), ERROR_PATH_NOT_FOUND);
}

// A child of a host without TZ gets the system's zone by name, and tells the same local
// time as a program without TZ; a TZ of the host's own is left as it is.
TEST_F(SessionsTest, ChildTakesTheZoneOfTheHost) {
  const char* inherited = std::getenv("TZ");
  // A copy, because the pointer from getenv may not outlive the changes to TZ made below.
  const std::string kept = inherited ? inherited : "";
  // Formats one fixed moment under the TZ that this process has now. tzset comes first because
  // localtime_r need not look at the variable again by itself.
  const auto localMoment = [] {
    ::tzset();
    const time_t moment = 1700000000;
    tm local{};
    char text[64];
    ::localtime_r(&moment, &local);
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &local);
    return std::string(text);
  };
  struct Case {
    const char* tz;  // nullptr: unset
    std::string zone;
  };
  const bool systemZone = ::access("/etc/localtime", R_OK) == 0;
  // Unset gives the system's zone file if it can be read, and otherwise the child reports "-". A
  // set value stays, and so does an empty one, which is not the same as unset.
  for (const Case& c : {Case{nullptr, systemZone ? ":/etc/localtime" : "-"},
                        Case{"XYZ-3", "XYZ-3"}, Case{"", ""}}) {
    SCOPED_TRACE(c.tz ? c.tz : "unset");
    if (c.tz)
      ::setenv("TZ", c.tz, 1);
    else
      ::unsetenv("TZ");
    // Worked out here under the same TZ, so the child is compared with what this process would
    // show.
    const std::string expected = c.zone + "\n" + localMoment() + "\n";
    Start start;
    start.program = Child();
    start.inputs = "zone";
    start.termQ = queue_.name();
    {
      Redirect out(1, "C:\\zone.txt");
      ASSERT_EQ(start.Run(), NO_ERROR);
    }
    SESSIONEND end{};
    ASSERT_TRUE(queue_.Next(end));
    EXPECT_EQ(TempDrives::Get(drives_.Home("zone.txt")), expected);
  }
  // Other tests in this process depend on the zone too, so the variable returns to its former
  // state, set or unset.
  if (inherited)
    ::setenv("TZ", kept.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST_F(SessionsTest, PasteTypesIntoTheTerminalOfTheTitledSession) {
  Start start;
  start.program = Child();
  start.inputs = "readline C:\\line.txt";
  start.title = "childprog(7)";
  start.termQ = queue_.name();
  ASSERT_EQ(start.Run(), NO_ERROR);
  // The title is how a paste finds its session. A title that differs in one digit must find none.
  EXPECT_EQ(Os2FindSessionByTitle("childprog(7)"), start.id);
  EXPECT_EQ(Os2FindSessionByTitle("childprog(8)"), 0u);
  std::string title;
  EXPECT_TRUE(Os2SessionTitle(start.id, title));
  EXPECT_EQ(title, "childprog(7)");
  const std::string answer(300, 'a');  // longer than any buffer of the caller's
  // The return ends the child's line and is not part of what it stores.
  EXPECT_EQ(Os2SessionPaste(start.id, (answer + " b\r\n").c_str()), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(end.resultCode, 0);
  EXPECT_EQ(TempDrives::Get(drives_.Home("line.txt")), answer + " b");
  // Once its end has been queued, the session can no longer be found by title, and a late paste is
  // refused.
  EXPECT_EQ(Os2FindSessionByTitle("childprog(7)"), 0u) << "an ended session keeps its window";
  EXPECT_EQ(Os2SessionPaste(start.id, "late\r"), ERROR_SMG_SESSION_NOT_FOUND);
}

// A program asking for a secret throws away what was typed before its read: the secret is
// typed only once it reads, however early it is given.
TEST_F(SessionsTest, ASecretIsTypedOnlyOnceTheProgramReads) {
  Start start;
  start.program = Child();
  start.inputs = "secret C:\\line.txt";
  start.title = "childprog(9)";
  start.termQ = queue_.name();
  start.inherit = SSF_INHERTOPT_SHELL;  // its terminal for all three handles
  ASSERT_EQ(start.Run(), NO_ERROR);
  // A prompt on the screen does not prove that the read has begun. The paste is made in just that
  // gap, and it has to hold the secret back by itself.
  ASSERT_TRUE(WaitUntil([&] {
    std::string out;
    Os2SessionOutput(start.id, out);
    return out.find("Key: ") != std::string::npos;
  }));
  EXPECT_EQ(Os2SessionPasteSecret(Os2FindSessionByTitle("childprog(9)"), "hidden\r"), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(end.resultCode, 0);
  EXPECT_EQ(TempDrives::Get(drives_.Home("line.txt")), "hidden");
  std::string out;
  // The output can still be fetched after the end, which allows the check that the secret was not
  // echoed.
  Os2SessionOutput(start.id, out);
  EXPECT_EQ(out.find("hidden"), std::string::npos) << "never shown";
}

TEST_F(SessionsTest, ResultCodesAndStops) {
  Start exits;
  exits.program = Child();
  exits.inputs = "exit 82";
  exits.termQ = queue_.name();
  ASSERT_EQ(exits.Run(), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end));
  EXPECT_EQ(end.idSession, exits.id);
  EXPECT_EQ(end.resultCode, 82);

  Start hangs, stubborn;
  hangs.program = stubborn.program = Child();
  hangs.inputs = "sleep C:\\hangs.ready";
  stubborn.inputs = "ignore-term C:\\stubborn.ready";
  hangs.termQ = stubborn.termQ = queue_.name();
  ASSERT_EQ(hangs.Run(), NO_ERROR);
  ASSERT_EQ(stubborn.Run(), NO_ERROR);
  // The ready files are written once the children have set up their signals. A TERM sent earlier
  // could end the stubborn child, which would then not need SIGKILL.
  ASSERT_TRUE(SaysReady(drives_.Home("hangs.ready")) && SaysReady(drives_.Home("stubborn.ready")))
      << "their handlers stand";
  EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, hangs.id), NO_ERROR);
  ASSERT_TRUE(queue_.Next(end, 5s));
  EXPECT_EQ(end.idSession, hangs.id);
  // A child ended by a signal reports the signal number combined with kSignalResultBase, which
  // tells it from an ordinary exit code.
  EXPECT_EQ(end.resultCode, os2::kSignalResultBase | SIGTERM);

  auto stopped = std::chrono::steady_clock::now();
  // The first session has ended already, so the stubborn one is left to stop.
  EXPECT_EQ(DosStopSession(STOP_SESSION_ALL, 0), NO_ERROR);
  ASSERT_TRUE(queue_.Next(end, 10s)) << "a child that ignores TERM is killed after the grace";
  EXPECT_EQ(end.idSession, stubborn.id);
  EXPECT_EQ(end.resultCode, os2::kSignalResultBase | SIGKILL);
  // The kill must not come early: at least 1.5 seconds have to pass between the request and the
  // end.
  EXPECT_GE(std::chrono::steady_clock::now() - stopped, 1500ms);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid_t(stubborn.pid)); }));

  EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, hangs.id), ERROR_SMG_SESSION_NOT_FOUND);
  // 7 is neither the specified nor the all scope.
  EXPECT_EQ(DosStopSession(7, hangs.id), ERROR_INVALID_PARAMETER);
}

// The defaults the child sets for itself before its exec must not reach the program, and
// what the program ignores or blocks must not reach the child.
TEST_F(SessionsTest, StartLeavesTheProgramsSignalsAloneAndGivesTheChildDefaults) {
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  // Ignored signals and the signal mask survive an exec, so without a reset in the child the
  // program would start deaf to TERM.
  ASSERT_EQ(::sigaction(SIGTERM, &ignore, &saved), 0);
  sigset_t blocked, before, after;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGUSR2);
  ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);

  Start hangs;
  hangs.program = Child();
  hangs.inputs = "sleep C:\\hangs.ready";
  hangs.termQ = queue_.name();
  // Kept and checked further down. An ASSERT here would leave the test with TERM still ignored and
  // blocked for those that follow.
  const APIRET started = hangs.Run();

  // Records the disposition and the mask as the start left them, in the same calls that put the
  // old ones back.
  struct sigaction now {};
  ::sigaction(SIGTERM, nullptr, &now);
  ::pthread_sigmask(SIG_SETMASK, &before, &after);
  ::sigaction(SIGTERM, &saved, nullptr);
  ASSERT_EQ(started, NO_ERROR);
  EXPECT_EQ(now.sa_handler, SIG_IGN) << "the program's disposition stays";
  EXPECT_TRUE(sigismember(&after, SIGTERM) && sigismember(&after, SIGUSR2))
      << "the starting thread's mask stays";
  // SIGUSR1 was not blocked above, so finding it in the mask would mean that the start had added
  // to it.
  EXPECT_FALSE(sigismember(&after, SIGUSR1));

  ASSERT_TRUE(SaysReady(drives_.Home("hangs.ready"))) << "the program runs";
  EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, hangs.id), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end, 5s));
  EXPECT_EQ(end.resultCode, os2::kSignalResultBase | SIGTERM)
      << "the child ends by TERM at once: neither ignored nor blocked there";
}

// The real Zip makes an encrypted archive, its password typed through the terminal; the
// real UnZip asks for it on its error output, and the paste answers.
TEST_F(SessionsTest, ZipAndUnZipAnsweredThroughThePaste) {
  TempDrives::Put(drives_.Home("b.txt"), "member text\n");
  // Answers the prompts in turn. The search goes on from behind the last match, so text already
  // answered is not taken for the next prompt. A failed ASSERT leaves just this lambda, which is
  // why the loop below asks HasFatalFailure.
  auto answerPrompts = [&](Start& s, const std::vector<std::string>& prompts,
                           const std::function<std::string()>& text) {
    size_t from = 0;
    for (const std::string& prompt : prompts) {
      size_t at = std::string::npos;
      ASSERT_TRUE(WaitUntil([&] { return (at = text().find(prompt, from)) != std::string::npos; }))
          << "no prompt \"" << prompt << "\" in: " << text();
      from = at + prompt.size();
      ASSERT_EQ(Os2SessionPasteSecret(Os2FindSessionByTitle(s.title.c_str()), "secret\r"),
                NO_ERROR);
    }
  };
  // The wrong answers below must fail the password check of the member (one archive in
  // 256 would take "wrong").
  auto makeArchive = [&] {
    Start zip;
    zip.program = "Zip.exe";
    zip.inputs = "-e -q C:\\enc.zip b.txt";
    zip.title = "zip.exe(1)";
    zip.termQ = queue_.name();
    zip.inherit = SSF_INHERTOPT_SHELL;  // Zip asks on a terminal only
    ASSERT_EQ(zip.Run(), NO_ERROR);
    // The password is asked for twice, and both prompts appear in the session's own output because
    // its handles are the terminal.
    answerPrompts(zip, {"Enter password: ", "Verify password: "}, [&] {
      std::string out;
      Os2SessionOutput(zip.id, out);
      return out;
    });
    SESSIONEND end{};
    ASSERT_TRUE(queue_.Next(end));
    ASSERT_EQ(end.resultCode, 0);
    std::string shown;
    Os2SessionOutput(zip.id, shown);
    EXPECT_EQ(shown.find("secret"), std::string::npos) << "a password was echoed";
  };
  // The check is a single byte, and encrypting again gives new random header bytes, so a fresh
  // archive soon refuses "wrong". Twenty tries bound the loop.
  for (int tries = 0; tries < 20; ++tries) {
    // Zip would otherwise update the existing archive instead of making a new one.
    std::filesystem::remove(drives_.Home("enc.zip"));
    makeArchive();
    if (HasFatalFailure() || !zipcheck::AnyMemberTakes(drives_.Home("enc.zip"), "wrong")) break;
  }
  ASSERT_FALSE(zipcheck::AnyMemberTakes(drives_.Home("enc.zip"), "wrong"));
  // With the source gone, a b.txt found later must come from the archive.
  std::filesystem::remove(drives_.Home("b.txt"));

  // Runs UnZip with its error output on a pipe, answers the prompts with one password and returns
  // the exit code. An empty answer expects no prompt, "secret" expects one, and another answer
  // expects three.
  auto unzip = [&](const std::string& inputs, const std::string& answer) {
    Start s;
    s.program = "UnZip.exe";
    s.inputs = inputs;
    s.title = "UnZip.exe(1)";
    s.termQ = queue_.name();
    ErrorPipe errors;
    {
      // Both redirections end right after the start. This process must drop its client end of the
      // pipe, or Finish would wait for an end of data that does not come.
      Redirect out(1, "nul");
      Redirect err(2, errors.name());
      EXPECT_EQ(s.Run(), NO_ERROR);
    }
    size_t from = 0;
    // A wrong password is asked for three times in all.
    for (int prompt = 0; prompt < (answer.empty() ? 0 : answer == "secret" ? 1 : 3); ++prompt) {
      const char* text = prompt == 0 ? "] b.txt password: " : "password incorrect--reenter: ";
      size_t at = std::string::npos;
      EXPECT_TRUE(WaitUntil([&] {
        return (at = errors.Text().find(text, from)) != std::string::npos;
      })) << errors.Text();
      // One character past the start of the match is enough for the same prompt not to be found
      // twice.
      from = at + 1;
      EXPECT_EQ(
          Os2SessionPasteSecret(Os2FindSessionByTitle("UnZip.exe(1)"), (answer + "\r").c_str()),
          NO_ERROR);
    }
    SESSIONEND e{};
    EXPECT_TRUE(queue_.Next(e));
    EXPECT_EQ(e.idSession, s.id);
    errors.Finish();
    return e.resultCode;
  };
  EXPECT_EQ(unzip("-qqo C:\\enc.zip b.txt -d C:\\out", "secret"), 0);
  EXPECT_EQ(TempDrives::Get(drives_.Home("out/b.txt")), "member text\n");
  // 82 is UnZip's exit code for a bad password and 9 the one for an archive it cannot find.
  EXPECT_EQ(unzip("-qqo C:\\enc.zip b.txt -d C:\\wrong", "wrong"), 82);
  EXPECT_FALSE(TempDrives::Exists(drives_.Home("wrong/b.txt")));
  EXPECT_EQ(unzip("-qqo C:\\missing.zip -d C:\\out", ""), 9);
}

// A program that is killed leaves no child behind, not even one its child started.
// A stop reaches the program's children that left its process group too, also one that
// ignores SIGTERM.
TEST_F(SessionsTest, StopEndsAChildThatLeftTheGroup) {
  Start tree;
  tree.program = Child();
  tree.inputs = "leaving-tree C:\\pids.txt";
  tree.termQ = queue_.name();
  ASSERT_EQ(tree.Run(), NO_ERROR);
  const std::string pids = drives_.Home("pids.txt");
  ASSERT_TRUE(WaitUntil([&] { return TempDrives::Exists(pids); }));
  pid_t child = 0, grandchild = 0;
  std::istringstream(TempDrives::Get(pids)) >> child >> grandchild;
  ASSERT_GT(grandchild, 0);
  // A process that leads its own session has left the old process group, so a signal sent to that
  // group would miss it. The stop has to wait until this is so.
  ASSERT_TRUE(WaitUntil([&] { return ::getsid(grandchild) == grandchild; }));
  EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, tree.id), NO_ERROR);
  SESSIONEND end{};
  ASSERT_TRUE(queue_.Next(end, 5s));
  EXPECT_EQ(end.idSession, tree.id);
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child) && ProcessGone(grandchild); }, 10s));
  // Clears up after a failed expectation, so that no process outlives the test.
  if (!ProcessGone(grandchild)) ::kill(grandchild, SIGKILL);
}

TEST_F(SessionsTest, KilledProgramLeavesNoChild) {
  const std::string pids = drives_.Home("pids.txt");
  // The program that is to be killed must be a separate process, as the test could not survive its
  // own SIGKILL. The fork goes straight to an exec, and 127 marks an exec that failed.
  pid_t program = ::fork();
  if (program == 0) {
    ::execl(CHILDPROG, CHILDPROG, "starter", pids.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(program, 0);
  ASSERT_TRUE(WaitUntil([&] { return TempDrives::Exists(pids); }));
  pid_t child = 0, grandchild = 0;
  std::istringstream(TempDrives::Get(pids)) >> child >> grandchild;
  ASSERT_GT(child, 0);
  ASSERT_GT(grandchild, 0);
  // Alive before the kill, so that its absence afterwards can be put down to the kill.
  EXPECT_FALSE(ProcessGone(child));
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  // SIGKILL gives the program no chance to clean up, so the end of its child and grandchild has to
  // be brought about without its help.
  EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child) && ProcessGone(grandchild); }, 5s));
}

}  // namespace
