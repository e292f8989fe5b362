// The image list: counted references to shared entries, loading from the program's
// resources and the system's pictures, and the references taken by handle.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>
#include <vector>

#include "gui/image_list.h"

namespace {

constexpr ULONG kBitmapId = 1000;   // 6 x 3
constexpr ULONG kPointerId = 1001;  // 5 x 7
constexpr ULONG kIconId = 1002;     // 5 x 7
// No resource may carry this id: the cases that use it need a load that fails and still makes an
// entry.
constexpr ULONG kMissingId = 999;

// The count of the first entry in the list with the handle, or -1 when there is none.
LONG CountOf(LHANDLE handle) {
  // The walk takes no mutex, so call it only while no other thread changes the list; the thread
  // test calls it after its joins.
  for (GuiImageEntry* e = GuiTheImageList().head; e; e = e->next)
    if (e->handle == handle) return e->referenceCount;
  return -1;
}

// Asks the system and not the list, so it can still tell whether the bitmap was deleted once its
// entry is gone.
bool BitmapExists(LHANDLE hbm) {
  BITMAPINFOHEADER2 header{};
  // The call reads cbFix to learn which size of header it may fill, so it has to be set first.
  header.cbFix = sizeof header;
  return GpiQueryBitmapParameters(hbm, &header) != FALSE;
}

struct Size {
  // The -1 shows up when GuiImageSize writes nothing: the empty image must come back as 0 x 0, not
  // as these start values.
  LONG cx = -1, cy = -1;
};
Size SizeOf(const GuiImage& image) {
  Size s;
  GuiImageSize(image, &s.cx, &s.cy);
  return s;
}

class ImageList : public testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
};

TEST_F(ImageList, TheListMutexExistsBeforeMain) { EXPECT_NE(GuiTheImageList().mutex, HMTX(0)); }

TEST_F(ImageList, ALoadedBitmapStaysListedAfterItsLastHandleUntilReleasedByHandle) {
  LHANDLE hbm = 0;
  {
    GuiImage image = GuiImageLoad(GUIIMAGE_BITMAP, kBitmapId, 0);
    hbm = GuiImageHandle(image);
    ASSERT_NE(hbm, LHANDLE(0));
    EXPECT_EQ(GuiImageKind(image), GUIIMAGE_BITMAP);
    // One reference belongs to the image object and one to the list itself, so a fresh load counts
    // 2. The end of the block drops the first, and the release by handle drops the second.
    EXPECT_EQ(CountOf(hbm), 2);
    const Size size = SizeOf(image);
    EXPECT_EQ(size.cx, 6);
    EXPECT_EQ(size.cy, 3);
    EXPECT_EQ(GuiTheImageList().head, image.entry()) << "the newest entry stands first";
  }
  EXPECT_EQ(CountOf(hbm), 1);
  EXPECT_TRUE(BitmapExists(hbm));
  EXPECT_TRUE(GuiImageReleaseByHandle(hbm));
  EXPECT_EQ(CountOf(hbm), -1);
  EXPECT_FALSE(BitmapExists(hbm)) << "the last release deletes the bitmap";
  // The entry has left the list, so a further release finds nothing to count down and answers
  // FALSE.
  EXPECT_FALSE(GuiImageReleaseByHandle(hbm));
}

TEST_F(ImageList, CopiesAndAssignmentsCountTheSharedEntry) {
  GuiImage a = GuiImageLoad(GUIIMAGE_POINTER, kPointerId, 0);
  const LHANDLE hptr = GuiImageHandle(a);
  ASSERT_NE(hptr, LHANDLE(0));
  {
    GuiImage copy = GuiImageCopy(a);
    EXPECT_EQ(copy.entry(), a.entry());
    EXPECT_EQ(CountOf(hptr), 3);
    // Destroying the copy also clears its entry, so its destructor at the end of the block has
    // nothing left to release and the count stays 2.
    GuiImageDestroy(copy);
    EXPECT_EQ(copy.entry(), nullptr);
    EXPECT_EQ(CountOf(hptr), 2);
  }
  EXPECT_EQ(GuiImageHandle(a), hptr) << "destroying a copy leaves the first image alone";

  // Assigning an image to itself has to take and drop one reference in balance. Dropping alone
  // would leave 1 here, taking alone 3.
  GuiImageAssignFrom(a, a);
  EXPECT_EQ(CountOf(hptr), 2);
  GuiImageAssign(a, a.entry());
  EXPECT_EQ(CountOf(hptr), 2);
  EXPECT_EQ(a.entry()->handle, hptr);

  GuiImage b;
  GuiImageAssignFrom(b, a);
  EXPECT_EQ(CountOf(hptr), 3);
  GuiImage moved = std::move(b);
  EXPECT_EQ(CountOf(hptr), 3) << "a move hands the reference on";
  // After the move only a, moved and the list hold references, which makes 3; this assignment
  // gives b one of its own, the fourth.
  b = moved;
  EXPECT_EQ(CountOf(hptr), 4);
  // Assigning a null entry only drops what b held, 4 to 3, and the empty image assigned to moved
  // takes the count on to 2.
  GuiImageAssign(b, nullptr);
  moved = GuiImage();
  EXPECT_EQ(CountOf(hptr), 2);

  GuiImageDestroy(a);
  // With a destroyed, the list's own reference is the last one, so this release removes the entry.
  EXPECT_TRUE(GuiImageReleaseByHandle(hptr));
  EXPECT_EQ(CountOf(hptr), -1);
}

