// The exception report handler and its registration by worker threads.
#include "app/exception_report.h"

#include <cstdint>

#include "app/globals.h"
#include "app/trace_log.h"
#include "fixed_text.h"

namespace {

// Exception numbers of the table that the control program's header does not name.
constexpr ULONG kUnwindNumber = 0xC0000026;
constexpr ULONG kBadStackNumber = 0xC0000027;
constexpr ULONG kInvalidUnwindTargetNumber = 0xC0000028;

struct ExceptionName {
  ULONG number;
  const char* text;  // followed by the program location
};

// Each text begins with a line end and ends with a blank, so the address can be appended directly.
// A new row needs the same shape.
constexpr ExceptionName kExceptionNames[] = {
    {XCPT_GUARD_PAGE_VIOLATION, "\nGuard Page Violation occurred at program location "},
    {XCPT_UNABLE_TO_GROW_STACK, "\nUnable To Grow Stack occurred at program location "},
    {XCPT_ACCESS_VIOLATION, "\nAccess violation occurred at program location "},
    {XCPT_IN_PAGE_ERROR, "\nIn Page Error occurred at program location "},
    {XCPT_ILLEGAL_INSTRUCTION, "\nIllegal Insturuction occurred at program location "},
    {XCPT_INVALID_LOCK_SEQUENCE, "\nInvalid Lock Sequence occurred at program location "},
    {XCPT_NONCONTINUABLE_EXCEPTION, "\nNoncontinuable Exception occurred at program location "},
    {XCPT_INVALID_DISPOSITION, "\nInvalid Disposition occurred at program location "},
    {kUnwindNumber, "\nUnwind occurred at program location "},
    {kBadStackNumber, "\nBad Stack occurred at program location "},
    {kInvalidUnwindTargetNumber, "\nInvalid Unwind Target occurred at program location "},
    {XCPT_ARRAY_BOUNDS_EXCEEDED, "\nArray Bounds Exceeded at program location "},
    {XCPT_FLOAT_DENORMAL_OPERAND, "\nFloat Denormal Operand occurred at program location "},
    {XCPT_FLOAT_DIVIDE_BY_ZERO, "\nFloat Divide By Zero occurred at program location "},
    {XCPT_FLOAT_INEXACT_RESULT, "\nFloat Inexact Result occurred at program location "},
    {XCPT_FLOAT_INVALID_OPERATION, "\nFloat Invalid Operation occurred at program location "},
    {XCPT_FLOAT_OVERFLOW, "\nFloat Overflow occurred at program location "},
    {XCPT_FLOAT_STACK_CHECK, "\nFloat Stack Check occurred at program location "},
    {XCPT_FLOAT_UNDERFLOW, "\nFloat Underflow occurred at program location "},
    {XCPT_INTEGER_DIVIDE_BY_ZERO, "\nInteger Divide By Zero occurred at program location "},
    {XCPT_INTEGER_OVERFLOW, "\nInteger Overflow occurred at program location "},
    {XCPT_PRIVILEGED_INSTRUCTION, "\nPrivileged Instruction occurred at program location "},
    {XCPT_DATATYPE_MISALIGNMENT, "\nDatatype Misalignment occurred at program location "},
    {XCPT_BREAKPOINT, "\nBreakpoint occurred at program location "},
    {XCPT_SINGLE_STEP, "\nSingle Step occurred at program location "},
    {XCPT_PROCESS_TERMINATE, "\nProcess Terminate occurred at program location "},
    {XCPT_ASYNC_PROCESS_TERMINATE, "\nAsync Process Terminate occurred at program location "},
    {XCPT_SIGNAL, "\nSignal occurred at program location "},
};

// Gives nullptr for a number that has no row; the caller then prints the number itself in place of
// a name.
const char* NameOf(ULONG number) {
  for (const ExceptionName& name : kExceptionNames)
    if (name.number == number) return name.text;
  return nullptr;
}

// These texts already end in "at address ", so the address or "<Data Unknown>" follows directly.
const char* AccessViolationKind(ULONG_PTR kind) {
  switch (kind) {
    case XCPT_UNKNOWN_ACCESS:
      return "\n  Unknown Access at address ";
    case XCPT_READ_ACCESS:
      return "\n  Read Access at address ";
    case XCPT_WRITE_ACCESS:
      return "\n  Write Access at address ";
    case XCPT_EXECUTE_ACCESS:
      return "\n  Execute Access at address ";
    case XCPT_SPACE_ACCESS:
      return "\n  Space Access at address ";
    case XCPT_LIMIT_ACCESS:
      return "\n  Limit Access at address ";
    default:
      return "\n  <unknown/default access> at address ";
  }
}

// Only read and write are told apart here, so an execute access reads as default. Unlike the
// access violation texts these stop before the address, and the caller adds "at address ".
const char* GuardPageKind(ULONG_PTR kind) {
  switch (kind) {
    case XCPT_READ_ACCESS:
      return "\n  READ ACCESS";
    case XCPT_WRITE_ACCESS:
      return "\n  WRITE ACCESS";
    default:
      return "\n  <default/unknown>";
  }
}

// The state of the memory at an address, as the system describes one byte there.
void AppendMemoryState(FixedText& out, ULONG_PTR address) {
  // A size of one byte limits the query to the address itself.
  ULONG size = 1;
  ULONG flags = 0;
  // After an error the flags still hold the 0 set above and describe nothing, so the function
  // returns before testing them.
  if (DosQueryMem(reinterpret_cast<PVOID>(address), &size, &flags) != NO_ERROR) {
    out.Append(" which does not point to valid memory.");
    return;
  }
  // For free memory the remaining tests would only add that it is also uncommitted, unwritable and
  // unreadable.
  if (flags & PAG_FREE) {
    out.Append(" which points to unallocated memory.");
    return;
  }
  // These three tests are independent and can add up. A committed page with read access only gives
  // just the "unwritable" text, a reserved page without access gives all three, and a committed
  // page with read and write access adds nothing.
  if (!(flags & PAG_COMMIT)) out.Append(" which points to uncommited  memory.");
  if (!(flags & PAG_WRITE)) out.Append(" which points to unwritable  memory.");
  if (!(flags & PAG_READ)) out.Append(" which points to unreadable  memory.");
}

// The address is written in lower case without prefix or leading zeros, so 0x1F appears as "1f",
// unlike the padded program location.
void AppendAddressAndState(FixedText& out, ULONG_PTR address) {
  out.AppendHex(address);
  AppendMemoryState(out, address);
}

// The faulting address names none when the system could not tell it.
bool AddressUnknown(ULONG_PTR address) {
  // The two comparisons can differ when ULONG_PTR is wider than the constant, because the cast
  // need not set every bit.
  return address == ULONG_PTR(XCPT_DATA_UNKNOWN) || address == ~ULONG_PTR(0);
}

}  // namespace

