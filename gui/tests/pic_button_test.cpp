// The picture button's behaviour: the frame timer of a panel, presses and clicks of each
// kind, check states, the radio group, mnemonics, properties and the private messages.
#include "pic_button_fixture.h"

using namespace pictest;

namespace {

TEST_F(PicButtonTest, PanelStepsItsFramesAndLetsTheMouseThrough) {
  std::vector<GuiPicCtlFrame> icons;
  for (SHORT id :
       {SPTR_ICONINFORMATION, SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_APPICON})
    icons.push_back({id, 0x0501, GUIIMAGE_SYSICON});
  // Five frames with an interval of 40 between steps, so the ten steps needed below take well
  // under the two-second limit.
  CtlData data(0, 0, 40, icons);
  HWND panel = Button(GUIPBS_PANEL, &data);
  GuiPicButtonState* s = GuiPicButtonStateOf(panel);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->count(), 5);
  EXPECT_NE(GuiImageHandle(s->frames[4].picture), 0u);
  EXPECT_EQ(s->frames[0].width, WinQuerySysValue(HWND_DESKTOP, SV_CXICON));

  std::vector<USHORT> seen;
  // The limit ends the loop if the timer never fires, so the test fails instead of hanging.
  const ULONG end = WinGetCurrentTime(hab_) + 2000;
  QMSG q;
  // A mark is reported at each wrap to frame 0. The second one comes with the tenth step, which is
  // as many as the comparison needs.
  while (OwnerLog::Get().Count(GUIPBN_MARK) < 2 && WinGetCurrentTime(hab_) < end) {
    if (!WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
      DosSleep(2);
      continue;
    }
    // The message is judged before it is dispatched, but the frame is read afterwards, when the
    // timer step has been taken.
    const bool tick = q.hwnd == panel && q.msg == WM_TIMER;
    WinDispatchMsg(hab_, &q);
    if (tick) seen.push_back(s->current);
  }
  // Frames 1 to 4, the wrap to 0 (a mark), then round again.
  ASSERT_GE(seen.size(), 10u);
  EXPECT_EQ(std::vector<USHORT>(seen.begin(), seen.begin() + 10),
            (std::vector<USHORT>{1, 2, 3, 4, 0, 1, 2, 3, 4, 0}));
  // Every timer step gives one GUIPBN_FRAME, including those that wrap to frame 0.
  EXPECT_EQ(OwnerLog::Get().Count(GUIPBN_FRAME), seen.size());
  // HT_TRANSPARENT passes mouse messages on to the window behind the panel.
  EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(panel, WM_HITTEST, MPVOID, MPVOID))), HT_TRANSPARENT);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(panel, WM_QUERYDLGCODE, MPVOID, MPVOID)), ULONG(DLGC_STATIC));

  // Disabled, the panel stands still.
  WinEnableWindow(panel, FALSE);
  const USHORT still = s->current;
  // This is more than three intervals, long enough for a timer that still ran to change the frame.
  PumpFor(150);
  EXPECT_EQ(s->current, still);
}

TEST_F(PicButtonTest, CheckBoxWithoutFramesTogglesOnEachClick) {
  HWND box = Button(GUIPBS_CHECKBOX, nullptr, "~Check");
  // Property 29 is the number of marks. A check box without frames still answers 2, one for each
  // check state.
  EXPECT_EQ(Get(box, 29), 2);
  // Held down, the check state stays.
  WinSendMsg(box, BM_SETHILITE, MPFROMSHORT(1), MPVOID);
  EXPECT_EQ(Get(box, 30), 0);
  WinSendMsg(box, BM_SETHILITE, MPFROMSHORT(0), MPVOID);
  std::vector<LONG> checks;
  for (int i = 0; i < 3; ++i) {
    // BM_CLICK takes effect before it returns, so the check state can be read at once.
    WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
    checks.push_back(LONG(LONGFROMMR(WinSendMsg(box, BM_QUERYCHECK, MPVOID, MPVOID))));
  }
  EXPECT_EQ(checks, (std::vector<LONG>{1, 0, 1}));
  // The queue is run before counting, so that notices waiting in it have reached the owner.
  Pump();
  EXPECT_EQ(OwnerLog::Get().Count(GUIPBN_CLICKED), 3u);
}

