// The extended entry field driven as a person would on the memory screen: its two forms
// as the focus comes and goes, typing through masks, valid characters and case conversion,
// the clipboard, function keys, the owner's veto, the checks, its properties and its look.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gui/events.h"
#include "gui/properties.h"
#include "gui/xentry.h"
#include "os2.h"
#include "os2/host.h"
#include "os2/pmtest.h"
#include "testsupport/window_thread.h"

namespace {

constexpr ULONG kCall = WM_USER + 1;  // mp1: a std::function<void()> to run on the GUI thread
constexpr ULONG kFieldId = 100;
constexpr ULONG kOtherId = 101;

// What the owner saw: the field's notifications, the state word at each EN_CHANGE, the
// numbers the field kept for its query and function-key notifications.
struct OwnerLog {
  std::mutex mutex;
  std::vector<USHORT> codes;
  std::vector<ULONG> changeStates;
  std::vector<USHORT> functionKeys;
  std::atomic<LONG> refuseChars{0};  // the answer to GUIXN_QUERYCHAR

  std::vector<USHORT> TakeCodes() {
    std::lock_guard lock(mutex);
    changeStates.clear();
    return std::exchange(codes, {});
  }
  // The notifications of the field's own (without the standard EN_ codes).
  std::vector<USHORT> TakeOwnCodes() {
    std::vector<USHORT> own;
    for (USHORT code : TakeCodes())
      if (code >= GUIXN_MOUSEMOVE && code != GUIXN_MOUSEMOVE) own.push_back(code);
    return own;
  }
};

OwnerLog& Log() {
  static OwnerLog log;
  return log;
}

std::atomic<int> g_beeps{0};
void CountBeep(ULONG, ULONG) { ++g_beeps; }

ULONG EntryWords() {
  CLASSINFO info{};
  WinQueryClassInfo(0, WC_ENTRYFIELD, &info);
  return info.cbWindowData;
}

// The state word as an owner reads it: through the record pointer in the window words.
ULONG StateWord(HWND field) {
  const auto* state = static_cast<const ULONG*>(
      WinQueryWindowPtr(field, LONG(EntryWords()) + GUI_XENTRY_RECORD_OFFSET));
  return state != nullptr ? *state : 0;
}

MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == kCall) {
    (*static_cast<std::function<void()>*>(PVOIDFROMMP(mp1)))();
    return nullptr;
  }
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kFieldId) {
    const USHORT code = SHORT2FROMMP(mp1);
    const HWND field = HWNDFROMMP(mp2);
    std::lock_guard lock(Log().mutex);
    Log().codes.push_back(code);
    if (code == EN_CHANGE) Log().changeStates.push_back(StateWord(field));
    if (code == GUIXN_FUNCTIONKEY)
      Log().functionKeys.push_back(GuiXEntryDataOf(field)->functionKey);
    if (code == GUIXN_QUERYCHAR) return MRFROMLONG(Log().refuseChars.load());
    return nullptr;
  }
  if (msg == WM_PAINT) {
    RECTL r;
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
    WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The creation data: the 40-byte head, then the texts each followed by one skipped byte.
struct Options {
  USHORT limit = 32;
  USHORT caseConversion = 0;
  std::string mask;
  char prompt = '_';
  USHORT returnMasked = 0;
  USHORT nullable = 1;
  USHORT trim = 0;
  USHORT type = GUIXT_NONE;
  std::string picture;
  USHORT returnFormatted = 0;
  USHORT align = ES_LEFT;
  std::string minimum, maximum, valid;
  USHORT sense = 1;
};

std::vector<BYTE> CtlData(const Options& o) {
  GuiXEntryCtlData head{};
  head.cchEditLimit = o.limit;
  head.reserved8 = 2;
  head.caseConversion = o.caseConversion;
  head.maskLength = USHORT(o.mask.size());
  head.prompt = USHORT(static_cast<unsigned char>(o.prompt));
  head.returnMasked = o.returnMasked;
  head.nullable = o.nullable;
  head.trim = o.trim;
  head.dataType = o.type;
  head.pictureLength = USHORT(o.picture.size());
  head.returnFormatted = o.returnFormatted;
  head.align = o.align;
  head.minLength = USHORT(o.minimum.size());
  head.maxLength = USHORT(o.maximum.size());
  head.validLength = USHORT(o.valid.size());
  head.validSense = o.sense;
  std::string texts;
  for (const std::string* t : {&o.mask, &o.picture, &o.minimum, &o.maximum, &o.valid})
    texts += *t + "!";
  texts.back() = '\0';
  head.cb = USHORT(sizeof head + texts.size());
  std::vector<BYTE> bytes(head.cb);
  std::memcpy(bytes.data(), &head, sizeof head);
  std::memcpy(bytes.data() + sizeof head, texts.data(), texts.size());
  return bytes;
}

// The date field of the Add window: a number shown as yy/mm/dd.
Options DateField() {
  Options o;
  o.limit = 10;
  o.returnMasked = 1;
  o.type = GUIXT_NUMBER;
  o.picture = "@@\"/\"@@\"/\"@@!";
  o.returnFormatted = 1;
  return o;
}

// The GUI thread: its queue, the class, an owner window with a plain entry field to take
// the focus away, and a message loop.
class XEntry : public ::testing::Test {
 protected:
  XEntry() {
    ::setenv("PM_SCREEN", "headless", 1);
    Os2SetBeepHook(CountBeep);
    thread_.emplace(
        testsupport::WindowThread::Owner{"XEntryTestOwner", OwnerProc, 20, 20, 300, 120},
        [](HAB hab, HWND owner) {
          WinRegisterClass(hab, GUI_XENTRY_CLASS, GuiXEntryProc, CS_SYNCPAINT | CS_SIZEREDRAW,
                           EntryWords() + GUI_XENTRY_EXTRA_WORDS);
          WinCreateWindow(owner, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 10, 10, 200, 24, owner,
                          HWND_TOP, kOtherId, nullptr, nullptr);
        });
    owner_ = thread_->owner();
    Log().refuseChars = 0;
  }
  ~XEntry() override {
    thread_.reset();
    Os2SetBeepHook(nullptr);
  }

  void Call(std::function<void()> fn) const { WinSendMsg(owner_, kCall, MPFROMP(&fn), nullptr); }

  // A field with the creation data (none for null) and text; 0 when not created.
  HWND Make(const std::vector<BYTE>* data, PCSZ text = "", bool focus = true) {
    HWND made = NULLHANDLE;
    Call([&] {
      made = WinCreateWindow(owner_, GUI_XENTRY_CLASS, text, WS_VISIBLE | ES_MARGIN, 10, 60, 200,
                             24, owner_, HWND_TOP, kFieldId,
                             data ? const_cast<BYTE*>(data->data()) : nullptr, nullptr);
      if (made && focus) WinSetFocus(HWND_DESKTOP, made);
    });
    Os2TestIdle(20000);
    Log().TakeCodes();
    g_beeps = 0;
    return made;
  }
  HWND Make(const Options& o, PCSZ text = "", bool focus = true) {
    data_ = CtlData(o);
    return Make(&data_, text, focus);
  }

  void FocusTo(HWND hwnd) const {
    Call([&] { WinSetFocus(HWND_DESKTOP, hwnd); });
    Os2TestIdle(20000);
  }
  void Leave() const { FocusTo(WinWindowFromID(owner_, kOtherId)); }

  static std::string Shown(HWND hwnd) {
    char text[512] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }
  static std::string Property(HWND field, USHORT number) {
    char* text = static_cast<char*>(
        PVOIDFROMMR(WinSendMsg(field, WM_GUIGETPROPERTY, MPFROM2SHORT(kFieldId, number), nullptr)));
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
  }
  static LONG Number(HWND field, USHORT number) {
    return LONG(
        LONGFROMMR(WinSendMsg(field, WM_GUIGETPROPERTY, MPFROM2SHORT(kFieldId, number), nullptr)));
  }
  static LONG Set(HWND field, USHORT number, MPARAM value) {
    return LONG(
        LONGFROMMR(WinSendMsg(field, WM_GUISETPROPERTY, MPFROM2SHORT(kFieldId, number), value)));
  }
  static LONG SetText(HWND field, USHORT number, const char* text) {
    return Set(field, number, MPFROMP(const_cast<char*>(text)));
  }
  static ULONG Sel(HWND field) {
    return LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr));
  }
  static void Keys(std::initializer_list<const char*> names) {
    for (const char* name : names) ASSERT_TRUE(Os2TestKey(name)) << name;
    Os2TestIdle(20000);
  }
  static void Type(const char* text) {
    ASSERT_TRUE(Os2TestType(text));
    Os2TestIdle(20000);
  }
  static void PutClipboard(const std::string& text) {
    ASSERT_TRUE(Os2SetClipboardTextFromHost(text));
  }
  static std::string Clipboard() {
    std::string text;
    return Os2QueryClipboardText(text) ? text : "<none>";
  }

  HWND owner_ = NULLHANDLE;
  std::optional<testsupport::WindowThread> thread_;
  std::vector<BYTE> data_;
};

