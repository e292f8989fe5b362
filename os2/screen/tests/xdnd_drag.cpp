// Drag and drop with host programs under Xvfb: a test client drops a file onto the
// screen and the PM window under the pointer receives it as a DRM_OS2FILE item (a host
// move arrives as a copy); a PM drag that leaves the screen reaches the client's
// XdndAware window, which gets the rendered file as a file URI, or in its own folder
// through the direct-save protocol.
#include <filesystem>

#include "os2/pmdrag.h"
#include "testsupport/window_thread.h"
#include "xdnd_fixture.h"

namespace {

using namespace xdndtest;

// Guards g_events: the window procedure adds to it on the window's own thread while the test's
// thread searches it.
std::mutex g_mutex;
std::vector<std::string> g_events;

void Note(const std::string& e) {
  std::lock_guard lock(g_mutex);
  g_events.push_back(e);
}
// Waits for an event that starts with prefix and copies out the oldest match. The match stays in
// the list, so a second call finds it again; a test that repeats a step must clear the list first.
bool Noted(const std::string& prefix, std::string* found = nullptr) {
  return WaitFor([&] {
    std::lock_guard lock(g_mutex);
    for (const auto& e : g_events)
      if (e.rfind(prefix, 0) == 0) {
        if (found) *found = e;
        return true;
      }
    return false;
  });
}

std::string Str(HSTR h) {
  char b[300];
  return std::string(b, DrgQueryStrName(h, sizeof b, b));
}

// Plays both ends of a drag: the drop target in the first test, the source in the second. It only
// notes what it sees, and the test's thread does the checking. info means something for DM_DROP
// only; the other messages carry something else in mp1.
MRESULT EXPENTRY Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* info = static_cast<PDRAGINFO>(PVOIDFROMMP(mp1));
  switch (msg) {
    case DM_DRAGOVER:
      return MRFROM2SHORT(DOR_DROP, DO_COPY);
    case DM_DROP: {
      // A target must get access to the drag structure before it reads the items.
      DrgAccessDraginfo(info);
      PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
      Note("drop:" + std::to_string(DrgQueryDragitemCount(info)) + ":" +
           Str(item->hstrContainerName) + ":" + Str(item->hstrSourceName) + ":" +
           std::to_string(info->usOperation) + ":" +
           (DrgVerifyRMF(item, DRM_OS2FILE, nullptr) ? "file" : "other"));
      // The string handles are found through the items, so they go before the structure that holds
      // them.
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
      return MRFROMLONG(TRUE);
    }
    case WM_BEGINDRAG: {
      PDRAGINFO drag = DrgAllocDraginfo(1);
      DRAGITEM item{};
      item.hwndItem = hwnd;
      // Comes back in mp1 of DM_ENDCONVERSATION, which is how the test gets "end:7:".
      item.ulItemID = 7;
      item.hstrType = DrgAddStrHandle(DRT_TEXT);
      item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_TEXT>");
      item.hstrContainerName = DrgAddStrHandle("D:\\archive\\");
      item.hstrSourceName = DrgAddStrHandle("m.txt");
      // A move is offered too, so the DO_COPY seen at render time is the outcome of the drag, not
      // the only choice.
      item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
      DrgSetDragitem(drag, &item, sizeof item, 0);
      // DrgDrag keeps this thread in its own loop until the button is released, so the result is
      // noted only after the drop.
      Note(DrgDrag(hwnd, drag, nullptr, 0, VK_ENDDRAG, nullptr) ? "result:taken" : "result:none");
      DrgDeleteDraginfoStrHandles(drag);
      DrgFreeDraginfo(drag);
      return MRFROMLONG(TRUE);
    }
    case DM_RENDER: {
      auto* xfer = static_cast<PDRAGTRANSFER>(PVOIDFROMMP(mp1));
      std::string host;
      const std::string to = Str(xfer->hstrRenderToName);
      // A path that can't be mapped opens no file. The stream is a temporary that closes at the
      // end of this statement, so the bytes are written before the completion message goes out.
      const bool ok = Os2HostPath(to.c_str(), host, true) == NO_ERROR &&
                      (std::ofstream(host) << "member").good();
      Note("render:" + to + ":" + std::to_string(xfer->usOperation));
      DrgPostTransferMsg(xfer->hwndClient, DM_RENDERCOMPLETE, xfer,
                         ok ? DMFL_RENDEROK : DMFL_RENDERFAIL, 0, FALSE);
      DrgFreeDragtransfer(xfer);
      return MRFROMLONG(TRUE);
    }
    case DM_ENDCONVERSATION:
      Note("end:" + std::to_string(LONGFROMMP(mp1)) + ":" + std::to_string(LONGFROMMP(mp2)));
      return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A window of the test's class on a GUI thread of its own.
class PmWindow {
 public:
  // Always 200 by 200: (100, 100) covers desktop 100 to 300 both ways, the rectangle the test
  // gives to ShowHostWindow.
  PmWindow(LONG x, LONG y) : thread_({"XdndTestWindow", Proc, x, y, 200, 200}) {}
  HWND hwnd() const { return thread_.owner(); }

 private:
  testsupport::WindowThread thread_;
};

class XdndDragTest : public XdndTest {
 protected:
  void SetUp() override {
    XdndTest::SetUp();
    std::lock_guard lock(g_mutex);
    g_events.clear();
  }
};

TEST_F(XdndDragTest, HostFileDroppedOntoAWindowArrivesAsAnOs2File) {
  std::filesystem::create_directories(temp_ + "/in dir");
  std::ofstream(temp_ + "/in dir/a b.txt") << "x";
  PmWindow window(100, 100);
  const ::Window host = ShowHostWindow(window.hwnd(), {100, 100, 300, 300});
  ASSERT_NE(host, 0u);
  // Two entries, but only the first names a file: the drop must hold one item, with each %20
  // turned back into a space.
  UriDropSource client(display_,
                       "file://" + temp_ + "/in%20dir/a%20b.txt\r\nhttp://elsewhere/x\r\n");
  ASSERT_NE(client.display(), nullptr);
  // Desktop (200, 200) is root (200, 767 - 200), over the window's host window.
  client.Offer(host, 200, RootY(200));
  // -1 stands for no answer yet; the drop must wait for the target's status.
  ASSERT_TRUE(WaitFor([&] { return client.status != -1; }));
  EXPECT_EQ(client.status, 1);
  EXPECT_EQ(Atom(client.statusAction.load()), client.atom("XdndActionCopy"));  // never a move
  client.Drop(host);
  ASSERT_TRUE(WaitFor([&] { return client.finished != -1; }));
  EXPECT_EQ(client.finished, 1);
  EXPECT_EQ(Atom(client.finishedAction.load()), client.atom("XdndActionCopy"));
  std::string drop;
  ASSERT_TRUE(Noted("drop:", &drop));
  EXPECT_EQ(drop, "drop:1:D:\\in dir\\:a b.txt:" + std::to_string(DO_COPY) + ":file");
}

TEST_F(XdndDragTest, DragLeavingTheScreenReachesAHostWindow) {
  for (const bool directSave : {false, true}) {
    SCOPED_TRACE(directSave ? "direct save" : "file URIs");
    {
      // Otherwise the second round would at once find the "end:" and "render:" of the first.
      std::lock_guard lock(g_mutex);
      g_events.clear();
    }
    const std::string folder = temp_ + (directSave ? "/saved" : "/unused");
    std::filesystem::create_directories(folder);
    PmWindow window(50, 50);
    ASSERT_NE(ShowHostWindow(window.hwnd(), {50, 50, 250, 250}), 0u);
    Client client(display_, 700, 100, true);
    ASSERT_NE(client.display(), nullptr);
    // Xlib takes format 32 data as an array of long, whatever the size of long.
    const long version = 5;
    XChangeProperty(client.display(), client.window(), client.atom("XdndAware"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
    XSync(client.display(), False);
    const Atom selection = client.atom("XdndSelection");
    const Atom property = client.atom("TEST_DROP");
    const Atom save = client.atom("XdndDirectSave0");
    // Guards what the client's event handler shares with the test's thread.
    std::mutex mutex;
    std::vector<std::string> seen;
    std::string data;
    ::Window source = 0;
    client.Pump([&](const XEvent& e) {
      std::lock_guard lock(mutex);
      if (e.type == ClientMessage) {
        const Atom type = e.xclient.message_type;
        const long* l = e.xclient.data.l;
        if (type == client.atom("XdndEnter")) {
          source = ::Window(l[0]);
          // XdndEnter carries up to three types in l[2] to l[4]; direct save is expected in the
          // second place.
          seen.push_back("enter:" + std::string(Atom(l[3]) == save ? "save" : "nosave"));
        } else if (type == client.atom("XdndPosition")) {
          seen.push_back("position");
          // Accepts with an empty rectangle, so the source goes on sending positions.
          client.Send(source, client.atom("XdndStatus"), long(client.window()), 1, 0, 0,
                      long(client.atom("XdndActionCopy")));
        } else if (type == client.atom("XdndDrop")) {
          seen.push_back("drop");
          // In direct save the target first writes the full destination URI into the source's
          // property, then asks for the conversion; the source reads the name from there.
          if (directSave) {
            const std::string uri = "file://" + folder + "/m.txt";
            XChangeProperty(client.display(), source, save, client.atom("text/plain"), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(uri.data()),
                            int(uri.size()));
          }
          XConvertSelection(client.display(), selection,
                            directSave ? save : client.atom("text/uri-list"), property,
                            client.window(), CurrentTime);
        }
      } else if (e.type == SelectionNotify) {
        // A property of None means that the source refused the conversion.
        data = e.xselection.property ? client.Property(client.window(), property) : "(refused)";
        client.Send(source, client.atom("XdndFinished"), long(client.window()), 1,
                    long(client.atom("XdndActionCopy")), 0, 0);
      }
    });
    // The press lies inside the window (50 to 250), and the 20 pels moved with the button down
    // start the drag.
    os2input::MouseMove(150, 150);
    os2input::MouseButton(os2input::Button::Two, true, 150, 150);
    os2input::MouseMove(170, 150);
    // Root (800, 200) is over no window of the program, but the client's.
    const LONG y = RootY(200);
    // Repeats the move until the client has seen a position; a release before that would find no
    // target.
    ASSERT_TRUE(WaitFor([&] {
      os2input::MouseMove(800, y);
      std::lock_guard lock(mutex);
      return !seen.empty() && seen.back() == "position";
    }));
    os2input::MouseButton(os2input::Button::Two, false, 800, y);
    ASSERT_TRUE(Noted("end:"));
    std::string end;
    Noted("end:", &end);
    EXPECT_EQ(end, "end:7:" + std::to_string(DMFL_TARGETSUCCESSFUL));
    EXPECT_TRUE(Noted("result:taken"));
    std::string render;
    ASSERT_TRUE(Noted("render:", &render));
    EXPECT_NE(render.find(":" + std::to_string(DO_COPY)), std::string::npos) << render;
    // The checks below read seen and data without the lock, so the handler must have stopped.
    client.Stop();
    EXPECT_EQ(seen.front(), "enter:save");
    if (directSave) {
      // "S" is the source's reply that it saved the file itself under the name it was given.
      EXPECT_EQ(data, "S");
      EXPECT_EQ(ReadFile(folder + "/m.txt"), "member");
    } else {
      ASSERT_EQ(data.rfind("file://", 0), 0u) << data;
      const std::string path = data.substr(7, data.find('\r') - 7);
      EXPECT_EQ(std::filesystem::path(path).filename(), "m.txt");
      EXPECT_EQ(ReadFile(path), "member");
    }
  }
}

}  // namespace