TEST_F(PicButtonTest, PushButtonPlaysHalfItsFramesPressedAndTheRestOnRelease) {
  // With seven frames the pressed half is 7 / 2 = 3 steps, so the button rests at frame 3 while
  // held.
  CtlData data(0, 2, 0, Frames(7, {0}));
  HWND button = Button(GUIPBS_PUSHBUTTON | GUIPBS_OWNERDRAW, &data);
  GuiPicButtonState* s = GuiPicButtonStateOf(button);
  OwnerLog& log = OwnerLog::Get();
  // The creation has already drawn the button once; only drawing caused by the press is of
  // interest.
  log.drawn.clear();
  // The frames play while the message is being handled, so the whole sequence is in the log when
  // WinSendMsg returns.
  WinSendMsg(button, WM_BUTTON1DOWN, At(20, 20), MPVOID);
  // Frames 0 to 2 played, then the repaint shows frame 3.
  EXPECT_EQ(log.FramesOf(GUIPBD_PICTURE), (std::vector<ULONG>{0, 1, 2, 3}));
  EXPECT_EQ(s->current, 3);
  EXPECT_EQ(s->press, GUIPBP_CAPTURE | GUIPBP_DOWN);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(button, BM_QUERYHILITE, MPVOID, MPVOID)), 1u);
  log.drawn.clear();
  WinSendMsg(button, WM_BUTTON1UP, At(20, 20), MPVOID);
  // Frames 3 to 6 played, then the repaints show frame 0.
  std::vector<ULONG> released = log.FramesOf(GUIPBD_PICTURE);
  // Four frames are played and at least one repaint follows. The number of repaints is left open,
  // so only the first four entries and the last are compared.
  ASSERT_GE(released.size(), 5u);
  EXPECT_EQ(std::vector<ULONG>(released.begin(), released.begin() + 4),
            (std::vector<ULONG>{3, 4, 5, 6}));
  EXPECT_EQ(released.back(), 0u);
  EXPECT_EQ(s->current, 0);
  EXPECT_EQ(s->press, GUIPBP_UP);
  Pump();
  EXPECT_EQ(log.Count(GUIPBN_CLICKED), 1u);
}

TEST_F(PicButtonTest, LeavingWhilePressedPlaysBackAndGivesNoClick) {
  struct Case {
    ULONG kind;
    std::vector<size_t> marks;
    USHORT backTo;
  };
  // A push button returns to its first frame, a check box to its previous mark.
  for (const Case& c : {Case{GUIPBS_PUSHBUTTON, {0}, 0}, Case{GUIPBS_CHECKBOX, {0, 4}, 0}}) {
    SCOPED_TRACE(c.kind);
    // Both cases run in one test, so the log has to be emptied between them.
    OwnerLog::Get() = OwnerLog{};
    CtlData data(0, 2, 0, Frames(7, c.marks));
    HWND button = Button(c.kind, &data);
    GuiPicButtonState* s = GuiPicButtonStateOf(button);
    WinSendMsg(button, WM_BUTTON1DOWN, At(20, 20), MPVOID);
    EXPECT_GT(s->current, 0);
    // The button is 60 wide, so x = 200 is outside. The capture taken at the press still brings
    // the move to the button.
    WinSendMsg(button, WM_MOUSEMOVE, At(200, 20), MPVOID);
    EXPECT_EQ(s->current, c.backTo);
    // Released outside, the press ends without a click and the check state stays 0.
    WinSendMsg(button, WM_BUTTON1UP, At(200, 20), MPVOID);
    EXPECT_EQ(s->press, GUIPBP_UP);
    EXPECT_EQ(s->check, 0);
    Pump();
    EXPECT_EQ(OwnerLog::Get().Count(GUIPBN_CLICKED), 0u);
    EXPECT_EQ(OwnerLog::Get().Count(GUIPBN_MOUSEMOVE), 1u);
    WinDestroyWindow(button);
  }
}