TEST_F(XEntry, DateFieldShowsItsPictureOnlyWithoutTheFocus) {
  const HWND field = Make(DateField());
  ASSERT_NE(field, NULLHANDLE);
  Type("940315");
  {
    std::lock_guard lock(Log().mutex);
    ASSERT_EQ(Log().changeStates.size(), 6u);
    for (ULONG state : Log().changeStates) EXPECT_EQ(state & XEF_FOCUSCHANGE, 0u);
  }
  Log().TakeCodes();

  Leave();
  EXPECT_EQ(Shown(field), "94/03/15");
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "94/03/15");
  {
    std::lock_guard lock(Log().mutex);
    ASSERT_FALSE(Log().changeStates.empty());
    for (ULONG state : Log().changeStates) EXPECT_NE(state & XEF_FOCUSCHANGE, 0u);
  }
  EXPECT_EQ(Log().TakeOwnCodes(), std::vector<USHORT>{});

  FocusTo(field);
  EXPECT_EQ(Shown(field), "940315");
  EXPECT_NE(StateWord(field) & XEF_HASFOCUS, 0u);
  Leave();
  EXPECT_EQ(StateWord(field) & (XEF_HASFOCUS | XEF_FOCUSCHANGE | XEF_SETTINGTEXT), 0u);

  // Emptied, the field shows nothing, sounds nothing and sends no check.
  FocusTo(field);
  Keys({"End", "Shift+Home", "Delete"});
  Log().TakeCodes();
  g_beeps = 0;
  Leave();
  EXPECT_EQ(Shown(field), "");
  EXPECT_EQ(Log().TakeOwnCodes(), std::vector<USHORT>{});
  EXPECT_EQ(g_beeps, 0);
}

