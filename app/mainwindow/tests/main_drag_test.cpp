// Drag and drop of the main list on the memory screen: the add-request lines of dropped
// items in both vocabularies, the member list of a drag out by where it starts, a real
// drag by the mouse onto a window of the test's own that asks the list to render, and
// drops sent to the list as a source would send them.
#include "mainwindow/main_drag.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pm/input.h"
#include "drag_fixture.h"
#include "app/globals.h"
#include "app/language_library.h"
#include "app/utilities.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/list.h"
#include "gui/thread.h"
#include "mainwindow/archive_identity.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/window_thread.h"

namespace {

using namespace dragtest;

// ---------------------------------------------------------------------------------
// The request lines.

struct LineCase {
  DragItemKind kind;
  USHORT operation;
  bool pkzip;
  const char* container;
  const char* source;
  const char* line;  // null: no line
};

TEST(DragRequestLines, EachKindAndOperationInBothVocabularies) {
  const DragItemKind F = DragItemKind::File, D = DragItemKind::Folder, O = DragItemKind::Other;
  const LineCase cases[] = {
      {F, DO_COPY, true, "D:\\work\\", "a.txt",
       "D:\\work\\a.txt </add=all /nofix /path=current /level=9  D:\\"},
      {F, DO_COPY, false, "D:\\work\\", "a.txt", "D:\\work\\a.txt <q9  D:\\"},
      {F, DO_LINK, false, "D:\\work\\", "a.zip", "D:\\work\\a.zip"},
      {F, DO_MOVE, true, "D:\\work\\", "a.txt",
       "a.txt </add=all /nofix /path=none /level=9  D:\\work\\"},
      {F, DO_DEFAULT, false, "D:\\work\\", "a.txt", "a.txt <qj9  D:\\work\\"},
      {F, DO_UNKNOWN, false, "D:\\work\\", "a.txt", "a.txt <qj9  D:\\work\\"},
      {D, DO_COPY, true, "D:\\work\\", "sub",
       "sub\\* </add=all /nofix /path=current /level=9 /recurse  D:\\work\\"},
      {D, DO_COPY, false, "D:\\work\\", "sub", "sub\\* <q9r  D:\\work\\"},
      {D, DO_LINK, true, "D:\\work\\", "sub",
       "* </add=all /nofix /path=none /level=9  D:\\work\\sub"},
      {D, DO_LINK, false, "D:\\work\\", "sub", "* <qj9  D:\\work\\sub"},
      {D, DO_DEFAULT, true, "D:\\work\\", "sub",
       "* </add=all /nofix /path=current /level=9 /recurse  D:\\work\\sub"},
      {D, DO_MOVE, false, "D:\\work\\", "sub", "* <q9r  D:\\work\\sub"},
      {O, DO_COPY, false, "D:\\work\\", "a.txt", nullptr},
      // Names an option reader or a shell would misread are carried as they are.
      {F, DO_COPY, false, "D:\\w\\", "-rf \"q\" 'x'.txt", "D:\\w\\-rf \"q\" 'x'.txt <q9  D:\\"},
      {D, DO_MOVE, false, "D:\\w\\", "..", "* <q9r  D:\\w\\.."},
      // Names the line cannot carry give no line.
      {F, DO_COPY, false, "D:\\work\\", "a<b.txt", nullptr},
      {F, DO_COPY, false, "D:\\two  blanks\\", "a.txt", nullptr},
      {F, DO_MOVE, false, "D:\\work\\", "a\nb.txt", nullptr},
      {F, DO_MOVE, false, "D:\\work\\", "a\rb.txt", nullptr},
      {F, DO_MOVE, false, "D:\\work\\", " a.txt", nullptr},
      {F, DO_MOVE, false, "D:\\work\\", "a.txt ", nullptr},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string(c.container) + c.source);
    const GuiString line =
        DragAddRequestLine(DroppedItem{c.kind, c.operation, c.container, c.source}, c.pkzip);
    if (c.line == nullptr)
      EXPECT_TRUE(line.isNothing()) << line.text();
    else
      EXPECT_STREQ(line.text(), c.line);
  }
}

TEST(DragRequestLines, MemberIsTheLineFromColumn28Verbatim) {
  const std::string columns(28, 'x');
  EXPECT_STREQ(DragMemberOfLine((columns + "-dir/ \"a\" .txt ").c_str()).text(),
               "-dir/ \"a\" .txt ");
  EXPECT_STREQ(DragMemberOfLine(columns.c_str()).text(), "");
  EXPECT_STREQ(DragMemberOfLine("short").text(), "");
}

// ---------------------------------------------------------------------------------
// The main window on the memory screen.

