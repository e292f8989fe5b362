// The entry field driven as a person would: typing, the limit and its overflow, selection
// by keys and by the mouse, read-only text, insert and overwrite, the clipboard, hidden
// text and the notifications in their order.
#include "../input.h"
#include "../screen/screen.h"
#include "edit_fixture.h"
#include "../../gpi/canvas.h"

namespace {

using edittest::Host;
using edittest::Keys;
using edittest::Log;
using edittest::Send;
using edittest::TextOf;

constexpr LONG kFieldX = 10, kFieldY = 10, kFieldCx = 240, kFieldCy = 24;

class EntryField : public ::testing::Test {
 protected:
  HWND Make(ULONG style = ES_MARGIN, PCSZ text = "", PVOID ctlData = nullptr) {
    return host_.Make(WC_ENTRYFIELD, style, text, kFieldX, kFieldY, kFieldCx, kFieldCy, ctlData);
  }
  // The desktop point over the boundary before character n of the field's text (the field
  // shows its text from the left, with a frame of 2 and a padding of 2 pels).
  static POINTL PointAt(HWND field, const std::string& text, size_t n) {
    POINTL p{4 + os2gpi::TextWidth("8.Helv", text.substr(0, n)), kFieldCy / 2};
    WinMapWindowPoints(field, HWND_DESKTOP, &p, 1);
    return p;
  }
  static ULONG Sel(HWND field) { return Send(field, EM_QUERYSEL); }
  Host host_;
};

TEST_F(EntryField, TypedTextArrivesWithOneChangePerCharacter) {
  const HWND field = Make();
  ASSERT_NE(field, NULLHANDLE);
  EXPECT_EQ(Send(field, WM_QUERYDLGCODE), ULONG(DLGC_ENTRYFIELD));
  ASSERT_TRUE(Os2TestType("Hi there"));
  EXPECT_EQ(TextOf(field), "Hi there");
  EXPECT_EQ(Log().Take(), std::vector<USHORT>(8, EN_CHANGE));
  EXPECT_EQ(Sel(field), MAKELONG(8, 8));
  EXPECT_EQ(Send(field, EM_QUERYCHANGED), ULONG(TRUE));
  EXPECT_EQ(Send(field, EM_QUERYCHANGED), ULONG(FALSE));  // the query resets it

  // Focus notifications come as the focus leaves and returns.
  host_.Call([&] { WinSetFocus(HWND_DESKTOP, host_.owner()); });
  host_.Call([&] { WinSetFocus(HWND_DESKTOP, field); });
  EXPECT_EQ(Log().Take(), (std::vector<USHORT>{EN_KILLFOCUS, EN_SETFOCUS}));
}

TEST_F(EntryField, LimitCutsTypedAndSetTextAndReportsOverflow) {
  // Without control data the limit is 32.
  const HWND field = Make();
  ASSERT_TRUE(WinSetWindowText(field, std::string(40, 'x').c_str()));
  EXPECT_EQ(TextOf(field), std::string(32, 'x'));
  Log().Take();

  ENTRYFDATA data{sizeof(ENTRYFDATA), 3, 0, 0};
  const HWND small = host_.Make(WC_ENTRYFIELD, ES_MARGIN, "", 10, 60, 100, 24, &data);
  ASSERT_TRUE(Os2TestType("abcd"));
  EXPECT_EQ(TextOf(small), "abc");
  EXPECT_EQ(Log().Take(), (std::vector<USHORT>{EN_CHANGE, EN_CHANGE, EN_CHANGE, EN_OVERFLOW}));

  // An owner that raises the limit on EN_OVERFLOW gets the character in.
  Log().raiseLimitTo = 10;
  ASSERT_TRUE(Os2TestType("d"));
  EXPECT_EQ(TextOf(small), "abcd");
  EXPECT_EQ(Log().Take(), (std::vector<USHORT>{EN_OVERFLOW, EN_CHANGE}));

  // A lower limit cuts the text at once.
  Send(small, EM_SETTEXTLIMIT, MPFROMSHORT(2));
  EXPECT_EQ(TextOf(small), "ab");
}

struct KeyCase {
  const char* name;
  std::vector<const char*> keys;
  USHORT selMin, selMax;
};

class EntryFieldKeys : public EntryField, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EntryFieldKeys, MoveAndSelect) {
  const HWND field = Make(ES_MARGIN, "alpha beta gamma");
  Send(field, EM_SETSEL, MPFROM2SHORT(8, 8));  // inside "beta"
  for (const char* key : GetParam().keys) ASSERT_TRUE(Os2TestKey(key)) << key;
  EXPECT_EQ(Sel(field), MAKELONG(GetParam().selMin, GetParam().selMax));
}

