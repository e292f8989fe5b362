// The runtime's button, static, entry field, multi-line entry and spin button on the
// memory screen: what each answers of itself, the images their templates name, the
// background rule, their numbered properties, and the colour statements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/std_controls/std_controls_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/runtime_error.h"
#include "gui/std_controls.h"
#include "testsupport/pels.h"

namespace {

// Collects runtime errors for the running test: Capture appends, SetUp clears, and TearDown fails
// the test if anything was reported.
std::vector<std::string> reports;
void Capture(const char*, const char* text) { reports.emplace_back(text); }

GuiWindowRef PlainFrame;
GuiWindowRef ColouredFrame;

MRESULT PlainProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  // Built at the first message and kept for the whole run, while the frames are loaded anew for
  // each test. The references are therefore at namespace scope, and each frame has a procedure of
  // its own.
  static GuiFrameEvents events(PlainFrame, "PlainFrame");
  return events.dispatch(window, message, first, second);
}

MRESULT ColouredProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(ColouredFrame, "ColouredFrame");
  return events.dispatch(window, message, first, second);
}

struct ClassProc {
  GuiStdClass cls;
  PFNWP proc;
};
// Pairs each class with the procedure under test; SetUpTestSuite walks this table to install them.
const ClassProc kProcs[] = {
    {GuiStdClass::Button, GuiButtonProc},         {GuiStdClass::Static, GuiStaticProc},
    {GuiStdClass::EntryField, GuiEntryFieldProc}, {GuiStdClass::Mle, GuiMleProc},
    {GuiStdClass::SpinButton, GuiSpinButtonProc},
};

MRESULT Send(HWND window, ULONG message, MPARAM first = MPVOID, MPARAM second = MPVOID) {
  return WinSendMsg(window, message, first, second);
}

// Reads what is set on the window itself, since QPF_NOINHERIT shuts out the owner's values. An
// absent attribute gives 0, which is also a valid colour, so a caller that must tell the two apart
// passes found.
LONG OwnPresParam(HWND window, ULONG attribute, bool* found = nullptr) {
  LONG value = 0;
  ULONG id = 0;
  const ULONG size =
      WinQueryPresParam(window, attribute, 0, &id, sizeof value, &value, QPF_NOINHERIT);
  if (found != nullptr) *found = size != 0;
  return value;
}

using testsupport::CountPels;

class StdControlsTest : public ::testing::Test {
 protected:
  // Runs once for the suite: the application must be started and its classes registered before
  // their class data can be queried and replaced. The environment variable comes first, ahead of
  // the start of the session.
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    // The classes run the procedures under test, whatever the registration gave them.
    const HAB hab = GuiGetApp().anchorBlock;
    for (const ClassProc& c : kProcs) {
      // The style and window data size are read back and registered again unchanged, so that the
      // procedure is the one thing replaced.
      CLASSINFO info{};
      ASSERT_TRUE(WinQueryClassInfo(hab, GuiStdClassName(c.cls), &info));
      ASSERT_TRUE(WinRegisterClass(hab, GuiStdClassName(c.cls), c.proc, info.flClassStyle,
                                   info.cbWindowData));
    }
    GuiSetRuntimeErrorReporter(Capture);
  }

  // The reports are cleared before the frames are loaded, so an error during loading counts
  // against this test. The final Pump handles what loading has posted before the test looks at the
  // controls.
  void SetUp() override {
    reports.clear();
    GuiDefineFrame(PlainFrame, DLG_PLAIN, "Dialog", PlainProc, 0);
    ASSERT_EQ(GuiLoadWindow(PlainFrame, GuiDesktop()), 1);
    GuiDefineFrame(ColouredFrame, DLG_COLOURED, "Dialog", ColouredProc, 0);
    ASSERT_EQ(GuiLoadWindow(ColouredFrame, GuiDesktop()), 1);
    Pump();
  }
  // Runs even when an ASSERT in SetUp has failed, so a frame may have no window yet and is tested
  // before it is destroyed.
  void TearDown() override {
    for (GuiWindowRef* frame : {&PlainFrame, &ColouredFrame})
      if (frame->window != 0) GuiDestroyWindow(*frame);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
  }

  static void Pump() {
    QMSG q;
    const HAB hab = GuiGetApp().anchorBlock;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
  }

  // A failed lookup is recorded with its id but does not end the test, because a function that
  // returns a value cannot use ASSERT.
  static GuiWindowRef Bind(GuiWindowRef& frame, LONG id, const char* kind) {
    GuiWindowRef control;
    GuiControlFromId(frame, control, id, kind);
    EXPECT_NE(control.window, 0u) << id;
    return control;
  }
  static GuiWindowRef Bind(LONG id, const char* kind) { return Bind(PlainFrame, id, kind); }

  // Shows Nothing as a visible marker, so that a comparison with "" fails if the property returned
  // Nothing instead of an empty text.
  static std::string Text(const GuiWindowRef& control) {
    GuiString text = GuiGetPropertyText(control, GUIPROP_TEXT);
    return text.isNothing() ? "<Nothing>" : text.text();
  }
};

