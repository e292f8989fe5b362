// Thread handles: counting of the records they hold and comparison by thread id.
#include <gtest/gtest.h>

#include "gui/thread.h"

namespace {

// A record as the runtime makes it: count 1 for the creating handle.
GuiThreadHandle NewRecord(LONG threadId) {
  auto* record = new GuiThread;
  record->threadId = threadId;
  GuiThreadHandle handle;
  handle.set(record);
  return handle;
}

TEST(GuiThreadHandle, ComparesByThreadId) {
  GuiThreadHandle a = NewRecord(7);
  GuiThreadHandle sameRecord = a;
  GuiThreadHandle other = NewRecord(8);
  GuiThreadHandle neverStarted = NewRecord(-1);
  EXPECT_TRUE(GuiThreadHandleEqual(a, sameRecord));
  EXPECT_TRUE(GuiThreadHandleNotEqual(a, other));
  EXPECT_TRUE(GuiThreadHandleEqual(GuiNoThread(), GuiNoThread()));
  EXPECT_TRUE(GuiThreadHandleEqual(neverStarted, GuiNoThread()));
  EXPECT_FALSE(GuiThreadHandleEqual(a, GuiNoThread()));
  // A record of another thread that was given the same id is another thread.
  GuiThreadHandle reusedId = NewRecord(7);
  EXPECT_TRUE(GuiThreadHandleNotEqual(a, reusedId));
}

TEST(GuiThreadHandle, CopiesAndAssignmentsCountTheRecord) {
  GuiThreadHandle a = NewRecord(3);
  GuiThread* record = a.record();
  EXPECT_EQ(record->referenceCount, 1);
  {
    GuiThreadHandle b = a;
    GuiThreadHandle c;
    c = b;
    EXPECT_EQ(record->referenceCount, 3);
    c = c;  // assignment to itself changes nothing
    EXPECT_EQ(record->referenceCount, 3);
  }
  EXPECT_EQ(record->referenceCount, 1);
  a = GuiNoThread();  // the last handle goes: the record is freed (the sanitizer checks)
  EXPECT_EQ(a.record(), nullptr);
}

TEST(GuiThreadHandle, RecordOutlivesItsHandlesWhileTheThreadRuns) {
  GuiThread* record;
  {
    GuiThreadHandle handle = NewRecord(4);
    record = handle.record();
    GuiThreadCountUp(record);  // the running thread's own count
  }
  // Every application handle is gone; the running thread still holds the record, and its
  // reference travels with the posted end.
  EXPECT_EQ(record->referenceCount, 1);
  GuiThreadHandle posted = GuiThreadHandleFrom(record);  // the owner takes the posted reference
  EXPECT_EQ(posted.record()->referenceCount, 1);
}  // releasing the owner's handle frees the record

}  // namespace