TEST_F(XEntry, CreationNeedsWholeControlData) {
  EXPECT_EQ(Make(nullptr), NULLHANDLE);
  // A text whose length runs past the end of the data.
  std::vector<BYTE> bad = CtlData(DateField());
  GuiXEntryCtlData head;
  std::memcpy(&head, bad.data(), sizeof head);
  head.pictureLength = 200;
  std::memcpy(bad.data(), &head, sizeof head);
  EXPECT_EQ(Make(&bad), NULLHANDLE);
  // Data shorter than its head.
  std::vector<BYTE> tiny = {8, 0, 10, 0, 0, 0, 0, 0};
  EXPECT_EQ(Make(&tiny), NULLHANDLE);
}

TEST_F(XEntry, RuntimeMessagesDescribeTheField) {
  const HWND field = Make(DateField(), "", false);
  ASSERT_NE(field, NULLHANDLE);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, WM_GUIDATAINDEX, nullptr, nullptr)),
            ULONG(MAKELONG(EntryWords(), 1)));
  GuiWindowRef ref;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(field, WM_GUIGETWINDOW, nullptr, MPFROMP(&ref))), 0u);
  EXPECT_STREQ(ref.kind, "Entry Field");
  EXPECT_EQ(ref.id, LONG(kFieldId));
  EXPECT_EQ(ref.window, field);
  EXPECT_EQ(ref.client, field);
  EXPECT_EQ(ref.parent, owner_);
  EXPECT_EQ(ref.procedure, GuiXEntryProc);
  // The creation position lands in the runtime data before the record.
  GuiRuntimeData runtime;
  ASSERT_TRUE(GuiGetRuntimeData(field, runtime));
  EXPECT_EQ(runtime.x, 10);
}

