// The picture button's face on the headless screen: outer frames, the bevel normal and
// pressed, colours from the presentation parameters, tiling, the disabled look, and a
// screenshot of a panel of buttons.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "os2/pmtest.h"
#include "pic_button_fixture.h"
#include "testsupport/temp_dir.h"

using namespace pictest;

namespace {

// System colours are read at run time, so the tests do not depend on particular values.
LONG Sys(LONG color) { return WinQuerySysColor(HWND_DESKTOP, color, 0); }

TEST_F(PicButtonTest, PushButtonOuterFrameAndPictureRectangle) {
  CtlData plain(0, 0, 0);
  // The button is 60 by 40. Its outer frame takes one pel on each side, which leaves 1 to 59
  // across and 1 to 39 up, with the right and top edges exclusive.
  HWND button = Button(GUIPBS_PUSHBUTTON, &plain);
  const RECTL& picture = GuiPicButtonStateOf(button)->layout.picture;
  EXPECT_EQ(picture.xLeft, 1);
  EXPECT_EQ(picture.yBottom, 1);
  EXPECT_EQ(picture.xRight, 59);
  EXPECT_EQ(picture.yTop, 39);
  const LONG background = Sys(SYSCLR_DIALOGBACKGROUND);
  // One point on each edge: without GUIPBS_DEFAULT the outer frame has the colour of the dialog
  // background and so does not show.
  for (POINTL p : {POINTL{0, 0}, POINTL{30, 0}, POINTL{59, 20}, POINTL{30, 39}})
    EXPECT_EQ(Pel(button, p.x, p.y), background) << p.x << "," << p.y;

  CtlData data(0, 0, 0);
  HWND def = Button(GUIPBS_PUSHBUTTON | GUIPBS_DEFAULT, &data, "", 100, 10);
  const LONG frame = Sys(SYSCLR_BUTTONDEFAULT);
  // If both colours were equal, the checks below could not tell a drawn frame from a missing one.
  ASSERT_NE(frame, background);
  EXPECT_EQ(Pel(def, 0, 0), background);  // cut corner
  EXPECT_EQ(Pel(def, 59, 39), background);
  // The points (1,0) and (0,38) lie right beside corners and already have the frame colour, so
  // only a single pel is cut off.
  for (POINTL p : {POINTL{1, 0}, POINTL{30, 0}, POINTL{59, 20}, POINTL{0, 38}, POINTL{30, 39}})
    EXPECT_EQ(Pel(def, p.x, p.y), frame) << p.x << "," << p.y;
}

TEST_F(PicButtonTest, BevelChangesSidesWhenChecked) {
  CtlData data(0, 3, 0);
  HWND box = Button(GUIPBS_CHECKBOX, &data);
  const LONG light = Sys(SYSCLR_BUTTONLIGHT), dark = Sys(SYSCLR_BUTTONDARK),
             face = Sys(SYSCLR_BUTTONMIDDLE);
  ASSERT_NE(light, dark);
  struct Side {
    LONG x, y;
    bool lightWhenRaised;
  };
  // Each side is probed at its outermost and innermost bevel pel: 39 and 37 at the top, 0 and 2 at
  // the left and bottom, 59 and 57 at the right.
  const Side sides[] = {{30, 39, true}, {30, 37, true}, {0, 20, true},   {2, 20, true},
                        {30, 0, false}, {30, 2, false}, {59, 20, false}, {57, 20, false}};
  // Raised, the top and left are light and the bottom and right dark; sunken, they swap. The
  // comparison of the two flags covers both cases with one table.
  auto expectSides = [&](bool raised) {
    for (const Side& s : sides)
      EXPECT_EQ(Pel(box, s.x, s.y), s.lightWhenRaised == raised ? light : dark)
          << s.x << "," << s.y << (raised ? " raised" : " sunken");
    // These points lie just inside the three bevel pels, so a bevel drawn too wide would fail
    // here.
    EXPECT_EQ(Pel(box, 30, 36), face);
    EXPECT_EQ(Pel(box, 3, 20), face);
  };
  expectSides(true);
  GuiPicButtonState* s = GuiPicButtonStateOf(box);
  // A copy, not a reference, to keep the position from before the check.
  const RECTL normal = s->layout.picture;
  WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  Pump();
  expectSides(false);
  // A sunken bevel is the same width with a negative sign, and the picture moves one pel right and
  // one down. Down is minus, because y grows upwards.
  EXPECT_EQ(s->layout.currentBevel, -3);
  EXPECT_EQ(s->layout.currentPicture.xLeft, normal.xLeft + 1);
  EXPECT_EQ(s->layout.currentPicture.yTop, normal.yTop - 1);
}

TEST_F(PicButtonTest, BackgroundColourSetsFaceAndWindowBackground) {
  CtlData data(2, 2, 0);
  HWND button = Button(GUIPBS_PUSHBUTTON, &data);
  SetColor(button, PP_BACKGROUNDCOLOR, 0x3366CC);
  Pump();
  const GuiPicColors& c = GuiPicButtonStateOf(button)->layout.colors;
  EXPECT_EQ(c.face, 0x3366CC);
  EXPECT_EQ(c.windowBackground, 0x3366CC);
  // The first point lies on the face and the second on the outer frame, so both areas must take
  // the new colour.
  EXPECT_EQ(Pel(button, 30, 20), 0x3366CC);
  EXPECT_EQ(Pel(button, 0, 20), 0x3366CC);
}

TEST_F(PicButtonTest, TiledPictureRepeatsFromTheBottomLeft) {
  CtlData data(0, 0, 0, {{SBMP_CHECKBOXES, GUIPIF_TILE, GUIIMAGE_SYSBITMAP}});
  HWND panel = Button(GUIPBS_PANEL, &data, "", 10, 10, 200, 150);
  const GuiPicItem& item = GuiPicButtonStateOf(panel)->frames[0];
  ASSERT_GT(item.width, 0);
  ASSERT_GT(item.height, 0);
  // Two whole tiles must fit each way, because the loop compares every pel with the one a full
  // tile to the right and a full tile above.
  ASSERT_LE(2 * item.width, 200);
  ASSERT_LE(2 * item.height, 150);
  int differences = 0, distinct = 0;
  for (LONG y = 0; y < item.height; ++y)
    for (LONG x = 0; x < item.width; ++x) {
      const LONG p = Pel(panel, x, y);
      differences += p != Pel(panel, x + item.width, y) || p != Pel(panel, x, y + item.height);
      // Guards against a false pass: a picture of one plain colour, or none at all, would also
      // repeat perfectly.
      distinct += p != Pel(panel, 0, 0);
    }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(distinct, 0);
}

TEST_F(PicButtonTest, DisabledControlDrawsItsBevelHalftoned) {
  CtlData data(0, 3, 0);
  HWND box = Button(GUIPBS_CHECKBOX | WS_DISABLED, &data, "Off");
  EXPECT_TRUE(GuiPicButtonStateOf(box)->layout.textFlags & DT_HALFTONE);
  const LONG light = Sys(SYSCLR_BUTTONLIGHT);
  int lit = 0, total = 0;
  // Samples the top bevel row from x 4 to 55, clear of the side bevels. Of the 52 pels more than
  // 10 and fewer than 41 must be light, which leaves room for different halftone patterns.
  for (LONG x = 4; x < 56; ++x, ++total) lit += Pel(box, x, 39) == light;
  EXPECT_GT(lit, total / 5);
  EXPECT_LT(lit, total * 4 / 5);
  WinEnableWindow(box, TRUE);
  Pump();
  lit = 0;
  for (LONG x = 4; x < 56; ++x) lit += Pel(box, x, 39) == light;
  // Once the control is enabled the row is solid again, so all 52 pels are light.
  EXPECT_EQ(lit, total);
}

TEST_F(PicButtonTest, PanelOfButtonsOnTheScreen) {
  CtlData push(1, 2, 0, {{SPTR_FOLDER, GUIPIF_VCENTER, GUIIMAGE_SYSICON}});
  Button(GUIPBS_PUSHBUTTON | GUIPBS_IMAGEBESIDE | GUIPBS_TEXTVCENTER, &push, "~Open", 10, 140, 110,
         50, 1);
  CtlData def(1, 2, 0);
  Button(GUIPBS_PUSHBUTTON | GUIPBS_DEFAULT | GUIPBS_TEXTCENTER | GUIPBS_TEXTVCENTER, &def,
         "Default", 130, 140, 110, 50, 2);
  CtlData check(0, 2, 0);
  HWND box = Button(GUIPBS_CHECKBOX | GUIPBS_TEXTCENTER | GUIPBS_TEXTVCENTER, &check, "Checked", 10,
                    80, 110, 40, 3);
  WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  CtlData off(0, 2, 0);
  Button(GUIPBS_CHECKBOX | GUIPBS_TEXTCENTER | GUIPBS_TEXTVCENTER | WS_DISABLED, &off, "Disabled",
         130, 80, 110, 40, 4);
  // The negative bevel draws the panel sunken from the start, without a check or a press.
  CtlData panel(2, -2, 0,
                {{SPTR_ICONINFORMATION, GUIPIF_HCENTER | GUIPIF_VCENTER, GUIIMAGE_SYSICON}});
  Button(GUIPBS_PANEL, &panel, "", 10, 10, 230, 60, 5);
  Pump();
  const testsupport::TempDir dir("picbutton");
  // Setting this variable to a path puts the screenshot there for viewing; otherwise it goes to
  // the temporary directory.
  const char* keep = std::getenv("PICBUTTON_SCREENSHOT");
  const std::string path = keep ? keep : dir.Host("panel.png");
  ASSERT_TRUE(Os2TestScreenshot(path.c_str()));
  // Only shows that a picture was written; its contents are not compared.
  EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
