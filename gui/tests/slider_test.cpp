// The runtime slider: the template's tick size and scale texts, the scale-text property,
// the primary scale, the control-data fields and the geometry properties, on sliders of
// a loaded template and sliders created with control data of their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/slider/slider_ids.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "gui/std_controls.h"

namespace {

GuiWindowRef SliderFrame;

MRESULT SliderFrameProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  static GuiFrameEvents events(SliderFrame, "SliderFrame");
  return events.dispatch(window, message, first, second);
}

ULONG SliderWords() {
  CLASSINFO info{};
  WinQueryClassInfo(GuiGetApp().anchorBlock, WC_SLIDER, &info);
  return info.cbWindowData;
}

// The positions' texts as the standard slider holds them.
std::vector<std::string> ScaleTexts(HWND slider, USHORT count) {
  std::vector<std::string> texts;
  for (USHORT i = 0; i < count; ++i) {
    char buffer[64] = "?";
    WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(i, sizeof buffer), buffer);
    texts.emplace_back(buffer);
  }
  return texts;
}

std::vector<LONG> TickSizes(HWND slider, USHORT count) {
  std::vector<LONG> sizes;
  for (USHORT i = 0; i < count; ++i)
    sizes.push_back(LONGFROMMR(WinSendMsg(slider, SLM_QUERYTICKSIZE, MPFROMSHORT(i), nullptr)));
  return sizes;
}

class SliderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::setenv("PM_SCREEN", "headless", 1);
    GuiAppInit("Quillarn", "Quillarn test");
    GuiAppStart(GuiGetApp());
    GuiRegisterClasses();
    // The class as registered, with the slider's own procedure in place.
    CLASSINFO info{};
    const HAB hab = GuiGetApp().anchorBlock;
    ASSERT_TRUE(WinQueryClassInfo(hab, "GUISLIDER", &info));
    ASSERT_TRUE(
        WinRegisterClass(hab, "GUISLIDER", GuiSliderProc, info.flClassStyle, info.cbWindowData));
    ASSERT_TRUE(WinQueryClassInfo(hab, "GUISLIDER", &info));
    ASSERT_EQ(info.pfnWindowProc, GuiSliderProc);
  }
  void SetUp() override {
    GuiDefineFrame(SliderFrame, DLG_SLIDER, "Dialog", SliderFrameProc, 0);
    ASSERT_EQ(GuiLoadWindow(SliderFrame, GuiDesktop()), 1);
    GuiControlFromId(SliderFrame, scale_, IDC_SCALE, "Horizontal Slider");
    GuiControlFromId(SliderFrame, two_, IDC_TWO, "Horizontal Slider");
    ASSERT_NE(scale_.window, 0u);
    ASSERT_NE(two_.window, 0u);
  }
  void TearDown() override {
    if (SliderFrame.window != 0) GuiDestroyWindow(SliderFrame);
  }

  // A slider made on the frame with the given creation data and text, described through
  // its own WM_GUIGETWINDOW.
  GuiWindowRef Make(const void* data, PCSZ text, ULONG style = WS_VISIBLE) {
    const HWND made =
        WinCreateWindow(SliderFrame.client, "GUISLIDER", text, style, 10, 10, 150, 30,
                        SliderFrame.client, HWND_TOP, 310, const_cast<void*>(data), nullptr);
    GuiWindowRef slider;
    if (made != 0) GuiDescribeWindow(slider, made);
    return slider;
  }

  static std::string Texts(const GuiWindowRef& slider) {
    const GuiString value = GuiGetPropertyText(slider, GUIPROP_TEXT);
    return value.isNothing() ? "<Nothing>" : value.text();
  }

  GuiWindowRef scale_;
  GuiWindowRef two_;
};

TEST_F(SliderTest, TemplateGivesTickSizeScaleTextsAndStandardData) {
  EXPECT_EQ(TickSizes(scale_.window, 9), std::vector<LONG>(9, 5));
  EXPECT_EQ(ScaleTexts(scale_.window, 9),
            (std::vector<std::string>{"1", "", "", "", "", "6", "", "", "9"}));
  EXPECT_EQ(GuiGetProperty(scale_, 15), 2);
  EXPECT_EQ(Texts(scale_), "1;;;;;6;;;9");
  // The standard slider received the 12-byte block: both scales as the template gave them.
  EXPECT_EQ(GuiGetProperty(scale_, 16), 11);
  EXPECT_EQ(GuiGetProperty(scale_, 17), 9);
  EXPECT_EQ(GuiGetProperty(scale_, 18), 0);
  EXPECT_EQ(GuiGetProperty(scale_, 19), 0);
  // An empty window text clears every position; the tick size still applies.
  EXPECT_EQ(TickSizes(two_.window, 2), std::vector<LONG>(2, 3));
  EXPECT_EQ(Texts(two_), ";");
}

