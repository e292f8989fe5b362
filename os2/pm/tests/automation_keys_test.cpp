// Key names of the test driver: the parser's table, and keys pressed through the input
// path as WM_CHAR messages of the focus window.
#include "../key_names.h"
#include "automation_fixture.h"

using namespace automation_test;
using os2pm::KeyStroke;
using os2pm::ParseKeyName;

namespace {

// Checks key names at two points: ParseKeyName turns a name into a virtual key, a character and
// shift flags, and Os2TestKey presses a named key so that a window procedure receives it. The
// pressing tests build a TestDialog on a GuiThread, give its client the focus, and read from the
// test thread what RecordingProc stored. The recorder is one static object that outlives a test,
// so they clear it before the GUI thread starts.
struct KeyCase {
  const char* name;
  USHORT vk;
  USHORT ch;
  ULONG shifts;
};

TEST(KeyNames, NamesBecomeKeys) {
  // Case matters for a lone letter but not beside modifiers: "A" implies KC_SHIFT and "a" does
  // not, while "shift+ctrl+s" still yields 'S' and "Alt+X" yields 'x'. In "Ctrl++" the first plus
  // separates and the second is the key.
  const KeyCase cases[] = {
      {"Alt+X", 0, 'x', KC_ALT},
      {"Ctrl+Shift+S", 0, 'S', KC_CTRL | KC_SHIFT},
      {"shift+ctrl+s", 0, 'S', KC_CTRL | KC_SHIFT},
      {"Control+a", 0, 'a', KC_CTRL},
      {"F1", VK_F1, 0, 0},
      {"f12", VK_F12, 0, 0},
      {"F24", VK_F24, 0, 0},
      {"Enter", VK_NEWLINE, '\r', 0},
      {"Esc", VK_ESC, 0x1B, 0},
      {"Tab", VK_TAB, '\t', 0},
      {"Shift+Tab", VK_TAB, '\t', KC_SHIFT},
      {"Backtab", VK_BACKTAB, 0, 0},
      {"Space", VK_SPACE, ' ', 0},
      {"PageDown", VK_PAGEDOWN, 0, 0},
      {"Alt+F4", VK_F4, 0, KC_ALT},
      {"Ctrl+Delete", VK_DELETE, 0, KC_CTRL},
      {"a", 0, 'a', 0},
      {"A", 0, 'A', KC_SHIFT},
      {"7", 0, '7', 0},
      {"+", 0, '+', 0},
      {"Ctrl++", 0, '+', KC_CTRL},
  };
  for (const KeyCase& c : cases) {
    KeyStroke k;
    ASSERT_TRUE(ParseKeyName(c.name, k)) << c.name;
    EXPECT_EQ(k.vk, c.vk) << c.name;
    EXPECT_EQ(k.ch, c.ch) << c.name;
    EXPECT_EQ(k.shifts, c.shifts) << c.name;
  }
}

// F0 and F25 fall just outside F1 to F24, "F01" has a leading zero, "Alt+" and "Alt+Shift" end
// without a key, and "Alt++X" has text left after the plus key.
TEST(KeyNames, BadNamesFail) {
  for (const char* name : {"", "Enterr", "F0", "F25", "F01", "Alt+", "Ctrl+Ctrl+A", "Hyper+A",
                           "Alt+Shift", "ab", "\x01", "Alt++X"}) {
    KeyStroke k;
    EXPECT_FALSE(ParseKeyName(name, k)) << name;
  }
  EXPECT_FALSE(Os2TestKey("NoSuchKey"));
  EXPECT_FALSE(Os2TestKey(nullptr));
}

TEST(KeyNames, KeysReachTheFocusWindowAsWmChar) {
  TestEnvironment env;
  TestDialog dlg;
  TheRecorder().Clear();
  GuiThread gui([&](GuiThread& g, HAB hab) {
    dlg.Create(hab);
    g.DestroyAtEnd(dlg.frame);
    WinSetFocus(HWND_DESKTOP, dlg.client);
  });
  const KeyCase pressed[] = {
      {"F3", VK_F3, 0, 0},
      {"Ctrl+Shift+S", 0, 'S', KC_CTRL | KC_SHIFT},
      {"Alt+X", 0, 'x', KC_ALT},
  };
  for (const KeyCase& c : pressed) {
    // Cleared for each key, so that front() below belongs to this press.
    TheRecorder().Clear();
    ASSERT_TRUE(Os2TestKey(c.name)) << c.name;
    ASSERT_TRUE(TheRecorder().WaitFor([](const std::vector<Recorded>& m) { return !m.empty(); }))
        << c.name;
    const Recorded r = TheRecorder().Messages().front();
    const USHORT flags = SHORT1FROMMP(r.mp1);
    EXPECT_EQ(r.hwnd, dlg.client);
    EXPECT_EQ(flags & (KC_SHIFT | KC_CTRL | KC_ALT), c.shifts) << c.name;
    // WM_CHAR carries the character in the low half of mp2 and the virtual key in the high half;
    // F3 is checked by the latter, 'S' and 'x' by the former.
    if (c.vk) {
      EXPECT_TRUE(flags & KC_VIRTUALKEY) << c.name;
      EXPECT_EQ(SHORT2FROMMP(r.mp2), c.vk) << c.name;
    } else {
      EXPECT_TRUE(flags & KC_CHAR) << c.name;
      EXPECT_EQ(SHORT1FROMMP(r.mp2), c.ch) << c.name;
    }
  }
}

// F1 without an accelerator of its own is the frame's help key: the client hears WM_HELP.
TEST(KeyNames, F1BecomesHelpForTheFrame) {
  TestEnvironment env;
  TestDialog dlg;
  TheRecorder().Clear();
  GuiThread gui([&](GuiThread& g, HAB hab) {
    dlg.Create(hab);
    g.DestroyAtEnd(dlg.frame);
    WinSetFocus(HWND_DESKTOP, dlg.client);
  });
  ASSERT_TRUE(Os2TestKey("F1"));
  ASSERT_TRUE(TheRecorder().WaitFor([](const std::vector<Recorded>& m) { return !m.empty(); }));
  // The first message being WM_HELP also shows that no F1 key-down reached the client before it.
  EXPECT_EQ(TheRecorder().Messages().front().msg, ULONG(WM_HELP));
  EXPECT_EQ(TheRecorder().Messages().front().hwnd, dlg.client);
}

}  // namespace