TEST(XEntryCharTable, ListsOfCharactersAndRanges) {
  struct Case {
    const char* list;
    USHORT sense;
    const char* allowed;
    const char* refused;
  };
  const Case cases[] = {
      {"0-9", 1, "0159", "a/:"},  {"0-9", 0, "a/:", "0159"},
      {"a,c-e", 1, "acde", "bf"}, {"-,x", 1, "-x", ",a"},  // "-" first in an item names itself
      {",-/", 1, ",-./", "+0"},   // so does ",", and a "-" after it starts a range
      {"a,-,z", 1, "a-z", "bm"},  // so does a "-" after a separator
      {"x-", 1, "x", "yz-"},      // a trailing "-" names nothing
      {"z-a", 1, "az", "bm"},     // a reversed range holds only its ends
  };
  for (const Case& c : cases) {
    GuiXEntryCharTable table;
    GuiXEntryBuildCharTable(table, c.list, c.sense);
    for (const char* p = c.allowed; *p; ++p)
      EXPECT_NE(table[static_cast<unsigned char>(*p)], 0) << c.list << " allows " << *p;
    for (const char* p = c.refused; *p; ++p)
      EXPECT_EQ(table[static_cast<unsigned char>(*p)], 0) << c.list << " refuses " << *p;
  }
}

TEST_F(XEntry, ValidCharactersRefuseTypedKeysWithTheSound) {
  Options o;
  o.valid = "0-9";
  const HWND field = Make(o);
  Type("a1 ");  // the space bar comes as a virtual key and passes
  EXPECT_EQ(Shown(field), "1 ");
  EXPECT_EQ(Log().TakeOwnCodes(),
            (std::vector<USHORT>{GUIXN_BADCHAR, GUIXN_QUERYCHAR, GUIXN_QUERYCHAR}));
  EXPECT_EQ(g_beeps, 2);

  Set(field, GUIPROP_XVALIDSENSE, MPFROMSHORT(0));
  Type("5a");
  EXPECT_EQ(Shown(field), "1 a");
  EXPECT_EQ(Property(field, GUIPROP_XVALIDCHARS), "0-9");

  SetText(field, GUIPROP_XVALIDCHARS, "");  // removed: every character passes
  Type("5");
  EXPECT_EQ(Shown(field), "1 a5");
}

TEST_F(XEntry, CaseConversionAndTheClipboard) {
  struct Case {
    USHORT caseConversion;
    const char* valid;
    const char* clip;
    const char* shown;
    const char* clipAfter;
  };
  const Case cases[] = {
      {GUIXC_UPPER, "", "xy-z", "ABXY-Z", "XY-Z"},
      {GUIXC_LOWER, "", "XY", "abxy", "xy"},
      {0, "", "Mixed text!", "abMixed text!", "Mixed text!"},
      {GUIXC_UPPER, "A-Z", "x1y", "ABXY", "XY"},  // valid characters filter the paste
  };
  for (const Case& c : cases) {
    Options o;
    o.caseConversion = c.caseConversion;
    o.valid = c.valid;
    const HWND field = Make(o);
    Type("ab");
    PutClipboard(c.clip);
    Keys({"Shift+Insert"});
    EXPECT_EQ(Shown(field), c.shown) << c.clip;
    EXPECT_EQ(Clipboard(), c.clipAfter) << c.clip;
    Call([&] { WinDestroyWindow(field); });
  }
}

TEST_F(XEntry, ShiftFunctionKeyNotifiesOnPressAndRelease) {
  const HWND field = Make(Options{});
  Keys({"Shift+F3"});
  EXPECT_EQ(Log().TakeOwnCodes(), (std::vector<USHORT>{GUIXN_FUNCTIONKEY, GUIXN_FUNCTIONKEY}));
  std::lock_guard lock(Log().mutex);
  EXPECT_EQ(Log().functionKeys, (std::vector<USHORT>{3, 3}));
  EXPECT_EQ(GuiXEntryDataOf(field)->functionKey, 3);
  Log().functionKeys.clear();
}