// Builds the report in the caller's buffer and returns that same pointer. Text that does not fit
// is cut. The size must be at least 1, since with 0 not even the closing NUL is written.
const char* ExceptionReportFormat(const EXCEPTIONREPORTRECORD& report, char* buffer, size_t size) {
  FixedText out(buffer, size);
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  // Each pointer is tested before it is followed, because a second fault inside the handler would
  // lose the report. Without the ids the report simply starts on a new line.
  if (DosGetInfoBlocks(&tib, &pib) == NO_ERROR && tib != nullptr && tib->tib_ptib2 != nullptr &&
      pib != nullptr) {
    out.Append("\nIn Process ID ").AppendDecimal(pib->pib_ulpid);
    out.Append(" and Thread ID ").AppendDecimal(tib->tib_ptib2->tib2_ultid).Append(" ");
  } else {
    out.Append("\n");
  }

  const char* name = NameOf(report.ExceptionNum);
  if (name == nullptr) {
    out.Append("<unknown/default> = ").AppendHex(report.ExceptionNum);
  } else {
    // The location is padded to 16 upper-case digits: 0x12AB becomes 0X00000000000012AB.
    out.Append(name).Append("0X").AppendHex(reinterpret_cast<uintptr_t>(report.ExceptionAddress),
                                            16, true);
    // The first information word is the kind of access and the second the address touched; they
    // are used only for the two memory exceptions below.
    const ULONG_PTR kind = report.ExceptionInfo[0];
    const ULONG_PTR address = report.ExceptionInfo[1];
    if (report.ExceptionNum == XCPT_GUARD_PAGE_VIOLATION) {
      out.Append(GuardPageKind(kind)).Append("\n  at address ");
      AppendAddressAndState(out, address);
    } else if (report.ExceptionNum == XCPT_ACCESS_VIOLATION) {
      out.Append(AccessViolationKind(kind));
      if (AddressUnknown(address))
        out.Append("<Data Unknown>");
      else
        AppendAddressAndState(out, address);
    }
  }
  out.Append("\n");
  return buffer;
}

// Only reports: both paths return XCPT_CONTINUE_SEARCH, so the system goes on to the next handler
// and the fault is still dealt with as it would be otherwise.
ULONG ExceptionReportHandler(PEXCEPTIONREPORTRECORD report, PEXCEPTIONREGISTRATIONRECORD,
                             PCONTEXTRECORD, PVOID) {
  if (report == nullptr) return XCPT_CONTINUE_SEARCH;
  // The text lives on the stack because the fault may have struck while the heap was being
  // changed. It holds 1023 characters and the NUL.
  char text[1024];
  LogWriteWithoutHeap(ExceptionReportFormat(*report, text, sizeof text));
  return XCPT_CONTINUE_SEARCH;
}

// Does nothing unless ExceptionReportEnabled is exactly 1. The system keeps handlers per thread,
// so a thread that wants the report registers for itself and must also be the one that calls
// Remove.
ExceptionReportRegistration::ExceptionReportRegistration() {
  if (ExceptionReportEnabled != 1) return;
  // Logging is turned on for the whole program, even if the registration on the next line fails.
  LogEnabled = 1;
  installed_ = DosSetExceptionHandler(&record_) == NO_ERROR;
}

// Unregisters only what was registered successfully. Clearing the flag makes a second call do
// nothing.
void ExceptionReportRegistration::Remove() {
  if (!installed_) return;
  DosUnsetExceptionHandler(&record_);
  installed_ = false;
}
