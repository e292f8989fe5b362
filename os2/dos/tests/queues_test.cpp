/*
 * Drives the queue calls from creation to close: order of reading, copied element data, blocking
 * and polled reads, peeks, name rules, the rights of owner and opener, and two processes sharing
 * one queue. Elements go in through WriteText and come out through Read into a Taken, whose memory
 * the test then frees with DosFreeMem. For the cases with two processes, a test starts
 * QueueChild's role through RoleChild and reads one reported line before it acts, so the child's
 * queue work is known to be done. The Queues fixture gives each test a runtime directory of its
 * own.
 */
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dos/queues.h"
#include "dos/runtime_dir.h"
#include "testsupport/role_child.h"
#include "os2.h"
#include "testsupport/thread_state.h"

namespace {

// Results of one read or peek. It has no destructor, so the memory behind data stays allocated
// until the test frees it.
struct Taken {
  REQUESTDATA request{};
  ULONG cb = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
};

// The defaults make a poll: no waiting, no semaphore, and element code 0, which takes the next
// element in the queue's own order. Mind the argument order, since DosReadQueue takes the element
// code before the wait flag.
APIRET Read(HQUEUE hq, Taken& t, BOOL32 wait = DCWW_NOWAIT, HEV hev = 0, ULONG element = 0) {
  return DosReadQueue(hq, &t.request, &t.cb, &t.data, element, wait, &t.priority, hev);
}

// Built from pointer and length, because WriteText sends text.size() bytes and so no terminating
// zero.
std::string Text(const Taken& t) { return std::string(static_cast<char*>(t.data), t.cb); }

// Passing a temporary string works because the queue copies the bytes during the call, as the COPY
// test below checks.
APIRET WriteText(HQUEUE hq, ULONG request, const std::string& text, ULONG priority = 0) {
  return DosWriteQueue(hq, request, ULONG(text.size()), const_cast<char*>(text.data()), priority);
}

// The first free number n of name + "nnn", as the program takes its termination queue.
int CreateFirstFree(const std::string& name, HQUEUE& hq) {
  // A failure of whatever kind moves on to the next number, not just a duplicate name, so -1 means
  // that 1000 creations failed.
  for (int n = 0; n < 1000; ++n) {
    char full[64];
    // Number 7 after "\QUEUES\T." becomes "\QUEUES\T.007".
    std::snprintf(full, sizeof full, "%s%03d", name.c_str(), n);
    if (DosCreateQueue(&hq, QUE_FIFO | QUE_CONVERT_ADDRESS, full) == NO_ERROR) return n;
  }
  return -1;
}

class Queues : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so fixed names such as T.000 start out free.
  TempRuntimeDir runtime_;
};

// The DISABLED_ prefix keeps gtest from running this in an ordinary pass; RoleChild asks for it by
// its full name. It is a plain TEST because the Queues fixture would give the child a runtime
// directory of its own, where it could not meet the parent's queues.
TEST(QueueChild, DISABLED_Role) {
  std::string role = ChildRole();
  HQUEUE hq = 0;
  if (role == "take") {
    // Reported after the creation, so a parent that has read the number knows the queue exists.
    ReportToParent(std::to_string(CreateFirstFree("\\QUEUES\\T.", hq)));
    // Holds the queue open until the parent lets go. A child killed here does not reach its
    // DosCloseQueue.
    WaitForParent();
    DosCloseQueue(hq);
  } else if (role == "write") {
    PID owner = 0;
    // Each further step runs only while rc is NO_ERROR, so the report carries the first error met.
    APIRET rc = DosOpenQueue(&owner, &hq, ChildRoleArg().c_str());
    if (rc == NO_ERROR) rc = WriteText(hq, 7, "from the child");
    // Counted before the session end is written, so the parent expects 1 although two elements
    // follow.
    ULONG count = 0;
    if (rc == NO_ERROR) rc = DosQueryQueue(hq, &count);
    if (rc == NO_ERROR) rc = os2::WriteSessionEnd(ChildRoleArg(), 12, 300);
    ReportToParent(std::to_string(rc) + " " + std::to_string(owner) + " " + std::to_string(count));
  }
}

