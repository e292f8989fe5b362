// Drag and drop of the main list with a host file manager under a private Xvfb: the
// selected members of an archive made by the real Zip are dragged by the mouse out of the
// main window's host window onto a folder window of the test's own, which takes them by direct save
// or as file URIs; the extraction (a stand-in running the real UnZip, ended through the program's
// thread-end dispatch) is handed the members and the folder, and a failed one reaches the folder as
// failed. Host files dropped onto the list become add requests.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/host_run.h"
#include "pm/input.h"
#include "screen/screen.h"
#include "app/globals.h"
#include "app/utilities.h"
#include "archiver/listing.h"
#include "drag_fixture.h"
#include "gui/dir.h"
#include "gui/list.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "mainwindow/main_drag.h"
#include "mainwindow/main_thread_end.h"
#include "os2.h"
#include "os2/host.h"
#include "testsupport/private_xvfb.h"
// Last: Xlib's macros would clash with the headers above.
#include "host_folder.h"

namespace {

using namespace dragtest;
using hostfolder::HostFolder;
using hostfolder::Lines;
using xdndtest::Client;

// The folder window lies on the root at (920, 100), right of the main window's host window
// (the desktop is the root: 1024 x 768).
constexpr int kFolderX = 920, kFolderY = 100;
constexpr LONG kOverFolderX = 960, kOverFolderRootY = 200;

struct Member {
  const char* name;
  const char* text;
};
constexpr Member kMembers[] = {{"a.txt", "alpha"},
                               {"dir/b.txt", "beta"},
                               {"c d.txt", "gamma"},
                               {"e.txt", "epsilon"},
                               {"f.txt", "phi"}};

using testsupport::RunHost;

// Stands in for the extraction: records what it was handed, extracts the listed members
// into the target folder with the real UnZip and ends with its result through its own
// handle, which ThdDragUnZip sets as it starts the thread.
void ExtractingWithUnZip() {
  const std::string list = ReadFile(HostOf(DragListFile));
  Note("extract:" + list + "|" + DragTargetDirectory.text() + "|" + HostOf(FullPath("x")));
  std::vector<std::string> args{"unzip", "-o", "-qq", HostOf(CurrentArchive)};
  for (const std::string& member : Lines(list)) args.push_back(member);
  const int result = RunHost(args, HostOf(DragTargetDirectory));
  while (GuiThreadLocked([] { return ThdUnZipHandle.record(); }) == nullptr)
    std::this_thread::sleep_for(1ms);
  GuiExitThread(ThdUnZipHandle, result);
}

class DragX11Test : public DragTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(PrepareRoot());
    xvfb_ = std::make_unique<PrivateXvfb>();
    if (!HaveDisplay()) return;
    ::setenv("DISPLAY", xvfb_->display().c_str(), 1);
    ::unsetenv("PM_SCREEN");               // a host window for each top-level window
    ::setenv("TMPDIR", root_.c_str(), 1);  // where the screen renders for file URIs
    ::setenv("LC_ALL", "C", 1);
    StartRuntime();
  }
  static void TearDownTestSuite() {
    if (HaveDisplay()) {
      GuiDestroyWindow(MainFrame);
      os2screen::Shutdown();
    }
    xvfb_.reset();
    folder_.reset();
  }

  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "Xvfb is not available";
    ASSERT_FALSE(os2screen::IsHeadless());
    DragTest::SetUp();
    SWP frame{};
    WinQueryWindowPos(MainFrame.window, &frame);
    ASSERT_LT(frame.x + frame.cx, kFolderX);  // the folder lies beside the main window
    // The main window takes part in host drags once its host window says it is XdndAware.
    Client probe(xvfb_->display());
    ASSERT_NE(probe.display(), nullptr);
    RECTL r{};
    WinQueryWindowRect(list_, &r);
    POINTL middle{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
    WinMapWindowPoints(list_, HWND_DESKTOP, &middle, 1);
    ASSERT_TRUE(xdndtest::WaitFor(
        [&] { return (main_ = AwareWindowAt(probe.display(), middle.x, RootY(middle.y))) != 0; }));
    MakeArchive();
    DragExtractionThread = ExtractingWithUnZip;
  }
  void TearDown() override { g_threadEnded = nullptr; }

  // Zips the members with the real Zip and fills the list from UnZip's listing of it.
  void MakeArchive() {
    const fs::path content = fs::path(root_) / "content";
    fs::create_directories(content / "dir");
    std::vector<std::string> zip{"zip", "-q", "-X", root_ + "/arch/sample.zip"};
    for (const Member& m : kMembers) {
      std::ofstream(content / m.name) << m.text;
      zip.push_back(m.name);
    }
    fs::create_directories(root_ + "/arch");
    fs::remove(root_ + "/arch/sample.zip");
    ASSERT_EQ(RunHost(zip, content.string()), 0);
    ASSERT_EQ(
        std::system(
            ("unzip -lqq '" + root_ + "/arch/sample.zip' > '" + root_ + "/listing.txt'").c_str()),
        0);
    ListingFormat format;
    format.unzipVersion = "6.00";
    MainListing listing;
    ASSERT_EQ(ReadMainListing("D:\\listing.txt", format, listing), GuiFileOk);
    ASSERT_EQ(listing.count(), LONG(std::size(kMembers)));
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, ListId, "Listbox");
    GuiListClear(list);
    for (const GuiString& line : listing.lines) GuiListInsert(list, LIT_END, line);
    CurrentArchive = "D:\\arch\\sample.zip";
    archiveBytes_ = ReadFile(root_ + "/arch/sample.zip");
  }

  // The desktop point of the middle of a list line.
  POINTL OnLine(LONG index) {
    POINTL at{20, LineY(index)};
    WinMapWindowPoints(list_, HWND_DESKTOP, &at, 1);
    return at;
  }

  // A person presses button 2 on the line, drags out of the program's windows onto the
  // folder and lets go once the folder has seen the drag over it; this thread answers the
  // windows meanwhile and until the folder has finished.
  void DragLineOntoFolder(LONG index, HostFolder& folder) {
    const POINTL at = OnLine(index);
    std::atomic<bool> released = false;
    std::thread person([&] {
      os2input::MouseMove(at.x, at.y);
      os2input::MouseButton(os2input::Button::Two, true, at.x, at.y);
      for (LONG step = 1; step <= 10; ++step) {
        os2input::MouseMove(at.x + (kOverFolderX - at.x) * step / 10,
                            at.y + (OverFolderY() - at.y) * step / 10);
        std::this_thread::sleep_for(10ms);
      }
      xdndtest::WaitFor([&] {
        os2input::MouseMove(kOverFolderX, OverFolderY());
        return folder.Positioned();
      });
      os2input::MouseButton(os2input::Button::Two, false, kOverFolderX, OverFolderY());
      released = true;
    });
    EXPECT_TRUE(Pump([&] { return released && folder.Finished(); }, 30s));
    person.join();
    // The extraction's end has been handled and the transfer given back.
    EXPECT_TRUE(
        Pump([] { return RenderTransfer == nullptr && ThdUnZipHandle.record() == nullptr; }));
  }

  static bool HaveDisplay() { return xvfb_ && !xvfb_->display().empty(); }
  // The root's y of a desktop y: the desktop is the root, counted from its lower left.
  static LONG RootY(LONG y) { return os2screen::Height() - 1 - y; }
  static LONG OverFolderY() { return RootY(kOverFolderRootY); }
  // The root's child at a root point when it is XdndAware, else 0.
  static ::Window AwareWindowAt(Display* display, int x, int y) {
    const ::Window root = DefaultRootWindow(display);
    ::Window child = 0;
    int cx = 0, cy = 0;
    if (!XTranslateCoordinates(display, root, root, x, y, &cx, &cy, &child) || child == 0) return 0;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, child, XInternAtom(display, "XdndAware", False), 0, 1, False,
                       XA_ATOM, &type, &format, &n, &after, &data);
    if (data) XFree(data);
    return n == 1 ? child : 0;
  }

  static inline std::unique_ptr<PrivateXvfb> xvfb_;
  ::Window main_ = 0;  // the main window's host window
  std::string archiveBytes_;
};