INSTANTIATE_TEST_SUITE_P(
    All, EntryFieldKeys,
    ::testing::Values(KeyCase{"Left", {"Left", "Left"}, 6, 6},
                      KeyCase{"ShiftRight", {"Shift+Right", "Shift+Right"}, 8, 10},
                      KeyCase{"ShiftLeftFromCaret", {"Shift+Left", "Shift+Left"}, 6, 8},
                      KeyCase{"ShiftHome", {"Shift+Home"}, 0, 8}, KeyCase{"End", {"End"}, 16, 16},
                      KeyCase{"CtrlLeftWordStart", {"Ctrl+Left"}, 6, 6},
                      KeyCase{"CtrlLeftTwice", {"Ctrl+Left", "Ctrl+Left"}, 0, 0},
                      KeyCase{"CtrlRightNextWord", {"Ctrl+Right"}, 11, 11},
                      KeyCase{"ShiftCtrlRight", {"Ctrl+Shift+Right"}, 8, 11},
                      KeyCase{"LeftCollapsesSelection", {"Shift+Home", "Right"}, 8, 8}),
    [](const auto& test) { return test.param.name; });

TEST_F(EntryField, EditingKeysDeleteAndReplace) {
  const HWND field = Make(ES_MARGIN, "abcdef");
  Send(field, EM_SETSEL, MPFROM2SHORT(3, 3));
  Keys({"Backspace", "Delete"});
  EXPECT_EQ(TextOf(field), "abef");
  Send(field, EM_SETSEL, MPFROM2SHORT(1, 3));
  ASSERT_TRUE(Os2TestType("X"));  // typing replaces the selection
  EXPECT_EQ(TextOf(field), "aXf");
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 2));
  Keys({"Backspace"});
  EXPECT_EQ(TextOf(field), "f");
}

TEST_F(EntryField, OverwriteModeTypesOverTheCharacters) {
  const HWND field = Make(ES_MARGIN, "12345");
  Send(field, EM_SETSEL, MPFROM2SHORT(1, 1));
  Keys({"Insert"});
  EXPECT_EQ(Log().Take(), std::vector<USHORT>{EN_INSERTMODETOGGLE});
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE), FALSE);
  ASSERT_TRUE(Os2TestType("ab"));
  EXPECT_EQ(TextOf(field), "1ab45");
  Send(field, EM_SETSEL, MPFROM2SHORT(5, 5));
  ASSERT_TRUE(Os2TestType("6"));  // at the end it appends
  EXPECT_EQ(TextOf(field), "1ab456");
  // EM_SETINSERTMODE answers the mode before.
  EXPECT_EQ(Send(field, EM_SETINSERTMODE, MPFROMSHORT(TRUE)), ULONG(FALSE));
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 0));
  ASSERT_TRUE(Os2TestType("0"));
  EXPECT_EQ(TextOf(field), "01ab456");
}

TEST_F(EntryField, ReadOnlyKeepsItsTextButMovesTheCaret) {
  const HWND field = Make(ES_MARGIN | ES_READONLY, "fixed");
  EXPECT_EQ(Send(field, EM_QUERYREADONLY), ULONG(TRUE));
  ASSERT_TRUE(Os2TestType("zz"));
  Keys({"Backspace", "Home", "Delete", "Shift+End"});
  EXPECT_EQ(TextOf(field), "fixed");
  EXPECT_EQ(Sel(field), MAKELONG(0, 5));
  EXPECT_TRUE(Log().Take().empty());
  // Writable again: EM_SETREADONLY answers the state before.
  EXPECT_EQ(Send(field, EM_SETREADONLY, MPFROMSHORT(FALSE)), ULONG(TRUE));
  ASSERT_TRUE(Os2TestType("F"));
  EXPECT_EQ(TextOf(field), "F");
}