TEST_F(SliderTest, SharedAnswersAndCommonProperties) {
  EXPECT_EQ(LONGFROMMR(WinSendMsg(scale_.window, WM_GUIDATAINDEX, nullptr, nullptr)),
            MAKELONG(SliderWords(), 1));
  GuiRuntimeData data;
  ASSERT_TRUE(GuiGetRuntimeData(scale_.window, data));
  EXPECT_GT(data.cx, 0);
  EXPECT_GT(data.cy, 0);

  GuiWindowRef described;
  GuiDescribeWindow(described, scale_.window);
  EXPECT_STREQ(described.kind, "Horizontal Slider");
  EXPECT_EQ(described.procedure, GuiSliderProc);
  EXPECT_EQ(described.id, IDC_SCALE);
  const GuiWindowRef vertical = Make(nullptr, "", WS_VISIBLE | SLS_VERTICAL);
  EXPECT_STREQ(vertical.kind, "Vertical Slider");

  // Numbers below 15 other than 10, and beyond 28, are the common procedure's.
  EXPECT_EQ(GuiGetProperty(scale_, GUIPROP_ID), IDC_SCALE);
  GuiSetProperty(scale_, GUIPROP_ENABLED, 0);
  EXPECT_EQ(GuiGetProperty(scale_, GUIPROP_ENABLED), 0);
  EXPECT_EQ(GuiGetProperty(scale_, 29), 0);
  EXPECT_EQ(GuiSetProperty(scale_, 29, 5), 0);
}

TEST_F(SliderTest, WritingScaleTextsFitsThemToThePositions) {
  struct Case {
    const char* text;  // null: Nothing
    const char* reads;
    std::vector<std::string> positions;
  };
  const Case cases[] = {
      {"a;b;c", "a;b", {"a", "b"}},  // the third piece has no position
      {"x", "x;", {"x", ""}},        // a single piece clears the second position
      {";q", ";q", {"", "q"}},      {"p;", "p;", {"p", ""}},
      {"", ";", {"", ""}},          {nullptr, ";", {"", ""}},
  };
  for (const Case& c : cases) {
    GuiSetPropertyText(two_, GUIPROP_TEXT, GuiString("old;old"));
    EXPECT_EQ(GuiSetPropertyText(two_, GUIPROP_TEXT, c.text ? GuiString(c.text) : GuiString()), 0);
    EXPECT_EQ(Texts(two_), c.reads) << (c.text ? c.text : "Nothing");
    EXPECT_EQ(ScaleTexts(two_.window, 2), c.positions) << (c.text ? c.text : "Nothing");
  }
}

TEST_F(SliderTest, PrimaryScaleSwitchesOnlyToTheOtherScale) {
  struct Case {
    GuiWindowRef* slider;
    LONG value;
    LONG answer;
    SHORT reads;
  };
  const Case cases[] = {
      {&two_, 1, 0, 1},          // scale 1 is primary already
      {&two_, 3, 0, 1},          // no such scale
      {&two_, 2, 1, 2},          // to scale 2
      {&scale_, 2, 0, 2},        // scale 2 is primary already
      {&scale_, 0x10001, 1, 1},  // the low 16 bits count
      {&scale_, 1, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuiSetPropertyLong(*c.slider, 15, c.value), c.answer) << c.value;
    EXPECT_EQ(GuiGetProperty(*c.slider, 15), c.reads) << c.value;
    const bool scaleTwo = (WinQueryWindowULong(c.slider->window, QWL_STYLE) & SLS_PRIMARYSCALE2);
    EXPECT_EQ(scaleTwo, c.reads == 2) << c.value;
  }
  // Scale 2 of the two-position slider has no positions: its texts read "".
  EXPECT_EQ(Texts(two_), "");
}