TEST_F(PicButtonTest, CheckBoxWithFramesRestsOnItsMarks) {
  // With marks at 0 and 4, check state 0 rests on frame 0 and check state 1 on frame 4, so a click
  // plays from one mark to the other.
  CtlData data(0, 2, 0, Frames(5, {0, 4}));
  HWND box = Button(GUIPBS_CHECKBOX, &data);
  GuiPicButtonState* s = GuiPicButtonStateOf(box);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(s->check, 1);
  EXPECT_EQ(s->current, 4);
  WinSendMsg(box, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(s->check, 0);
  EXPECT_EQ(s->current, 0);
}

TEST_F(PicButtonTest, SetCheckTakesOnlyTheValuesOfItsKind) {
  struct Case {
    ULONG kind;
    USHORT value;
    ULONG answer;
    LONG check;
  };
  // The multi-state button has three marks and so takes 0 to 2, while 3 is refused. The last row
  // sets the state the box already has and is answered 0 as well.
  const Case cases[] = {
      {GUIPBS_CHECKBOX, 2, 0, 0},   {GUIPBS_CHECKBOX, 1, 1, 1},   {GUIPBS_RADIOBUTTON, 1, 1, 1},
      {GUIPBS_PUSHBUTTON, 1, 0, 0}, {GUIPBS_MULTISTATE, 2, 1, 2}, {GUIPBS_MULTISTATE, 3, 0, 0},
      {GUIPBS_CHECKBOX, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
    CtlData data(0, 2, 0, Frames(4, {0, 1, 2}));
    HWND w = Button(c.kind, c.kind == GUIPBS_MULTISTATE ? &data : nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, BM_SETCHECK, MPFROMSHORT(c.value), MPVOID)), c.answer);
    EXPECT_EQ(Get(w, 30), c.check);
    if (c.kind == GUIPBS_RADIOBUTTON) {
      // Checking a radio button also gives it the tab stop, so the Tab key reaches the checked one
      // of the group.
      EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_TABSTOP);
    }
    WinDestroyWindow(w);
  }
}

TEST_F(PicButtonTest, ClickedRadioButtonUnchecksTheRestOfItsGroup) {
  // WS_GROUP on a starts the group and WS_GROUP on the last button starts the next one, so the
  // group is a, b and c.
  HWND a = Button(GUIPBS_RADIOBUTTON | WS_GROUP, nullptr, "", 10, 10, 30, 20, 11);
  HWND b = Button(GUIPBS_RADIOBUTTON, nullptr, "", 50, 10, 30, 20, 12);
  HWND c = Button(GUIPBS_RADIOBUTTON, nullptr, "", 90, 10, 30, 20, 13);
  HWND other = Button(GUIPBS_RADIOBUTTON | WS_GROUP, nullptr, "", 130, 10, 30, 20, 14);
  WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendMsg(a, BM_CLICK, MPVOID, MPVOID);
  WinSendMsg(c, BM_CLICK, MPVOID, MPVOID);
  auto check = [](HWND w) { return LONGFROMMR(WinSendMsg(w, BM_QUERYCHECK, MPVOID, MPVOID)); };
  EXPECT_EQ(check(a), 0u);
  EXPECT_EQ(check(b), 0u);
  EXPECT_EQ(check(c), 1u);
  EXPECT_EQ(check(other), 1u);
  // Unchecking takes the tab stop away along with the check.
  EXPECT_FALSE(WinQueryWindowULong(a, QWL_STYLE) & WS_TABSTOP);
  // Any button of the group can be asked. The answer is the position of the checked one counted
  // from 0, here c.
  EXPECT_EQ(LONG(LONGFROMMR(WinSendMsg(b, BM_QUERYCHECKINDEX, MPVOID, MPVOID))), 2);
  // A second click on the checked one keeps it checked.
  WinSendMsg(c, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(check(c), 1u);
}

TEST_F(PicButtonTest, SpaceBarClicksOnRelease) {
  HWND box = Button(GUIPBS_CHECKBOX, nullptr);
  auto key = [&](USHORT flags) {
    WinSendMsg(box, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | flags, 1, 0), MPFROM2SHORT(' ', VK_SPACE));
  };
  // The first press and the repeat with KC_PREVDOWN only hold the button down. The check changes
  // with KC_KEYUP, so a held key does not toggle it again and again.
  key(0);
  key(KC_PREVDOWN);
  EXPECT_EQ(Get(box, 30), 0);
  key(KC_KEYUP);
  EXPECT_EQ(Get(box, 30), 1);
  Pump();
  EXPECT_EQ(OwnerLog::Get().Count(GUIPBN_CLICKED), 1u);
}