// Ctrl does not get an editing key past a read-only field; Enter edits no field of one
// line, so it goes on to the owner (a dialog's default button) without an alarm.
TEST_F(EntryField, ReadOnlyRefusesCtrlEditingKeysAndPassesEnterOn) {
  const HWND field = Make(ES_MARGIN | ES_READONLY, "fixed");
  Send(field, EM_SETSEL, MPFROM2SHORT(5, 5));
  const ULONG bells = Os2TestBellCount();
  Keys({"Ctrl+Backspace"});
  EXPECT_EQ(TextOf(field), "fixed");
  EXPECT_EQ(Os2TestBellCount(), bells + 1);
  Keys({"Enter"});
  EXPECT_EQ(Log().keysPassedOn.load(), 1);
  EXPECT_EQ(Os2TestBellCount(), bells + 1);
}

TEST_F(EntryField, ClipboardRoundTrip) {
  const HWND field = Make(ES_MARGIN, "copy this text");
  Send(field, EM_SETSEL, MPFROM2SHORT(5, 9));
  EXPECT_EQ(Send(field, EM_COPY), ULONG(TRUE));
  Send(field, EM_SETSEL, MPFROM2SHORT(14, 14));
  Keys({"Shift+Insert"});
  EXPECT_EQ(TextOf(field), "copy this textthis");
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 5));
  Keys({"Shift+Delete"});  // cut
  EXPECT_EQ(TextOf(field), "this textthis");
  Send(field, EM_SETSEL, MPFROM2SHORT(13, 13));
  Send(field, EM_PASTE);
  EXPECT_EQ(TextOf(field), "this textthiscopy ");
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 5));
  Send(field, EM_CLEAR);
  EXPECT_EQ(TextOf(field), "textthiscopy ");

  // A pasted text stops at its first line end and at the limit.
  ENTRYFDATA data{sizeof(ENTRYFDATA), 6, 0, 0};
  const HWND small = host_.Make(WC_ENTRYFIELD, ES_MARGIN, "", 10, 60, 100, 24, &data);
  host_.Call([&] { WinSetWindowText(field, "line one\r\nline two"); });
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 18));
  Send(field, EM_COPY);
  Send(small, EM_PASTE);
  EXPECT_EQ(TextOf(small), "line o");
}

TEST_F(EntryField, UnreadableTextShowsStarsAndNeverReachesTheClipboard) {
  const HWND field = Make(ES_MARGIN | ES_UNREADABLE);
  ASSERT_TRUE(Os2TestType("secret"));
  EXPECT_EQ(TextOf(field), "secret");
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 6));
  EXPECT_EQ(Send(field, EM_COPY), ULONG(FALSE));
  Send(field, EM_CUT);
  EXPECT_EQ(TextOf(field), "secret");
}

TEST_F(EntryField, MousePlacesTheCaretDragsAndDoubleClicksAWord) {
  const std::string text = "hello world";
  const HWND field = Make(ES_MARGIN, text.c_str());
  const POINTL at6 = PointAt(field, text, 6);
  os2input::MouseMove(at6.x, at6.y);
  os2input::MouseButton(os2input::Button::One, true, at6.x, at6.y);
  os2input::MouseButton(os2input::Button::One, false, at6.x, at6.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Sel(field), MAKELONG(6, 6));

  // A double click selects the word under the pointer.
  os2input::MouseButton(os2input::Button::One, true, at6.x, at6.y);
  os2input::MouseButton(os2input::Button::One, false, at6.x, at6.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Sel(field), MAKELONG(6, 11));

  // A drag from after "hello" to the start selects backwards from the anchor.
  const POINTL at5 = PointAt(field, text, 5);
  const POINTL at0 = PointAt(field, text, 0);
  os2input::MouseMove(at5.x, at5.y + 200);  // away, so the next press is no double click
  ASSERT_TRUE(Os2TestIdle(20000));
  std::this_thread::sleep_for(
      std::chrono::milliseconds(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME) + 50));
  os2input::MouseMove(at5.x, at5.y);
  os2input::MouseButton(os2input::Button::One, true, at5.x, at5.y);
  ASSERT_TRUE(Os2TestIdle(20000));  // the field has the capture before the pointer moves
  os2input::MouseMove(at0.x - 20, at0.y);
  os2input::MouseButton(os2input::Button::One, false, at0.x - 20, at0.y);
  ASSERT_TRUE(Os2TestIdle(20000));
  EXPECT_EQ(Send(field, EM_QUERYSEL), MAKELONG(0, 5));
}

