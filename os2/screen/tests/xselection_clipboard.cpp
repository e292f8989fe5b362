// The CLIPBOARD selection follows CF_TEXT both ways: the program's text reaches a host
// client as UTF-8 and Latin-1, and a host owner's UTF-8 text becomes the program's
// CF_TEXT (Latin-1 here, with "?" where a character does not fit).
#include <cstring>

#include "xdnd_fixture.h"

namespace {

using namespace xdndtest;

// The program's side: an anchor block on a thread of its own for each action.
void ProgramSets(const std::string& text) {
  std::thread([&] {
    HAB hab = WinInitialize(0);
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&block, nullptr, ULONG(text.size() + 1),
                                PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_GIVEABLE),
              NO_ERROR);
    std::memcpy(block, text.c_str(), text.size() + 1);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    WinEmptyClipbrd(hab);
    EXPECT_TRUE(WinSetClipbrdData(hab, ULONG_PTR(block), CF_TEXT, CFI_POINTER));
    WinCloseClipbrd(hab);
    DosFreeMem(block);
    WinTerminate(hab);
  }).join();
}

std::string ProgramReads() {
  std::string text = "(none)";
  std::thread([&] {
    HAB hab = WinInitialize(0);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    if (const ULONG_PTR data = WinQueryClipbrdData(hab, CF_TEXT))
      text = reinterpret_cast<const char*>(data);
    WinCloseClipbrd(hab);
    WinTerminate(hab);
  }).join();
  return text;
}

using ClipboardTest = XdndTest;

TEST_F(ClipboardTest, ProgramTextReachesAHostClient) {
  Client client(display_);
  ASSERT_NE(client.display(), nullptr);
  const Atom clipboard = client.atom("CLIPBOARD");
  const Atom property = client.atom("TEST_CLIP");
  // Set again until the screen, starting with the first, takes part in the exchanges.
  ASSERT_TRUE(WaitFor([&] {
    ProgramSets("caf\xE9 1");
    return XGetSelectionOwner(client.display(), clipboard) != 0;
  }));
  struct Case {
    const char* target;
    std::string want;
  } cases[] = {
      {"UTF8_STRING", "caf\xC3\xA9 1"}, {"STRING", "caf\xE9 1"}, {"TEXT", "caf\xC3\xA9 1"}};
  for (const Case& c : cases) {
    XConvertSelection(client.display(), clipboard, client.atom(c.target), property, client.window(),
                      CurrentTime);
    XEvent e;
    ASSERT_TRUE(WaitFor([&] {
      return XCheckTypedWindowEvent(client.display(), client.window(), SelectionNotify, &e);
    }));
    ASSERT_EQ(e.xselection.property, property) << c.target;
    EXPECT_EQ(client.Property(client.window(), property), c.want) << c.target;
  }
  // TARGETS names what the owner gives.
  XConvertSelection(client.display(), clipboard, client.atom("TARGETS"), property, client.window(),
                    CurrentTime);
  XEvent e;
  ASSERT_TRUE(WaitFor([&] {
    return XCheckTypedWindowEvent(client.display(), client.window(), SelectionNotify, &e);
  }));
  const std::string targets = client.Property(client.window(), property);
  ASSERT_EQ(targets.size(), 4 * sizeof(long));
  EXPECT_EQ(Atom(reinterpret_cast<const long*>(targets.data())[1]), client.atom("UTF8_STRING"));
}

TEST_F(ClipboardTest, HostOwnersTextBecomesCfText) {
  Client client(display_);
  ASSERT_NE(client.display(), nullptr);
  const Atom clipboard = client.atom("CLIPBOARD");
  const Atom utf8 = client.atom("UTF8_STRING");
  std::string offered = "na\xC3\xAFve \xE2\x82\xAC";
  std::mutex mutex;
  XSetSelectionOwner(client.display(), clipboard, client.window(), CurrentTime);
  XSync(client.display(), False);
  client.Pump([&](const XEvent& e) {
    if (e.type != SelectionRequest) return;
    std::lock_guard lock(mutex);
    client.Answer(e.xselectionrequest, utf8, offered);
  });
  // Read again until the screen, starting with the first, takes part in the exchanges.
  EXPECT_TRUE(WaitFor([&] { return ProgramReads() == "na\xEFve ?"; }));
  {
    std::lock_guard lock(mutex);
    offered = "second";
  }
  EXPECT_EQ(ProgramReads(), "second");  // asked again at each opening
  client.Stop();

  // The program takes the clipboard back: its own text stays its own.
  ProgramSets("mine");
  EXPECT_EQ(ProgramReads(), "mine");
}

}  // namespace
