// Dialogs from templates: the dialog-unit geometry of a compiled dialog, WM_INITDLG and
// the focus, and templates that are damaged.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

#include "../gpi/canvas.h"
#include "kernel.h"
#include "dialogs_fixture.h"

namespace {

// Loads dialogs through the window API on the test thread and checks where their windows land,
// which error a failed load leaves, and how the initial focus is settled. The fixture opens a
// window session and a message queue for each test and closes them in reverse order; the headless
// screen has to be chosen before WinInitialize. Expected geometry is computed from a measured font
// and compared with the window positions in pels. TemplateBytes builds a small valid template in
// memory, which the later tests load as it is, damage in one place or cut short.
class DialogLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgtest::UseHeadlessScreen();
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
  }
  void TearDown() override {
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  HAB hab_ = NULLHANDLE;
  HMQ hmq_ = NULLHANDLE;
};

// One base width equals 4 horizontal dialog units and one base height equals 8 vertical ones,
// which is why ExpectAt divides by 4 and 8.
SIZEL BaseUnits(const char* font) {
  const os2gpi::FontSize fs = os2gpi::MeasureFont(font);
  return {fs.aveCharWidth, fs.maxBaselineExt};
}

// x, y, cx, cy in dialog units scaled to pels.
void ExpectAt(HWND hwnd, SIZEL base, LONG x, LONG y, LONG cx, LONG cy, LONG x0 = 0, LONG y0 = 0) {
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
  // Multiplying before dividing keeps the fraction: with a base width of 7, 4 units give 4 * 7 / 4
  // = 7 pels, where 4 * (7 / 4) would give 4. The offset x0 is already in pels and is not scaled.
  EXPECT_EQ(swp.x, x0 + x * base.cx / 4);
  EXPECT_EQ(swp.y, y0 + y * base.cy / 8);
  EXPECT_EQ(swp.cx, cx * base.cx / 4);
  EXPECT_EQ(swp.cy, cy * base.cy / 8);
}

TEST_F(DialogLoad, ControlsSitAtTheirDialogUnitsInTheTemplateFont) {
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, DLG_MAIN, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  const SIZEL base = BaseUnits("10.Helv");
  ASSERT_GT(base.cx, 0);
  // The template's font, not the default, sets the units.
  EXPECT_NE(base.cy, BaseUnits("8.Helv").cy);
  // Compares the units the dialog itself reports with those measured independently from the font.
  const SIZEL mapped = os2pm::DialogBaseUnits(dlg);
  EXPECT_EQ(mapped.cx, base.cx);
  EXPECT_EQ(mapped.cy, base.cy);

  // The frame's height holds the template's height below its title bar.
  SWP frame{};
  ASSERT_TRUE(WinQueryWindowPos(dlg, &frame));
  EXPECT_EQ(frame.x, 20 * base.cx / 4);
  EXPECT_EQ(frame.y, 30 * base.cy / 8);
  EXPECT_EQ(frame.cx, 200 * base.cx / 4);
  EXPECT_EQ(frame.cy, 100 * base.cy / 8 + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  ExpectAt(WinWindowFromID(dlg, DID_OK), base, 4, 4, 40, 14);
  ExpectAt(WinWindowFromID(dlg, IDC_APPLY), base, 96, 4, 40, 14);
  const HWND group = WinWindowFromID(dlg, IDC_GROUP);
  ExpectAt(group, base, 4, 22, 100, 46);
  // A control inside the group box counts from the group box.
  const HWND fast = WinWindowFromID(group, IDC_FAST);
  ASSERT_NE(fast, NULLHANDLE);
  // The radio button is a child of the group box, so its position counts from there, yet its owner
  // is the dialog, not its parent.
  EXPECT_EQ(WinQueryWindow(fast, QW_OWNER), dlg);
  ExpectAt(fast, base, 4, 22, 60, 10);
  // An icon without a size takes the icon's, and its "#id" came from the resources.
  const HWND image = WinWindowFromID(dlg, IDC_IMAGE);
  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(image, &swp));
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON));
  EXPECT_NE(LONGFROMMR(WinSendMsg(image, SM_QUERYHANDLE, nullptr, nullptr)), 0u);
  // Created hidden (no WS_VISIBLE in the template), texts and ids as the script has them.
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  char text[32] = {};
  // The tilde that marks the mnemonic is part of the stored text and comes back with it.
  WinQueryDlgItemText(dlg, IDC_CHECK, sizeof text, text);
  EXPECT_STREQ(text, "C~heck");

  // The negative coordinate checks that points left of the origin scale too; -8 divides evenly by
  // 4, so rounding plays no part.
  POINTL pts[2] = {{40, 16}, {-8, 3}};
  ASSERT_TRUE(WinMapDlgPoints(dlg, pts, 2, TRUE));
  EXPECT_EQ(pts[0].x, 40 * base.cx / 4);
  EXPECT_EQ(pts[0].y, 16 * base.cy / 8);
  EXPECT_EQ(pts[1].x, -8 * base.cx / 4);
  // Both values are whole multiples of the base units, 10 widths and 2 heights, so mapping back
  // must give exactly 40 and 16.
  POINTL back{40 * base.cx / 4, 16 * base.cy / 8};
  ASSERT_TRUE(WinMapDlgPoints(dlg, &back, 1, FALSE));
  EXPECT_EQ(back.x, 40);
  EXPECT_EQ(back.y, 16);
  EXPECT_TRUE(WinDestroyWindow(dlg));
}

