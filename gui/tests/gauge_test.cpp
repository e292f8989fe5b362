// The gauge on the headless screen: composition of the level, properties, faces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/diagnostics.h"
#include "gui/gauge.h"
#include "gui/events.h"
#include "os2.h"
#include "os2/pmtest.h"
#include "testsupport/pels.h"

namespace {

// Shows gauges on the headless screen and judges them by single pixels, which works because fill,
// empty part, ink and background have four different colours. Gauge creates a window with its
// range in the creation data, gives it those colours, shows it and empties the queue; tests then
// change it with Set and look with Pel or Get. Windows are kept in a list so that TearDown can
// destroy them before the queue and the anchor block they depend on.
constexpr LONG kFill = 0x0000FF, kEmpty = 0xFFFFFF, kInk = 0x000000, kBack = 0x00C0C0;

class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    // The class must exist before the first WinCreateWindow call, and the extra window words are
    // reserved here for each gauge.
    ASSERT_TRUE(
        WinRegisterClass(hab_, "GUIGAUGE", GuiGaugeProc, CS_SIZEREDRAW, GUI_GAUGE_WINDOW_WORDS));
  }
  void TearDown() override {
    for (HWND w : windows_) WinDestroyWindow(w);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // A gauge with its colours set before creation, through the presentation parameters.
  HWND Gauge(ULONG style, SHORT minimum, SHORT maximum, LONG cx = 184, LONG cy = 20,
             SHORT limit = 0, SHORT major = 0, const char* suffix = "") {
    // Starts from zeros, so the fields not set below have a known value.
    GuiGaugeCtlData data{};
    data.cb = sizeof data;
    data.minimum = minimum;
    data.maximum = maximum;
    data.limit = limit;
    data.major = major;
    std::strncpy(data.suffix, suffix, sizeof data.suffix);
    HWND w = WinCreateWindow(HWND_DESKTOP, "GUIGAUGE", "", style, 20, 20, cx, cy, NULLHANDLE,
                             HWND_TOP, 7, &data, nullptr);
    windows_.push_back(w);
    SetColor(w, PP_HILITEFOREGROUNDCOLOR, kFill);
    SetColor(w, PP_HILITEBACKGROUNDCOLOR, kEmpty);
    SetColor(w, PP_FOREGROUNDCOLOR, kInk);
    SetColor(w, PP_BACKGROUNDCOLOR, kBack);
    // Sent once, after all four colours are stored and before the window is first shown.
    WinSendMsg(w, WM_PRESPARAMCHANGED, MPFROMLONG(PP_FOREGROUNDCOLOR), MPVOID);
    WinShowWindow(w, TRUE);
    Pump();
    return w;
  }
  static void SetColor(HWND w, ULONG id, LONG rgb) { WinSetPresParam(w, id, sizeof rgb, &rgb); }
  void Pump() {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }
  static LONG Pel(HWND w, LONG x, LONG y) { return testsupport::PelAt(w, x, y); }
  static SHORT Get(HWND w, USHORT property) {
    // The reply holds the value in its low 16 bits; the cast back to SHORT keeps a negative one
    // negative. The 7 in the message is the window id given at creation.
    return SHORT(SHORT1FROMMR(WinSendMsg(w, WM_GUIGETPROPERTY, MPFROM2SHORT(7, property), 0)));
  }
  static void Set(HWND w, USHORT property, SHORT value) {
    WinSendMsg(w, WM_GUISETPROPERTY, MPFROM2SHORT(7, property), MPFROMSHORT(value));
  }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  std::vector<HWND> windows_;
};