TEST_F(XEntry, OwnerRefusesEveryCharacterMaskedOrNot) {
  for (const char* mask : {"", "###"}) {
    Options o;
    o.mask = mask;
    const HWND field = Make(o);
    const std::string before = Shown(field);
    Log().refuseChars = 1;
    Type("12");
    EXPECT_EQ(Shown(field), before) << mask;
    EXPECT_EQ(GuiXEntryDataOf(field)->lastChar, '2');
    EXPECT_EQ(Log().TakeOwnCodes(), (std::vector<USHORT>{GUIXN_QUERYCHAR, GUIXN_BADCHAR,
                                                         GUIXN_QUERYCHAR, GUIXN_BADCHAR}));
    Log().refuseChars = 0;
    Call([&] { WinDestroyWindow(field); });
  }
}

TEST_F(XEntry, ChecksRunWhenTheFocusLeaves) {
  struct Case {
    const char* minimum;
    const char* maximum;
    USHORT nullable;
    const char* typed;
    std::vector<USHORT> codes;
  };
  const Case cases[] = {
      {"10", "", 1, "5", {GUIXN_BELOWMIN}}, {"10", "100", 1, "500", {GUIXN_ABOVEMAX}},
      {"10", "100", 1, "50", {}},           {"", "", 0, "", {GUIXN_EMPTY}},
      {"10", "", 0, "", {GUIXN_EMPTY}},  // an empty number is not read as 0
  };
  for (const Case& c : cases) {
    Options o;
    o.type = GUIXT_NUMBER;
    o.minimum = c.minimum;
    o.maximum = c.maximum;
    o.nullable = c.nullable;
    const HWND field = Make(o);
    Type(c.typed);
    Log().TakeCodes();
    Leave();
    EXPECT_EQ(Log().TakeOwnCodes(), c.codes) << c.typed;
    EXPECT_EQ(g_beeps, 2 * int(c.codes.size())) << c.typed;
    Call([&] { WinDestroyWindow(field); });
  }
}

TEST_F(XEntry, MaskedTypingInsertsAndReplaces) {
  Options o;
  o.mask = "###-###";
  const HWND field = Make(o, "1234");
  EXPECT_EQ(Shown(field), "123-4__");
  EXPECT_EQ(Sel(field), ULONG(MAKELONG(5, 5)));  // the caret on the first free placeholder

  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 1), nullptr);
  Type("9");
  EXPECT_EQ(Shown(field), "192-34_");
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "19234");

  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 6), nullptr);
  Type("7");
  EXPECT_EQ(Shown(field).substr(0, 2), "17");
  EXPECT_EQ(Property(field, GUIPROP_TEXT).substr(0, 2), "17");

  // Full: no free placeholder is left for an inserted character.
  SetText(field, GUIPROP_TEXT, "123456");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0), nullptr);
  Log().TakeCodes();
  Type("1");
  EXPECT_EQ(Log().TakeOwnCodes(), (std::vector<USHORT>{GUIXN_QUERYCHAR, GUIXN_FULL}));
  // A letter does not fit a digit placeholder.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(6, 7), nullptr);
  Type("x");
  EXPECT_EQ(Log().TakeOwnCodes(), (std::vector<USHORT>{GUIXN_QUERYCHAR, GUIXN_BADCHAR}));
  EXPECT_EQ(Shown(field), "123-456");
  // Backspace at the start finds nothing to delete and does nothing.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0), nullptr);
  Keys({"Backspace"});
  EXPECT_EQ(Shown(field), "123-456");
  EXPECT_EQ(Log().TakeOwnCodes(), std::vector<USHORT>{});
  // Shift+Delete deletes the selection and puts it on the clipboard.
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 2), nullptr);
  Keys({"Shift+Delete"});
  EXPECT_EQ(Shown(field), "345-6__");
  EXPECT_EQ(Clipboard(), "12");
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "3456");
}

TEST_F(XEntry, FocusRestoresTheStoredSelection) {
  const HWND field = Make(Options{}, "abcdef");
  Leave();
  FocusTo(field);
  EXPECT_EQ(Sel(field), ULONG(MAKELONG(0, 0)));
  Set(field, GUIPROP_XSELEND, MPFROMSHORT(4));
  Set(field, GUIPROP_XSELSTART, MPFROMSHORT(2));
  EXPECT_EQ(Number(field, GUIPROP_XSELSTART), 2);
  EXPECT_EQ(Number(field, GUIPROP_XSELEND), 4);
  Leave();
  FocusTo(field);
  EXPECT_EQ(Sel(field), ULONG(MAKELONG(2, 4)));
}

