/*
 * Exercises both ends of named pipes: the server end made by DosCreateNPipe and the client end
 * opened with DosOpen, in this process, in a spawned echo and in child runs of this test program.
 * A pipe goes through create, open, connect, transfer, disconnect and close, and several tests cut
 * that course short to see which error the other side gets. Where a call must already be blocking,
 * the tests wait for its thread to block before they take the next step. The last tests attach an
 * event semaphore to one end and compare its posts with the records the state query returns.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dos/handle_table.h"
#include "testsupport/role_child.h"
#include "os2.h"
#include "testsupport/thread_state.h"

namespace {

// Although these flags allow creating, opening a pipe name that no server holds fails with
// ERROR_PATH_NOT_FOUND.
constexpr ULONG kOpenFlags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG kOpenMode = OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE;

// The 1 in the low byte of the pipe mode is the number of instances, so a second create of the
// same name is answered ERROR_PIPE_BUSY. The output buffer is 80 bytes, the input buffer 4096.
APIRET CreatePipe(const char* name, HPIPE& h, ULONG openMode = NP_ACCESS_DUPLEX,
                  ULONG pipeMode = NP_WAIT | NP_TYPE_BYTE | NP_READMODE_BYTE | 1) {
  return DosCreateNPipe(name, &h, openMode, pipeMode, 80, 4096, 0);
}

APIRET OpenClient(const char* name, HFILE& h, ULONG mode = kOpenMode) {
  ULONG action = 0;
  return DosOpen(name, &h, &action, 0, 0, kOpenFlags, mode, nullptr);
}

// The length comes from the string and not from a closing null, so text with zero bytes in it is
// sent whole.
APIRET WriteText(HFILE h, const std::string& text) {
  ULONG written = 0;
  return DosWrite(h, text.data(), ULONG(text.size()), &written);
}

// Reads until the end of data.
std::string ReadAll(HFILE h) {
  std::string all;
  char buffer[256];
  // The end of data is a successful read of 0 bytes. An error ends the loop as well, and what was
  // read until then is returned.
  ULONG got = 0;
  while (DosRead(h, buffer, sizeof buffer, &got) == NO_ERROR && got > 0) all.append(buffer, got);
  return all;
}

// One look at a pipe: the call's result, the bytes waiting and the NP_STATE value.
struct Peeked {
  APIRET rc;
  ULONG waiting;
  ULONG state;
};

// With no buffer and a length of 0 nothing is copied; the call serves for the count and the state
// alone.
Peeked Peek(HPIPE h) {
  ULONG copied = 0, state = 0;
  AVAILDATA avail{};
  APIRET rc = DosPeekNPipe(h, nullptr, 0, &copied, &avail, &state);
  return {rc, avail.cbpipe, state};
}

// Tries name000, name001 and so on up to 999 and returns the number it got, or -1 when none could
// be created. A failure of any kind moves on to the next number. For "\PIPE\T." and 1 the full
// name is "\PIPE\T.001". The caller closes h.
int CreateFirstFree(const std::string& name, HPIPE& h) {
  for (int n = 0; n < 1000; ++n) {
    char full[64];
    std::snprintf(full, sizeof full, "%s%03d", name.c_str(), n);
    if (CreatePipe(full, h) == NO_ERROR) return n;
  }
  return -1;
}

// The member is built anew for each test, before the test body runs.
class NamedPipes : public ::testing::Test {
 protected:
  TempRuntimeDir runtime_;
};

// Not a test of its own but the body of the child processes. The DISABLED_ prefix keeps it out of
// a normal run; RoleChild names it explicitly, and without a known role it does nothing.
TEST(PipeChild, DISABLED_Role) {
  std::string role = ChildRole();
  if (role == "take") {
    HPIPE h = 0;
    // Reports while the pipe is still held, so the parent knows the number is taken before it
    // tries its own.
    ReportToParent(std::to_string(CreateFirstFree("\\PIPE\\T.", h)));
    WaitForParent();
    DosClose(h);
  } else if (role == "client") {
    HFILE h = 0;
    APIRET rc = OpenClient(ChildRoleArg().c_str(), h);
    if (rc == NO_ERROR) rc = WriteText(h, "from the child");
    // Reported before the close, so by the time the server sees the end of data the result has
    // already been sent.
    ReportToParent(std::to_string(rc));
    DosClose(h);
  }
}

TEST_F(NamedPipes, EndOfDataOnlyWhenEveryClientHandleIsClosed) {
  HPIPE server = 0;
  HFILE client = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\ZIPError.000", server), NO_ERROR);
  ASSERT_EQ(OpenClient("\\pipe\\ziperror.000", client), NO_ERROR);
  ASSERT_EQ(DosConnectNPipe(server), NO_ERROR);

  // A child writes through its inherited copy of the client end, then ends.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The client end becomes echo's standard output, so a program that knows nothing of OS/2 handles
  // writes into the pipe.
  posix_spawn_file_actions_adddup2(&actions, os2::HostDescriptorOf(client), 1);
  char* argv[] = {const_cast<char*>("echo"), const_cast<char*>("hello"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/echo", &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Once the child has ended its copy is closed, and the parent's handle is the one thing that
  // still holds the client end open.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  std::atomic<bool> done{false};
  std::atomic<pid_t> readerId{0};
  std::string text;
  std::thread reader([&] {
    // Stored before the read starts, so the main thread knows which thread to watch.
    readerId = testsupport::ThisThreadId();
    text = ReadAll(server);
    done = true;
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return readerId != 0; }));
  EXPECT_TRUE(testsupport::WaitUntilBlocked({readerId}));
  // The reader may have taken echo's line by now, but it must go on waiting as long as a client
  // handle is open.
  EXPECT_FALSE(done.load()) << "the parent's copy is still open";
  // Must come before the join: this close is what gives the reader its end of data.
  ASSERT_EQ(DosClose(client), NO_ERROR);
  reader.join();
  EXPECT_EQ(text, "hello\n");
  EXPECT_EQ(DosDisConnectNPipe(server), NO_ERROR);
  EXPECT_EQ(DosClose(server), NO_ERROR);
}

TEST_F(NamedPipes, PeekAnswersBytesWaitingAndState) {
  HPIPE server = 0;
  HFILE client = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\ZIPOutpt.000", server), NO_ERROR);
  Peeked p = Peek(server);
  // A new pipe listens from its creation, so a client can open it before the server calls
  // DosConnectNPipe.
  EXPECT_EQ(p.state, ULONG(NP_STATE_LISTENING));
  ASSERT_EQ(OpenClient("\\PIPE\\ZIPOutpt.000", client), NO_ERROR);
  ASSERT_EQ(DosConnectNPipe(server), NO_ERROR);
  ASSERT_EQ(WriteText(client, "abc"), NO_ERROR);
  // The length 3 is given because the text holds a zero byte, which must count and arrive like any
  // other.
  ASSERT_EQ(WriteText(client, std::string("x\0y", 3)), NO_ERROR);
  p = Peek(server);
  EXPECT_EQ(p.rc, NO_ERROR);
  EXPECT_EQ(p.state, ULONG(NP_STATE_CONNECTED));
  EXPECT_EQ(p.waiting, 6u);
  // Peeking copies without taking.
  char buffer[4] = {};
  ULONG copied = 0, state = 0;
  AVAILDATA avail{};
  ASSERT_EQ(DosPeekNPipe(server, buffer, 2, &copied, &avail, &state), NO_ERROR);
  EXPECT_EQ(std::string(buffer, copied), "ab");
  ASSERT_EQ(DosClose(client), NO_ERROR);
  p = Peek(server);
  EXPECT_EQ(p.state, ULONG(NP_STATE_CLOSING));
  // Still 3 + 3 bytes: neither the peek of two bytes nor the client's close took anything away.
  EXPECT_EQ(p.waiting, 6u);
  EXPECT_EQ(ReadAll(server), std::string("abcx\0y", 6));
  ASSERT_EQ(DosDisConnectNPipe(server), NO_ERROR);
  EXPECT_EQ(Peek(server).state, ULONG(NP_STATE_DISCONNECTED));
  ULONG got = 0;
  // After the disconnect a read is an error, not an end of data with 0 bytes.
  EXPECT_EQ(DosRead(server, buffer, sizeof buffer, &got), ERROR_PIPE_NOT_CONNECTED);
  EXPECT_EQ(DosClose(server), NO_ERROR);
}

TEST_F(NamedPipes, OneInstanceBusyUntilConnectedAgain) {
  HPIPE server = 0;
  HFILE first = 0, second = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\BUSY", server), NO_ERROR);
  ASSERT_EQ(OpenClient("\\PIPE\\BUSY", first), NO_ERROR);
  // The open alone takes the single instance; the server has not called DosConnectNPipe.
  EXPECT_EQ(OpenClient("\\PIPE\\BUSY", second), ERROR_PIPE_BUSY);
  EXPECT_EQ(DosWaitNPipe("\\PIPE\\BUSY", 100), ERROR_SEM_TIMEOUT);
  // The server takes the data both ways.
  ASSERT_EQ(WriteText(server, "to client"), NO_ERROR);
  char buffer[16];
  ULONG got = 0;
  ASSERT_EQ(DosRead(first, buffer, sizeof buffer, &got), NO_ERROR);
  EXPECT_EQ(std::string(buffer, got), "to client");

  // After the disconnect the first client's end is dead, and the pipe is busy until
  // the server listens again.
  ASSERT_EQ(DosDisConnectNPipe(server), NO_ERROR);
  EXPECT_EQ(WriteText(first, "late"), ERROR_BROKEN_PIPE);
  EXPECT_EQ(OpenClient("\\PIPE\\BUSY", second), ERROR_PIPE_BUSY);
  // Starts as a failure, so the check for NO_ERROR at the end can pass only on the call's own
  // result.
  std::atomic<APIRET> connected{ERROR_GEN_FAILURE};
  const pid_t waiterId = testsupport::ThisThreadId();
  // The listener holds back until the main thread is blocked in DosWaitNPipe. Connecting earlier
  // could end the wait before it began, and the wakeup would go untested.
  std::thread listener([&] {
    testsupport::WaitUntilBlocked({waiterId});  // in its wait for the pipe
    connected = DosConnectNPipe(server);
  });
  EXPECT_EQ(DosWaitNPipe("\\PIPE\\BUSY", NP_INDEFINITE_WAIT), NO_ERROR);
  // Opened before the join, because DosConnectNPipe in the listener returns only when a client has
  // come.
  ASSERT_EQ(OpenClient("\\PIPE\\BUSY", second), NO_ERROR);
  listener.join();
  EXPECT_EQ(connected.load(), NO_ERROR);
  DosClose(first);
  DosClose(second);
  DosClose(server);
}

TEST_F(NamedPipes, ClosingTheServerWakesConnectAndRemovesTheName) {
  HPIPE server = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\GONE", server), NO_ERROR);
  // Starts as NO_ERROR, so ERROR_BROKEN_PIPE must come from the interrupted call.
  std::atomic<APIRET> rc{NO_ERROR};
  std::atomic<pid_t> waiterId{0};
  std::thread waiter([&] {
    waiterId = testsupport::ThisThreadId();
    rc = DosConnectNPipe(server);
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return waiterId != 0; }));
  // Closing before the thread blocks would test a connect on a closed handle instead of waking
  // one.
  ASSERT_TRUE(testsupport::WaitUntilBlocked({waiterId}));
  ASSERT_EQ(DosClose(server), NO_ERROR);
  waiter.join();
  EXPECT_EQ(rc.load(), ERROR_BROKEN_PIPE);
  // A pipe that does not exist is answered at once, not waited for.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosWaitNPipe("\\PIPE\\GONE", NP_INDEFINITE_WAIT), ERROR_PATH_NOT_FOUND);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  HFILE client = 0;
  EXPECT_EQ(OpenClient("\\PIPE\\GONE", client), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosConnectNPipe(server), ERROR_INVALID_HANDLE);
}

TEST_F(NamedPipes, ClosingTheServerWakesABlockedRead) {
  HPIPE server = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\READER", server), NO_ERROR);
  HFILE client = 0;
  // Run in a thread because the connect blocks until the open below; the join then makes sure the
  // ends are connected before the read starts.
  std::thread connect([&] { DosConnectNPipe(server); });
  ASSERT_EQ(OpenClient("\\PIPE\\READER", client), NO_ERROR);
  connect.join();
  std::atomic<bool> returned{false};
  std::atomic<pid_t> readerId{0};
  std::thread reader([&] {
    readerId = testsupport::ThisThreadId();
    char buffer[16];
    ULONG got = 0;
    DosRead(server, buffer, sizeof buffer, &got);  // nothing is written: it blocks
    returned = true;
  });
  ASSERT_TRUE(testsupport::WaitUntil([&] { return readerId != 0; }));
  ASSERT_TRUE(testsupport::WaitUntilBlocked({readerId}));
  EXPECT_FALSE(returned.load());
  ASSERT_EQ(DosClose(server), NO_ERROR);  // the reader at exit: its read must end
  // If the close did not wake the read, the test would hang here.
  reader.join();
  EXPECT_TRUE(returned.load());
  DosClose(client);
}

TEST_F(NamedPipes, ModesAndBadArguments) {
  HPIPE h = 0;
  HFILE client = 0;
  // An inbound pipe carries data from the client to the server only.
  ASSERT_EQ(CreatePipe("\\PIPE\\IN", h, NP_ACCESS_INBOUND), NO_ERROR);
  // The refused open does not use up the instance: the write-only open that follows succeeds.
  EXPECT_EQ(OpenClient("\\PIPE\\IN", client, OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(OpenClient("\\PIPE\\IN", client, OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY),
            NO_ERROR);
  EXPECT_EQ(WriteText(h, "no"), ERROR_ACCESS_DENIED);
  // The name differs in case alone, so it is the same pipe, whose single instance is in use.
  EXPECT_EQ(CreatePipe("\\pipe\\in", h), ERROR_PIPE_BUSY);
  DosClose(client);
  DosClose(h);

  // A pipe without waiting: no client, no data.
  ASSERT_EQ(CreatePipe("\\PIPE\\NOWAIT", h, NP_ACCESS_DUPLEX, NP_NOWAIT | 1), NO_ERROR);
  // With NP_NOWAIT the connect returns at once and says that no client is there; after the open
  // the same call succeeds.
  EXPECT_EQ(DosConnectNPipe(h), ERROR_PIPE_NOT_CONNECTED);
  ASSERT_EQ(OpenClient("\\PIPE\\NOWAIT", client), NO_ERROR);
  EXPECT_EQ(DosConnectNPipe(h), NO_ERROR);
  char buffer[4];
  ULONG got = 0, state = 0;
  // An empty pipe with its client still there gives an error, which keeps it apart from the end of
  // data.
  EXPECT_EQ(DosRead(h, buffer, sizeof buffer, &got), ERROR_NO_DATA);
  ASSERT_EQ(DosQueryNPHState(h, &state), NO_ERROR);
  // The low byte is the instance count, 1 as created. The mask leaves out bits this test does not
  // judge.
  EXPECT_EQ(state & (NP_NOWAIT | NP_END_SERVER | 0xFF), ULONG(NP_NOWAIT | NP_END_SERVER | 1));
  ASSERT_EQ(DosSetNPHState(h, NP_WAIT), NO_ERROR);
  ASSERT_EQ(DosQueryNPHState(client, &state), NO_ERROR);
  EXPECT_EQ(state & NP_END_SERVER, 0u);
  DosClose(client);
  DosClose(h);

  struct Bad {
    const char* name;
    ULONG openMode, pipeMode;
    APIRET rc;
  };
  // Each row breaks one rule: an empty name, a wildcard, a closing backslash, a wrong prefix, an
  // access mode beyond the three defined, a count of 0 instances, and message mode, which these
  // pipes refuse.
  const Bad bad[] = {
      {"\\PIPE\\", NP_ACCESS_DUPLEX, 1, ERROR_INVALID_NAME},
      {"\\PIPE\\A*", NP_ACCESS_DUPLEX, 1, ERROR_INVALID_NAME},
      {"\\PIPE\\A\\", NP_ACCESS_DUPLEX, 1, ERROR_INVALID_NAME},
      {"\\PIPES\\A", NP_ACCESS_DUPLEX, 1, ERROR_INVALID_NAME},
      {"\\PIPE\\A", 3, 1, ERROR_INVALID_PARAMETER},
      {"\\PIPE\\A", NP_ACCESS_DUPLEX, 0, ERROR_INVALID_PARAMETER},
      {"\\PIPE\\A", NP_ACCESS_DUPLEX, NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1,
       ERROR_INVALID_PARAMETER},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(CreatePipe(b.name, h, b.openMode, b.pipeMode), b.rc);
  }
  EXPECT_EQ(OpenClient("\\PIPE\\A|B", client), ERROR_INVALID_NAME);
  EXPECT_EQ(DosWaitNPipe("\\PIPE\\", 0), ERROR_INVALID_NAME);
  // The pipe is closed by now, yet the answer is about the mode: message reading is refused before
  // the handle matters.
  EXPECT_EQ(DosSetNPHState(h, NP_READMODE_MESSAGE), ERROR_INVALID_PARAMETER);
}

TEST_F(NamedPipes, TwoProgramsTakeDifferentNumbersAndAKilledOnesIsReused) {
  {
    RoleChild child("PipeChild.DISABLED_Role", "take");
    // Waits for the child's report, so 000 is surely taken when this process looks for a free
    // number and gets 001.
    ASSERT_EQ(child.ReadLine(), "0");
    HPIPE h = 0;
    EXPECT_EQ(CreateFirstFree("\\PIPE\\T.", h), 1);
    DosClose(h);
    // The child dies without reaching its DosClose, so its number must become free through the end
    // of the process alone.
    child.Kill();
    child.Wait();
  }
  HPIPE h = 0;
  EXPECT_EQ(CreateFirstFree("\\PIPE\\T.", h), 0);
  DosClose(h);
}

TEST_F(NamedPipes, AClientInAnotherProgram) {
  HPIPE server = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\ZIPError.007", server), NO_ERROR);
  // The child is given the name in other case, so matching without regard to case is checked
  // between processes too.
  RoleChild child("PipeChild.DISABLED_Role", "client", "\\PIPE\\ZIPERROR.007");
  // Works whether the child has opened the pipe already or is still starting.
  ASSERT_EQ(DosConnectNPipe(server), NO_ERROR);
  EXPECT_EQ(ReadAll(server), "from the child");
  EXPECT_EQ(child.ReadLine(), "0");
  EXPECT_EQ(child.Wait(), 0);
  DosClose(server);
}

// The records DosQueryNPipeSemState answers for sem, without the end record.
std::vector<PIPESEMSTATE> SemStates(HEV sem, APIRET* result = nullptr) {
  // Room for eight records, more than these tests need for one attached end.
  PIPESEMSTATE records[8] = {};
  const APIRET rc = DosQueryNPipeSemState(HSEM(sem), records, sizeof records);
  if (result) *result = rc;
  std::vector<PIPESEMSTATE> states;
  for (const PIPESEMSTATE& r : records) {
    if (r.fStatus == NPSS_EOI) break;
    states.push_back(r);
  }
  return states;
}

// An avail of 0xFFFF, the default, matches any number of bytes.
bool HasRecord(const std::vector<PIPESEMSTATE>& states, BYTE status, USHORT key,
               USHORT avail = 0xFFFF) {
  for (const PIPESEMSTATE& r : states)
    if (r.fStatus == status && r.usKey == key && (avail == 0xFFFF || r.usAvail == avail))
      return true;
  return false;
}

// Forgets the posts so far: lets the news of an attachment or a connection (which may be
// more than one post) arrive first.
void Settle(HEV sem) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ULONG posts = 0;
  // The result is ignored because a semaphore with no posts answers with an error here, which is
  // as good.
  DosResetEventSem(sem, &posts);
}

TEST_F(NamedPipes, AttachedSemaphoreIsPostedForBytesAndForTheClientsGoing) {
  HPIPE server = 0;
  HFILE client = 0;
  HEV sem = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\SEM", server), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &sem, DC_SEM_SHARED, FALSE), NO_ERROR);
  // The key 7 comes back in each record of this end, which is how a semaphore shared by several
  // pipes tells them apart.
  ASSERT_EQ(DosSetNPipeSem(server, HSEM(sem), 7), NO_ERROR);
  ASSERT_EQ(OpenClient("\\PIPE\\SEM", client), NO_ERROR);
  ASSERT_EQ(DosConnectNPipe(server), NO_ERROR);
  Settle(sem);
  EXPECT_EQ(DosWaitEventSem(sem, 100), ERROR_TIMEOUT) << "no news, no post";

  // Each arrival posts, also while earlier bytes still wait.
  ASSERT_EQ(WriteText(client, "abc"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 5000), NO_ERROR);
  EXPECT_TRUE(HasRecord(SemStates(sem), NPSS_RDATA, 7, 3));
  Settle(sem);
  ASSERT_EQ(WriteText(client, "de"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 5000), NO_ERROR);
  // The record counts what waits in the pipe, not what just came: 3 unread bytes and 2 new ones
  // make 5.
  EXPECT_TRUE(HasRecord(SemStates(sem), NPSS_RDATA, 7, 5));

  // The client's going posts, and the state says so.
  Settle(sem);
  ASSERT_EQ(DosClose(client), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 5000), NO_ERROR);
  // One answer is kept for both checks, since the close and the unread bytes must be reported
  // together.
  const std::vector<PIPESEMSTATE> closing = SemStates(sem);
  EXPECT_TRUE(HasRecord(closing, NPSS_CLOSE, 7));
  EXPECT_TRUE(HasRecord(closing, NPSS_RDATA, 7, 5)) << "the bytes still wait";
  EXPECT_EQ(ReadAll(server), "abcde");

  // The attachment stays with the end: the next client's bytes post it too.
  ASSERT_EQ(DosDisConnectNPipe(server), NO_ERROR);
  EXPECT_TRUE(SemStates(sem).empty()) << "no connection, no records";
  // After a disconnect the pipe is busy until the server listens again, and listening blocks until
  // a client opens, so the connect needs its own thread while this one waits for the pipe.
  std::thread listen([&] { EXPECT_EQ(DosConnectNPipe(server), NO_ERROR); });
  ASSERT_EQ(DosWaitNPipe("\\PIPE\\SEM", 5000), NO_ERROR);
  ASSERT_EQ(OpenClient("\\PIPE\\SEM", client), NO_ERROR);
  listen.join();
  Settle(sem);
  ASSERT_EQ(WriteText(client, "f"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 5000), NO_ERROR);
  EXPECT_TRUE(HasRecord(SemStates(sem), NPSS_RDATA, 7, 1));

  // Detached, it hears nothing more.
  ASSERT_EQ(DosSetNPipeSem(server, 0, 0), NO_ERROR);
  Settle(sem);
  ASSERT_EQ(WriteText(client, "g"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 100), ERROR_TIMEOUT);
  EXPECT_TRUE(SemStates(sem).empty());
  DosClose(client);
  DosClose(server);
  DosCloseEventSem(sem);
}

TEST_F(NamedPipes, SemaphoreOnTheClientEndAndTheStateQuery) {
  HPIPE server = 0;
  HFILE client = 0;
  HEV sem = 0;
  ASSERT_EQ(CreatePipe("\\PIPE\\CSEM", server), NO_ERROR);
  ASSERT_EQ(OpenClient("\\PIPE\\CSEM", client), NO_ERROR);
  ASSERT_EQ(DosConnectNPipe(server), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &sem, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosSetNPipeSem(client, HSEM(sem), 2), NO_ERROR);
  Settle(sem);
  ASSERT_EQ(WriteText(server, "to the client"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(sem, 5000), NO_ERROR);
  std::vector<PIPESEMSTATE> states = SemStates(sem);
  // 13 is the length of "to the client".
  EXPECT_TRUE(HasRecord(states, NPSS_RDATA, 2, 13));
  EXPECT_TRUE(HasRecord(states, NPSS_WSPACE, 2)) << "the client end has room to write";

  // A buffer for the end record alone: nothing else fits.
  PIPESEMSTATE one{NPSS_RDATA, 1, 1, 1};
  // The data and space records do not fit beside the end record, so the call reports the overflow
  // but still ends the list properly.
  EXPECT_EQ(DosQueryNPipeSemState(HSEM(sem), &one, sizeof one), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(one.fStatus, NPSS_EOI);

  HFILE file = 0;
  ULONG action = 0;
  // NUL gives a valid open handle that is no pipe, which must be told apart from a handle that
  // does not exist.
  ASSERT_EQ(DosOpen("NUL", &file, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYNONE | OPEN_ACCESS_READWRITE, nullptr),
            NO_ERROR);
  struct Bad {
    const char* what;
    HPIPE pipe;
    HSEM sem;
    APIRET rc;
  };
  const Bad bad[] = {
      {"not a semaphore", server, HSEM(0x7FFF0000), ERROR_INVALID_HANDLE},
      {"not a handle", HPIPE(0xFFF0), HSEM(sem), ERROR_INVALID_HANDLE},
      {"not a pipe", file, HSEM(sem), ERROR_BAD_PIPE},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    EXPECT_EQ(DosSetNPipeSem(b.pipe, b.sem, 0), b.rc);
  }
  EXPECT_EQ(DosQueryNPipeSemState(HSEM(sem), nullptr, 64), ERROR_INVALID_PARAMETER);
  // One byte less than a record cannot hold even the end record, so this is a bad argument and not
  // an overflow.
  EXPECT_EQ(DosQueryNPipeSemState(HSEM(sem), &one, sizeof one - 1), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryNPipeSemState(HSEM(0x7FFF0000), &one, sizeof one), ERROR_INVALID_HANDLE);
  DosClose(file);
  DosClose(client);
  DosClose(server);
  DosCloseEventSem(sem);
}

}  // namespace