TEST_F(StdControlsTest, EachClassAnswersItsDataIndexKindAndOwnProcedure) {
  struct Case {
    GuiStdClass cls;
    ULONG style;
    PFNWP proc;
    const char* kind;  // null: the caller's kind stays
  };
  // Buttons and statics answer a kind that depends on their style, while the other three classes
  // have one kind each. BS_USERBUTTON | BS_DEFAULT shows that a flag beside the button type does
  // not disturb the choice, and the statics of style 0 and 12 show styles for which no kind is
  // filled in.
  const Case cases[] = {
      {GuiStdClass::Button, BS_PUSHBUTTON, GuiButtonProc, "Push Button"},
      {GuiStdClass::Button, BS_CHECKBOX, GuiButtonProc, "Checkbox"},
      {GuiStdClass::Button, BS_AUTOCHECKBOX, GuiButtonProc, "Checkbox"},
      {GuiStdClass::Button, BS_AUTORADIOBUTTON, GuiButtonProc, "Radio Button"},
      {GuiStdClass::Button, BS_3STATE, GuiButtonProc, "3-State Checkbox"},
      {GuiStdClass::Button, BS_USERBUTTON | BS_DEFAULT, GuiButtonProc, "User Button"},
      {GuiStdClass::Static, SS_TEXT, GuiStaticProc, "Static Text"},
      {GuiStdClass::Static, SS_GROUPBOX, GuiStaticProc, "Group Box"},
      {GuiStdClass::Static, SS_ICON, GuiStaticProc, "Icon"},
      {GuiStdClass::Static, SS_BITMAP, GuiStaticProc, "Bitmap"},
      {GuiStdClass::Static, SS_FGNDRECT, GuiStaticProc, "Rectangle"},
      {GuiStdClass::Static, SS_BKGNDFRAME, GuiStaticProc, "Rectangle"},
      {GuiStdClass::Static, SS_SYSICON, GuiStaticProc, "System Icon"},
      {GuiStdClass::Static, 0, GuiStaticProc, nullptr},
      {GuiStdClass::Static, 12, GuiStaticProc, nullptr},
      {GuiStdClass::EntryField, ES_LEFT, GuiEntryFieldProc, "Entry Field"},
      {GuiStdClass::Mle, MLS_BORDER, GuiMleProc, "Multi-Line Entry"},
      {GuiStdClass::SpinButton, SPBS_MASTER, GuiSpinButtonProc, "Spin Button"},
  };
  const HWND parent = PlainFrame.window;
  USHORT id = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(GuiStdClassName(c.cls)) + " style " + std::to_string(c.style));
    // The rectangle 3, 5, 70, 20 has four different values, so a mix-up of fields in the runtime
    // data would show. The id is incremented before use, so the first control gets 501.
    const HWND control = WinCreateWindow(parent, GuiStdClassName(c.cls), "", c.style, 3, 5, 70, 20,
                                         parent, HWND_TOP, ++id, nullptr, nullptr);
    ASSERT_NE(control, 0u);

    // The expected index is 0x10000 plus the window data size of the standard class, queried here
    // so that the check follows whatever size that class has.
    CLASSINFO base{};
    WinQueryClassInfo(0, GuiStdBaseClassName(c.cls), &base);
    EXPECT_EQ(LONGFROMMR(Send(control, WM_GUIDATAINDEX)), 0x10000u + base.cbWindowData);
    GuiRuntimeData data;
    ASSERT_TRUE(GuiGetRuntimeData(control, data));
    EXPECT_EQ(data.x, 3);
    EXPECT_EQ(data.y, 5);
    EXPECT_EQ(data.cx, 70);
    EXPECT_EQ(data.cy, 20);

    GuiWindowRef described;
    // The kind is filled in beforehand so that a procedure that leaves it alone can be told from
    // one that sets it.
    GuiSetKind(described, "caller");
    Send(control, WM_GUIGETWINDOW, MPVOID, MPFROMP(&described));
    EXPECT_STREQ(described.kind, c.kind != nullptr ? c.kind : "caller");
    EXPECT_EQ(described.id, id);
    EXPECT_EQ(described.window, control);
    // A control has no separate client window and answers itself.
    EXPECT_EQ(described.client, control);
    EXPECT_EQ(described.parent, parent);
    EXPECT_EQ(described.procedure, c.proc);
    WinDestroyWindow(control);
  }
}