TEST_F(SliderTest, ControlDataFieldsChangeOneAtATime) {
  struct Case {
    USHORT number;
    SHORT value;
    std::vector<SHORT> fields;  // 16 to 19 afterwards
  };
  const Case cases[] = {
      {16, 4, {4, 0, 10, 0}},
      {17, 3, {4, 3, 10, 0}},
      {18, 12, {4, 3, 12, 0}},
      {19, 7, {4, 3, 12, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuiSetProperty(two_, c.number, c.value), 1) << c.number;
    std::vector<SHORT> fields;
    for (USHORT n = 16; n <= 19; ++n) fields.push_back(GuiGetProperty(two_, n));
    EXPECT_EQ(fields, c.fields) << c.number;
  }
  // The new increment count is the number of scale positions.
  GuiSetPropertyText(two_, GUIPROP_TEXT, GuiString("w;x;y;z;beyond"));
  EXPECT_EQ(Texts(two_), "w;x;y;z");
}

TEST_F(SliderTest, GeometryWritesKeepThePartnerValue) {
  struct Case {
    USHORT number;
    SHORT value;
    bool accepted;   // the slider's answer to SLM_SETSLIDERINFO, 0 for the ignored numbers
    USHORT partner;  // a property the write must leave as it was (0: none)
  };
  const Case cases[] = {
      {22, 4, true, 23},    // shaft x keeps y
      {23, -3, true, 22},   // shaft y keeps x, and reads back signed
      {24, 20, true, 25},   // arm breadth keeps its length
      {25, 12, true, 24},   // arm length keeps its breadth
      {20, 6, true, 21},    // shaft breadth
      {28, 3, true, 0},     // arm to increment 3
      {28, 40, false, 28},  // beyond the last increment: the arm stays
      {27, 10, true, 26},   // arm position in pels
  };
  for (const Case& c : cases) {
    const SHORT before = c.partner != 0 ? GuiGetProperty(scale_, c.partner) : 0;
    EXPECT_EQ(GuiSetProperty(scale_, c.number, c.value), c.accepted ? 1 : 0) << c.number;
    if (c.accepted) {
      EXPECT_EQ(GuiGetProperty(scale_, c.number), c.value) << c.number;
    }
    if (c.partner != 0) {
      EXPECT_EQ(GuiGetProperty(scale_, c.partner), before) << c.number;
    }
  }
  // The ignored writes answer 0 and change nothing.
  for (USHORT number : {21, 26}) {
    const SHORT before = GuiGetProperty(scale_, number);
    EXPECT_GT(before, 0) << number;
    EXPECT_EQ(GuiSetProperty(scale_, number, before + 5), 0) << number;
    EXPECT_EQ(GuiGetProperty(scale_, number), before) << number;
  }
}

TEST_F(SliderTest, ArmPositionInIncrementsAndPels) {
  EXPECT_EQ(GuiSetProperty(scale_, 28, 3), 1);
  EXPECT_EQ(GuiGetProperty(scale_, 28), 3);
  const SHORT range = GuiGetProperty(scale_, 26);
  const SHORT pels = GuiGetProperty(scale_, 27);
  ASSERT_GT(range, 0);
  EXPECT_NEAR(pels, range * 3 / 8, 1);  // nine positions: eight steps along the range
  EXPECT_EQ(GuiSetProperty(scale_, 27, range), 1);
  EXPECT_EQ(GuiGetProperty(scale_, 28), 8);
}

TEST_F(SliderTest, CreationDataDecidesTicksAndTexts) {
  // Without control data neither the text nor a tick size reaches the slider.
  const GuiWindowRef bare = Make(nullptr, "a;b;c");
  ASSERT_NE(bare.window, 0u);
  EXPECT_EQ(Texts(bare), "");
  EXPECT_EQ(GuiSetProperty(bare, 16, 3), 1);
  EXPECT_EQ(Texts(bare), ";;");
  EXPECT_EQ(TickSizes(bare.window, 3), std::vector<LONG>(3, 0));

  // A standard 12-byte block has no tick size: what follows it in memory is not read.
  struct {
    SLDCDATA data{sizeof(SLDCDATA), 3, 10, 0, 0};
    USHORT beyond = 7;
  } standard;
  const GuiWindowRef plain = Make(&standard, "a;b;c");
  ASSERT_NE(plain.window, 0u);
  EXPECT_EQ(Texts(plain), "a;b;c");
  EXPECT_EQ(TickSizes(plain.window, 3), std::vector<LONG>(3, 0));

  // A runtime block made in code: the standard part and the tick size.
  struct {
    SLDCDATA data{14, 0, 0, 4, 8};
    USHORT tick = 6;
  } runtime;
  const GuiWindowRef second = Make(&runtime, ";two;;four", WS_VISIBLE | SLS_PRIMARYSCALE2);
  ASSERT_NE(second.window, 0u);
  EXPECT_EQ(Texts(second), ";two;;four");
  EXPECT_EQ(TickSizes(second.window, 4), std::vector<LONG>(4, 6));
  EXPECT_EQ(GuiGetProperty(second, 19), 8);
}

}  // namespace
