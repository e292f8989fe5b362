// Exception handlers: the per-thread chain, faults reported with their number, access
// kind and addresses, resumption after the handler removed the cause, and the host's
// default end when every handler passes the exception on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "os2.h"

// The sanitizer lets the layer's own fault handler in.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }

namespace {

size_t Page() { return size_t(sysconf(_SC_PAGESIZE)); }

// Turns MAP_FAILED into a null pointer so callers can test for nullptr. The caller unmaps the
// page.
void* MapPage(int prot) {
  void* p = mmap(nullptr, Page(), prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

// What the handler saw of the last exception.
struct Seen {
  ULONG number = 0;
  ULONG_PTR kind = 0;
  ULONG_PTR address = 0;
  PVOID location = nullptr;
  // A count above one would mean that the fault came back after the handler had resumed.
  int calls = 0;
};
Seen g_seen;
void* g_page = nullptr;
// The handler gets no argument from the test, so this and g_page must be set before the fault.
int g_fixedProtection = PROT_READ | PROT_WRITE;

// Records the exception, makes the page accessible and resumes.
ULONG FixAndResume(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD,
                   PVOID) {
  // Recording comes before the check of the number, so an unexpected exception leaves its traces
  // for the assertions too.
  g_seen.number = report->ExceptionNum;
  g_seen.kind = report->ExceptionInfo[0];
  g_seen.address = report->ExceptionInfo[1];
  g_seen.location = report->ExceptionAddress;
  ++g_seen.calls;
  if (report->ExceptionNum != XCPT_ACCESS_VIOLATION) return XCPT_CONTINUE_SEARCH;
  // Resuming runs the faulting instruction again. Without the new protection it would fault at
  // once a second time.
  mprotect(g_page, Page(), g_fixedProtection);
  return XCPT_CONTINUE_EXECUTION;
}

// Registers a handler for the life of the object, as a program does around its work.
class Registered {
 public:
  explicit Registered(ERR handler) {
    record_.prev_structure = nullptr;
    record_.ExceptionHandler = handler;
    EXPECT_EQ(DosSetExceptionHandler(&record_), NO_ERROR);
  }
  ~Registered() { EXPECT_EQ(DosUnsetExceptionHandler(&record_), NO_ERROR); }
  EXCEPTIONREGISTRATIONRECORD* record() { return &record_; }

 private:
  // The chain links to this record by address, so it must stay in place until the destructor has
  // unregistered it. Nested objects leave in reverse order, as scopes end.
  EXCEPTIONREGISTRATIONRECORD record_;
};

PVOID ChainHead() {
  PTIB tib = nullptr;
  DosGetInfoBlocks(&tib, nullptr);
  return tib->tib_pexchain;
}

TEST(Exceptions, TheChainIsKeptMostRecentFirstInTheThreadBlock) {
  // The rest compares against an empty chain, so a handler left registered on this thread would
  // spoil it.
  ASSERT_EQ(ChainHead(), static_cast<PVOID>(END_OF_CHAIN));
  {
    Registered outer(FixAndResume);
    EXPECT_EQ(ChainHead(), outer.record());
    EXPECT_EQ(outer.record()->prev_structure, END_OF_CHAIN);
    Registered inner(FixAndResume);
    EXPECT_EQ(ChainHead(), inner.record());
    EXPECT_EQ(inner.record()->prev_structure, outer.record());
    // Linking outer in again would make it point to inner, which already points to outer, and a
    // walk along the chain would never end.
    EXPECT_EQ(DosSetExceptionHandler(outer.record()), ERROR_INVALID_PARAMETER) << "already there";
    EXPECT_EQ(inner.record()->prev_structure, outer.record());
  }
  EXPECT_EQ(ChainHead(), static_cast<PVOID>(END_OF_CHAIN));
  EXCEPTIONREGISTRATIONRECORD stranger{nullptr, FixAndResume};
  EXPECT_EQ(DosUnsetExceptionHandler(&stranger), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetExceptionHandler(nullptr), ERROR_INVALID_PARAMETER);
}

// One row of the parameterized test: touch makes an access that protection forbids and fixed
// permits, and kind is what the report must say about it.
struct AccessCase {
  const char* name;
  int protection;  // of the page at the fault
  int fixed;       // what the handler makes of it
  void (*touch)(void*);
  ULONG_PTR kind;
};

// The volatile access keeps the compiler from dropping a read whose result is unused.
void Read(void* p) { (void)*static_cast<volatile int*>(p); }
void Write(void* p) { *static_cast<volatile int*>(p) = 42; }
void Execute(void* p) { reinterpret_cast<void (*)()>(p)(); }

class AccessViolation : public ::testing::TestWithParam<AccessCase> {};

TEST_P(AccessViolation, IsReportedWithItsKindAndAddressAndResumesWhenFixed) {
  const AccessCase& c = GetParam();
  // Mapped writable first so that the instruction byte can be stored. The protection under test is
  // applied afterwards.
  g_page = MapPage(PROT_READ | PROT_WRITE);
  ASSERT_NE(g_page, nullptr);
#if defined(__x86_64__)
  static_cast<unsigned char*>(g_page)[0] = 0xC3;  // ret, for the execute case
#else
  if (c.kind == XCPT_EXECUTE_ACCESS) GTEST_SKIP() << "the execute case is written for x86-64";
#endif
  ASSERT_EQ(mprotect(g_page, Page(), c.protection), 0);
  g_fixedProtection = c.fixed;
  g_seen = {};
  {
    Registered handler(FixAndResume);
    // Faults, enters FixAndResume, and completes on the second try before control comes back here.
    c.touch(g_page);
  }
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.number, XCPT_ACCESS_VIOLATION);
  EXPECT_EQ(g_seen.kind, c.kind);
  EXPECT_EQ(g_seen.address, reinterpret_cast<ULONG_PTR>(g_page));
  // When fetching an instruction fails, the faulting instruction is the page itself. For a read or
  // write it lies somewhere in the touching function, so no exact address is expected.
  if (c.kind == XCPT_EXECUTE_ACCESS) {
    EXPECT_EQ(g_seen.location, g_page);
  } else {
    EXPECT_NE(g_seen.location, nullptr);
  }
  if (c.kind == XCPT_WRITE_ACCESS) {
    EXPECT_EQ(*static_cast<int*>(g_page), 42) << "the write was done again";
  }
  munmap(g_page, Page());
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccessViolation,
                         ::testing::Values(AccessCase{"Read", PROT_NONE, PROT_READ, Read,
                                                      XCPT_READ_ACCESS},
                                           AccessCase{"Write", PROT_READ, PROT_READ | PROT_WRITE,
                                                      Write, XCPT_WRITE_ACCESS},
                                           AccessCase{"Execute", PROT_READ, PROT_READ | PROT_EXEC,
                                                      Execute, XCPT_EXECUTE_ACCESS}),
                         [](const auto& param) { return std::string(param.param.name); });

std::string g_order;
ULONG PassOn(PEXCEPTIONREPORTRECORD, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD, PVOID) {
  g_order += "newer ";
  return XCPT_CONTINUE_SEARCH;
}
// Leaves the repair to FixAndResume, so the page becomes readable only if PassOn's answer led the
// search on to this handler.
ULONG Resume(PEXCEPTIONREPORTRECORD r, PEXCEPTIONREGISTRATIONRECORD e, PCONTEXTRECORD c, PVOID d) {
  g_order += "older";
  return FixAndResume(r, e, c, d);
}

TEST(Exceptions, HandlersAreCalledInChainOrder) {
  g_page = MapPage(PROT_NONE);
  ASSERT_NE(g_page, nullptr);
  g_fixedProtection = PROT_READ;
  g_order.clear();
  {
    Registered older(Resume);
    // Registered last, so it heads the chain and is asked first.
    Registered newer(PassOn);
    Read(g_page);
  }
  EXPECT_EQ(g_order, "newer older");
  munmap(g_page, Page());
}

// Writes a line to standard error with what a handler saw; safe in a signal handler.
void Say(const char* text, ULONG_PTR value) {
  // At most 40 characters of text, 16 digits and a newline make 57 bytes, which fits.
  char buf[64];
  int n = 0;
  for (const char* t = text; *t && n < 40; ++t) buf[n++] = *t;
  char digits[17];
  // Digits come out lowest first and are copied back in reverse. The loop body runs once even for
  // zero, so zero prints as "0".
  int d = 0;
  do {
    digits[d++] = "0123456789abcdef"[value % 16];
    value /= 16;
  } while (value && d < 16);
  while (d) buf[n++] = digits[--d];
  buf[n++] = '\n';
  [[maybe_unused]] ssize_t w = write(STDERR_FILENO, buf, size_t(n));
}

volatile ULONG_PTR g_expectedAddress = 0;  // read in the handler

ULONG Report(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD, PCONTEXTRECORD, PVOID) {
  Say("number ", report->ExceptionNum);
  if (report->ExceptionNum == XCPT_ACCESS_VIOLATION) {
    Say("kind ", report->ExceptionInfo[0]);
    // The page's address differs from run to run, so a 1 or 0 is printed, which the expected text
    // can match.
    Say("address is the page ", report->ExceptionInfo[1] == g_expectedAddress);
  }
  return XCPT_CONTINUE_SEARCH;
}

// Runs body on a new thread of the layer, with Report registered when asked; never
// returns when the body faults.
void OnThread(void (*body)(), bool withReport = true) {
  // The thread function is a lambda without captures, so the body reaches it through this static.
  // That suits one call at a time, which the wait below ensures.
  static void (*run)();
  run = body;
  TID tid = 0;
  DosCreateThread(
      &tid,
      [](ULONG_PTR withHandler) {
        // Registered on the worker itself, because the chain belongs to the thread. The record
        // lies on the worker's stack and is unlinked before that stack goes away.
        EXCEPTIONREGISTRATIONRECORD record{nullptr, Report};
        if (withHandler) DosSetExceptionHandler(&record);
        run();
        if (withHandler) DosUnsetExceptionHandler(&record);
      },
      withReport, CREATE_READY, 1000000);
  DosWaitThread(&tid, DCWW_WAIT);
}

void WriteToReadOnlyPage() {
  void* page = MapPage(PROT_READ);
  // Element 2 of an int array starts 8 bytes in, which checks that the exact address is reported
  // and not just the start of the page.
  g_expectedAddress = reinterpret_cast<ULONG_PTR>(page) + 8;
  static_cast<volatile int*>(page)[2] = 1;
}

#if defined(__x86_64__)
int Divide(int a, int b) {
  // Division by zero is undefined in C++, and the compiler could remove it. Written as assembly,
  // the instruction is sure to run and raise the fault.
  asm volatile("cltd\n\tidivl %1" : "+a"(a) : "r"(b) : "edx", "cc");
  return a;
}
#endif

int Recurse(int depth) {
  // The volatile kilobyte uses up the stack quickly, and adding frame[0] after the call keeps the
  // recursion from being turned into a loop.
  volatile char frame[1024];
  frame[0] = char(depth);
  if (depth < 0) return 0;  // never: the stack ends first
  return Recurse(depth + 1) + frame[0];
}

TEST(ExceptionsDeathTest, AFaultOnAWorkerReachesItsHandlerThenEndsTheProcess) {
  // In this style the child process runs the test binary afresh instead of going on from a bare
  // fork, which suits bodies that start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(OnThread(WriteToReadOnlyPage), testing::KilledBySignal(SIGSEGV),
              "number c0000005\nkind 2\naddress is the page 1\n");
#if defined(__x86_64__)
  EXPECT_EXIT(OnThread([] { Divide(1, 0); }), testing::KilledBySignal(SIGFPE), "number c000009b\n");
#endif
  // Only the number and kind are matched, since the address where the stack ends is not known
  // beforehand.
  EXPECT_EXIT(OnThread([] { Recurse(0); }), testing::KilledBySignal(SIGSEGV),
              "number c0000005\nkind 2\n")
      << "a stack overflow is reported on the alternate stack";
  auto withoutHandler = [] {
    // This record is in the calling thread's chain, so the worker that faults has no handler of
    // its own.
    Registered elsewhere(Report);  // the dispatcher is in place for the process
    OnThread(WriteToReadOnlyPage, false);
  };
  EXPECT_EXIT(withoutHandler(), testing::KilledBySignal(SIGSEGV), "")
      << "no handler: the host's end";
}

}  // namespace