// Property numbers have a meaning per kind. For buttons 17 is the default emphasis, kept as the
// BS_DEFAULT style bit, and 15 is the check state; in the tests below the same numbers stand for
// selections and limits.
TEST_F(StdControlsTest, ButtonCheckStateAndDefaultEmphasis) {
  GuiWindowRef ok = Bind(IDC_DEFAULT, "Push Button");
  EXPECT_EQ(GuiGetProperty(ok, 17), 1);
  EXPECT_EQ(GuiSetProperty(ok, 17, 0), 0);
  EXPECT_EQ(WinQueryWindowULong(ok.window, QWL_STYLE) & BS_DEFAULT, 0u);
  EXPECT_EQ(GuiGetProperty(ok, 17), 0);
  GuiSetProperty(ok, 17, 1);
  EXPECT_EQ(GuiGetProperty(ok, 17), 1);

  GuiWindowRef check = Bind(IDC_CHECK, "Checkbox");
  EXPECT_EQ(GuiGetProperty(check, 15), 0);
  GuiSetPropertyLong(check, 15, 0x10001);  // only the low 16 bits count
  EXPECT_EQ(SHORT1FROMMR(Send(check.window, BM_QUERYCHECK)), 1);
  EXPECT_EQ(GuiGetProperty(check, 15), 1);
  // The common properties still reach the standard control.
  EXPECT_EQ(Text(check), "Check");
  EXPECT_EQ(GuiGetProperty(check, GUIPROP_ID), IDC_CHECK);
}

TEST_F(StdControlsTest, TemplateImagesComeFromTheOwnersModule) {
  // Pels can be counted only after painting, so the frame is shown, updated and its queue emptied
  // before the first case.
  WinShowWindow(PlainFrame.window, TRUE);
  WinUpdateWindow(PlainFrame.window);
  Pump();
  // These two colours mark the icon and the bitmap: finding one inside a control means that its
  // image was drawn there.
  constexpr LONG kPointerInk = 0xC020A0, kBitmapInk = 0x20A040;
  struct Case {
    LONG id;
    const char* kind;
    const char* text;  // "" once the image was loaded; else the template's text stays
    LONG ink;
    bool shown;
  };
  const Case cases[] = {
      {IDC_ICONBUTTON, "Push Button", "", kPointerInk, true},
      {IDC_NOICONBUTTON, "Push Button", "#13", kPointerInk, false},
      {IDC_BITMAPBUTTON, "Push Button", "", kBitmapInk, true},
      {IDC_ICONSTATIC, "Icon", "", kPointerInk, true},
      {IDC_NOICONSTATIC, "Icon", "#13", kPointerInk, false},
      {IDC_BITMAPSTATIC, "Bitmap", "", kBitmapInk, true},
  };
  // The cases with "#13" find no image. Their text stays as it was in the template and no pel of
  // the image's colour appears.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    GuiWindowRef control = Bind(c.id, c.kind);
    EXPECT_EQ(Text(control), c.text);
    EXPECT_EQ(CountPels(control.window, c.ink) > 0, c.shown);
  }
  // A static keeps the style it was created with and holds the image.
  for (LONG id : {IDC_ICONSTATIC, IDC_BITMAPSTATIC}) {
    const HWND image = WinWindowFromID(PlainFrame.window, id);
    EXPECT_EQ(WinQueryWindowULong(image, QWL_STYLE) & 0xF,
              ULONG(id == IDC_ICONSTATIC ? SS_ICON : SS_BITMAP));
    // The handle is nonzero for both images that were found; the static without one answers 0
    // below.
    EXPECT_NE(LONGFROMMR(Send(image, SM_QUERYHANDLE)), 0u);
  }
  EXPECT_EQ(LONGFROMMR(Send(WinWindowFromID(PlainFrame.window, IDC_NOICONSTATIC), SM_QUERYHANDLE)),
            0u);
}

