// Drag and drop between two windows of the screen, each on a thread of its own, driven
// through the input path with mouse button 2: the target sees DM_DRAGOVER with the
// operation the shift keys choose, DM_DROP with the items, and the render conversation
// reaches the source and comes back; Esc and a refusing target give no drop.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "os2.h"
#include "../input.h"
#include "testsupport/window_thread.h"

namespace {

// Carries a pointer to a std::function in mp1, which either window procedure calls on its own
// window's thread. The function must live until the message has been handled.
constexpr ULONG WM_RUN = WM_USER + 1;

// One ordered record written by both window threads and read by the test thread. The mutex guards
// the list, and the order of entries is what the tests compare.
class Journal {
 public:
  void Add(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    cv_.notify_all();
  }
  // Waits until an event starting with prefix was added; the events so far.
  bool WaitFor(const std::string& prefix) {
    std::unique_lock lock(mutex_);
    // The search covers everything since the last Take, so an event that came before the call
    // satisfies it at once. It gives false after 20 seconds without a match.
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      for (const auto& e : events_)
        if (e.rfind(prefix, 0) == 0) return true;
      return false;
    });
  }
  // Hands over the events and leaves the list empty, so an old "freed" or "result:" cannot satisfy
  // a later WaitFor.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  bool Has(const std::string& event) {
    std::lock_guard lock(mutex_);
    return std::find(events_.begin(), events_.end(), event) != events_.end();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> events_;
};

Journal g_journal;
USHORT g_targetReply = DOR_DROP;  // what the target answers DM_DRAGOVER with

std::string Str(HSTR hstr) {
  char buffer[300];
  ULONG n = DrgQueryStrName(hstr, sizeof buffer, buffer);
  return std::string(buffer, n);
}