TEST_F(DragX11Test, SelectedMembersDraggedOntoAHostFolderAreExtractedThere) {
  using Form = HostFolder::Form;
  enum class Fault {
    NoFault,
    FolderInTheWay,  // the folder holds a directory where a.txt would go
    MemberGone,      // a listed member is no longer in the archive
  };
  struct Case {
    const char* what;
    Form form;
    Fault fault;
    const char* received;  // what the folder gets for a failed extraction
  };
  const Case cases[] = {
      {"direct save", Form::DirectSave, Fault::NoFault, nullptr},
      {"file URIs", Form::FileUris, Fault::NoFault, nullptr},
      {"direct save, extraction fails", Form::DirectSave, Fault::FolderInTheWay, "F"},
      {"file URIs, extraction fails", Form::FileUris, Fault::MemberGone, "(refused)"},
  };
  // The extraction's end comes back through the program's thread-end dispatch.
  g_threadEnded = MainFrameThreadEnded;
  GuiWindowRef list;
  GuiControlFromId(MainFrame, list, ListId, "Listbox");
  const LONG count = GuiGetPropertyLong(list, GUIPROP_LISTCOUNT);
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(g_mutex);
      g_events.clear();
    }
    const std::string name = "folder" + std::to_string(++round);
    const std::string folder = root_ + "/" + name;
    fs::create_directories(folder);
    if (c.fault == Fault::FolderInTheWay) fs::create_directories(folder + "/a.txt");
    std::string members = "a.txt\ndir/b.txt\nc d.txt\n";
    std::vector<LONG> selected{0, 1, 2};
    if (c.fault == Fault::MemberGone) {
      GuiListInsert(list, LIT_END, GuiLeft(GuiListItemText(list, 0), 28) + "gone.txt");
      selected.push_back(count);
      members += "gone.txt\n";
    }
    ChangeDirectory(StartDirectory);
    Select(selected);
    HostFolder host(xvfb_->display(), c.form, folder, kFolderX, kFolderY);
    DragLineOntoFolder(1, host);
    if (c.fault == Fault::MemberGone) GuiListDelete(list, count);

    EXPECT_TRUE(host.OfferedSave());
    // The extraction is handed the selected members, one per line, and the folder to
    // extract into, which is also the current directory.
    const std::vector<std::string> events = Events();
    ASSERT_EQ(events.size(), 1u) << testing::PrintToString(events);
    if (c.form == Form::DirectSave) {
      EXPECT_EQ(events[0], "extract:" + members + "|D:\\" + name + "|" + folder + "/x");
    } else {
      // The screen has the members made in a folder of its own and offers what is there.
      const std::string prefix = "extract:" + members + "|D:\\os2drag.";
      EXPECT_EQ(events[0].rfind(prefix, 0), 0u) << events[0];
    }
    if (c.received) {
      EXPECT_EQ(host.Data(), c.received);
      EXPECT_FALSE(host.Accepted());
    } else {
      EXPECT_TRUE(host.Accepted()) << host.Data();
      for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(folder + "/" + kMembers[i].name), kMembers[i].text);
      EXPECT_FALSE(fs::exists(folder + "/e.txt"));
    }
    if (c.fault == Fault::FolderInTheWay) {
      EXPECT_TRUE(fs::is_directory(folder + "/a.txt"));
    }
    // Nothing is deleted: the archive, its members' sources and the list are as they were.
    EXPECT_EQ(ReadFile(root_ + "/arch/sample.zip"), archiveBytes_);
    EXPECT_EQ(ReadFile(root_ + "/content/a.txt"), kMembers[0].text);
    EXPECT_EQ(GuiGetPropertyLong(list, GUIPROP_LISTCOUNT), count);
    EXPECT_EQ(DragListMode, 0);
  }
}