TEST_F(StdControlsTest, BackgroundRuleGivesTheDialogColourOnlyWhereNoneIsSet) {
  struct Case {
    GuiWindowRef* frame;
    LONG id;
    bool getsIndex;
  };
  // A control gets the index if neither it nor its frame has a background. IDC_OWNCOLOURCHECK has
  // a colour of its own, and the children of ColouredFrame inherit one, so in both situations an
  // added index would hide a chosen colour.
  const Case cases[] = {
      {&PlainFrame, IDC_CHECK, true},           {&PlainFrame, IDC_LABEL, true},
      {&PlainFrame, IDC_OWNCOLOURCHECK, false}, {&ColouredFrame, IDC_CHECK, false},
      {&ColouredFrame, IDC_LABEL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame->id) + "/" + std::to_string(c.id));
    const HWND control = WinWindowFromID(c.frame->window, c.id);
    bool found = false;
    // The lookup must leave inheritance out, as the question is whether the rule put the index on
    // the control itself.
    const LONG index = OwnPresParam(control, PP_BACKGROUNDCOLORINDEX, &found);
    EXPECT_EQ(found, c.getsIndex);
    if (c.getsIndex) {
      EXPECT_EQ(index, SYSCLR_DIALOGBACKGROUND);
    }
  }
  // The colour from the template is still there as an RGB value, so the rule did not replace it.
  EXPECT_EQ(
      OwnPresParam(WinWindowFromID(PlainFrame.window, IDC_OWNCOLOURCHECK), PP_BACKGROUNDCOLOR),
      0x808080);
}

TEST_F(StdControlsTest, EntryFieldSelectionAndWriteOnlyTextLimit) {
  GuiWindowRef entry = Bind(IDC_ENTRY, "Entry Field");
  // Property 17 is the end of the selection and 16 its start. Each write keeps the other end: with
  // the end at 4, writing start 1 gives 1 to 4, and writing start 2 then gives 2 to 4.
  GuiSetProperty(entry, 17, 4);
  GuiSetProperty(entry, 16, 1);
  // The answer packs the start in the low word and the end in the high word, so 1 to 4 reads as
  // 0x40001.
  EXPECT_EQ(LONGFROMMR(Send(entry.window, EM_QUERYSEL)), MAKELONG(1, 4));
  EXPECT_EQ(GuiGetProperty(entry, 16), 1);
  EXPECT_EQ(GuiGetProperty(entry, 17), 4);
  GuiSetProperty(entry, 16, 2);
  EXPECT_EQ(LONGFROMMR(Send(entry.window, EM_QUERYSEL)), MAKELONG(2, 4));

  // Property 15 limits the text length. Its effect shows in the text, which is cut to three
  // characters, since reading the property back gives 0.
  EXPECT_EQ(GuiSetProperty(entry, 15, 3), 0);
  EXPECT_EQ(Text(entry), "hel");  // the limit took effect
  EXPECT_EQ(GuiGetProperty(entry, 15), 0);
}

