// Accelerator tables: loading from the program's resources, copying and destroying,
// the tables of queues and frames, and the translation of WM_CHAR into commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"

namespace {

// Checks the accelerator calls against a live message queue on the headless screen. Each test
// starts with a new queue and the table loaded from the program's resources. Keystrokes are built
// as QMSG records and go either straight to WinTranslateAccel or, inside WM_TRANSLATEACCEL, to a
// frame; translation rewrites the record in place, and the rewritten record is what gets examined.
// The expected commands 101 to 107 and SC_CLOSE are the eight entries of the resource table, so a
// change there has to be matched here.
constexpr ULONG kTableId = 300;

// A WM_CHAR as the input path posts it.
QMSG Char(USHORT kc, USHORT ch, USHORT vk = 0, UCHAR scan = 0) {
  QMSG q{};
  // An arbitrary marker: the tests compare the handle afterwards to see whether translation put
  // the target window in its place.
  q.hwnd = 0x80001234;
  q.msg = WM_CHAR;
  // mp1 carries the key flags, a repeat count of 1 and the scan code; mp2 carries the character in
  // its low half and the virtual key in its high half.
  q.mp1 = MPFROMSH2CH(kc, 1, scan);
  q.mp2 = MPFROM2SHORT(ch, vk);
  return q;
}

class Accelerators : public testing::Test {
 protected:
  // Runs before the first SetUp, so the variable is in place when WinInitialize is called. The
  // final 1 overrides a value inherited from the environment.
  static void SetUpTestSuite() { setenv("PM_SCREEN", "headless", 1); }
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_NE(hmq_, NULLHANDLE);
    table_ = WinLoadAccelTable(hab_, 0, kTableId);
    ASSERT_NE(table_, NULLHANDLE);
  }
  void TearDown() override {
    // Zero when loading failed or when a test has already destroyed the table and cleared the
    // handle.
    if (table_) WinDestroyAccelTable(table_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
  HACCEL table_ = NULLHANDLE;
};

TEST_F(Accelerators, KeysMatchTheirEntryExactly) {
  const HWND target = 0x80005678;
  // The flags of an ordinary character key going down; the cases add the modifiers, or KC_KEYUP
  // for a release.
  constexpr USHORT kDown = KC_CHAR | KC_SCANCODE;
  // Modifiers must agree with the entry, while the case of a letter does not count: Shift is taken
  // from KC_SHIFT, so 'S' with KC_CTRL alone still gives 102. Ctrl+S may also arrive as its
  // control character, 0x53 - 0x40 = 0x13. Ctrl+M and Enter share 0x0D, and there KC_VIRTUALKEY
  // keeps Enter from matching. F1 with no entry falls back to WM_HELP with command 0, but not when
  // Ctrl is held.
  const struct {
    const char* what;
    QMSG qmsg;
    ULONG msg;  // 0: not translated
    USHORT cmd;
  } cases[] = {
      {"Ctrl+Shift+S", Char(kDown | KC_CTRL | KC_SHIFT, 'S'), WM_COMMAND, 101},
      {"Ctrl+S", Char(kDown | KC_CTRL, 's'), WM_COMMAND, 102},
      {"Ctrl+S as a control character", Char(kDown | KC_CTRL, 0x13), WM_COMMAND, 102},
      {"Ctrl+S with caps lock", Char(kDown | KC_CTRL, 'S'), WM_COMMAND, 102},
      {"Alt+X", Char(kDown | KC_ALT, 'x'), WM_COMMAND, 103},
      {"Alt+X upper case", Char(kDown | KC_ALT, 'X'), WM_COMMAND, 103},
      {"Alt+Shift+X needs its own entry", Char(kDown | KC_ALT | KC_SHIFT, 'X'), 0, 0},
      {"Ctrl+Alt+S", Char(kDown | KC_CTRL | KC_ALT, 's'), 0, 0},
      {"plain s", Char(kDown, 's'), 0, 0},
      {"key release", Char(kDown | KC_CTRL | KC_KEYUP, 's'), 0, 0},
      {"F3", Char(KC_VIRTUALKEY, 0, VK_F3), WM_COMMAND, 104},
      {"Shift+F3", Char(KC_VIRTUALKEY | KC_SHIFT, 0, VK_F3), 0, 0},
      {"a character equal to VK_F3", Char(KC_CHAR, VK_F3), 0, 0},
      {"Alt+F4", Char(KC_VIRTUALKEY | KC_ALT, 0, VK_F4), WM_SYSCOMMAND, SC_CLOSE},
      {"F2 is a help key", Char(KC_VIRTUALKEY, 0, VK_F2), WM_HELP, 105},
      {"Ctrl+M", Char(kDown | KC_CTRL, 'm'), WM_COMMAND, 107},
      {"Ctrl+Enter is no Ctrl+M", Char(kDown | KC_VIRTUALKEY | KC_CTRL, 0x0D, VK_NEWLINE), 0, 0},
      {"Alt and scan code 0x1F", Char(KC_SCANCODE | KC_ALT, 0, 0, 0x1F), WM_COMMAND, 106},
      {"F1 without an entry", Char(KC_VIRTUALKEY | KC_SCANCODE, 0, VK_F1, 0x3B), WM_HELP, 0},
      {"Ctrl+F1", Char(KC_VIRTUALKEY | KC_CTRL, 0, VK_F1), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Work on a copy, because translation overwrites the message and the original handle is still
    // needed for the comparison below.
    QMSG q = c.qmsg;
    const BOOL translated = WinTranslateAccel(hab_, target, table_, &q);
    EXPECT_EQ(translated, c.msg != 0);
    if (c.msg) {
      EXPECT_EQ(q.hwnd, target);
      EXPECT_EQ(q.msg, c.msg);
      EXPECT_EQ(SHORT1FROMMP(q.mp1), c.cmd);
      EXPECT_EQ(SHORT1FROMMP(q.mp2), CMDSRC_ACCELERATOR);
      EXPECT_EQ(SHORT2FROMMP(q.mp2), TRUE);
    } else {
      EXPECT_EQ(q.msg, ULONG(WM_CHAR)) << "an untranslated message is left alone";
      EXPECT_EQ(q.hwnd, c.qmsg.hwnd);
    }
  }
  // Without a table F1 still asks for help; other messages are never translated.
  QMSG f1 = Char(KC_VIRTUALKEY, 0, VK_F1);
  EXPECT_TRUE(WinTranslateAccel(hab_, target, NULLHANDLE, &f1));
  EXPECT_EQ(f1.msg, ULONG(WM_HELP));
  QMSG other{target, WM_COMMAND, MPFROMSHORT(101), MPVOID, 0, {0, 0}, 0};
  EXPECT_FALSE(WinTranslateAccel(hab_, target, table_, &other));
}

TEST_F(Accelerators, CopiesGiveWholeEntries) {
  // A null buffer of size 0 asks for the number of bytes needed.
  const ULONG cbAll = WinCopyAccelTable(table_, nullptr, 0);
  // The 4 is the header, cAccel and codepage. sizeof(ACCELTABLE) would not do here, since it
  // already includes array space for an entry.
  ASSERT_EQ(cbAll, 4 + 8 * sizeof(ACCEL));
  std::vector<BYTE> bytes(cbAll);
  auto* copy = reinterpret_cast<PACCELTABLE>(bytes.data());
  EXPECT_EQ(WinCopyAccelTable(table_, copy, cbAll), cbAll);
  EXPECT_EQ(copy->cAccel, 8);
  EXPECT_EQ(copy->codepage, 850);
  EXPECT_EQ(copy->aaccel[0].fs, AF_CHAR | AF_CONTROL | AF_SHIFT);
  EXPECT_EQ(copy->aaccel[0].key, 'S');
  EXPECT_EQ(copy->aaccel[0].cmd, 101);
  EXPECT_EQ(copy->aaccel[4].fs, AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND);

  // A table made from the copy translates like the loaded one.
  HACCEL made = WinCreateAccelTable(hab_, copy);
  ASSERT_NE(made, NULLHANDLE);
  EXPECT_NE(made, table_);
  QMSG q = Char(KC_CHAR | KC_CTRL, 's');
  EXPECT_TRUE(WinTranslateAccel(hab_, 0, made, &q));
  EXPECT_EQ(SHORT1FROMMP(q.mp1), 102);
  EXPECT_EQ(q.hwnd, 0x80001234u) << "no window given: the message keeps its own";
  EXPECT_TRUE(WinDestroyAccelTable(made));

  // A small buffer takes the entries that fit and says so in the count.
  std::vector<BYTE> small(4 + 2 * sizeof(ACCEL) + 3, 0xEE);
  // Room for the header, two entries and three spare bytes. The spare bytes cannot hold a third
  // entry, so neither the returned size nor cAccel may count one.
  auto* part = reinterpret_cast<PACCELTABLE>(small.data());
  EXPECT_EQ(WinCopyAccelTable(table_, part, ULONG(small.size())), 4 + 2 * sizeof(ACCEL));
  EXPECT_EQ(part->cAccel, 2);
  // The fill value is still in the last byte, so the copy did not run into the spare space.
  EXPECT_EQ(small.back(), 0xEE);
  // Three bytes cannot even hold the header, so nothing is copied.
  EXPECT_EQ(WinCopyAccelTable(table_, part, 3), 0u);
}

TEST_F(Accelerators, QueueTableAndDestroyedHandles) {
  EXPECT_EQ(WinQueryAccelTable(hab_, NULLHANDLE), NULLHANDLE);
  EXPECT_TRUE(WinSetAccelTable(hab_, table_, NULLHANDLE));
  EXPECT_EQ(WinQueryAccelTable(hab_, NULLHANDLE), table_);
  // Destroyed while it is still set as the queue's table, without being detached first.
  EXPECT_TRUE(WinDestroyAccelTable(table_));
  EXPECT_EQ(WinQueryAccelTable(hab_, NULLHANDLE), NULLHANDLE) << "the queue forgets it";
  const HACCEL stale = table_;
  // Keeps TearDown from destroying the same handle a second time.
  table_ = NULLHANDLE;

  // Ctrl+S matched an entry while the table lived, so a refusal now can only come from the dead
  // handle.
  QMSG q = Char(KC_CHAR | KC_CTRL, 's');
  EXPECT_FALSE(WinTranslateAccel(hab_, 0, stale, &q));
  EXPECT_EQ(q.msg, ULONG(WM_CHAR));
  EXPECT_FALSE(WinDestroyAccelTable(stale));
  EXPECT_FALSE(WinSetAccelTable(hab_, stale, NULLHANDLE));
  EXPECT_EQ(WinCopyAccelTable(stale, nullptr, 0), 0u);
  EXPECT_FALSE(WinTranslateAccel(hab_, 0, NULLHANDLE, nullptr));
  EXPECT_EQ(WinCreateAccelTable(hab_, nullptr), NULLHANDLE);
  EXPECT_EQ(WinLoadAccelTable(hab_, 0, 999), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_RESOURCE_NOT_FOUND);
}

// A frame keeps its own table; its WM_TRANSLATEACCEL uses it, else the queue's.
TEST_F(Accelerators, FrameTablesComeBeforeTheQueuesTable) {
  const HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 100, 100, NULLHANDLE,
                                     HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(frame, NULLHANDLE);
  // The same keystroke gives 900 here and 102 in the resource table, so the command number tells
  // which table answered.
  const ACCEL entry{AF_CHAR | AF_CONTROL, 's', 900};
  ACCELTABLE queueTable{1, 850, {entry}};
  const HACCEL queueAccel = WinCreateAccelTable(hab_, &queueTable);
  ASSERT_TRUE(WinSetAccelTable(hab_, queueAccel, NULLHANDLE));
  // The lambda owns its copy of the message, and the frame rewrites it through the pointer before
  // WinSendMsg returns. A refusal gives -1, which cannot be mistaken for a command because
  // commands are unsigned 16-bit values.
  auto translate = [&](QMSG q) {
    return WinSendMsg(frame, WM_TRANSLATEACCEL, MPFROMP(&q), MPVOID) ? SHORT1FROMMP(q.mp1) : -1;
  };

  // The query reports just the frame's own table; the fallback to the queue's table happens during
  // translation, as the next line shows.
  EXPECT_EQ(WinQueryAccelTable(hab_, frame), NULLHANDLE);
  EXPECT_EQ(translate(Char(KC_CHAR | KC_CTRL, 's')), 900);
  ASSERT_TRUE(WinSetAccelTable(hab_, table_, frame));
  EXPECT_EQ(WinQueryAccelTable(hab_, frame), table_);
  EXPECT_EQ(WinQueryAccelTable(hab_, NULLHANDLE), queueAccel);
  EXPECT_EQ(translate(Char(KC_CHAR | KC_CTRL, 's')), 102);
  QMSG f1 = Char(KC_VIRTUALKEY, 0, VK_F1);
  ASSERT_TRUE(WinSendMsg(frame, WM_TRANSLATEACCEL, MPFROMP(&f1), MPVOID));
  EXPECT_EQ(f1.msg, ULONG(WM_HELP));
  EXPECT_EQ(f1.hwnd, frame);

  ASSERT_TRUE(WinSetAccelTable(hab_, NULLHANDLE, frame));
  EXPECT_EQ(WinQueryAccelTable(hab_, frame), NULLHANDLE);
  WinDestroyWindow(frame);
  EXPECT_FALSE(WinSetAccelTable(hab_, table_, frame));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  // Detach the table from the queue before destroying it.
  EXPECT_TRUE(WinSetAccelTable(hab_, NULLHANDLE, NULLHANDLE));
  EXPECT_TRUE(WinDestroyAccelTable(queueAccel));
}

TEST_F(Accelerators, AThreadWithoutQueueHasNoQueueTable) {
  // Both results start with the opposite of what is expected, so a call that never ran would fail
  // the test.
  BOOL set = TRUE;
  HACCEL queried = 1;
  // The new thread creates no message queue. Joining it before the checks means the captured
  // variables are read without a race.
  std::thread([&] {
    set = WinSetAccelTable(0, table_, NULLHANDLE);
    queried = WinQueryAccelTable(0, NULLHANDLE);
  }).join();
  EXPECT_FALSE(set);
  EXPECT_EQ(queried, NULLHANDLE);
}

}  // namespace
