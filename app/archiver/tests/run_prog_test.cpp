// Running outside programs: the real UnZip and Zip, and a stand-in program copied under
// the names a test needs (PKZIP25 plays PKZIP). The pipe readers are served here by a
// small reader thread per pipe that does what the readers' contract asks: on each
// connection it resets the pipe's done semaphore, posts the connected one, reads to the
// end of data, appends the text to ErrorFile or OutputFile and posts done.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/globals.h"
#include "app/startup.h"
#include "app/trace_log.h"
#include "archiver/flavour.h"
#include "archiver/run_prog.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace {

namespace fs = std::filesystem;

void AppendTo(const GuiString& file, const std::string& text) {
  HFILE handle = 0;
  ULONG action = 0;
  if (DosOpen(file.text(), &handle, &action, 0, FILE_NORMAL,
              OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
              OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE, nullptr) != NO_ERROR)
    return;
  ULONG position = 0, written = 0;
  DosSetFilePtr(handle, 0, FILE_END, &position);
  DosWrite(handle, text.data(), ULONG(text.size()), &written);
  DosClose(handle);
}

// Serves one pipe until it is closed.
void ServePipe(HPIPE pipe, HEV connected, HEV done, const GuiString* file) {
  while (DosConnectNPipe(pipe) == NO_ERROR) {
    ULONG posts = 0;
    DosResetEventSem(done, &posts);
    DosPostEventSem(connected);
    std::string text;
    char buffer[512];
    ULONG got = 0;
    while (DosRead(pipe, buffer, sizeof buffer, &got) == NO_ERROR && got > 0)
      text.append(buffer, got);
    AppendTo(*file, text);
    DosDisConnectNPipe(pipe);
    DosPostEventSem(done);
  }
}

class RunProgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("runprog-test");
    for (const char* dir : {"work", "bin", "prog", "PKZIP"})
      fs::create_directories(home_->Host(dir));
    ASSERT_TRUE(home_->Enter());
    for (const char* copy : {"bin/PKZIP25", "bin/helper", "prog/inprog", "PKZIP/helper"})
      fs::copy_file(FAKE_ARCHIVER, home_->Host(copy));
    Put("bin/notprog", "not a program\n");
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    ProgramDirectory = "C:\\prog\\";
    InstanceNumber = 7;
    ASSERT_EQ(CreateRunProgObjects(), NO_ERROR);
    errorReader_ = std::thread(ServePipe, ErrorPipe, ErrorPipeConnected, ErrorPipeDone, &ErrorFile);
    outputReader_ =
        std::thread(ServePipe, OutputPipe, OutputPipeConnected, OutputPipeDone, &OutputFile);
  }
  void TearDown() override {
    CloseRunProgObjects();
    if (errorReader_.joinable()) errorReader_.join();
    if (outputReader_.joinable()) outputReader_.join();
    LogEnabled = 0;
    home_.reset();
  }

  void Put(const std::string& rel, const std::string& text) const { home_->Put(rel, text); }
  std::string Get(const std::string& rel) const { return home_->Get(rel); }
  bool Exists(const std::string& rel) const { return fs::exists(home_->Host(rel)); }

  std::optional<testsupport::TempHome> home_;
  std::thread errorReader_, outputReader_;
};

TEST_F(RunProgTest, AProgramThatCannotBeFoundAnswersMinusTwoAndTouchesNothing) {
  const struct {
    const char* program;
    const char* why;
  } cases[] = {
      {"   ", "blank"},
      {"nosuchprogram", "nowhere: current directory, PATH, program directory"},
      {"C:\\bin\\nosuch.exe", "with a directory"},
      // inprog lies in the program directory, but a name with a directory never goes there.
      {"C:\\bin\\inprog", "with a directory, present only in the program directory"},
      {"C:inprog", "with a drive"},
  };
  for (const auto& c : cases) {
    Put("work/out.txt", "keep");
    Put("work/~error.tmp", "keep");
    EXPECT_EQ(RunProg(c.program, "-out=x", "", "C:\\work\\out.txt", ErrorFile), kRunProgNotFound)
        << c.why;
    EXPECT_EQ(Get("work/out.txt"), "keep") << c.why;
    EXPECT_EQ(Get("work/~error.tmp"), "keep") << c.why;
    EXPECT_STREQ(CurrentRoutine.value().text(), "") << c.why;
  }
  // A bare name is tried in the program directory, and ".exe" is optional on this host.
  EXPECT_EQ(RunProg(" inprog.exe ", "-exit=3", "", "", ""), 3);
}