TEST_F(GaugeTest, BarShowsItsLevelFromBothFaces) {
  // Inner rectangle 1 to 183 inside a one-pixel border: level 50 fills 1 up to 92.
  HWND g = Gauge(GUIGS_BAR | GUIGS_FLATBORDER, 0, 100);
  // The inner width is 183 - 1 = 182, half of it is 91, and 1 + 91 puts the edge line at 92. Pixel
  // 91 is thus the last filled one and 93 the first empty one.
  Set(g, GUIPROP_GAUGELEVEL, 50);
  EXPECT_EQ(Pel(g, 0, 10), kInk);  // border
  EXPECT_EQ(Pel(g, 1, 10), kFill);
  EXPECT_EQ(Pel(g, 91, 10), kFill);
  EXPECT_EQ(Pel(g, 92, 10), kInk);  // edge line
  EXPECT_EQ(Pel(g, 93, 10), kEmpty);

  Set(g, GUIPROP_GAUGELEVEL, 0);  // at the minimum only the edge line at the start
  EXPECT_EQ(Pel(g, 1, 10), kInk);
  EXPECT_EQ(Pel(g, 2, 10), kEmpty);

  Set(g, GUIPROP_GAUGELEVEL, 100);
  EXPECT_EQ(Pel(g, 181, 10), kFill);
}

// The font the gauge's canvas makes is a developer's trace line: it goes to the trace sink
// the application installs, and never to standard error.
std::vector<std::string> traced;

TEST_F(GaugeTest, ItsCanvasFontIsTracedNeverOnStandardError) {
  testing::internal::CaptureStderr();
  Set(Gauge(GUIGS_BAR, 0, 100), GUIPROP_GAUGELEVEL, 10);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  traced.clear();
  // The lambda captures nothing and so can serve as a plain callback, which is why the list it
  // fills stands outside the test.
  const GuiDiagnosticSink before = GuiSetTraceSink([](const char* line) { traced.push_back(line); });
  Set(Gauge(GUIGS_BAR, 0, 100), GUIPROP_GAUGELEVEL, 10);
  // The former sink is put back before the checks, since a failing ASSERT leaves the test at once
  // and would leave this one installed.
  GuiSetTraceSink(before);
  ASSERT_FALSE(traced.empty());
  // Searching backwards from position 0 can only match at the start, so this tests the beginning
  // of the line.
  EXPECT_EQ(traced.front().rfind("Creating log font ", 0), 0u) << traced.front();
}

TEST_F(GaugeTest, PropertyWritesAreClamped) {
  HWND g = Gauge(GUIGS_BAR, 0, 100);
  struct Case {
    USHORT property;
    SHORT written, read;
  };
  // The rows run in order on one gauge. Level and limit are held within the range 0 to 100, and
  // the minor step within the major one: 50 reads back as 40 because the row before set the major
  // step to 40.
  const Case cases[] = {{GUIPROP_GAUGELEVEL, 150, 100}, {GUIPROP_GAUGELEVEL, -5, 0},
                        {GUIPROP_GAUGELIMIT, 120, 100}, {GUIPROP_GAUGELIMIT, -1, 0},
                        {GUIPROP_GAUGEMAJOR, 40, 40},   {GUIPROP_GAUGEMINOR, 50, 40}};
  for (const Case& c : cases) {
    Set(g, c.property, c.written);
    EXPECT_EQ(Get(g, c.property), c.read) << c.property << " " << c.written;
  }
  Set(g, GUIPROP_GAUGEMAXIMUM, 30);
  // Written again after the maximum fell to 30, the major step is cut to 30, and that in turn cuts
  // a minor step of 35 to 30.
  Set(g, GUIPROP_GAUGEMAJOR, 40);
  EXPECT_EQ(Get(g, GUIPROP_GAUGEMAJOR), 30);
  Set(g, GUIPROP_GAUGEMINOR, 35);
  EXPECT_EQ(Get(g, GUIPROP_GAUGEMINOR), 30);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g, WM_GUIDATAINDEX, 0, 0)), 0x10004u);
}

TEST_F(GaugeTest, EmptyRangeShowsNoFill) {
  HWND g = Gauge(GUIGS_BAR, 5, 5);
  // The level equals both ends of the range. With a span of 0 there is no share to work out, and
  // the bar stays empty rather than full.
  Set(g, GUIPROP_GAUGELEVEL, 5);
  EXPECT_EQ(Pel(g, 100, 10), kEmpty);
}