TEST_F(StdControlsTest, MleTextIsExchangedWholeAndCannotBeUndone) {
  GuiWindowRef mle = Bind(IDC_MLE, "Multi-Line Entry");
  EXPECT_EQ(Text(mle), "");
  // The first text mixes CR LF with a lone LF, and both must come back unchanged. The shorter
  // texts after it show that nothing of an earlier text is left behind.
  for (const char* text : {"one\r\ntwo\nthree", "", "a"}) {
    GuiSetPropertyText(mle, GUIPROP_TEXT, GuiString(text));
    EXPECT_EQ(Text(mle), text);
    EXPECT_EQ(LONGFROMMR(Send(mle.window, MLM_QUERYUNDO)), 0u) << text;
  }
  // Writing Nothing empties the control. Reading it gives an empty text and not Nothing, because
  // the control has a text of length 0.
  GuiSetPropertyText(mle, GUIPROP_TEXT, GuiString());
  GuiString empty = GuiGetPropertyText(mle, GUIPROP_TEXT);
  EXPECT_FALSE(empty.isNothing());
  EXPECT_STREQ(empty.text(), "");
  EXPECT_FALSE(Send(mle.window, MLM_UNDO));
  // The control keeps no pointer to the buffers of the exchange.
  char* buffer = reinterpret_cast<char*>(1);
  // The pointer starts as a nonzero value, so the null checked next can come only from the
  // control's answer.
  Send(mle.window, MLM_QUERYIMPORTEXPORT, MPFROMP(&buffer));
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(StdControlsTest, MleTextLimitAndSelection) {
  GuiWindowRef mle = Bind(IDC_MLE, "Multi-Line Entry");
  // The text is 30 characters long, so the selection ends used below, up to 25, all lie inside it.
  GuiSetPropertyText(mle, GUIPROP_TEXT, GuiString("abcdefghijklmnopqrstuvwxyz0123"));
  Send(mle.window, MLM_SETSEL, MPFROMLONG(10), MPFROMLONG(20));
  // Writing one end keeps the other, as in the entry field: 10 to 20 becomes 5 to 20, and writing
  // the end then gives 5 to 25.
  GuiSetProperty(mle, 16, 5);
  EXPECT_EQ(LONGFROMMR(Send(mle.window, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL))), 5u);
  EXPECT_EQ(LONGFROMMR(Send(mle.window, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL))), 20u);
  GuiSetProperty(mle, 17, 25);
  EXPECT_EQ(GuiGetProperty(mle, 16), 5);
  EXPECT_EQ(GuiGetProperty(mle, 17), 25);

  // The low 16 bits of 0x10064 are 100, which is above the present text length of 30.
  GuiSetPropertyLong(mle, 15, 0x10000 + 100);  // only the low 16 bits count
  EXPECT_EQ(GuiGetProperty(mle, 15), 100);
}

