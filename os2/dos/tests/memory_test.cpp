// Memory objects: committed and reserved pages, their state as DosQueryMem reads it,
// freeing, and shared objects by name or by giving and getting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "os2.h"

namespace {

// Asked of the host, so the sizes below hold on hosts with pages of any size.
const ULONG kPage = ULONG(sysconf(_SC_PAGESIZE));

// What DosQueryMem answers for an address.
struct State {
  // Goes in as the range to look at and comes back as the length the flags hold for.
  ULONG size;
  ULONG flags;
};

// The range seeds the size because DosQueryMem reads that field before it overwrites it. A failing
// query is recorded without ending the test.
State Query(const void* p, ULONG range) {
  State s{range, 0};
  EXPECT_EQ(DosQueryMem(const_cast<void*>(p), &s.size, &s.flags), NO_ERROR);
  return s;
}

TEST(Memory, CommittedPagesAreUsableAndDescribed) {
  PVOID p = nullptr;
  // Ten bytes short of three pages is rounded up: with pages of 4096 bytes, 12278 are asked for
  // and 12288 can be written, which the memset does.
  ASSERT_EQ(DosAllocMem(&p, 3 * kPage - 10, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
  std::memset(p, 0xAB, 3 * kPage);
  // The range reaches far past the object, so the object's end limits the answer and not the
  // request.
  State base = Query(p, 16 * kPage);
  EXPECT_EQ(base.size, 3 * kPage) << "up to the end of the object";
  EXPECT_EQ(base.flags, ULONG(PAG_READ | PAG_WRITE | PAG_COMMIT | PAG_BASE));
  // An address 5 bytes into the second page with a range of 1 is answered for one whole page.
  // PAG_BASE is missing because it marks the object's first page alone.
  State inside = Query(static_cast<char*>(p) + kPage + 5, 1);
  EXPECT_EQ(inside.size, kPage);
  EXPECT_EQ(inside.flags, ULONG(PAG_READ | PAG_WRITE | PAG_COMMIT));
  ASSERT_EQ(DosFreeMem(p), NO_ERROR);
  // A freed address can still be queried; it is the second free that fails.
  EXPECT_EQ(Query(p, kPage).flags, ULONG(PAG_FREE));
  EXPECT_EQ(DosFreeMem(p), ERROR_INVALID_ADDRESS);
}

TEST(Memory, ReservedPagesAreNotCommitted) {
  PVOID p = nullptr;
  // Without PAG_COMMIT the pages are only set aside, so the test describes them but does not touch
  // them.
  ASSERT_EQ(DosAllocMem(&p, 2 * kPage, PAG_READ), NO_ERROR);
  State s = Query(p, 2 * kPage);
  EXPECT_EQ(s.size, 2 * kPage);
  EXPECT_EQ(s.flags, ULONG(PAG_READ | PAG_BASE));
  // The refused free leaves the object whole, so freeing its true base still succeeds.
  EXPECT_EQ(DosFreeMem(static_cast<char*>(p) + kPage), ERROR_INVALID_ADDRESS) << "not a base";
  EXPECT_EQ(DosFreeMem(p), NO_ERROR);
}

TEST(Memory, BadRequestsAreRefused) {
  PVOID p = nullptr;
  EXPECT_EQ(DosAllocMem(&p, 0, PAG_READ | PAG_COMMIT), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocMem(&p, kPage, PAG_COMMIT), ERROR_INVALID_PARAMETER) << "no access";
  EXPECT_EQ(DosAllocMem(&p, kPage, PAG_READ | 0x00800000), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosAllocMem(nullptr, kPage, PAG_READ), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosFreeMem(nullptr), ERROR_INVALID_ADDRESS);
  // The stack is real memory that DosAllocMem did not give: it cannot be freed, yet DosQueryMem
  // describes it below.
  int onStack = 0;
  EXPECT_EQ(DosFreeMem(&onStack), ERROR_INVALID_ADDRESS);
  ULONG size = 1, flags = 0;
  EXPECT_EQ(DosQueryMem(&onStack, nullptr, &flags), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryMem(&onStack, &size, nullptr), ERROR_INVALID_PARAMETER);
  // The flags are compared through masks, so other bits may be set for a stack page.
  State stack = Query(&onStack, 1);
  EXPECT_EQ(stack.flags & ULONG(PAG_READ | PAG_WRITE | PAG_COMMIT),
            ULONG(PAG_READ | PAG_WRITE | PAG_COMMIT));
  EXPECT_EQ(stack.flags & ULONG(PAG_BASE | PAG_FREE), 0u);
}

TEST(Memory, NamedSharedObjectsAreFoundByName) {
  PVOID p = nullptr, again = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&p, "\\SHAREMEM\\Quillarn\\Block", kPage,
                              PAG_READ | PAG_WRITE | PAG_COMMIT),
            NO_ERROR);
  EXPECT_EQ(DosAllocSharedMem(&again, "\\sharemem\\QUILLARN\\block", kPage, PAG_READ | PAG_COMMIT),
            ERROR_ALREADY_EXISTS);
  // Reading alone is asked for, but the same address comes back and the object keeps its write
  // access.
  ASSERT_EQ(DosGetNamedSharedMem(&again, "\\sharemem\\quillarn\\BLOCK", PAG_READ), NO_ERROR);
  EXPECT_EQ(again, p);
  EXPECT_EQ(Query(p, kPage).flags,
            ULONG(PAG_READ | PAG_WRITE | PAG_COMMIT | PAG_SHARED | PAG_BASE));
  EXPECT_EQ(DosAllocSharedMem(&again, "\\QUEUES\\Block", kPage, PAG_READ | PAG_COMMIT),
            ERROR_INVALID_NAME);
  // One free ends the object and its name, although it was also gotten by name.
  ASSERT_EQ(DosFreeMem(p), NO_ERROR);
  EXPECT_EQ(DosGetNamedSharedMem(&again, "\\SHAREMEM\\Quillarn\\Block", PAG_READ),
            ERROR_FILE_NOT_FOUND);
}

TEST(Memory, GiveableAndGettableObjectsStayInThisProcess) {
  PVOID giveable = nullptr, gettable = nullptr, anonymous = nullptr;
  // With neither a name nor OBJ_GIVEABLE or OBJ_GETTABLE, a shared object is refused.
  EXPECT_EQ(DosAllocSharedMem(&anonymous, nullptr, kPage, PAG_READ | PAG_COMMIT),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(DosAllocSharedMem(&giveable, nullptr, kPage,
                              PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE),
            NO_ERROR);
  ASSERT_EQ(DosAllocSharedMem(&gettable, nullptr, kPage, PAG_READ | PAG_COMMIT | OBJ_GETTABLE),
            NO_ERROR);
  EXPECT_EQ(DosGiveSharedMem(giveable, PID(getpid()), PAG_READ), NO_ERROR);
  // One more than our own id is enough to name another process, and a gift to it is refused.
  EXPECT_EQ(DosGiveSharedMem(giveable, PID(getpid()) + 1, PAG_READ), ERROR_INVALID_PROCID);
  // Giving and getting are separate rights: each object allows the one it was made for and denies
  // the other.
  EXPECT_EQ(DosGiveSharedMem(gettable, PID(getpid()), PAG_READ), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosGetSharedMem(gettable, PAG_READ), NO_ERROR);
  EXPECT_EQ(DosGetSharedMem(giveable, PAG_READ), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosGetSharedMem(gettable, PAG_COMMIT), ERROR_INVALID_PARAMETER);
  int local = 0;
  EXPECT_EQ(DosGetSharedMem(&local, PAG_READ), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosFreeMem(giveable), NO_ERROR);
  EXPECT_EQ(DosFreeMem(gettable), NO_ERROR);
}

}  // namespace