// Plays the source: WM_BEGINDRAG offers one text file item and runs the whole drag inside DrgDrag,
// and DM_RENDER answers the target's request. No file is really written; only the messages matter.
MRESULT SourceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_RUN:
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
      return nullptr;
    case WM_BEGINDRAG: {
      PDRAGINFO info = DrgAllocDraginfo(1);
      DRAGITEM item{};
      item.hwndItem = hwnd;
      item.ulItemID = 1;
      item.hstrType = DrgAddStrHandle(DRT_TEXT);
      item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_TEXT>");
      item.hstrContainerName = DrgAddStrHandle("C:\\docs\\");
      item.hstrSourceName = DrgAddStrHandle("a.txt");
      item.fsSupportedOps = DO_COPYABLE;
      DrgSetDragitem(info, &item, sizeof item, 0);
      // Returns once the drag is over, with the target window or with NULLHANDLE when nothing was
      // dropped. The "result:" entry therefore marks the end of the drag on the source's side.
      const HWND target = DrgDrag(hwnd, info, nullptr, 0, VK_ENDDRAG, nullptr);
      g_journal.Add(target ? "result:window" : "result:none");
      // The string handles are found through the items, so they go before the block itself is
      // given up.
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
      return MRFROMLONG(TRUE);
    }
    case DM_RENDER: {
      auto* xfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
      g_journal.Add("render:" + Str(xfer->hstrRenderToName));
      // Posted rather than sent, so the target handles the completion after its DM_DROP code has
      // returned. The source then gives up its own use of the transfer, and the target frees its
      // use in DM_RENDERCOMPLETE.
      DrgPostTransferMsg(xfer->hwndClient, DM_RENDERCOMPLETE, xfer, DMFL_RENDEROK, 0, FALSE);
      DrgFreeDragtransfer(xfer);
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT TargetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Only DM_DRAGOVER and DM_DROP use mp1 as drag information. For the other messages the cast is
  // unused, and they read mp1 as their own type.
  auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  switch (msg) {
    case WM_RUN:
      (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
      return nullptr;
    case DM_DRAGOVER: {
      if (!DrgAccessDraginfo(info)) return MRFROM2SHORT(DOR_NEVERDROP, 0);
      // What is needed is copied out before DrgFreeDraginfo, since info must not be read after the
      // access is given back.
      const USHORT op = info->usOperation;
      const bool file = DrgVerifyRMF(DrgQueryDragitemPtr(info, 0), DRM_OS2FILE, nullptr);
      DrgFreeDraginfo(info);
      g_journal.Add("over:" + std::to_string(op));
      if (!file) return MRFROM2SHORT(DOR_NEVERDROP, 0);
      // The journal has the operation as it arrived, while the reply turns DO_DEFAULT into
      // DO_MOVE. A drag without shift keys is thus logged as DO_DEFAULT but answered as a move.
      return MRFROM2SHORT(g_targetReply, op == DO_DEFAULT ? DO_MOVE : op);
    }
    case DM_DRAGLEAVE:
      g_journal.Add("leave");
      return nullptr;
    case DM_DROP: {
      DrgAccessDraginfo(info);
      PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
      g_journal.Add("drop:" + std::to_string(DrgQueryDragitemCount(info)) + ":" +
                    Str(item->hstrContainerName) + Str(item->hstrSourceName) + ":" +
                    std::to_string(info->usOperation));
      PDRAGTRANSFER xfer = DrgAllocDragtransfer(1);
      xfer->hwndClient = hwnd;
      xfer->pditem = item;
      xfer->hstrSelectedRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_TEXT>");
      xfer->hstrRenderToName = DrgAddStrHandle("D:\\target\\a.txt");
      xfer->usOperation = info->usOperation;
      // The send waits for the source's DM_RENDER, so "render:" follows "drop:" in the journal.
      // The drag information is freed after it, because item points into that block.
      DrgSendTransferMsg(item->hwndItem, DM_RENDER, MPFROMP(xfer), MPVOID);
      DrgFreeDraginfo(info);
      return nullptr;
    }
    case DM_RENDERCOMPLETE: {
      auto* xfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
      // The item lives as long as the transfer that names it, even after the source
      // freed its drag information (its strings are the source's to delete).
      g_journal.Add("complete:" + std::to_string(LONGFROMMP(mp2)) + ":" +
                    std::to_string(xfer->pditem->ulItemID));
      // The target made these two strings in DM_DROP, so it deletes them, and does so while xfer
      // can still be read. "freed" is then its last entry for a drop, which is why the tests wait
      // for it.
      DrgDeleteStrHandle(xfer->hstrSelectedRMF);
      DrgDeleteStrHandle(xfer->hstrRenderToName);
      g_journal.Add(DrgFreeDragtransfer(xfer) ? "freed" : "free failed");
      return nullptr;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A thread with a queue and one top-level window of a class.
class WindowThread : public testsupport::WindowThread {
 public:
  WindowThread(const char* cls, PFNWP proc, LONG x)
      : testsupport::WindowThread(Owner{cls, proc, x, 100, 200, 200}) {}
  HWND hwnd() const { return owner(); }
};

class DragWindowsTest : public ::testing::Test {
 protected:
  // Runs before the first fixture object is built, so the settings are in place before its member
  // windows exist.
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    ::unsetenv("PM_SCREEN_SIZE");
  }
  // The journal and the reply are globals that outlive a test, so each test starts by clearing
  // what the one before left.
  void SetUp() override {
    g_journal.Take();
    g_targetReply = DOR_DROP;
  }

  // Presses button 2 on the source and moves out of the motion threshold: a drag starts.
  void StartDrag() {
    os2input::MouseMove(150, 200);
    os2input::MouseButton(os2input::Button::Two, true, 150, 200);
    os2input::MouseMove(170, 200);
  }
  // Moves over the target until it has seen the pointer.
  void OverTarget() {
    os2input::MouseMove(450, 200);
    ASSERT_TRUE(g_journal.WaitFor("over:"));
  }

  // The tests' pointer positions depend on these places: x 150 and 170 fall on the source at 50,
  // and x 450 on the target at 400, each 200 wide.
  WindowThread source{"DragSource", SourceProc, 50};
  WindowThread target{"DragTarget", TargetProc, 400};
};

TEST_F(DragWindowsTest, DropDeliversTheItemsAndTheRenderConversation) {
  // Ctrl goes down before the drag starts, so that even the first DM_DRAGOVER carries DO_COPY; the
  // loop below checks every one of them.
  os2input::Key(VK_CTRL, 0, 0, KC_CTRL, true);  // copy
  StartDrag();
  OverTarget();
  os2input::MouseButton(os2input::Button::Two, false, 450, 200);
  os2input::Key(VK_CTRL, 0, 0, 0, false);  // the release decides, not the keys after it
  // "freed" comes from the target's thread and "result:" from the source's. Both must be in before
  // Take, or the list could lack its last entries.
  ASSERT_TRUE(g_journal.WaitFor("freed"));
  ASSERT_TRUE(g_journal.WaitFor("result:"));
  auto events = g_journal.Take();
  const std::vector<std::string> want = {
      "drop:1:C:\\docs\\a.txt:" + std::to_string(DO_COPY), "render:D:\\target\\a.txt",
      "complete:" + std::to_string(DMFL_RENDEROK) + ":1", "freed", "result:window"};
  std::vector<std::string> got;
  for (const auto& e : events) {
    // How many DM_DRAGOVER messages arrive is not fixed, so each is checked here and left out of
    // the ordered comparison.
    if (e.rfind("over:", 0) == 0) {
      EXPECT_EQ(e, "over:" + std::to_string(DO_COPY));
      continue;
    }
    got.push_back(e);
  }
  // The source's return from DrgDrag and the target's DM_RENDERCOMPLETE may come in
  // either order; the conversation itself is in order.
  auto result = std::find(got.begin(), got.end(), "result:window");
  ASSERT_NE(result, got.end());
  got.erase(result);
  // The result entry is last in want and has been erased from got, so both sides hold the four
  // entries from drop to freed.
  EXPECT_EQ(got, std::vector<std::string>(want.begin(), want.end() - 1));
}

TEST_F(DragWindowsTest, OperationFollowsTheShiftKeys) {
  struct Case {
    ULONG shifts;
    USHORT op;
  } cases[] = {{0, DO_DEFAULT}, {KC_SHIFT, DO_MOVE}, {KC_CTRL | KC_SHIFT, DO_LINK}};
  for (const Case& c : cases) {
    // Without this, the "freed" and "result:" of the round before would end this round's waits at
    // once.
    g_journal.Take();
    if (c.shifts & KC_SHIFT) os2input::Key(VK_SHIFT, 0, 0, KC_SHIFT, true);
    if (c.shifts & KC_CTRL) os2input::Key(VK_CTRL, 0, 0, KC_CTRL, true);
    StartDrag();
    OverTarget();
    os2input::MouseButton(os2input::Button::Two, false, 450, 200);
    if (c.shifts & KC_SHIFT) os2input::Key(VK_SHIFT, 0, 0, 0, false);
    if (c.shifts & KC_CTRL) os2input::Key(VK_CTRL, 0, 0, 0, false);
    ASSERT_TRUE(g_journal.WaitFor("freed"));
    ASSERT_TRUE(g_journal.WaitFor("result:"));
    EXPECT_TRUE(g_journal.Has("over:" + std::to_string(c.op))) << c.op;
  }
}

TEST_F(DragWindowsTest, EscapeAndARefusingTargetGiveNoDrop) {
  StartDrag();
  OverTarget();
  // Esc comes while button 2 is still down. The release after it belongs to no drag and must not
  // cause a drop.
  os2input::Key(VK_ESC, 0x1B, 1, 0, true);
  os2input::Key(VK_ESC, 0x1B, 1, 0, false);
  ASSERT_TRUE(g_journal.WaitFor("result:"));
  os2input::MouseButton(os2input::Button::Two, false, 450, 200);
  // Lets late messages reach the journal before it is taken. With "result:none" as the last entry,
  // "leave" must have come before DrgDrag returned.
  EXPECT_TRUE(os2input::WaitForIdle(10000));
  auto events = g_journal.Take();
  EXPECT_EQ(events.back(), "result:none");
  EXPECT_NE(std::find(events.begin(), events.end(), "leave"), events.end());

  // The target still sees the pointer and logs "over:", but it refuses the drop, so the release
  // ends the drag without DM_DROP.
  g_targetReply = DOR_NODROP;
  StartDrag();
  OverTarget();
  os2input::MouseButton(os2input::Button::Two, false, 450, 200);
  ASSERT_TRUE(g_journal.WaitFor("result:"));
  events = g_journal.Take();
  EXPECT_EQ(events.back(), "result:none");
  // rfind with position 0 gives 0 only for an entry that begins with "drop:".
  for (const auto& e : events) EXPECT_NE(e.rfind("drop:", 0), 0u) << e;
}

TEST(DragBlocks, StaleAndForeignPointersAreRefused) {
  PDRAGINFO info = DrgAllocDraginfo(2);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(DrgQueryDragitemCount(info), 2u);
  EXPECT_EQ(DrgQueryDragitemPtr(info, 2), nullptr);
  DRAGITEM item{};
  // The product form pairs each mechanism in the first brackets with each format in the second,
  // four pairs here, and the list adds DRM_X with DRF_Y. DRM_X with DRF_TEXT is in neither part,
  // so it fails below.
  item.hstrRMF = DrgAddStrHandle("(DRM_OS2FILE,DRM_PRINT)x(DRF_TEXT,DRF_UNKNOWN),<DRM_X,DRF_Y>");
  item.hstrType = DrgAddStrHandle("Plain Text,Unknown");
  EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 1));
  PDRAGITEM p = DrgQueryDragitemPtr(info, 1);
  EXPECT_TRUE(DrgVerifyRMF(p, DRM_PRINT, DRF_UNKNOWN));
  EXPECT_TRUE(DrgVerifyRMF(p, "DRM_X", "DRF_Y"));
  EXPECT_FALSE(DrgVerifyRMF(p, "DRM_X", DRF_TEXT));
  EXPECT_TRUE(DrgVerifyNativeRMF(p, "<DRM_OS2FILE,DRF_TEXT>"));
  // The first type in the list is the true type. "Unknown" stands second, so it passes
  // DrgVerifyType but not DrgVerifyTrueType.
  EXPECT_TRUE(DrgVerifyTrueType(p, DRT_TEXT));
  EXPECT_FALSE(DrgVerifyTrueType(p, "Unknown"));
  EXPECT_TRUE(DrgVerifyType(p, "Unknown"));
  char native[64];
  // The native pair is the first one of the product, and the count of 22 leaves out the
  // terminating zero.
  EXPECT_EQ(DrgQueryNativeRMF(p, sizeof native, native), 22u);
  EXPECT_STREQ(native, "<DRM_OS2FILE,DRF_TEXT>");

  // The source's use and one access: the block lives until both are given back.
  EXPECT_TRUE(DrgAccessDraginfo(info));
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_EQ(DrgQueryDragitemCount(info), 2u);
  EXPECT_TRUE(DrgDeleteDraginfoStrHandles(info));
  // The local item still holds the old handle value, which lets the test ask for a string that has
  // already been deleted.
  EXPECT_EQ(DrgQueryStrNameLen(item.hstrRMF), 0u) << "the item's strings are gone";
  EXPECT_FALSE(DrgDeleteStrHandle(item.hstrRMF));
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_FALSE(DrgAccessDraginfo(info)) << "freed";
  EXPECT_FALSE(DrgFreeDraginfo(info));
  EXPECT_EQ(DrgQueryDragitemPtr(info, 0), nullptr);
  // This block did not come from DrgAllocDraginfo, so access and drag must both refuse it, just as
  // they refuse a freed one.
  DRAGINFO notOurs{};
  EXPECT_FALSE(DrgAccessDraginfo(&notOurs));
  EXPECT_EQ(DrgDrag(NULLHANDLE, &notOurs, nullptr, 0, 0, nullptr), NULLHANDLE);

  PDRAGTRANSFER xfer = DrgAllocDragtransfer(1);
  EXPECT_TRUE(DrgFreeDragtransfer(xfer));
  EXPECT_FALSE(DrgFreeDragtransfer(xfer));
  DRAGTRANSFER foreign{};
  EXPECT_FALSE(DrgPostTransferMsg(HWND_DESKTOP, DM_RENDERCOMPLETE, &foreign, 0, 0, FALSE));
}

}  // namespace