TEST_F(PicButtonTest, MnemonicMatchesOnlyCharactersAbove0x60) {
  HWND w = Button(GUIPBS_PUSHBUTTON, nullptr, "~Open");
  struct Case {
    USHORT ch;
    ULONG match;
  };
  // The mnemonic is the O after the tilde. It is matched by 'o' (0x6F) but not by 'O' (0x4F),
  // which is not above 0x60; 'p' and '~' are above it but are not the mnemonic.
  for (const Case& c : {Case{'o', 1}, Case{'O', 0}, Case{'p', 0}, Case{'~', 0}}) {
    SCOPED_TRACE(char(c.ch));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_MATCHMNEMONIC, MPFROMSHORT(c.ch), MPVOID)), c.match);
  }
}

TEST_F(PicButtonTest, DialogCodeAndDataIndexByKind) {
  struct Case {
    ULONG style;
    ULONG code;
  };
  // The style value 7 has no name here and answers as a check box.
  const Case cases[] = {
      {GUIPBS_PUSHBUTTON, DLGC_PUSHBUTTON | DLGC_BUTTON},
      {GUIPBS_ANIMATED | GUIPBS_DEFAULT, DLGC_DEFAULT | DLGC_BUTTON},
      {GUIPBS_CHECKBOX, DLGC_CHECKBOX | DLGC_BUTTON},
      {GUIPBS_MULTISTATE, DLGC_CHECKBOX | DLGC_BUTTON},
      {7, DLGC_CHECKBOX | DLGC_BUTTON},
      {GUIPBS_RADIOBUTTON, DLGC_RADIOBUTTON | DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    HWND w = Button(c.style, nullptr);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_QUERYDLGCODE, MPVOID, MPVOID)), c.code) << c.style;
    // The data index is the same for every kind.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_GUIDATAINDEX, MPVOID, MPVOID)), 0x10008u);
    WinDestroyWindow(w);
  }
}

TEST_F(PicButtonTest, ControlDataWithAnotherHeaderSizeGivesTheDefaults) {
  CtlData data(5, 4, 100, Frames(3));
  // The data is otherwise valid, so only the header size can be why it is ignored.
  data.get()->cbHeader = 28;
  HWND w = Button(GUIPBS_PANEL, &data);
  EXPECT_EQ(Get(w, 15), LINETYPE_SOLID);
  EXPECT_EQ(Get(w, 16), 1);
  EXPECT_EQ(Get(w, 17), 1);
  EXPECT_EQ(Get(w, 18), PATSYM_SOLID);
  EXPECT_EQ(Get(w, 21), 0);
  // No frames, although the data lists three.
  EXPECT_EQ(Get(w, 22), 0);
}

TEST_F(PicButtonTest, PropertiesKeepOnlyValuesInRange) {
  CtlData data(0, 2, 0, Frames(3, {}, GUIIMAGE_SYSICON, SPTR_ICONERROR));
  HWND w = Button(GUIPBS_PANEL, &data);
  const LONG iconWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
  struct Case {
    USHORT property;
    LONG value;
    LONG expected;
  };
  // The rows run in order on one window, so a refused value must read back what the row before it
  // left: 42 is no line type and LINETYPE_DOT stays. Accepted numbers are cut to 16 bits, which
  // turns 0x18000 into 0x8000; property 19 reads its 16 bits as signed, so 0x1FFFF gives -1.
  // Properties 22 and 29 cannot be set.
  const Case cases[] = {
      {15, LINETYPE_DOT, LINETYPE_DOT},
      {15, 42, LINETYPE_DOT},
      {18, PATSYM_DIAG4, PATSYM_DIAG4},
      {18, 99, PATSYM_DIAG4},
      {19, 0x1FFFF, -1},
      {21, 0x1FFFF, 0xFFFF},
      {23, 0x18000, 0x8000},
      {26, 2, 2},
      {26, 3, 2},
      {27, iconWidth - 1, iconWidth - 1},
      {27, iconWidth, iconWidth - 1},
      {27, -1, iconWidth - 1},
      {22, 9, 3},
      {29, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.property << " := " << c.value);
    Set(w, c.property, c.value);
    EXPECT_EQ(Get(w, c.property), c.expected);
  }
}