TEST_F(RunProgTest, ErrorTextIsCapturedIntoErrorFile) {
  // The error file named: deleted first, so it holds this run's text alone.
  Put("work/~error.tmp", "an earlier run's text\n");
  EXPECT_EQ(RunProg("C:\\bin\\helper", "\"-err=this run\"", "", "", ErrorFile), 0);
  EXPECT_EQ(Get("work/~error.tmp"), "this run\n");
  // "nul": nothing deleted, the text goes after what was there.
  EXPECT_EQ(RunProg("C:\\bin\\helper", "\"-err=and the next\"", "", "", "nul"), 0);
  EXPECT_EQ(Get("work/~error.tmp"), "this run\nand the next\n");
  // No error argument: standard error is left alone and ErrorFile is untouched.
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-err=(left-on-standard-error)", "", "", ""), 0);
  EXPECT_EQ(Get("work/~error.tmp"), "this run\nand the next\n");
}

TEST_F(RunProgTest, OutputGoesToTheFileNamedOrIsDiscardedByNul) {
  Put("work/out.txt", "old text that must go");
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=listing", "", "C:\\work\\out.txt", "nul"), 0);
  EXPECT_EQ(Get("work/out.txt"), "listing\n");
  // "nul" is the null device: a file of that name in the current directory stays as it is.
  Put("nul", "a file named nul");
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=discarded", "", "nul", "nul"), 0);
  EXPECT_EQ(Get("nul"), "a file named nul");
  EXPECT_FALSE(Exists("work/~output.tmp"));
  // An input file becomes standard input.
  Put("work/in.txt", "read from the input file\n");
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-cat", "C:\\work\\in.txt", "C:\\work\\out.txt", ""), 0);
  EXPECT_EQ(Get("work/out.txt"), "read from the input file\n");
}

TEST_F(RunProgTest, WorkWhileTheChildRunsSeesItsOutputAndTheEndStillComes) {
  // The work finds the first line before the child writes its second, and is called again
  // and again until the child ends, whose result the run then answers.
  std::string seen;
  int calls = 0;
  RunProgStart start;
  start.whileRunning = [&] {
    ++calls;
    if (seen.empty() && Get("work/out.txt") == "first\n") seen = "first";
    return false;
  };
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=first -sleep=300 -out=second -exit=4", "",
                    "C:\\work\\out.txt", "", start),
            4);
  EXPECT_EQ(seen, "first");
  EXPECT_GT(calls, 10);
  EXPECT_EQ(Get("work/out.txt"), "first\nsecond\n");
}

TEST_F(RunProgTest, TheProgramsOwnHandlesAreItsOwnAgainWhileTheChildRuns) {
  // What the program writes to its standard handles while the child runs reaches neither
  // the child's output file nor its error text.
  bool wrote = false;
  RunProgStart start;
  start.whileRunning = [&] {
    if (!wrote) {
      ULONG written = 0;
      DosWrite(1, "the program's own output\n", 25, &written);
      DosWrite(2, "the program's own error\n", 24, &written);
      wrote = true;
    }
    return false;
  };
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=first -err=child -sleep=200 -out=second", "",
                    "C:\\work\\out.txt", ErrorFile, start),
            0);
  EXPECT_TRUE(wrote);
  EXPECT_EQ(Get("work/out.txt"), "first\nsecond\n");
  EXPECT_EQ(Get("work/~error.tmp"), "child\n");
}

TEST_F(RunProgTest, APkzipProgramsOutputPassesThroughTheOutputPipe) {
  Put("work/~output.tmp", "stale");
  // Without an output argument the text lands in OutputFile and nowhere else.
  EXPECT_EQ(RunProg("C:\\bin\\PKZIP25.exe", "-out=first", "", "", "nul"), 0);
  EXPECT_EQ(Get("work/~output.tmp"), "first\n");
  // With one, OutputFile is copied over the caller's file.
  Put("work/pk.txt", "old");
  EXPECT_EQ(
      RunProg("C:\\bin\\PKZIP25.exe", "-out=second -err=warned", "", "C:\\work\\pk.txt", ErrorFile),
      0);
  EXPECT_EQ(Get("work/~output.tmp"), "second\n");
  EXPECT_EQ(Get("work/pk.txt"), "second\n");
  EXPECT_EQ(Get("work/~error.tmp"), "warned\n");
  // A directory named PKZIP on the way does not make its programs PKZIP.
  EXPECT_EQ(RunProg("C:\\PKZIP\\helper", "-out=plain", "", "C:\\work\\plain.txt", ""), 0);
  EXPECT_EQ(Get("work/plain.txt"), "plain\n");
  EXPECT_EQ(Get("work/~output.tmp"), "second\n");
}