TEST_F(XEntry, PropertiesChangeTheShownText) {
  Options o;
  o.type = GUIXT_TEXT;
  o.align = ES_RIGHT;
  const HWND field = Make(o, "", false);
  EXPECT_EQ(Set(field, GUIPROP_TEXT, nullptr), 1);  // none gives ""
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "");

  SetText(field, GUIPROP_XMASK, "AA-AA");
  SetText(field, GUIPROP_TEXT, "ab12");
  EXPECT_EQ(Shown(field), "ab-12");
  Set(field, GUIPROP_XPROMPT, MPFROMSHORT('*'));
  SetText(field, GUIPROP_TEXT, "ab");
  EXPECT_EQ(Shown(field), "ab-**");
  Set(field, GUIPROP_XPROMPT, MPFROMSHORT(0));  // ignored
  EXPECT_EQ(Number(field, GUIPROP_XPROMPT), '*');

  // Reading gives the value, or the masked text when asked.
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "ab");
  Set(field, GUIPROP_XRETURNMASKED, MPFROMSHORT(1));
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "ab-**");
  SetText(field, GUIPROP_XMASK, "");
  EXPECT_EQ(Property(field, GUIPROP_XMASK), "");
  EXPECT_EQ(Shown(field), "ab");

  // A text picture lays the value out when the field lacks the focus.
  SetText(field, GUIPROP_XPICTURE, "&&&&!");
  EXPECT_EQ(Property(field, GUIPROP_XPICTURE), "&&&&!");
  EXPECT_NE(Shown(field), "");

  // Alignment goes to the window style.
  EXPECT_EQ(Number(field, GUIPROP_XALIGN), ES_RIGHT);
  Set(field, GUIPROP_XALIGN, MPFROMSHORT(ES_CENTER));
  EXPECT_EQ(WinQueryWindowULong(field, QWL_STYLE) & (ES_CENTER | ES_RIGHT), ULONG(ES_CENTER));
  FocusTo(field);  // left alignment while editing
  EXPECT_EQ(WinQueryWindowULong(field, QWL_STYLE) & (ES_CENTER | ES_RIGHT), 0u);
  Leave();
  EXPECT_EQ(WinQueryWindowULong(field, QWL_STYLE) & (ES_CENTER | ES_RIGHT), ULONG(ES_CENTER));

  // The flags and texts read back as written.
  struct Flag {
    USHORT number;
    LONG value;
  };
  for (Flag f : {Flag{GUIPROP_XNULLABLE, 0}, Flag{GUIPROP_XTRIM, 1}, Flag{GUIPROP_XTYPE, 2},
                 Flag{GUIPROP_XRETURNFORMATTED, 1}, Flag{GUIPROP_XVALIDSENSE, 0}}) {
    Set(field, f.number, MPFROMLONG(f.value));
    EXPECT_EQ(Number(field, f.number), f.value) << f.number;
  }
  SetText(field, GUIPROP_XMIN, "3");
  SetText(field, GUIPROP_XMAX, "9");
  EXPECT_EQ(Property(field, GUIPROP_XMIN), "3");
  EXPECT_EQ(Property(field, GUIPROP_XMAX), "9");
  SetText(field, GUIPROP_XMIN, "");
  EXPECT_EQ(Property(field, GUIPROP_XMIN), "");
}

TEST_F(XEntry, WindowTextSetFromOutsideBecomesTheValue) {
  const HWND field = Make(DateField(), "", false);
  ASSERT_TRUE(WinSetWindowText(field, "991231"));
  EXPECT_EQ(Shown(field), "99/12/31");
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "99/12/31");
  Set(field, GUIPROP_XRETURNFORMATTED, MPFROMSHORT(0));
  EXPECT_EQ(Property(field, GUIPROP_TEXT), "991231");
}

TEST_F(XEntry, LooksLikeAnEntryField) {
  const HWND field = Make(DateField(), "940315", false);
  EXPECT_EQ(Shown(field), "94/03/15");
  const char* dir = std::getenv("XENTRY_SCREENSHOT");
  const std::string path = dir ? dir : ::testing::TempDir() + "xentry_look.png";
  ASSERT_TRUE(Os2TestScreenshot(path.c_str()));
  if (!dir) std::remove(path.c_str());
}

}  // namespace