TEST_F(DragX11Test, HostFilesDroppedOntoTheListBecomeAddRequestsAndStay) {
  fs::create_directories(root_ + "/in/sub");
  std::ofstream(root_ + "/in/f.txt") << "keep";
  std::ofstream(root_ + "/in/sub/g.txt") << "keep too";
  xdndtest::UriDropSource source(
      xvfb_->display(), "file://" + root_ + "/in/f.txt\r\nfile://" + root_ + "/in/sub\r\n");
  ASSERT_NE(source.display(), nullptr);
  // A file manager moves by default; over the middle of the list.
  RECTL r{};
  WinQueryWindowRect(list_, &r);
  POINTL at{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
  WinMapWindowPoints(list_, HWND_DESKTOP, &at, 1);
  source.Offer(main_, at.x, RootY(at.y));
  ASSERT_TRUE(Pump([&] { return source.status != -1; }));
  EXPECT_EQ(source.status, 1);
  EXPECT_EQ(Atom(source.statusAction.load()), source.atom("XdndActionCopy"));
  source.Drop(main_);
  ASSERT_TRUE(Pump([&] { return source.finished != -1 && !Events().empty(); }));
  source.Stop();
  EXPECT_EQ(source.finished, 1);
  EXPECT_EQ(Atom(source.finishedAction.load()), source.atom("XdndActionCopy"));
  // The move arrives as a copy: the file keeps its path from the drive root, the folder
  // is added recursively from its parent.
  EXPECT_EQ(Events(),
            std::vector<std::string>{"add:D:\\in\\f.txt <q9  D:\\\nsub\\* <q9r  D:\\in\\\n"});
  EXPECT_EQ(DragListMode, 1);
  DragListMode = 0;
  EXPECT_EQ(ReadFile(root_ + "/in/f.txt"), "keep");
  EXPECT_EQ(ReadFile(root_ + "/in/sub/g.txt"), "keep too");
}

}  // namespace