TEST_F(RunProgTest, TheResultIsTheChildsCodeAndTheTitleCarriesTheInstance) {
  // Exit codes of host programs stop at 255, so a high code stands for the 16-bit range.
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-exit=250", "", "", ""), 250);
  EXPECT_EQ(RunProg("C:\\bin\\helper", "", "", "", ""), 0);
  EXPECT_STREQ(ChildSessionTitle.text(), "helper(7)");
  EXPECT_NE(ChildSession, 0u);
}

TEST_F(RunProgTest, ARunThatCannotStartFailsWithACodeAndRestoresEverything) {
  // A file that is no program: the start fails, no end would ever be reported.
  const LONG notStarted = RunProg("C:\\bin\\notprog", "", "", "C:\\work\\out.txt", ErrorFile);
  EXPECT_GT(notStarted, kRunProgSetupFailed);
  // An input file that does not exist.
  const LONG noInput = RunProg("C:\\bin\\helper", "-cat", "C:\\work\\missing.txt", "", "");
  EXPECT_GT(noInput, kRunProgSetupFailed);
  // An output file that cannot be created.
  const LONG noOutput = RunProg("C:\\bin\\helper", "-out=x", "", "C:\\work\\no\\such\\dir\\o", "");
  EXPECT_GT(noOutput, kRunProgSetupFailed);
  // An error pipe that was never created: the run fails at once instead of waiting.
  const GuiString errorPipe = ErrorPipeName;
  ErrorPipeName = "";
  EXPECT_GT(RunProg("C:\\bin\\helper", "-out=x", "", "C:\\work\\out.txt", ErrorFile),
            kRunProgSetupFailed);
  ErrorPipeName = errorPipe;
  // Handles and lock were given back: the next run is captured as usual.
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=fine -err=clean", "", "C:\\work\\out.txt", ErrorFile),
            0);
  EXPECT_EQ(Get("work/out.txt"), "fine\n");
  EXPECT_EQ(Get("work/~error.tmp"), "clean\n");
}

TEST_F(RunProgTest, RunsFromTwoThreadsTakeTurnsAndKeepTheirOwnText) {
  LONG resultA = -1, resultB = -1;
  std::thread a([&] {
    resultA = RunProg("C:\\bin\\helper", "-err=A1 -out=outA -sleep=150 -err=A2 -exit=1", "",
                      "C:\\work\\a.txt", "nul");
  });
  std::thread b([&] {
    resultB = RunProg("C:\\bin\\helper", "-err=B1 -out=outB -sleep=150 -err=B2 -exit=2", "",
                      "C:\\work\\b.txt", "nul");
  });
  a.join();
  b.join();
  EXPECT_EQ(resultA, 1);
  EXPECT_EQ(resultB, 2);
  EXPECT_EQ(Get("work/a.txt"), "outA\n");
  EXPECT_EQ(Get("work/b.txt"), "outB\n");
  const std::string errors = Get("work/~error.tmp");
  EXPECT_TRUE(errors == "A1\nA2\nB1\nB2\n" || errors == "B1\nB2\nA1\nA2\n") << errors;
}

TEST_F(RunProgTest, ThePasswordOfTheParametersStaysOutOfTheTraceLog) {
  LogEnabled = 1;
  LogOpen("C:\\work\\debug.log");
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-sSECRET -out=x", "", "nul", ""), 0);
  const std::string log = Get("work/debug.log");
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
  EXPECT_NE(log.find("(C:\\bin\\helper,-s***** -out=x,,nul,)"), std::string::npos) << log;
}

