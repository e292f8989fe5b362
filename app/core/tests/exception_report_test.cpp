// The exception report: its texts for each kind of exception and memory state, the
// registration that each thread remembers, and a real fault on a worker thread whose
// report reaches the trace log before the system ends the process.
#include "app/exception_report.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "app/globals.h"
#include "app/trace_log.h"
#include "os2.h"
#include "os2/crt.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

// The sanitizer lets the layer's own fault handler in.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }

namespace {

// A pattern for reports whose ids are not compared. In the raw string "\n" reaches the regex as an
// escape, which matches a line feed.
const std::string kHeader = R"(\nIn Process ID \d+ and Thread ID \d+ )";

// Builds a record with a fixed program address, the one kLocation spells out. The access kind goes
// in the first parameter and the address concerned in the second, where the report looks for them.
EXCEPTIONREPORTRECORD Record(ULONG number, ULONG_PTR kind = 0, ULONG_PTR address = 0) {
  EXCEPTIONREPORTRECORD report{};
  report.ExceptionNum = number;
  report.ExceptionAddress = reinterpret_cast<PVOID>(0x4012abcdULL);
  report.cParameters = 2;
  report.ExceptionInfo[0] = kind;
  report.ExceptionInfo[1] = address;
  return report;
}

// The buffer is far larger than the reports compared here, so nothing is cut; the cut case calls
// ExceptionReportFormat with its own small buffer.
std::string Format(const EXCEPTIONREPORTRECORD& report) {
  char buffer[1024];
  return ExceptionReportFormat(report, buffer, sizeof buffer);
}

// Lower case without prefix or padding, as the report writes data addresses; the program location
// is in upper case with 0X and 16 digits.
std::string Hex(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(uintptr_t(p)));
  return text;
}

// Expects header + rest exactly, the header with this process's id.
void ExpectReport(const std::string& report, const std::string& rest) {
  // The ids come from the calling thread, so the report must have been formatted on that same
  // thread. A failed assertion leaves only this helper, and the caller goes on to free its memory.
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), NO_ERROR);
  std::string header = "\nIn Process ID " + std::to_string(pib->pib_ulpid) + " and Thread ID " +
                       std::to_string(tib->tib_ptib2->tib2_ultid) + " ";
  EXPECT_EQ(report, header + rest);
}

// 0x4012abcd from Record, padded with zeros to 16 digits.
constexpr const char* kLocation = "at program location 0X000000004012ABCD";

TEST(ExceptionReportText, AccessViolationsByKindAndAddress) {
  PVOID readOnly = nullptr, reserved = nullptr;
  // The first page is committed but lacks PAG_WRITE; the second has its access rights but no
  // PAG_COMMIT, so its addresses are allocated with no memory behind them.
  ASSERT_EQ(DosAllocMem(&readOnly, 4096, PAG_READ | PAG_COMMIT), NO_ERROR);
  ASSERT_EQ(DosAllocMem(&reserved, 4096, PAG_READ | PAG_WRITE), NO_ERROR);
  const std::string av = std::string("\nAccess violation occurred ") + kLocation;
  // The memory words follow the state of the page and not the kind of access: executing in the
  // read-only page is still reported as unwritable. Both XCPT_DATA_UNKNOWN and a pointer with all
  // bits set stand for an unknown address, and kind 3 has no name of its own. The texts are
  // compared exactly, double blanks included.
  struct Case {
    ULONG_PTR kind;
    const void* address;
    std::string details;
  } cases[] = {
      {XCPT_WRITE_ACCESS, readOnly,
       "\n  Write Access at address " + Hex(readOnly) + " which points to unwritable  memory."},
      {XCPT_READ_ACCESS, reserved,
       "\n  Read Access at address " + Hex(reserved) + " which points to uncommited  memory."},
      {XCPT_EXECUTE_ACCESS, readOnly,
       "\n  Execute Access at address " + Hex(readOnly) + " which points to unwritable  memory."},
      {XCPT_UNKNOWN_ACCESS, reinterpret_cast<void*>(ULONG_PTR(XCPT_DATA_UNKNOWN)),
       "\n  Unknown Access at address <Data Unknown>"},
      {XCPT_SPACE_ACCESS, reinterpret_cast<void*>(~ULONG_PTR(0)),
       "\n  Space Access at address <Data Unknown>"},
      {XCPT_LIMIT_ACCESS, reinterpret_cast<void*>(ULONG_PTR(XCPT_DATA_UNKNOWN)),
       "\n  Limit Access at address <Data Unknown>"},
      {3, reinterpret_cast<void*>(ULONG_PTR(XCPT_DATA_UNKNOWN)),
       "\n  <unknown/default access> at address <Data Unknown>"},
  };
  for (const Case& c : cases)
    ExpectReport(Format(Record(XCPT_ACCESS_VIOLATION, c.kind, ULONG_PTR(c.address))),
                 av + c.details + "\n");
  DosFreeMem(readOnly);
  DosFreeMem(reserved);
}