TEST_F(Queues, OrderOfReading) {
  struct Case {
    ULONG order;
    std::vector<std::pair<ULONG, ULONG>> written;  // request, priority
    std::vector<ULONG> read;
  };
  // With QUE_PRIORITY, requests 2 and 4 share priority 15 and keep their order of writing, then
  // comes 3 with 7, then 1 and 5 with 0. The priority 9 in the first two cases must change
  // nothing.
  const Case cases[] = {
      {QUE_FIFO, {{1, 0}, {2, 9}, {3, 0}}, {1, 2, 3}},
      {QUE_LIFO, {{1, 0}, {2, 9}, {3, 0}}, {3, 2, 1}},
      {QUE_PRIORITY, {{1, 0}, {2, 15}, {3, 7}, {4, 15}, {5, 0}}, {2, 4, 3, 1, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    HQUEUE hq = 0;
    // The three rounds reuse one name, which works because the close at the end of a round gives
    // it back.
    ASSERT_EQ(DosCreateQueue(&hq, c.order, "\\QUEUES\\ORDER"), NO_ERROR);
    for (auto [request, priority] : c.written)
      ASSERT_EQ(WriteText(hq, request, "e" + std::to_string(request), priority), NO_ERROR);
    ULONG count = 0;
    ASSERT_EQ(DosQueryQueue(hq, &count), NO_ERROR);
    EXPECT_EQ(count, c.written.size());
    for (ULONG expected : c.read) {
      Taken t;
      ASSERT_EQ(Read(hq, t), NO_ERROR);
      EXPECT_EQ(t.request.ulData, expected);
      EXPECT_EQ(t.request.pid, PID(getpid()));
      EXPECT_EQ(Text(t), "e" + std::to_string(expected));
      // The element's memory is the reader's: one free releases it, a second finds nothing.
      EXPECT_EQ(DosFreeMem(t.data), NO_ERROR);
      EXPECT_EQ(DosFreeMem(t.data), ERROR_INVALID_ADDRESS);
    }
    Taken none;
    EXPECT_EQ(Read(hq, none), ERROR_QUE_EMPTY);
    EXPECT_EQ(DosCloseQueue(hq), NO_ERROR);
  }
}

TEST_F(Queues, WritingCopiesTheDataAndKeepsEmptyElements) {
  HQUEUE hq = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\COPY"), NO_ERROR);
  char data[] = "abc";
  ASSERT_EQ(DosWriteQueue(hq, 1, 3, data, 0), NO_ERROR);
  // Changed after the write: had the queue kept the pointer, the read would return "Xbc".
  data[0] = 'X';
  // A null pointer is accepted with length 0, while the write of 4 bytes from null further down is
  // refused.
  ASSERT_EQ(DosWriteQueue(hq, 2, 0, nullptr, 0), NO_ERROR);
  Taken t;
  ASSERT_EQ(Read(hq, t), NO_ERROR);
  EXPECT_EQ(Text(t), "abc");
  EXPECT_NE(t.data, static_cast<PVOID>(data));
  DosFreeMem(t.data);
  ASSERT_EQ(Read(hq, t), NO_ERROR);
  EXPECT_EQ(t.request.ulData, 2u);
  // t still held 3 from the first read, so 0 shows that the length is stored for an empty element
  // too.
  EXPECT_EQ(t.cb, 0u);
  EXPECT_EQ(DosWriteQueue(hq, 3, 4, nullptr, 0), ERROR_INVALID_PARAMETER);
  // Unread elements are freed with the queue.
  ASSERT_EQ(WriteText(hq, 4, "left"), NO_ERROR);
  EXPECT_EQ(DosCloseQueue(hq), NO_ERROR);
  EXPECT_EQ(DosCloseQueue(hq), ERROR_QUE_INVALID_HANDLE);
}

TEST_F(Queues, BlockingReadWakesForAWriteAndForTheClose) {
  HQUEUE hq = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\WAIT"), NO_ERROR);
  // Taken before the writer starts, since this thread is the one the writer has to see blocked.
  const pid_t readerId = testsupport::ThisThreadId();
  std::thread writer([hq, readerId] {
    // Without this the element could be there before the read, and the wake would go untested.
    testsupport::WaitUntilBlocked({readerId});  // the read waits
    WriteText(hq, 5, "late");
  });
  Taken t;
  ASSERT_EQ(Read(hq, t, DCWW_WAIT), NO_ERROR);
  writer.join();
  EXPECT_EQ(Text(t), "late");
  DosFreeMem(t.data);

  std::atomic<APIRET> rc{NO_ERROR};
  std::atomic<pid_t> waiting{0};
  std::thread reader([&] {
    waiting = testsupport::ThisThreadId();
    Taken w;
    rc = Read(hq, w, DCWW_WAIT);
  });
  // The id must be stored before it can be watched; 0 stands for a thread that has not got that
  // far.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return waiting != 0; }));
  ASSERT_TRUE(testsupport::WaitUntilBlocked({waiting}));
  // Closed from another thread while the read sleeps. The reader has to come back with an error
  // instead of waiting on a queue that is gone.
  ASSERT_EQ(DosCloseQueue(hq), NO_ERROR);
  reader.join();
  EXPECT_EQ(rc.load(), ERROR_QUE_INVALID_HANDLE);
}

TEST_F(Queues, NoWaitReadArmsTheSemaphore) {
  HQUEUE hq = 0;
  HEV hev = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\SEM"), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  Taken t;
  // Finding nothing, the poll leaves hev with the queue, and the next write posts it.
  EXPECT_EQ(Read(hq, t, DCWW_NOWAIT, hev), ERROR_QUE_EMPTY);
  // The empty read itself must not post the semaphore.
  EXPECT_EQ(DosWaitEventSem(hev, 0), ERROR_TIMEOUT);
  ASSERT_EQ(WriteText(hq, 1, "x"), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, 1000), NO_ERROR);
  ASSERT_EQ(Read(hq, t, DCWW_NOWAIT, hev), NO_ERROR);
  DosFreeMem(t.data);
  // 2 is neither DCWW_WAIT nor DCWW_NOWAIT.
  EXPECT_EQ(Read(hq, t, 2), ERROR_INVALID_PARAMETER);
  DosCloseQueue(hq);
  DosCloseEventSem(hev);
}

TEST_F(Queues, PeekWalksAndReadTakesByElementCode) {
  HQUEUE hq = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\PEEK"), NO_ERROR);
  for (ULONG r : {1u, 2u, 3u}) ASSERT_EQ(WriteText(hq, r, "p"), NO_ERROR);
  std::vector<ULONG> codes, requests;
  // Goes in and comes out of the peek: 0 starts at the front, and a returned code makes the next
  // peek show the element after it.
  ULONG code = 0;
  for (;;) {
    Taken t;
    APIRET rc = DosPeekQueue(hq, &t.request, &t.cb, &t.data, &code, DCWW_NOWAIT, &t.priority, 0);
    // The end of the walk is reported as an empty queue, although the three elements are still in
    // it.
    if (rc == ERROR_QUE_EMPTY) break;
    ASSERT_EQ(rc, NO_ERROR);
    codes.push_back(code);
    requests.push_back(t.request.ulData);
  }
  ASSERT_EQ(requests, (std::vector<ULONG>{1, 2, 3}));
  Taken middle;
  // codes[1] belongs to request 2, so the read takes from the middle of a FIFO queue. Used again,
  // the same code must not match another element.
  ASSERT_EQ(Read(hq, middle, DCWW_NOWAIT, 0, codes[1]), NO_ERROR);
  EXPECT_EQ(middle.request.ulData, 2u);
  DosFreeMem(middle.data);
  EXPECT_EQ(Read(hq, middle, DCWW_NOWAIT, 0, codes[1]), ERROR_QUE_ELEMENT_NOT_EXIST);
  ULONG count = 0;
  DosQueryQueue(hq, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DosPurgeQueue(hq), NO_ERROR);
  DosQueryQueue(hq, &count);
  EXPECT_EQ(count, 0u);
  DosCloseQueue(hq);
}

TEST_F(Queues, NamesAndWhoMayDoWhat) {
  HQUEUE hq = 0, opened = 0, again = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_PRIORITY, "\\QUEUES\\VELINST.QUE'"), NO_ERROR);
  // Names are compared without regard to case; the open below also shows that forward slashes will
  // do.
  EXPECT_EQ(DosCreateQueue(&again, QUE_FIFO, "\\queues\\velinst.que'"), ERROR_QUE_DUPLICATE);
  PID owner = 0;
  ASSERT_EQ(DosOpenQueue(&owner, &opened, "/Queues/VelInst.Que'"), NO_ERROR);
  EXPECT_EQ(owner, PID(getpid()));
  // An opener writes and counts; only the owner reads, peeks and purges.
  EXPECT_EQ(WriteText(opened, 1, "o", 3), NO_ERROR);
  // Priorities end at 15. The refused write adds nothing, so the count below is 1.
  EXPECT_EQ(WriteText(opened, 1, "o", 16), ERROR_QUE_INVALID_PRIORITY);
  ULONG count = 0;
  EXPECT_EQ(DosQueryQueue(opened, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  Taken t;
  // Both handles belong to this process, so the right to read goes with the handle and not with
  // the process.
  EXPECT_EQ(Read(opened, t), ERROR_QUE_PROC_NOT_OWNED);
  EXPECT_EQ(DosPurgeQueue(opened), ERROR_QUE_PROC_NOT_OWNED);
  ASSERT_EQ(Read(hq, t), NO_ERROR);
  EXPECT_EQ(t.priority, 3);
  DosFreeMem(t.data);
  // The owner's close ends the queue for its openers and gives the name back.
  ASSERT_EQ(DosCloseQueue(hq), NO_ERROR);
  EXPECT_EQ(WriteText(opened, 1, "o"), ERROR_QUE_INVALID_HANDLE);
  // The opener's handle outlives the queue and still has to be closed.
  EXPECT_EQ(DosCloseQueue(opened), NO_ERROR);
  EXPECT_EQ(DosOpenQueue(&owner, &opened, "\\QUEUES\\VELINST.QUE'"), ERROR_QUE_NAME_NOT_EXIST);
  EXPECT_EQ(os2::WriteSessionEnd("\\QUEUES\\VELINST.QUE'", 1, 0), ERROR_QUE_NAME_NOT_EXIST);
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\VELINST.QUE'"), NO_ERROR);
  DosCloseQueue(hq);

  // In turn: no prefix, nothing after the prefix, an empty part, another prefix, two forbidden
  // characters, and a trailing backslash.
  for (const char* bad : {"RUNPROG.000", "\\QUEUES\\", "\\QUEUES\\A\\\\B", "\\QUEUE\\X",
                          "\\QUEUES\\A*", "\\QUEUES\\A|B", "\\QUEUES\\A\\"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DosCreateQueue(&hq, QUE_FIFO, bad), ERROR_QUE_INVALID_NAME);
    EXPECT_EQ(DosOpenQueue(&owner, &opened, bad), ERROR_QUE_INVALID_NAME);
  }
  // 3 is not one of the three orders, and 0x10 is not a flag the call takes.
  EXPECT_EQ(DosCreateQueue(&hq, 3, "\\QUEUES\\X"), ERROR_QUE_INVALID_PRIORITY);
  EXPECT_EQ(DosCreateQueue(&hq, 0x10, "\\QUEUES\\X"), ERROR_QUE_INVALID_PRIORITY);
  EXPECT_EQ(DosWriteQueue(12345, 0, 0, nullptr, 0), ERROR_QUE_INVALID_HANDLE);
}

TEST_F(Queues, LongNamesStayApart) {
  // The names differ in their last character, the 209th, so cutting them short would make the
  // second creation a duplicate.
  std::string a = "\\QUEUES\\" + std::string(200, 'A') + "1";
  std::string b = "\\QUEUES\\" + std::string(200, 'A') + "2";
  HQUEUE qa = 0, qb = 0;
  ASSERT_EQ(DosCreateQueue(&qa, QUE_FIFO, a.c_str()), NO_ERROR);
  ASSERT_EQ(DosCreateQueue(&qb, QUE_FIFO, b.c_str()), NO_ERROR);
  DosCloseQueue(qa);
  DosCloseQueue(qb);
}

TEST_F(Queues, TwoProgramsTakeDifferentNumbers) {
  RoleChild child("QueueChild.DISABLED_Role", "take");
  ASSERT_EQ(child.ReadLine(), "0");
  HQUEUE hq = 0;
  EXPECT_EQ(CreateFirstFree("\\QUEUES\\T.", hq), 1);
  DosCloseQueue(hq);
  child.Release();
  // The child closes its queue after the release, so its exit has to be awaited before the number
  // is tried again.
  EXPECT_EQ(child.Wait(), 0);
  // The child closed its queue, so its number is free again.
  EXPECT_EQ(CreateFirstFree("\\QUEUES\\T.", hq), 0);
  DosCloseQueue(hq);
}

TEST_F(Queues, NameOfAKilledProgramIsReused) {
  RoleChild child("QueueChild.DISABLED_Role", "take");
  ASSERT_EQ(child.ReadLine(), "0");
  child.Kill();
  // The name can be counted on to be free only when the killed process has ended.
  child.Wait();
  HQUEUE hq = 0;
  EXPECT_EQ(CreateFirstFree("\\QUEUES\\T.", hq), 0);
  DosCloseQueue(hq);
}

TEST_F(Queues, AnotherProgramWritesElements) {
  HQUEUE hq = 0;
  ASSERT_EQ(DosCreateQueue(&hq, QUE_FIFO | QUE_CONVERT_ADDRESS, "\\QUEUES\\RUNPROG.000"), NO_ERROR);
  RoleChild child("QueueChild.DISABLED_Role", "write", "\\queues\\runprog.000");
  // Result 0, this process as owner, one element counted. Once the line is here, both elements
  // have been written.
  EXPECT_EQ(child.ReadLine(), "0 " + std::to_string(getpid()) + " 1");
  Taken t;
  ASSERT_EQ(Read(hq, t, DCWW_WAIT), NO_ERROR);
  EXPECT_EQ(t.request.ulData, 7u);
  EXPECT_EQ(t.request.pid, PID(child.pid()));
  EXPECT_EQ(Text(t), "from the child");
  DosFreeMem(t.data);
  ASSERT_EQ(Read(hq, t, DCWW_WAIT), NO_ERROR);
  ASSERT_EQ(t.cb, sizeof(SESSIONEND));
  SESSIONEND end;
  // Copied out, as the element is plain bytes whose address need not suit a SESSIONEND.
  std::memcpy(&end, t.data, sizeof end);
  EXPECT_EQ(end.idSession, 12);
  // 300 does not fit in a byte, so a result code cut to eight bits would show.
  EXPECT_EQ(end.resultCode, 300);
  EXPECT_EQ(t.request.ulData, 0u);
  DosFreeMem(t.data);
  EXPECT_EQ(child.Wait(), 0);
  DosCloseQueue(hq);
}

TEST_F(Queues, RuntimeDirectoryIsPrivate) {
  std::string dir;
  ASSERT_EQ(os2::RuntimeDirectory(dir), 0);
  EXPECT_EQ(dir, runtime_.dir() + "/os2");
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A directory open to others is refused, and no queue is made in it.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  EXPECT_EQ(os2::RuntimeDirectory(dir), EPERM);
  HQUEUE hq = 0;
  EXPECT_EQ(DosCreateQueue(&hq, QUE_FIFO, "\\QUEUES\\OPEN"), ERROR_ACCESS_DENIED);
  chmod(dir.c_str(), 0700);
  // A runtime directory given as a relative path is not used.
  setenv("XDG_RUNTIME_DIR", "relative", 1);
  os2::RuntimeDirectory(dir);
  EXPECT_EQ(dir, "/tmp/os2-" + std::to_string(getuid()));
  // Puts back the variable that the fixture's directory depends on.
  setenv("XDG_RUNTIME_DIR", runtime_.dir().c_str(), 1);
}

}  // namespace