TEST_F(PicButtonTest, SetImageBeyondTheFramesAddsDefaultFrames) {
  CtlData data(0, 2, 0, Frames(2));
  HWND w = Button(GUIPBS_PUSHBUTTON, &data);
  GuiImage icon = GuiImageLoad(GUIIMAGE_SYSICON, SPTR_ICONWARNING, 0);
  GuiWindowRef ref;
  ref.window = w;
  // Index 5 on a button with two frames adds frames 2 to 5, which makes six.
  EXPECT_TRUE(GuiPicSetImage(ref, 5, icon));
  EXPECT_EQ(Get(w, 22), 6);
  for (USHORT i = 2; i < 6; ++i)
    EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_GUIPICQUERYFLAGS, MPFROMSHORT(i), MPVOID)), 0x0501u);
  // The answer is a separate GuiImage that the caller owns, which is why it is deleted below.
  auto* copy =
      static_cast<GuiImage*>(PVOIDFROMMR(WinSendMsg(w, WM_GUIPICQUERYIMAGE, MPFROMSHORT(5), 0)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(GuiImageHandle(*copy), GuiImageHandle(icon));
  delete copy;
  // Index 6 is one past the last frame and gives a null pointer.
  auto* none = PVOIDFROMMR(WinSendMsg(w, WM_GUIPICQUERYIMAGE, MPFROMSHORT(6), 0));
  EXPECT_EQ(none, nullptr);
  // A negative index changes nothing but is answered.
  EXPECT_TRUE(GuiPicSetImage(ref, -1, icon));
  EXPECT_EQ(Get(w, 22), 6);
  // Flags: marks from first on are counted; an index outside changes nothing.
  EXPECT_TRUE(GuiPicSetFlags(ref, 3, GUIPIF_MARK));
  EXPECT_TRUE(GuiPicSetFlags(ref, 9, GUIPIF_MARK));
  // Only the mark on frame 3 counts; the call with index 9 was answered but changed nothing.
  EXPECT_EQ(Get(w, 29), 1);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(w, WM_GUIPICQUERYFLAGS, MPFROMSHORT(9), MPVOID)), 0u);
}

TEST_F(PicButtonTest, TextIsTheControlsOwnCopy) {
  HWND w = Button(GUIPBS_PUSHBUTTON, nullptr, "First");
  WinSetWindowText(w, "A longer text");
  char buffer[6];
  // The buffer of 6 holds five characters and the closing zero, while the length below is still
  // that of the whole text.
  EXPECT_EQ(WinQueryWindowText(w, sizeof buffer, buffer), 5);
  EXPECT_STREQ(buffer, "A lon");
  EXPECT_EQ(WinQueryWindowTextLength(w), 13);
  WinSetWindowText(w, "");
  EXPECT_TRUE(GuiPicButtonStateOf(w)->text.empty());
}

TEST_F(PicButtonTest, FrameOfCheckAndMarksFollowTheRestPositions) {
  // These helpers work on the state alone, so no window is created.
  GuiPicButtonState s;
  s.frames.resize(8);
  for (size_t m : {1, 3, 6}) s.frames[m].flags = GUIPIF_MARK;
  s.first = 1;  // a disabled image in frame 0
  GuiPicCountMarks(s);
  EXPECT_EQ(s.marks, 3);
  struct Case {
    USHORT check;
    USHORT frame;
  };
  // Check states 0 to 2 map to the marks at 1, 3 and 6. State 3 has no mark left and falls to the
  // last frame, 7.
  for (const Case& c : {Case{0, 1}, Case{1, 3}, Case{2, 6}, Case{3, 7}}) {
    EXPECT_EQ(GuiPicFrameOfCheck(s, c.check), c.frame) << c.check;
  }
  s.current = 3;
  EXPECT_EQ(GuiPicNextMark(s), 6);
  EXPECT_EQ(GuiPicPreviousMark(s), 1);
  // Past the last mark, the next rest position is again the last frame, 7.
  s.current = 6;
  EXPECT_EQ(GuiPicNextMark(s), 7);
  EXPECT_EQ(GuiPicPreviousMark(s), 3);
}

}  // namespace