TEST_F(StdControlsTest, MleColoursAreColourIndexesOfItsOwn) {
  // The template's colours reach the standard control.
  GuiWindowRef coloured = Bind(IDC_COLOURMLE, "Multi-Line Entry");
  EXPECT_EQ(GuiGetColor(coloured, PP_FOREGROUNDCOLOR), 0xFF0000);
  EXPECT_EQ(GuiGetColor(coloured, PP_BACKGROUNDCOLOR), 0x0000FF);

  GuiWindowRef mle = Bind(IDC_MLE, "Multi-Line Entry");
  // -1 stands for no colour set. It is the answer while the control uses its standard colours, and
  // writing it brings those back.
  EXPECT_EQ(GuiGetColor(mle, PP_FOREGROUNDCOLOR), -1);
  EXPECT_EQ(GuiGetColor(mle, PP_BACKGROUNDCOLOR), -1);
  GuiSetColor(mle, PP_FOREGROUNDCOLOR, 0x00FF00);
  EXPECT_EQ(GuiGetColor(mle, PP_FOREGROUNDCOLOR), 0x00FF00);
  GuiSetColor(mle, PP_BACKGROUNDCOLOR, 0xFFFF00);
  EXPECT_EQ(GuiGetColor(mle, PP_BACKGROUNDCOLOR), 0xFFFF00);
  // Starts as true, so that the false expected below must have been written by OwnPresParam.
  bool found = true;
  OwnPresParam(mle.window, PP_BACKGROUNDCOLOR, &found);
  EXPECT_FALSE(found);  // kept by the control, not as a presentation parameter

  // Names the message that asks the control itself, because GuiGetColor turns the standard colour
  // into -1 and so cannot show which one was restored.
  struct Case {
    ULONG attribute;
    ULONG query;
    LONG standard;
  };
  for (Case c : {Case{PP_FOREGROUNDCOLOR, MLM_QUERYTEXTCOLOR, SYSCLR_WINDOWTEXT},
                 Case{PP_BACKGROUNDCOLOR, MLM_QUERYBACKCOLOR, SYSCLR_ENTRYFIELD}}) {
    GuiSetColor(mle, c.attribute, -1);
    // After the reset the control holds a SYSCLR_ index, not an RGB value: SYSCLR_WINDOWTEXT for
    // the text and SYSCLR_ENTRYFIELD behind it.
    EXPECT_EQ(LONG(LONGFROMMR(Send(mle.window, c.query))), c.standard);
    EXPECT_EQ(GuiGetColor(mle, c.attribute), -1);
  }
  // Any other attribute is no colour of an MLE.
  GuiSetColor(mle, PP_BORDERCOLOR, 0x123456);
  EXPECT_EQ(GuiGetColor(mle, PP_BORDERCOLOR), -1);
}

TEST_F(StdControlsTest, OtherControlsKeepColoursAsPresentationParameters) {
  GuiWindowRef label = Bind(IDC_LABEL, "Static Text");
  EXPECT_EQ(GuiGetColor(label, PP_FOREGROUNDCOLOR), -1);
  GuiSetColor(label, PP_FOREGROUNDCOLOR, 0xFF0000);
  EXPECT_EQ(GuiGetColor(label, PP_FOREGROUNDCOLOR), 0xFF0000);
  EXPECT_EQ(OwnPresParam(label.window, PP_FOREGROUNDCOLOR), 0xFF0000);
  // For these controls -1 removes the presentation parameter, so the lookup goes on to the owner
  // and gives -1 if nothing is found there either.
  GuiSetColor(label, PP_FOREGROUNDCOLOR, -1);
  EXPECT_EQ(GuiGetColor(label, PP_FOREGROUNDCOLOR), -1);

  // A colour inherited from the frame counts; one of the control's own wins.
  GuiWindowRef onColour = Bind(ColouredFrame, IDC_LABEL, "Static Text");
  // Unlike the label on the plain frame, this one reads a colour before it was given any. Once its
  // own colour is set and removed again, the frame's 0xFFFF00 reappears.
  EXPECT_EQ(GuiGetColor(onColour, PP_BACKGROUNDCOLOR), 0xFFFF00);
  GuiSetColor(onColour, PP_BACKGROUNDCOLOR, 0x123456);
  EXPECT_EQ(GuiGetColor(onColour, PP_BACKGROUNDCOLOR), 0x123456);
  GuiSetColor(onColour, PP_BACKGROUNDCOLOR, -1);
  EXPECT_EQ(GuiGetColor(onColour, PP_BACKGROUNDCOLOR), 0xFFFF00);

  EXPECT_EQ(GuiSysColor(SYSCLR_DIALOGBACKGROUND),
            WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));

  // References without a window change nothing and report nothing.
  for (const char* kind : {"Static Text", "Multi-Line Entry"}) {
    // No control has the id 999, so the reference stays without a window. Both kinds are tried
    // because an MLE keeps its colours in another way than a static. TearDown checks that nothing
    // was reported.
    GuiWindowRef missing;
    GuiControlFromId(PlainFrame, missing, 999, kind);
    GuiSetColor(missing, PP_FOREGROUNDCOLOR, 0xFF0000);
    EXPECT_EQ(GuiGetColor(missing, PP_FOREGROUNDCOLOR), -1);
  }
  // A write that went astray to the frame would show up here.
  EXPECT_EQ(OwnPresParam(PlainFrame.window, PP_FOREGROUNDCOLOR), 0);
}

