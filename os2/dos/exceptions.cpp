// Exception handlers: a per-thread chain of registration records (tib_pexchain, most
// recent first) and the translation of synchronous faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL) into exception reports for that chain.
//
// The handlers run inside the host's signal handler, on an alternate signal stack of
// the faulting thread (so a stack overflow can be reported too). A handler may do what
// is safe in a signal handler, and what the program's exception report does: query
// the information blocks and memory (both safe here), take a mutex semaphore and
// write a file. It answers XCPT_CONTINUE_SEARCH to pass the exception on, or
// XCPT_CONTINUE_EXECUTION once it has removed the cause (the instruction runs again).
// When no handler resumes, the host's default action for the signal follows: the
// process ends as the host ends it.
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "dos/memory.h"
#include "dos/thread_record.h"
#include "os2.h"

namespace os2 {
namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAltStackSize = 256 * 1024;

// The calling thread's alternate signal stack, made when it first registers a
// handler; the stack it replaced is put back when the thread ends.
class AltStack {
 public:
  bool Install() {
    if (memory_) return true;
    void* p =
        ::mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    stack_t stack{};
    stack.ss_sp = p;
    stack.ss_size = kAltStackSize;
    if (::sigaltstack(&stack, &previous_) != 0) {
      ::munmap(p, kAltStackSize);
      return false;
    }
    memory_ = p;
    return true;
  }

  ~AltStack() {
    if (!memory_) return;
    if (previous_.ss_flags & SS_DISABLE) {
      stack_t off{};
      off.ss_flags = SS_DISABLE;
      ::sigaltstack(&off, nullptr);
    } else {
      previous_.ss_flags = 0;
      ::sigaltstack(&previous_, nullptr);
    }
    ::munmap(memory_, kAltStackSize);
  }

 private:
  void* memory_ = nullptr;
  stack_t previous_{};
};

thread_local AltStack t_altStack;

struct Machine {
  void* pc = nullptr;
  bool knowsAccess = false;
  bool write = false;
  bool fetch = false;
};

Machine MachineState(void* context) {
  Machine m;
  auto* uc = static_cast<ucontext_t*>(context);
  if (!uc) return m;
#if defined(__x86_64__)
  m.pc = reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
  if (uc->uc_mcontext.gregs[REG_TRAPNO] == 14) {  // page fault: the error code tells the access
    auto error = static_cast<unsigned long>(uc->uc_mcontext.gregs[REG_ERR]);
    m.knowsAccess = true;
    m.write = (error & 0x2) != 0;
    m.fetch = (error & 0x10) != 0;
  }
#elif defined(__aarch64__)
  m.pc = reinterpret_cast<void*>(uc->uc_mcontext.pc);
  // The fault's syndrome record among the extra contexts: bit 6 (WnR) is a write.
  auto* ctx = reinterpret_cast<_aarch64_ctx*>(uc->uc_mcontext.__reserved);
  while (ctx->magic != 0) {
    if (ctx->magic == ESR_MAGIC) {
      auto esr = reinterpret_cast<esr_context*>(ctx)->esr;
      m.knowsAccess = true;
      m.write = (esr & (1u << 6)) != 0;
      break;
    }
    ctx = reinterpret_cast<_aarch64_ctx*>(reinterpret_cast<char*>(ctx) + ctx->size);
  }
#endif
  return m;
}

ULONG FloatNumber(int code) {
  switch (code) {
    case FPE_INTDIV:
      return XCPT_INTEGER_DIVIDE_BY_ZERO;
    case FPE_INTOVF:
      return XCPT_INTEGER_OVERFLOW;
    case FPE_FLTDIV:
      return XCPT_FLOAT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF:
      return XCPT_FLOAT_OVERFLOW;
    case FPE_FLTUND:
      return XCPT_FLOAT_UNDERFLOW;
    case FPE_FLTRES:
      return XCPT_FLOAT_INEXACT_RESULT;
    case FPE_FLTSUB:
      return XCPT_ARRAY_BOUNDS_EXCEEDED;
    default:
      return XCPT_FLOAT_INVALID_OPERATION;
  }
}

EXCEPTIONREPORTRECORD Report(int sig, const siginfo_t* info, void* context) {
  EXCEPTIONREPORTRECORD report{};
  Machine m = MachineState(context);
  report.ExceptionAddress = m.pc;
  auto address = reinterpret_cast<ULONG_PTR>(info->si_addr);
  switch (sig) {
    case SIGSEGV: {
      report.ExceptionNum = XCPT_ACCESS_VIOLATION;
      report.cParameters = 2;
      ULONG kind = XCPT_UNKNOWN_ACCESS;
      if (m.pc && info->si_addr == m.pc)
        kind = XCPT_EXECUTE_ACCESS;
      else if (m.knowsAccess)
        kind = m.fetch ? XCPT_EXECUTE_ACCESS : m.write ? XCPT_WRITE_ACCESS : XCPT_READ_ACCESS;
      report.ExceptionInfo[0] = kind;
      // A protection fault that is no page fault (SI_KERNEL) names no address.
      report.ExceptionInfo[1] = info->si_code == SI_KERNEL ? ULONG_PTR(XCPT_DATA_UNKNOWN) : address;
      break;
    }
    case SIGBUS:
      if (info->si_code == BUS_ADRALN) {
        report.ExceptionNum = XCPT_DATATYPE_MISALIGNMENT;
      } else {
        report.ExceptionNum = XCPT_IN_PAGE_ERROR;
        report.cParameters = 1;
        report.ExceptionInfo[0] = address;
      }
      break;
    case SIGFPE:
      report.ExceptionNum = FloatNumber(info->si_code);
      break;
    case SIGILL:
      report.ExceptionNum = info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG
                                ? XCPT_PRIVILEGED_INSTRUCTION
                                : XCPT_ILLEGAL_INSTRUCTION;
      break;
    default:
      report.ExceptionNum = XCPT_SIGNAL;
      break;
  }
  return report;
}

// The host's default action: a fault repeats when the instruction runs again; a signal
// that was sent is raised again.
void SystemHandling(int sig, const siginfo_t* info) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  if (info->si_code <= 0) ::raise(sig);
}