TEST_F(DialogLoad, WithoutScreenAlignTheDialogCountsFromItsOwner) {
  const HWND owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Owner", 0, 100, 50, 300, 200,
                                     NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  ASSERT_NE(owner, NULLHANDLE);
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, nullptr, NULLHANDLE, DLG_DEFAULT_FONT, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  const SIZEL base = BaseUnits("8.Helv");
  // The dialog's parent is the desktop, so its position includes the owner's origin: x is 100 plus
  // 10 units, y is 50 plus 6 units. The height is the template's 40 units with no title bar added.
  ExpectAt(dlg, base, 10, 6, 120, 40, 100, 50);
  EXPECT_EQ(WinQueryWindow(dlg, QW_OWNER), owner);
  WinDestroyWindow(dlg);
  WinDestroyWindow(owner);
}

TEST_F(DialogLoad, WrongHandlesAndMissingTemplatesFailWithAnError) {
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 999, nullptr), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_RESOURCE_NOT_FOUND);
  // WinDlgBox returns a dialog result, not a handle, so a failed load shows up as DID_ERROR.
  EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, nullptr, NULLHANDLE, 999, nullptr),
            ULONG(DID_ERROR));
  EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, nullptr, nullptr), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_PARAMETER);
  const HWND stale = 0x7FFFFFF0;
  EXPECT_EQ(WinProcessDlg(stale), ULONG(DID_ERROR));
  EXPECT_FALSE(WinDismissDlg(stale, DID_OK));
  EXPECT_EQ(WinEnumDlgItem(stale, NULLHANDLE, EDI_FIRSTTABITEM), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), PMERR_INVALID_HWND);
  // The bad handle must be refused even though there are no points to map.
  EXPECT_FALSE(WinMapDlgPoints(stale, nullptr, 0, TRUE));
}

// A template in memory: a frame holding one push button, with a font, control data and
// presentation parameters, and the offsets of its fields for damaging it.
class TemplateBytes {
 public:
  // The items start right after a 14-byte header, and each takes 30 bytes: item 0 begins at 14,
  // item 1 at 44, and the variable data at 74.
  static constexpr size_t kItems = 14;
  static constexpr size_t kItemSize = 30;

  // Fixed fields come first, then data is appended and its offset patched in. The texts land at 74
  // and 80, the presentation parameters at 84, the control data at 104, and the total is 114
  // bytes.
  explicit TemplateBytes(ULONG frameStyle = 0) {
    bytes_.resize(kItems + 2 * kItemSize);
    Put16(6, kItems);
    Put16(10, 0xFFFF);
    Item(0, 1, 0, 1, "Built", frameStyle, 10, 10, 100, 50, 7);
    Item(1, 0, 0, 3, "~Go", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 4, 4, 40, 14,
         DID_OK);
    Align();
    // Each offset is taken from the current size just before its block is appended, so aligning,
    // recording and appending must stay in this order.
    Put16(Field(0, 26), USHORT(bytes_.size()));
    const char font[] = "9.Helv";
    // The block length covers the two 32-bit words of the parameter's id and value length plus the
    // value: 8 + 7 = 15 for "9.Helv" with its terminator.
    Append32(8 + sizeof font);
    Append32(PP_FONTNAMESIZE);
    Append32(sizeof font);
    bytes_.insert(bytes_.end(), font, font + sizeof font);
    Align();
    Put16(Field(0, 28), USHORT(bytes_.size()));
    const BYTE frameData[10] = {10, 0, 0, 0, 0, 0, 0, 0, 7, 0};
    bytes_.insert(bytes_.end(), frameData, frameData + sizeof frameData);
    // The total size can only be written once nothing more is appended.
    Put16(0, USHORT(bytes_.size()));
  }

