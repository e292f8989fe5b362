// DosSetPriority: OS/2 priority classes on host scheduling. The idle-time class is
// SCHED_IDLE (or the lowest nice value); the other classes are nice values. A change
// the host refuses (a raise without the privilege) is answered NO_ERROR and changes
// nothing.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "dos/thread_record.h"
#include "os2.h"

namespace os2 {
namespace {

int NiceOf(ULONG priorityClass) {
  switch (priorityClass) {
    case PRTYC_IDLETIME:
      return 19;
    case PRTYC_FOREGROUNDSERVER:
      return -2;
    case PRTYC_TIMECRITICAL:
      return -5;
    default:
      return 0;
  }
}

struct Change {
  ULONG priorityClass;
  LONG level;
};

Change Changed(const ThreadRecord& record, ULONG priorityClass, LONG delta) {
  if (priorityClass == PRTYC_NOCHANGE)
    return {record.priorityClass, std::clamp<LONG>(record.priorityLevel + delta, 0, PRTYD_MAXIMUM)};
  return {priorityClass, std::clamp<LONG>(delta, 0, PRTYD_MAXIMUM)};
}

// Sets one thread's priority; a thread that has not run yet takes it when it starts.
void SetThreadPriority(ThreadRecord& record, ULONG priorityClass, LONG delta) {
  std::lock_guard lock(record.mutex);
  Change change = Changed(record, priorityClass, delta);
  if (record.hostTid != 0 && change.priorityClass != record.priorityClass &&
      !ApplyHostPriority(record.hostTid, change.priorityClass, change.level))
    return;
  record.priorityClass = change.priorityClass;
  record.priorityLevel = change.level;
  record.tib2.tib2_ulpri = (change.priorityClass << 8) | ULONG(change.level);
}

}  // namespace

bool ApplyHostPriority(pid_t hostTid, ULONG priorityClass, LONG /*level*/) {
  sched_param param{};
  if (priorityClass == PRTYC_IDLETIME) {
    if (::sched_setscheduler(hostTid, SCHED_IDLE, &param) == 0) return true;
    return ::setpriority(PRIO_PROCESS, id_t(hostTid), NiceOf(priorityClass)) == 0;
  }
  if (::sched_getscheduler(hostTid) == SCHED_IDLE &&
      ::sched_setscheduler(hostTid, SCHED_OTHER, &param) != 0)
    return false;
  return ::setpriority(PRIO_PROCESS, id_t(hostTid), NiceOf(priorityClass)) == 0;
}

}  // namespace os2

APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG PorTid) {
  if (scope != PRTYS_PROCESS && scope != PRTYS_PROCESSTREE && scope != PRTYS_THREAD)
    return ERROR_INVALID_SCOPE;
  if (ulClass > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PCLASS;
  if (delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM) return ERROR_INVALID_PDELTA;
  if (scope == PRTYS_THREAD) {
    auto record = PorTid == 0 ? nullptr : os2::FindRecord(PorTid);
    os2::ThreadRecord* target = PorTid == 0 ? &os2::SelfRecord() : record.get();
    if (!target) return ERROR_INVALID_THREADID;
    os2::SetThreadPriority(*target, ulClass, delta);
    return NO_ERROR;
  }
  if (PorTid != 0 && PorTid != ULONG(::getpid())) return ERROR_INVALID_PROCID;
  os2::SelfRecord();
  for (const auto& record : os2::AllRecords()) os2::SetThreadPriority(*record, ulClass, delta);
  return NO_ERROR;
}