// A stop that comes while a run is still setting up, before its child session exists (here
// it waits for the lock), is kept: the run starts no child. A run begun after it is whole.
TEST_F(RunProgTest, AStopBeforeTheChildSessionExistsIsNotLost) {
  LogEnabled = 1;
  LogOpen("C:\\work\\debug.log");
  ASSERT_EQ(DosRequestMutexSem(RunProgLock, SEM_INDEFINITE_WAIT), NO_ERROR);
  LONG result = -1;
  std::thread run([&] {
    result = RunProg("C:\\bin\\helper", "-sleep=20000 -out=late", "", "C:\\work\\out.txt", "");
  });
  // The run's trace entry is written once it has begun: from then on a stop is its own.
  for (int i = 0; i < 500 && Get("work/debug.log").find("-out=late") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(Get("work/debug.log").find("-out=late"), std::string::npos) << Get("work/debug.log");
  StopChildSessions();
  DosReleaseMutexSem(RunProgLock);
  run.join();
  EXPECT_EQ(result, kRunProgSetupFailed + LONG(ERROR_INTERRUPT));
  EXPECT_FALSE(Exists("work/out.txt"));
  EXPECT_EQ(RunProg("C:\\bin\\helper", "-out=next", "", "C:\\work\\out.txt", ""), 0);
  EXPECT_EQ(Get("work/out.txt"), "next\n");
}

TEST(MaskedParametersTest, WhatFollowsAPasswordSwitchIsMasked) {
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"-ext -sSECRET C:\\a.zip", "-ext -s***** C:\\a.zip"},
      {"-s\"two words\" C:\\a.zip", "-s***** C:\\a.zip"},
      {"/pass=SECRET /extract", "/pass=***** /extract"},
      {"/PASS=\"a b\"", "/PASS=*****"},
      {"-P SECRET -o a.zip", "-P ***** -o a.zip"},
      {"-PSECRET a.zip", "-P***** a.zip"},
      {"-s a.zip", "-s a.zip"},  // a switch alone asks for the password later
      {"-lqq \"C:\\my-sfile.zip\"", "-lqq \"C:\\my-sfile.zip\""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(MaskedParameters(c.given).text(), c.shown) << c.given;
}

TEST_F(RunProgTest, EachCopyTakesTheFirstFreeNumbers) {
  const GuiString queue = TermQueueName, error = ErrorPipeName, output = OutputPipeName;
  EXPECT_EQ(std::string(queue.text()).rfind("\\QUEUES\\RUNPROG.", 0), 0u);
  EXPECT_EQ(GuiLen(error), GuiLen(GuiString("\\PIPE\\ZIPError.000")));
  const HQUEUE firstQueue = TermQueue;
  const HPIPE firstError = ErrorPipe, firstOutput = OutputPipe;
  // While these exist, a second creation (another running copy) gets other names.
  ASSERT_EQ(CreateRunProgQueueAndPipes(), NO_ERROR);
  EXPECT_NE(TermQueueName, queue);
  EXPECT_NE(ErrorPipeName, error);
  EXPECT_NE(OutputPipeName, output);
  DosCloseQueue(TermQueue);
  DosClose(ErrorPipe);
  DosClose(OutputPipe);
  TermQueue = firstQueue;
  ErrorPipe = firstError;
  OutputPipe = firstOutput;
}

TEST_F(RunProgTest, TheRealUnZipAndZipRun) {
  Put("work/a.txt", "some text to pack\n");
  EXPECT_EQ(RunProg("zip.exe", "-q C:\\work\\t.zip C:\\work\\a.txt", "", "nul", ErrorFile), 0);
  EXPECT_EQ(RunProg("UnZip.exe", "-v", "", "C:\\work\\banner.txt", ErrorFile), 0);
  EXPECT_NE(Get("work/banner.txt").find("UnZip 6.00"), std::string::npos);
  EXPECT_EQ(RunProg("UnZip.exe", "-lqq C:\\work\\t.zip", "", "C:\\work\\list.txt", ErrorFile), 0);
  EXPECT_NE(Get("work/list.txt").find("a.txt"), std::string::npos) << Get("work/list.txt");
}

TEST(FlavourTest, OnlyAFileTitleContainingPkzipCounts) {
  const struct {
    const char* program;
    bool pkzip;
  } cases[] = {
      {"PKZIP25.exe", true},
      {"C:\\tools\\pkzip", true},
      {"d:/bin/PkZip.EXE", true},
      {"PKUNZIP.EXE", false},
      {"C:\\PKZIP\\UNZIP.EXE", false},
      {"pkzip.dir\\unzip", false},
      {"C:\\PKZIP\\", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgramTitleIsPKZIP(c.program), c.pkzip) << (c.program ? c.program : "Nothing");
  CommittedSettings.UnZipProgram = "C:\\OS2\\PKZIP.EXE";
  CommittedSettings.ZipProgram = "C:\\OS2\\ZIP.EXE";
  EXPECT_TRUE(UnZipProgramIsPKZIP());
  EXPECT_FALSE(ZipProgramIsPKZIP());
}

}  // namespace
