// The exception report: a handler that worker threads register for their run while
// ExceptionReportEnabled is set. It writes one trace entry naming the exception, where it
// happened and, for access faults, the kind of access, the address and the state of that
// memory, then lets the search for another handler go on; it shows nothing.
#pragma once
#include <cstddef>

#include "os2.h"

// The handler: writes the report into the trace log and answers XCPT_CONTINUE_SEARCH. It
// runs inside the fault, so it builds its text without the heap.
ULONG ExceptionReportHandler(PEXCEPTIONREPORTRECORD report,
                             PEXCEPTIONREGISTRATIONRECORD registration, PCONTEXTRECORD context,
                             PVOID dispatcherContext);

// The report text of an exception on the calling thread, cut to size, with the final line
// end; answers buffer. Addresses are printed in full (16 hexadecimal digits for the
// program location).
const char* ExceptionReportFormat(const EXCEPTIONREPORTRECORD& report, char* buffer, size_t size);

// A worker thread's registration of the handler, for the life of the object (on the
// thread's stack). When ExceptionReportEnabled is 1 at construction it turns LogEnabled on
// and registers the handler. The thread remembers whether it registered, and removes
// exactly that registration at its end, whatever the flag says by then.
class ExceptionReportRegistration {
 public:
  ExceptionReportRegistration();
  ~ExceptionReportRegistration() { Remove(); }
  ExceptionReportRegistration(const ExceptionReportRegistration&) = delete;
  ExceptionReportRegistration& operator=(const ExceptionReportRegistration&) = delete;

  bool installed() const { return installed_; }
  // Removes the registration now (before a way out that does not return); repeated calls
  // do nothing.
  void Remove();

 private:
  EXCEPTIONREGISTRATIONRECORD record_{nullptr, ExceptionReportHandler};
  bool installed_ = false;
};