// What a memory query answers for address 0 can differ with the host, so either wording passes.
// Zero is a real address here, printed as "0" and not as <Data Unknown>.
TEST(ExceptionReportText, ReadingAddressZeroNamesNoValidMemory) {
  std::string report = Format(Record(XCPT_ACCESS_VIOLATION, XCPT_READ_ACCESS, 0));
  EXPECT_TRUE(std::regex_match(
      report, std::regex(kHeader + "\nAccess violation occurred " + kLocation +
                         "\n  Read Access at address 0 which "
                         "(does not point to valid memory|points to unallocated memory)\\.\n")))
      << report;
}

// The same page serves the three kinds, so only the access words may change: 1 reads, 2 writes and
// 0 falls to the default text.
TEST(ExceptionReportText, GuardPageViolationsByKind) {
  PVOID page = nullptr;
  ASSERT_EQ(DosAllocMem(&page, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
  const std::string guard = std::string("\nGuard Page Violation occurred ") + kLocation;
  const std::string at = "\n  at address " + Hex(page) + "\n";  // readable and writable: no words
  ExpectReport(Format(Record(XCPT_GUARD_PAGE_VIOLATION, 1, ULONG_PTR(page))),
               guard + "\n  READ ACCESS" + at);
  ExpectReport(Format(Record(XCPT_GUARD_PAGE_VIOLATION, 2, ULONG_PTR(page))),
               guard + "\n  WRITE ACCESS" + at);
  ExpectReport(Format(Record(XCPT_GUARD_PAGE_VIOLATION, 0, ULONG_PTR(page))),
               guard + "\n  <default/unknown>" + at);
  DosFreeMem(page);
}

// Each record still carries a write access at address 0, which must not show in the report since
// these exceptions have no details. An unknown number is printed in hex and even the program
// location is left out.
TEST(ExceptionReportText, OtherExceptionsHaveNoDetailsAndUnknownOnesTheirNumber) {
  struct Case {
    ULONG number;
    std::string text;
  } cases[] = {
      {XCPT_INTEGER_DIVIDE_BY_ZERO, std::string("\nInteger Divide By Zero occurred ") + kLocation},
      {XCPT_ILLEGAL_INSTRUCTION, std::string("\nIllegal Insturuction occurred ") + kLocation},
      {XCPT_ARRAY_BOUNDS_EXCEEDED, std::string("\nArray Bounds Exceeded ") + kLocation},
      {0xC0000027, std::string("\nBad Stack occurred ") + kLocation},
      {XCPT_SIGNAL, std::string("\nSignal occurred ") + kLocation},
      {0xDEADBEEF, "<unknown/default> = deadbeef"},
      {0x12, "<unknown/default> = 12"},
  };
  for (const Case& c : cases)
    ExpectReport(Format(Record(c.number, XCPT_WRITE_ACCESS, 0)), c.text + "\n");
}

// An address that needs its 16 digits gets no padding and must not lose its last ones. With 12
// bytes, 11 characters fit before the terminating zero: the line feed and "In Process".
TEST(ExceptionReportText, AFullLocationAndACutReportStayTerminated) {
  EXCEPTIONREPORTRECORD report = Record(XCPT_BREAKPOINT);
  report.ExceptionAddress = reinterpret_cast<PVOID>(0x7ffe12345678abcdULL);
  EXPECT_NE(Format(report).find("at program location 0X7FFE12345678ABCD\n"), std::string::npos);
  char small[12];
  ExceptionReportFormat(report, small, sizeof small);
  EXPECT_EQ(std::string(small), std::string("\nIn Process"));
}

// The handler chain belongs to the calling thread. Comparing its head before and after shows
// whether a registration was really taken out.
PEXCEPTIONREGISTRATIONRECORD ChainHead() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  return static_cast<PEXCEPTIONREGISTRATIONRECORD>(tib->tib_pexchain);
}

// Whether to register is decided once, at construction, and the object remembers it. The flag is
// therefore turned the other way inside both blocks: removal has to follow what this object did,
// not what the flag says by then.
TEST(ExceptionReportRegistrationTest, EachThreadRemovesWhatItRegistered) {
  PEXCEPTIONREGISTRATIONRECORD before = ChainHead();
  LogEnabled = 0;
  ExceptionReportEnabled = 0;
  {
    ExceptionReportRegistration none;
    EXPECT_FALSE(none.installed());
    EXPECT_EQ(LogEnabled, 0);
    EXPECT_EQ(ChainHead(), before);
    ExceptionReportEnabled = 1;  // set meanwhile: nothing to remove at the end
  }
  EXPECT_EQ(ChainHead(), before);
  {
    ExceptionReportRegistration registration;
    EXPECT_TRUE(registration.installed());
    EXPECT_EQ(LogEnabled, 1) << "registering turns the log on";
    EXPECT_NE(ChainHead(), before);
    EXPECT_EQ(ChainHead()->ExceptionHandler, &ExceptionReportHandler);
    ExceptionReportEnabled = 0;  // cleared meanwhile: still removed at the end
    registration.Remove();
    EXPECT_EQ(ChainHead(), before);
    // A second Remove, and the destructor after it, must find nothing left to do; otherwise they
    // would disturb handlers registered by others.
    registration.Remove();
  }
  EXPECT_EQ(ChainHead(), before);
  // Registering switched this global on, so it is cleared for the tests that follow.
  LogEnabled = 0;
}

// A worker thread with the registration that reads through a bad pointer.
void FaultingWorker(ULONG_PTR) {
  // The log line of the report starts with this name, which the pattern in the death test expects.
  CurrentProcedure = "ThdFaulty";
  ExceptionReportRegistration registration;
  // Address 0x10 lies in the unmapped lowest page and appears as "address 10" in the report. The
  // volatile read cannot be dropped by the compiler, and the registration is still in place when
  // it faults.
  volatile int* bad = reinterpret_cast<volatile int*>(0x10);
  int value = *bad;
  std::printf("%d\n", value);
}

TEST(ExceptionReportDeathTest, AFaultOnAWorkerIsReportedThenTheSystemEndsTheProcess) {
  const testsupport::TempHome home("xcptreport", "T:=@");
  AssignProgramDefaults();
  const char* log = "T:\\debug.log";

  // Runs in the child process of EXPECT_EXIT, so its changes to the globals do not reach this
  // process; the log file is what comes back. The log is opened while enabled and then disabled,
  // so a report in it proves that the worker's registration turned logging on again.
  auto child = [log] {
    DosCreateMutexSem(nullptr, &LogLock, DC_SEM_SHARED, FALSE);
    LogEnabled = 1;
    LogOpen(log);
    LogEnabled = 0;  // a worker that registers turns it on again
    ExceptionReportEnabled = 1;
    TID tid = 0;
    DosCreateThread(&tid, FaultingWorker, 0, CREATE_READY, 1000000);
    DosWaitThread(&tid, DCWW_WAIT);
    std::exit(0);  // never: the fault ends the process
  };
  // Ending by the signal shows that the handler reports the fault but does not swallow it. A
  // normal exit with code 0 would fail here.
  EXPECT_EXIT(child(), testing::KilledBySignal(SIGSEGV), "");

  std::string text;
  if (FILE* file = crt::fopen(log, "r")) {
    for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
    std::fclose(file);
  }
  // The whole log must match, so a second report or a stray line fails. The program location is
  // any 16 digits because the worker's code address is not fixed, and the last line feed is added
  // after the report's own.
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"([^\n]+\n: Log Begins \. \. \. Version 2\.5\.0\n)"
                       R"(ThdFaulty/--[A-Z][a-z]{2} [A-Z][a-z]{2} \d{2} \d{2}:\d{2}:\d{2} \d{4}\n)"
                       ": " +
                       kHeader +
                       "\nAccess violation occurred at program location 0X[0-9A-F]{16}"
                       "\n  Read Access at address 10 which "
                       "(does not point to valid memory|points to unallocated memory)\\.\n\n")))
      << text;
}

}  // namespace