void Dispatch(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  ThreadRecord* self = SelfRecordIfAny();
  if (self) {
    EXCEPTIONREPORTRECORD report = Report(sig, info, context);
    SetExceptionDispatch(true);
    auto* record = static_cast<PEXCEPTIONREGISTRATIONRECORD>(self->tib.tib_pexchain);
    while (record && record != END_OF_CHAIN) {
      ULONG answer = record->ExceptionHandler
                         ? record->ExceptionHandler(&report, record,
                                                    static_cast<PCONTEXTRECORD>(context), nullptr)
                         : XCPT_CONTINUE_SEARCH;
      if (answer == XCPT_CONTINUE_EXECUTION) {
        SetExceptionDispatch(false);
        errno = savedErrno;
        return;
      }
      if (answer == XCPT_CONTINUE_STOP) break;
      record = record->prev_structure;
    }
    SetExceptionDispatch(false);
  }
  SystemHandling(sig, info);
  errno = savedErrno;
}

void InstallDispatcher() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = Dispatch;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (int sig : kFaultSignals) ::sigaction(sig, &action, nullptr);
  });
}

}  // namespace
}  // namespace os2

APIRET DosSetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec) {
  if (!pERegRec) return ERROR_INVALID_PARAMETER;
  os2::ThreadRecord& self = os2::SelfRecord();
  // A record already in the chain would make it a loop.
  for (auto* r = static_cast<PEXCEPTIONREGISTRATIONRECORD>(self.tib.tib_pexchain);
       r && r != END_OF_CHAIN; r = r->prev_structure) {
    if (r == pERegRec) return ERROR_INVALID_PARAMETER;
  }
  if (!os2::t_altStack.Install()) return ERROR_NOT_ENOUGH_MEMORY;
  os2::InstallDispatcher();
  pERegRec->prev_structure = static_cast<PEXCEPTIONREGISTRATIONRECORD>(self.tib.tib_pexchain);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  self.tib.tib_pexchain = pERegRec;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return NO_ERROR;
}

APIRET DosUnsetExceptionHandler(PEXCEPTIONREGISTRATIONRECORD pERegRec) {
  if (!pERegRec) return ERROR_INVALID_PARAMETER;
  os2::ThreadRecord& self = os2::SelfRecord();
  auto* head = static_cast<PEXCEPTIONREGISTRATIONRECORD>(self.tib.tib_pexchain);
  if (head == pERegRec) {
    self.tib.tib_pexchain = pERegRec->prev_structure;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return NO_ERROR;
  }
  for (auto* record = head; record && record != END_OF_CHAIN; record = record->prev_structure) {
    if (record->prev_structure == pERegRec) {
      record->prev_structure = pERegRec->prev_structure;
      std::atomic_signal_fence(std::memory_order_seq_cst);
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_PARAMETER;
}