TEST_F(ImageList, KindsLoadThroughTheirOwnCalls) {
  struct Case {
    ULONG kind, id;
    bool loads;
    LONG cx, cy;  // -1: only more than 0
  };
  // The system pictures have sizes that the system chooses, hence only a lower bound for them.
  // Failed loads must report 0 x 0 and keep the kind that was asked for, even a kind such as 7.
  const Case cases[] = {
      {GUIIMAGE_ICON, kIconId, true, 5, 7},
      {GUIIMAGE_POINTER, kPointerId, true, 5, 7},
      {GUIIMAGE_BITMAP, kBitmapId, true, 6, 3},
      {GUIIMAGE_SYSPOINTER, SPTR_ARROW, true, -1, -1},
      {GUIIMAGE_SYSICON, SPTR_ICONWARNING, true, -1, -1},
      {GUIIMAGE_SYSBITMAP, SBMP_CHECKBOXES, true, -1, -1},
      {GUIIMAGE_BITMAP, kMissingId, false, 0, 0},
      {GUIIMAGE_ICON, kMissingId, false, 0, 0},
      {GUIIMAGE_BITMAP, kPointerId, false, 0, 0},  // a pointer is no bitmap
      {GUIIMAGE_NONE, kBitmapId, false, 0, 0},
      {7, kBitmapId, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " id " << c.id);
    GuiImage image = GuiImageLoad(c.kind, c.id, 0);
    ASSERT_NE(image.entry(), nullptr) << "a failed load still makes an entry";
    EXPECT_EQ(GuiImageKind(image), c.kind);
    EXPECT_EQ(GuiImageHandle(image) != 0, c.loads);
    const Size size = SizeOf(image);
    if (c.cx < 0) {
      EXPECT_GT(size.cx, 0);
      EXPECT_GT(size.cy, 0);
    } else {
      EXPECT_EQ(size.cx, c.cx);
      EXPECT_EQ(size.cy, c.cy);
    }
    // After a failed load the handle is 0, and the call then releases nothing.
    GuiImageReleaseByHandle(GuiImageHandle(image));  // the list's own reference
  }
}

TEST_F(ImageList, ASystemPointerEntryOwnsACopyOfItsOwn) {
  // FALSE asks for the system's shared pointer itself; TRUE would make a copy and spoil the
  // comparison below.
  const HPOINTER shared = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  GuiImage image = GuiImageLoad(GUIIMAGE_SYSPOINTER, SPTR_WAIT, 0);
  const LHANDLE copy = GuiImageHandle(image);
  ASSERT_NE(copy, LHANDLE(0));
  EXPECT_NE(copy, shared);
  GuiImageDestroy(image);
  ASSERT_TRUE(GuiImageReleaseByHandle(copy));
  POINTERINFO info{};
  EXPECT_FALSE(WinQueryPointerInfo(copy, &info)) << "the copy is destroyed";
  EXPECT_TRUE(WinQueryPointerInfo(shared, &info)) << "the system's pointer stays";
}

TEST_F(ImageList, TheEmptyImageReadsAsNothing) {
  const GuiImage empty = GuiImageEmpty();
  EXPECT_EQ(empty.entry(), nullptr);
  EXPECT_EQ(GuiImageKind(empty), GUIIMAGE_NONE);
  EXPECT_EQ(GuiImageHandle(empty), LHANDLE(0));
  const Size size = SizeOf(empty);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  // Null targets are allowed for both sizes; the check is that the call returns.
  GuiImageSize(empty, nullptr, nullptr);
}

TEST_F(ImageList, ReferencesByHandleFindTheNewestEntryAndNeverHandleZero) {
  GuiImage failed = GuiImageLoad(GUIIMAGE_BITMAP, kMissingId, 0);
  // A failed entry is listed with handle 0, so a plain search for 0 would find it. The two calls
  // below must refuse 0 before they search.
  ASSERT_EQ(failed.entry()->referenceCount, 2);
  EXPECT_FALSE(GuiImageAddRefByHandle(0));
  EXPECT_FALSE(GuiImageReleaseByHandle(0));
  EXPECT_EQ(failed.entry()->referenceCount, 2) << "handle 0 names no picture";

  GuiImage image = GuiImageLoad(GUIIMAGE_BITMAP, kBitmapId, 0);
  const LHANDLE hbm = GuiImageHandle(image);
  EXPECT_TRUE(GuiImageAddRefByHandle(hbm));
  EXPECT_EQ(CountOf(hbm), 3);
  EXPECT_TRUE(GuiImageReleaseByHandle(hbm));
  // The count goes from 2 to 3 and back down to 1. The second release uses up the list's own
  // reference, which leaves the image object as the only holder.
  EXPECT_TRUE(GuiImageReleaseByHandle(hbm));
  EXPECT_EQ(CountOf(hbm), 1);
  EXPECT_FALSE(GuiImageAddRefByHandle(hbm + 12345));
  GuiImageDestroy(image);  // the last reference: the entry goes
  EXPECT_EQ(CountOf(hbm), -1);
}

TEST_F(ImageList, ThreadsShareAnEntryWithoutLosingCounts) {
  GuiImage image = GuiImageLoad(GUIIMAGE_BITMAP, kBitmapId, 0);
  const LHANDLE hbm = GuiImageHandle(image);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&image, hbm] {
      for (int i = 0; i < 500; ++i) {
        // Each round takes three references, by copy, by assignment and by handle, and gives all
        // three back by its end. After 8 x 500 rounds the count must be 2 again; one lost update
        // would leave it off.
        GuiImage copy = image;
        GuiImage other;
        GuiImageAssignFrom(other, copy);
        GuiImageAddRefByHandle(hbm);
        GuiImageReleaseByHandle(hbm);
      }
    });
  // The threads use image by reference, so they must end before it is destroyed and before CountOf
  // walks the list.
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(CountOf(hbm), 2);
  GuiImageDestroy(image);
  EXPECT_TRUE(GuiImageReleaseByHandle(hbm));
}

}  // namespace