TEST_F(DragTest, MembersListedByWhereTheDragStarts) {
  struct Case {
    const char* what;
    std::vector<LONG> selected;
    LONG startLine;  // -1: DragStartY -1; 99: below the last line
    const char* list;
  };
  const Case cases[] = {
      {"unselected line", {0, 2}, 1, "-dash.txt\n"},
      {"selected line", {0, 2, 3}, 2, "a.txt\ndir/\"q\".txt\n../up.txt\n"},
      {"below the last line", {4}, 99, "e.txt\n"},
      {"no start position", {1}, -1, "-dash.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    DragStartY = c.startLine == -1   ? -1
                 : c.startLine == 99 ? SHORT(-40)
                                     : SHORT(LineY(c.startLine));
    if (DragStartY != -1) DragUnZipIsHighlighted();
    if (DragStartY == -1 || QueryExists(DragListFile) != 0) BuildUnZipDragList();
    EXPECT_EQ(ReadFile(HostOf(DragListFile)), c.list);
  }
}

// A window of the test's own on a thread of its own: takes a drop of the list's drag and
// asks the list to render it into D:\out.
MRESULT EXPENTRY TargetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case DM_DRAGOVER:
      return MRFROM2SHORT(DOR_DROP, DO_COPY);
    case DM_DROP: {
      auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
      DrgAccessDraginfo(info);
      PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
      PDRAGTRANSFER xfer = DrgAllocDragtransfer(1);
      xfer->hwndClient = hwnd;
      xfer->pditem = item;
      xfer->hstrSelectedRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_TEXT>");
      xfer->hstrRenderToName = DrgAddStrHandle("D:\\out\\members");
      xfer->usOperation = DO_COPY;
      const bool taken = LONGFROMMR(DrgSendTransferMsg(item->hwndItem, DM_RENDER, xfer, 0)) != 0;
      Note(std::string("render:") + (taken ? "taken" : "refused"));
      DrgFreeDraginfo(info);
      return MRFROMLONG(TRUE);
    }
    case DM_RENDERCOMPLETE: {
      auto* xfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
      Note(LONGFROMMP(mp2) & DMFL_RENDEROK ? "complete:ok" : "complete:fail");
      DrgDeleteStrHandle(xfer->hstrSelectedRMF);
      DrgDeleteStrHandle(xfer->hstrRenderToName);
      DrgFreeDragtransfer(xfer);
      return 0;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The drop target window on a GUI thread of its own.
class TargetWindow {
 public:
  TargetWindow() : thread_({"DragTestTarget", TargetProc, 820, 560, 200, 200}) {}

 private:
  testsupport::WindowThread thread_;
};

TEST_F(DragTest, MouseDragOntoAWindowHandsOverTheMembersAndTheFolder) {
  fs::create_directories(root_ + "/out");
  TargetWindow target;
  struct Case {
    const char* what;
    void (*extraction)();
    LONG result;
    const char* completion;
  };
  const Case cases[] = {
      {"extracted", RecordingExtraction, 0, "complete:ok"},
      {"extraction failed", RecordingExtraction, 80, "complete:fail"},
      {"no extraction to start", nullptr, 0, "complete:fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(g_mutex);
      g_events.clear();
    }
    DragExtractionThread = c.extraction;
    g_extractionResult = c.result;
    ChangeDirectory(StartDirectory);
    Select({0, 3});
    // Button 2 pressed on the unselected line 1, dragged to the target and released.
    POINTL at{10, LineY(1)};
    WinMapWindowPoints(list_, HWND_DESKTOP, &at, 1);
    std::thread person([at] {
      os2input::MouseMove(at.x, at.y);
      os2input::MouseButton(os2input::Button::Two, true, at.x, at.y);
      for (LONG step = 1; step <= 10; ++step) {
        os2input::MouseMove(at.x + (900 - at.x) * step / 10, at.y + (650 - at.y) * step / 10);
        std::this_thread::sleep_for(10ms);
      }
      os2input::MouseButton(os2input::Button::Two, false, 900, 650);
    });
    EXPECT_TRUE(Pump([&] { return HasEvent(c.completion); }));
    person.join();
    EXPECT_TRUE(HasEvent("render:taken"));
    if (c.extraction) {
      EXPECT_TRUE(HasEvent("extract:-dash.txt\n|D:\\out|" + root_ + "/out/x"))
          << testing::PrintToString(Events());
    }
    EXPECT_EQ(DragListMode, 0 + (c.extraction ? 1 : 0));
    EXPECT_EQ(RenderTransfer, nullptr);
    DragListMode = 0;
  }
}

// ---------------------------------------------------------------------------------
// Drops, sent to the list as a source on another thread sends them.

struct DropItem {
  const char* container;
  const char* name;
  bool folder;
  const char* rmf;
};

// Sends DM_DRAGOVER and, when it was accepted, DM_DROP from a thread of its own; answers
// the two replies.
std::pair<MRESULT, MRESULT> SendDrop(HWND list, HWND source, USHORT operation,
                                     const std::vector<DropItem>& items) {
  testsupport::QueueCall<std::pair<MRESULT, MRESULT>> sender([&] {
    std::pair<MRESULT, MRESULT> replies{};
    PDRAGINFO info = DrgAllocDraginfo(ULONG(items.size()));
    info->usOperation = operation;
    info->hwndSource = source;
    for (size_t i = 0; i < items.size(); ++i) {
      DRAGITEM item{};
      item.hwndItem = source;
      item.ulItemID = ULONG(i + 1);
      item.hstrType = DrgAddStrHandle(DRT_UNKNOWN);
      item.hstrRMF = DrgAddStrHandle(items[i].rmf);
      item.hstrContainerName = DrgAddStrHandle(items[i].container);
      item.hstrSourceName = DrgAddStrHandle(items[i].name);
      item.fsControl = items[i].folder ? DC_CONTAINER : 0;
      item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
      DrgSetDragitem(info, &item, sizeof item, ULONG(i));
    }
    replies.first = WinSendMsg(list, DM_DRAGOVER, info, 0);
    if (SHORT1FROMMR(replies.first) == DOR_DROP)
      replies.second = WinSendMsg(list, DM_DROP, info, 0);
    DrgFreeDraginfo(info);
    return replies;
  });
  // The main queue answers the sends until the sender is through.
  Pump([&] { return sender.done(); });
  return sender.Wait();
}

TEST_F(DragTest, DroppedFilesAndFoldersBecomeAddRequestsAndStayWhereTheyWere) {
  fs::create_directories(root_ + "/in/sub");
  std::ofstream(root_ + "/in/f.txt") << "keep";
  const auto [over, drop] = SendDrop(list_, NULLHANDLE, DO_DEFAULT,
                                     {{"D:\\in\\", "f.txt", false, "<DRM_OS2FILE,DRF_TEXT>"},
                                      {"D:\\in\\", "sub", true, "<DRM_OS2FILE,DRF_UNKNOWN>"},
                                      {"D:\\in\\", "note", false, "<DRM_PRINT,DRF_UNKNOWN>"}});
  EXPECT_EQ(SHORT1FROMMR(over), DOR_DROP);
  EXPECT_EQ(SHORT2FROMMR(over), DO_COPY) << "a move would let the source delete the originals";
  EXPECT_EQ(LONGFROMMR(drop), TRUE);
  EXPECT_TRUE(Pump([] { return !Events().empty(); }));
  EXPECT_EQ(Events(), std::vector<std::string>{"add:f.txt <qj9  D:\\in\\\n* <q9r  D:\\in\\sub\n"});
  EXPECT_EQ(DragListMode, 1);
  EXPECT_EQ(ReadFile(root_ + "/in/f.txt"), "keep");
  EXPECT_TRUE(fs::is_directory(root_ + "/in/sub"));
  DragListMode = 0;
}

TEST_F(DragTest, RefusedDrops) {
  // From the list itself, and of a kind that is not a file: not accepted.
  EXPECT_EQ(SHORT1FROMMR(SendDrop(list_, list_, DO_COPY,
                                  {{"D:\\in\\", "f.txt", false, "<DRM_OS2FILE,DRF_TEXT>"}})
                             .first),
            DOR_NODROP);
  EXPECT_EQ(SHORT1FROMMR(SendDrop(list_, NULLHANDLE, DO_COPY,
                                  {{"D:\\in\\", "f", false, "<DRM_PRINT,DRF_UNKNOWN>"}})
                             .first),
            DOR_NODROP);
  // A name the request line cannot carry: nothing is written or added, and a box says so.
  std::ofstream(HostOf(DragListFile)) << "old";
  std::thread person([] {
    const HWND box = Os2TestWait(5, 0, "WC_FRAME", nullptr, 20000);
    ASSERT_NE(box, NULLHANDLE);
    Note("box");
    Os2TestKey("Enter");
  });
  const auto [over, drop] = SendDrop(list_, NULLHANDLE, DO_COPY,
                                     {{"D:\\in\\", "ok.txt", false, "<DRM_OS2FILE,DRF_TEXT>"},
                                      {"D:\\in\\", "a<b", false, "<DRM_OS2FILE,DRF_TEXT>"}});
  EXPECT_EQ(LONGFROMMR(drop), FALSE);
  EXPECT_TRUE(Pump([] { return HasEvent("box"); }));
  person.join();
  Pump([] { return Os2TestFind(5, 0, "WC_FRAME", nullptr) == NULLHANDLE; });
  EXPECT_EQ(Events(), std::vector<std::string>{"box"});
  EXPECT_EQ(ReadFile(HostOf(DragListFile)), "old");
}

// Another program put another archive in the listed one's place: a drop adds nothing to
// it, a box says so and the archive is opened again.
TEST_F(DragTest, AnArchiveReplacedUnderTheListTakesNoDrop) {
  std::ofstream(root_ + "/new.txt") << "new";
  ASSERT_EQ(std::system(("cd '" + root_ + "' && /usr/bin/zip -q b.zip new.txt").c_str()), 0);
  CurrentArchive = "D:\\a.zip";
  MainRememberListedArchive();
  fs::rename(root_ + "/b.zip", root_ + "/a.zip");
  std::ofstream(HostOf(DragListFile)) << "old";
  // Answers every box (the open's own among them), counting those that tell of the change.
  std::atomic<bool> stop = false;
  std::atomic<int> changedBoxes = 0;
  std::thread person([&] {
    while (!stop) {
      const HWND box = Os2TestWait(5, 0, "WC_FRAME", nullptr, 100);
      if (box == NULLHANDLE) continue;
      std::string text;
      for (const Os2WindowInfo& w : Os2TestWindows())
        if (w.parent == box && w.className == "WC_STATIC") text += w.text;
      if (text.find("Another program changed this archive") != std::string::npos) ++changedBoxes;
      Os2TestKey("Enter");
      for (int i = 0; i < 400 && Os2TestFind(5, 0, "WC_FRAME", nullptr) == box; ++i)
        std::this_thread::sleep_for(5ms);
    }
  });
  const auto [over, drop] =
      SendDrop(list_, NULLHANDLE, DO_COPY, {{"D:\\", "new.txt", false, "<DRM_OS2FILE,DRF_TEXT>"}});
  EXPECT_EQ(LONGFROMMR(drop), FALSE);
  EXPECT_TRUE(Pump([&] { return changedBoxes == 1; }));
  // The open (its setup, then the listing) runs to its end before the test does.
  EXPECT_TRUE(Pump([] {
    return ThdMainOpenHandle.record() != nullptr && !GuiThreadAlive(ThdMainOpenHandle.record());
  }));
  stop = true;
  person.join();
  EXPECT_EQ(changedBoxes, 1);
  EXPECT_TRUE(Events().empty()) << "nothing added, nothing extracted";
  EXPECT_EQ(ReadFile(HostOf(DragListFile)), "old");
  EXPECT_EQ(DragListMode, 0);
}

TEST_F(DragTest, LinkedFileFirstIsOpenedAndNoArchiveAddsNothing) {
  // With no add to start, the requests are abandoned and no list file is left.
  DragAddThread = nullptr;
  SendDrop(list_, NULLHANDLE, DO_COPY, {{"D:\\in\\", "f.txt", false, "<DRM_OS2FILE,DRF_TEXT>"}});
  EXPECT_TRUE(Pump([] { return QueryExists(DragListFile) != 0; }));
  EXPECT_EQ(DragListMode, 0);
  // A linked file as the first item names the archive to open; the rest is ignored. The
  // open says that this archive does not exist.
  std::string boxText;
  std::thread person([&boxText] {
    const HWND box = Os2TestWait(5, 0, "WC_FRAME", nullptr, 20000);
    ASSERT_NE(box, NULLHANDLE);
    for (const Os2WindowInfo& w : Os2TestWindows())
      if (w.parent == box && w.className == "WC_STATIC") boxText += w.text;
    Note("box");
    Os2TestKey("Enter");
  });
  const auto [linkOver, linkDrop] =
      SendDrop(list_, NULLHANDLE, DO_LINK,
               {{"D:\\in\\", "b.zip", false, "<DRM_OS2FILE,DRF_TEXT>"},
                {"D:\\in\\", "c.txt", false, "<DRM_OS2FILE,DRF_TEXT>"}});
  EXPECT_EQ(LONGFROMMR(linkDrop), TRUE) << SHORT1FROMMR(linkOver);
  EXPECT_TRUE(Pump([] { return HasEvent("box"); }));
  person.join();
  EXPECT_NE(boxText.find("D:\\in\\b.zip"), std::string::npos) << boxText;
  EXPECT_EQ(QueryExists(DragListFile), -2);
  EXPECT_EQ(DragListMode, 0);
  EXPECT_TRUE(ThdMainOpenSetupHandle.record() != nullptr);
  EXPECT_TRUE(Pump([] { return !GuiThreadAlive(ThdMainOpenSetupHandle.record()); }));
}

}  // namespace