  static size_t Field(size_t item, size_t offset) { return kItems + item * kItemSize + offset; }
  // Overwrites two existing bytes, low byte first, and never grows the buffer; the caller must
  // keep at + 1 inside it.
  void Put16(size_t at, USHORT v) {
    bytes_[at] = BYTE(v);
    bytes_[at + 1] = BYTE(v >> 8);
  }
  void Put32(size_t at, ULONG v) {
    Put16(at, USHORT(v));
    Put16(at + 2, USHORT(v >> 16));
  }
  USHORT Get16(size_t at) const { return USHORT(bytes_[at] | bytes_[at + 1] << 8); }
  std::vector<BYTE>& bytes() { return bytes_; }
  // The pointer is into the vector's storage, so it must not be used after the bytes grow or are
  // reassigned.
  PDLGTEMPLATE get() { return reinterpret_cast<PDLGTEMPLATE>(bytes_.data()); }

 private:
  // A cchClass of 0 means classOrOffset is a class number; otherwise it is the offset of a class
  // name. The text is appended with its terminator, but the stored length leaves the terminator
  // out.
  void Item(size_t i, USHORT children, USHORT cchClass, USHORT classOrOffset, const char* text,
            ULONG style, SHORT x, SHORT y, SHORT cx, SHORT cy, USHORT id) {
    Put16(Field(i, 2), children);
    Put16(Field(i, 4), cchClass);
    Put16(Field(i, 6), classOrOffset);
    Put16(Field(i, 8), USHORT(std::strlen(text)));
    Put16(Field(i, 10), USHORT(bytes_.size()));
    bytes_.insert(bytes_.end(), text, text + std::strlen(text) + 1);
    Put32(Field(i, 12), style);
    Put16(Field(i, 16), USHORT(x));
    Put16(Field(i, 18), USHORT(y));
    Put16(Field(i, 20), USHORT(cx));
    Put16(Field(i, 22), USHORT(cy));
    Put16(Field(i, 24), id);
    // The constructor later replaces both 0xFFFF values for item 0; item 1 has neither block and
    // keeps them.
    Put16(Field(i, 26), 0xFFFF);
    Put16(Field(i, 28), 0xFFFF);
  }
  void Align() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  // Grows the buffer by four bytes, low byte first, unlike Put32, which overwrites in place.
  void Append32(ULONG v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(BYTE(v >> (8 * i)));
  }
  std::vector<BYTE> bytes_;
};

// Passed as the creation parameter: the test sets the answer beforehand and reads the other fields
// after WinCreateDlg returns.
struct InitSeen {
  BOOL answer = FALSE;
  HWND focus = NULLHANDLE;
  int calls = 0;
};

MRESULT InitDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    // mp2 carries the creation parameter, so this procedure may only be used with a pointer to an
    // InitSeen that outlives the creation.
    auto* seen = static_cast<InitSeen*>(PVOIDFROMMP(mp2));
    seen->focus = HWNDFROMMP(mp1);
    ++seen->calls;
    return MRFROMLONG(seen->answer);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(DialogLoad, InitDialogProposesTheFirstTabStopAndTrueKeepsTheFocusAlone) {
  for (BOOL answer : {FALSE, TRUE}) {
    SCOPED_TRACE(answer ? "WM_INITDLG answers TRUE" : "WM_INITDLG answers FALSE");
    // Both rounds start without a focus window, so the focus found later comes from this dialog's
    // creation.
    WinSetFocus(HWND_DESKTOP, NULLHANDLE);
    TemplateBytes t(WS_VISIBLE | FS_DLGBORDER | FS_SCREENALIGN);
    InitSeen seen;
    seen.answer = answer;
    const HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, InitDlgProc, t.get(), &seen);
    ASSERT_NE(dlg, NULLHANDLE);
    const HWND button = WinWindowFromID(dlg, DID_OK);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.focus, button);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    if (answer) {
      EXPECT_NE(WinQueryFocus(HWND_DESKTOP), button);
    } else {
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);
    }
    // The template's font and FRAMECDATA reached the frame.
    const SIZEL base = BaseUnits("9.Helv");
    ExpectAt(dlg, base, 10, 10, 100, 50);
    EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_ID), 7);
    WinDestroyWindow(dlg);
  }
}