TEST_F(GaugeTest, KindThreeDrawsNothing) {
  HWND g = Gauge(GUIGS_NONE, 0, 100);
  Set(g, GUIPROP_GAUGELEVEL, 50);
  EXPECT_NE(Pel(g, 10, 10), kBack);
  EXPECT_NE(Pel(g, 10, 10), kFill);
}

TEST_F(GaugeTest, RedZoneBeyondTheLimitKeepsItsPlaceUntilPrepared) {
  HWND g = Gauge(GUIGS_BAR, 0, 100, 184, 20, 50);
  Set(g, GUIPROP_GAUGELEVEL, 0);
  EXPECT_EQ(Pel(g, 150, 10), 0xFF0000);
  EXPECT_EQ(Pel(g, 60, 10), kEmpty);
  // A limit of 80 lies near pixel 147 of 184, so pixel 120 no longer belongs to the red zone. It
  // stays red all the same: writing the limit and the level does not work out the zone again.
  Set(g, GUIPROP_GAUGELIMIT, 80);
  Set(g, GUIPROP_GAUGELEVEL, 0);
  EXPECT_EQ(Pel(g, 120, 10), 0xFF0000);  // not prepared again yet
  // Writing the minor step, even with 0, makes the gauge prepare its face again, and the next
  // drawing uses the new limit.
  Set(g, GUIPROP_GAUGEMINOR, 0);
  Set(g, GUIPROP_GAUGELEVEL, 0);
  EXPECT_EQ(Pel(g, 120, 10), kEmpty);
}

TEST_F(GaugeTest, LabelIsInvertedOverTheFill) {
  HWND g = Gauge(GUIGS_BAR | GUIGS_LABEL, 0, 100, 184, 30, 0, 0, "%");
  Set(g, GUIPROP_GAUGELEVEL, 50);  // the edge at 92 runs through the centred "50%"
  // Ink over the empty part is the inverse of white, over the fill the inverse of blue.
  LONG black = 0, yellow = 0;
  // The columns 60 to 129 lie around the edge at 92 and leave out both ends of the bar. Inverting
  // 0xFFFFFF gives 0x000000 and inverting 0x0000FF gives 0xFFFF00, so both counts rise only if the
  // label crosses the edge in both colours.
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 60; x < 130; ++x) {
      const LONG p = Pel(g, x, y);
      black += p == 0x000000;
      yellow += p == 0xFFFF00;
    }
  EXPECT_GT(black, 5);
  EXPECT_GT(yellow, 5);
}

TEST_F(GaugeTest, DialAndThermometerDrawTheirFaces) {
  for (ULONG kind : {GUIGS_DIAL | GUIGS_RECESSED, GUIGS_THERMOMETER | GUIGS_RAISED}) {
    HWND g = Gauge(kind, 0, 100, 160, 120, 100, 20);
    Set(g, GUIPROP_GAUGEMINOR, 10);
    Set(g, GUIPROP_GAUGELEVEL, 60);
    LONG fill = 0;
    // Looks at every second pixel in both directions, 80 times 60 or 4800 samples. The low
    // threshold asks only that the level is visibly drawn, not for an exact shape.
    for (LONG y = 0; y < 120; y += 2)
      for (LONG x = 0; x < 160; x += 2) fill += Pel(g, x, y) == kFill;
    EXPECT_GT(fill, 20) << kind;
  }
}

TEST_F(GaugeTest, Screenshot) {
  HWND g = Gauge(GUIGS_BAR | GUIGS_RECESSED | GUIGS_LABEL, 0, 100, 240, 50, 0, 10, "%");
  Set(g, GUIPROP_GAUGEMINOR, 5);
  Set(g, GUIPROP_GAUGELEVEL, 64);
  // The picture is written only when the environment variable names a path; without it the test
  // still creates and draws the gauge.
  if (const char* path = std::getenv("GAUGE_SCREENSHOT")) {
    EXPECT_TRUE(Os2TestScreenshot(path));
  }
}

}  // namespace