TEST_F(StdControlsTest, SpinButtonLimitsValueAndReadOnlyText) {
  GuiWindowRef spin = Bind(IDC_SPIN, "Spin Button");
  // Property 16 is the lower limit and 17 the upper one. Writing one must hand the other on
  // unchanged, so the limits go from 0 to 99, to 5 to 99, to 5 to 50.
  EXPECT_EQ(GuiGetProperty(spin, 16), 0);
  EXPECT_EQ(GuiGetProperty(spin, 17), 99);
  GuiSetProperty(spin, 16, 5);
  LONG upper = 0, lower = 0;
  // The message takes the address for the upper limit first.
  Send(spin.window, SPBM_QUERYLIMITS, MPFROMP(&upper), MPFROMP(&lower));
  EXPECT_EQ(lower, 5);
  EXPECT_EQ(upper, 99);
  GuiSetProperty(spin, 17, 50);
  EXPECT_EQ(GuiGetProperty(spin, 16), 5);
  EXPECT_EQ(GuiGetProperty(spin, 17), 50);

  EXPECT_EQ(GuiSetPropertyLong(spin, 19, 7), 0);
  EXPECT_EQ(GuiGetPropertyLong(spin, 19), 7);
  EXPECT_EQ(Text(spin), "7");
  // 42 lies within 5 to 50, so it is not the limits that keep the text at "7": writing the text
  // property has no effect on a spin button, although it still returns 0.
  EXPECT_EQ(GuiSetPropertyText(spin, GUIPROP_TEXT, GuiString("42")), 0);
  EXPECT_EQ(Text(spin), "7");
  EXPECT_EQ(GuiGetProperty(spin, 15), 0);
  EXPECT_EQ(GuiGetProperty(spin, 18), 0);

  // A text that is no value reads as "" and the value as 0.
  const HWND entry = WinWindowFromID(spin.window, IDC_SPIN);
  // The spin button's entry is a child window with the same id as the spin button. Writing to it
  // directly gets past the read-only text property.
  ASSERT_NE(entry, 0u);
  WinSetWindowText(entry, "x");
  EXPECT_EQ(Text(spin), "");
  // The 0 tells that there is no value; it lies below the lower limit of 5.
  EXPECT_EQ(GuiGetPropertyLong(spin, 19), 0);
}

TEST_F(StdControlsTest, SpinButtonPassesItsColoursToItsEntry) {
  GuiWindowRef spin = Bind(IDC_SPIN, "Spin Button");
  // The entry paints the text, so a colour set on the spin button has to be copied to this child.
  // OwnPresParam leaves inheritance out and therefore proves that the copy was made.
  const HWND entry = WinWindowFromID(spin.window, IDC_SPIN);
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(OwnPresParam(entry, PP_FOREGROUNDCOLOR), 0x008000);  // from the template

  GuiSetColor(spin, PP_BACKGROUNDCOLOR, 0x0000FF);
  EXPECT_EQ(OwnPresParam(entry, PP_BACKGROUNDCOLOR), 0x0000FF);
  // Removal is passed on as well; otherwise the entry would keep its copy of the old colour.
  GuiSetColor(spin, PP_BACKGROUNDCOLOR, -1);
  bool found = true;
  OwnPresParam(entry, PP_BACKGROUNDCOLOR, &found);
  EXPECT_FALSE(found);

  // An index goes on as the same index, not as an RGB value under the index's id.
  GuiWindowRef other = Bind(IDC_SPIN2, "Spin Button");
  const HWND otherEntry = WinWindowFromID(other.window, IDC_SPIN2);
  LONG index = SYSCLR_WINDOW;
  WinSetPresParam(other.window, PP_BACKGROUNDCOLORINDEX, sizeof index, &index);
  // The value is read under the index attribute, and the check after it makes sure that no RGB
  // parameter was set besides.
  EXPECT_EQ(OwnPresParam(otherEntry, PP_BACKGROUNDCOLORINDEX), SYSCLR_WINDOW);
  OwnPresParam(otherEntry, PP_BACKGROUNDCOLOR, &found);
  EXPECT_FALSE(found);
}

}  // namespace