// A single change to an otherwise valid template, with the exact error the load must report.
struct Damage {
  const char* what;
  std::function<void(TemplateBytes&)> apply;
  ULONG error;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from DialogLoad.
class DamagedTemplate : public DialogLoad, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedTemplate, FailsCleanly) {
  TemplateBytes t;
  GetParam().apply(t);
  // Reading the last error also resets it, so the check below sees only what WinCreateDlg reports.
  WinGetLastError(hab_);
  EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, NULLHANDLE, nullptr, t.get(), nullptr), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab_)), GetParam().error);
  // Nothing was left behind: no dialog with the template's id among the top windows.
  for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
    EXPECT_NE(WinQueryWindowUShort(w, QWS_ID), 7);
}

using T = TemplateBytes;
// The values are chosen against the built layout: a size of 10 ends inside the 14-byte header, and
// 50 ends inside item 1, which spans bytes 44 to 73. Damage to the appended blocks finds its place
// through the offsets in item 0.
const Damage kDamages[] = {
    {"size shorter than the header", [](T& t) { t.Put16(0, 10); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"size cuts the second item", [](T& t) { t.Put16(0, 50); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"first item outside", [](T& t) { t.Put16(6, 0xFF00); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"more children than items", [](T& t) { t.Put16(T::Field(0, 2), 40); },
     PMERR_PARAMETER_OUT_OF_RANGE},
    {"text outside", [](T& t) { t.Put16(T::Field(1, 10), 0xFFF0); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"text longer than the template", [](T& t) { t.Put16(T::Field(1, 8), 5000); },
     PMERR_PARAMETER_OUT_OF_RANGE},
    {"class name outside",
     [](T& t) {
       // A nonzero name length makes the next field an offset, which then points far beyond the
       // 114 bytes.
       t.Put16(T::Field(1, 4), 8);
       t.Put16(T::Field(1, 6), 0xFFF0);
     },
     PMERR_PARAMETER_OUT_OF_RANGE},
    {"presentation parameters larger than the template",
     [](T& t) { t.Put32(t.Get16(T::Field(0, 26)), 4000); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"a parameter value running past its block",
     [](T& t) { t.Put32(t.Get16(T::Field(0, 26)) + 8, 400); }, PMERR_PARAMETER_OUT_OF_RANGE},
    {"control data larger than the template", [](T& t) { t.Put16(t.Get16(T::Field(0, 28)), 900); },
     PMERR_PARAMETER_OUT_OF_RANGE},
    {"unknown class", [](T& t) { t.Put16(T::Field(1, 6), 0x7777); }, PMERR_INVALID_PARAMETER},
    {"first item no frame", [](T& t) { t.Put16(T::Field(0, 6), 3); }, PMERR_INVALID_PARAMETER},
};

INSTANTIATE_TEST_SUITE_P(Templates, DamagedTemplate, ::testing::ValuesIn(kDamages),
                         [](const auto& tp) {
                           // Test names may hold only letters, digits and underscores, so "text
                           // outside" becomes "textoutside"; descriptions must still differ once
                           // spaces are dropped.
                           std::string name;
                           for (const char* c = tp.param.what; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Cuts at each length from 0 to one byte short of the full size, so the shortened template always
// ends inside some part of it.
TEST_F(DialogLoad, EveryTruncationOfAGoodTemplateFails) {
  TemplateBytes good;
  const size_t full = good.bytes().size();
  for (size_t cut = 0; cut < full; ++cut) {
    TemplateBytes t;
    // The size field states the cut length too, so the loader is told of the shorter template.
    t.Put16(0, USHORT(cut));
    // The size field itself takes two bytes, so the buffer keeps at least those even when the
    // stated size is 0 or 1.
    t.bytes().resize(std::max<size_t>(cut, 2));
    if (cut < 2) t.bytes().assign({BYTE(cut), 0});
    EXPECT_EQ(WinCreateDlg(HWND_DESKTOP, NULLHANDLE, nullptr, t.get(), nullptr), NULLHANDLE)
        << "cut at " << cut;
  }
}

}  // namespace