TEST_F(EntryField, LongTextScrollsToKeepTheCaretInView) {
  const HWND field = Make(ES_MARGIN);
  Send(field, EM_SETTEXTLIMIT, MPFROMSHORT(200));
  const std::string text(120, 'w');
  ASSERT_TRUE(WinSetWindowText(field, text.c_str()));
  Log().Take();
  Keys({"End"});
  EXPECT_GT(Send(field, EM_QUERYFIRSTCHAR), 0u);
  EXPECT_EQ(Log().Take(), std::vector<USHORT>{EN_SCROLL});
  Keys({"Home"});
  EXPECT_EQ(Send(field, EM_QUERYFIRSTCHAR), 0u);
}

TEST_F(EntryField, ControlDataSetsLimitAndSelection) {
  ENTRYFDATA data{sizeof(ENTRYFDATA), 5, 1, 4};
  const HWND field = Make(ES_MARGIN, "toolong", &data);
  EXPECT_EQ(TextOf(field), "toolo");
  EXPECT_EQ(Sel(field), MAKELONG(1, 4));
}

// A field lower than a line of its font grows around its middle (with the frame of
// ES_MARGIN), so the font's descenders show; a field tall enough keeps its size.
TEST_F(EntryField, AFieldTooLowForItsFontGrowsAroundItsMiddle) {
  const LONG line = os2gpi::MeasureFont("8.Helv").maxBaselineExt;
  const struct {
    ULONG style;
    LONG cy, wantCy;
  } cases[] = {
      {ES_MARGIN, 10, line + 4},
      {0, 10, line},
      {ES_MARGIN, line + 10, line + 10},
  };
  for (const auto& c : cases) {
    const HWND field = host_.Make(WC_ENTRYFIELD, c.style, "gypsy", 10, 100, 100, c.cy, nullptr);
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(field, &swp));
    EXPECT_EQ(swp.cy, c.wantCy) << c.style << " " << c.cy;
    EXPECT_EQ(swp.y, 100 - (c.wantCy - c.cy) / 2) << c.style << " " << c.cy;
    EXPECT_EQ(swp.cx, 100);
    WinDestroyWindow(field);
  }
}

TEST(EntryFieldLook, DrawsTheSunkenFrameTheTextAndTheSelection) {
  Host host;
  const HWND field =
      host.Make(WC_ENTRYFIELD, ES_MARGIN, "Quillarn entry", 10, 10, 200, 24, nullptr);
  host.Make(WC_ENTRYFIELD, ES_MARGIN | ES_UNREADABLE, "password", 10, 50, 200, 24, nullptr, false);
  Send(field, EM_SETSEL, MPFROM2SHORT(0, 8));
  ASSERT_TRUE(Os2TestIdle(20000));
  cairo_surface_t* screen = os2screen::Compose();
  ASSERT_NE(screen, nullptr);
  cairo_surface_flush(screen);
  const int h = cairo_image_surface_get_height(screen);
  const auto pel = [&](LONG x, LONG y) {
    const auto* row =
        cairo_image_surface_get_data(screen) + (h - 1 - y) * cairo_image_surface_get_stride(screen);
    return LONG(reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFF);
  };
  POINTL origin{0, 0};
  WinMapWindowPoints(field, HWND_DESKTOP, &origin, 1);
  // The frame: dark at the top left, light at the bottom right.
  EXPECT_EQ(pel(origin.x, origin.y + 12), WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  EXPECT_EQ(pel(origin.x + 199, origin.y + 12),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0));
  // Inside: the highlight behind the selected word only, the field colour elsewhere.
  const LONG hilite = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0);
  const auto count = [&](LONG x0, LONG x1, LONG rgb) {
    int n = 0;
    for (LONG x = x0; x < x1; ++x)
      for (LONG y = 3; y < 21; ++y) n += pel(origin.x + x, origin.y + y) == rgb;
    return n;
  };
  const LONG word = 4 + os2gpi::TextWidth("8.Helv", "Quillarn");
  EXPECT_GT(count(4, word, hilite), (word - 4) * 5);
  EXPECT_EQ(count(word + 1, 196, hilite), 0);
  EXPECT_GT(count(150, 196, WinQuerySysColor(HWND_DESKTOP, SYSCLR_ENTRYFIELD, 0)), 46 * 15);
  cairo_surface_destroy(screen);
  if (const char* shot = std::getenv("EDIT_SCREENSHOT")) {
    EXPECT_TRUE(Os2TestScreenshot(shot));
  }
}

}  // namespace
