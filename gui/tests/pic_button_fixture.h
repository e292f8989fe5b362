// Picture buttons on the headless screen: a queue on the test thread, an owner window that
// records the notifications and the parts offered for owner drawing, and control data.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/events.h"
#include "gui/pic_button.h"
#include "os2.h"
#include "testsupport/pels.h"

namespace pictest {

// One WM_CONTROL as the owner received it, split into control id and notification code.
struct Notice {
  USHORT id;
  USHORT code;
};
// One WM_DRAWITEM, with the values the button passes in a GuiPicOwnerItem: the part in idItem, the
// frame in fsState and the pressed state in fsAttribute.
struct Drawn {
  ULONG part;
  ULONG frame;
  ULONG pressed;
};

// What the owner saw; one test runs at a time in a process.
struct OwnerLog {
  std::vector<Notice> notices;
  std::vector<Drawn> drawn;
  bool drawParts = false;  // answer WM_DRAWITEM as drawn
  // A static local of an inline function is a single object for the whole program, so OwnerProc
  // and the tests share one log.
  static OwnerLog& Get() {
    static OwnerLog log;
    return log;
  }
  size_t Count(USHORT code) const {
    size_t n = 0;
    for (const Notice& x : notices) n += x.code == code;
    return n;
  }
  // Frames are listed in drawing order with repeats kept, so a test can follow an animation step
  // by step.
  std::vector<ULONG> FramesOf(ULONG part) const {
    std::vector<ULONG> frames;
    for (const Drawn& d : drawn)
      if (d.part == part) frames.push_back(d.frame);
    return frames;
  }
};

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  OwnerLog& log = OwnerLog::Get();
  switch (msg) {
    case WM_CONTROL:
      log.notices.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
      return MRFROMLONG(0);
    case WM_DRAWITEM: {
      // The offer is recorded whatever the answer is. With drawParts off the answer 0 leaves the
      // drawing to the button.
      const auto* item = static_cast<const GuiPicOwnerItem*>(PVOIDFROMMP(mp2));
      log.drawn.push_back({ULONG(item->idItem), item->fsState, item->fsAttribute});
      return MRFROMLONG(log.drawParts ? 1 : 0);
    }
    case WM_PAINT: {
      // WinBeginPaint and WinEndPaint validate the window. Without them WM_PAINT would keep coming
      // and Pump would not run dry.
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
      RECTL r{};
      WinQueryWindowRect(hwnd, &r);
      // Switches the presentation space to RGB, so that 0x808080 below is taken as a colour value
      // and not as a table index.
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      WinFillRect(hps, &r, 0x808080);
      WinEndPaint(hps);
      return MRFROMLONG(0);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Control data with the frames given (resource id, flags, image kind each).
class CtlData {
 public:
  // The block is 24 header bytes plus 6 for each frame, so five frames take 24 + 30 = 54 bytes.
  // With no frames there is still room for one, 30 bytes in all, while count stays 0.
  CtlData(SHORT margin, SHORT bevel, SHORT interval, std::vector<GuiPicCtlFrame> frames = {})
      : bytes_(24 + 6 * (frames.empty() ? 1 : frames.size())) {
    GuiPicButtonCtlData header{};
    header.cb = USHORT(bytes_.size());
    header.cbHeader = GUIPICBUTTON_HEADERSIZE;
    header.lineTypeIndex = 1;
    header.margin = USHORT(margin);
    header.bevel = bevel;
    header.interval = interval;
    header.count = USHORT(frames.size());
    // Only the first 24 bytes are copied, because the frame entries start right behind them.
    std::memcpy(bytes_.data(), &header, 24);
    for (size_t i = 0; i < frames.size(); ++i)
      std::memcpy(bytes_.data() + 24 + 6 * i, &frames[i], sizeof frames[i]);
  }
  // Points into this object's own buffer, so the object must outlive the use of the pointer.
  GuiPicButtonCtlData* get() { return reinterpret_cast<GuiPicButtonCtlData*>(bytes_.data()); }

 private:
  std::vector<BYTE> bytes_;
};

// n frames with no pictures; the frames listed in marks carry GUIPIF_MARK.
inline std::vector<GuiPicCtlFrame> Frames(size_t n, std::vector<size_t> marks = {},
                                          USHORT kind = GUIIMAGE_NONE, SHORT id = 0) {
  // The indexes in marks must be below n; they are not checked.
  std::vector<GuiPicCtlFrame> frames(n, GuiPicCtlFrame{id, 0, kind});
  for (size_t m : marks) frames[m].flags |= GUIPIF_MARK;
  return frames;
}

class PicButtonTest : public ::testing::Test {
 protected:
  static constexpr USHORT kId = 7;

  void SetUp() override {
    ::setenv("PM_SCREEN", "headless", 1);
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    ASSERT_TRUE(WinRegisterClass(hab_, GUIPICBUTTON_CLASS, GuiPicButtonProc,
                                 GUIPICBUTTON_CLASSSTYLE, GUIPICBUTTON_WINDOWWORDS));
    ASSERT_TRUE(WinRegisterClass(hab_, "PicOwner", OwnerProc, CS_SIZEREDRAW, 0));
    owner_ = WinCreateWindow(HWND_DESKTOP, "PicOwner", "", WS_VISIBLE, 10, 10, 300, 200, NULLHANDLE,
                             HWND_TOP, 1, nullptr, nullptr);
    // Cleared after the owner exists, so nothing from an earlier test or from its creation is
    // counted.
    OwnerLog::Get() = OwnerLog{};
  }
  void TearDown() override {
    // Taken down in reverse order of creation. The buttons are children of the owner and go with
    // it, while the queue is still there.
    WinDestroyWindow(owner_);
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }
  // Creates a visible button on the owner; null data means creation without control data. The
  // queue is run before returning, so pending painting is done when a test reads pels.
  HWND Button(ULONG style, CtlData* data, const char* text = "", LONG x = 10, LONG y = 10,
              LONG cx = 60, LONG cy = 40, USHORT id = kId) {
    HWND w = WinCreateWindow(owner_, GUIPICBUTTON_CLASS, text, style | WS_VISIBLE, x, y, cx, cy,
                             owner_, HWND_BOTTOM, id, data ? data->get() : nullptr, nullptr);
    Pump();
    return w;
  }
  void Pump() {
    QMSG q;
    while (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab_, &q);
  }
  // Runs the queue for the time given.
  void PumpFor(ULONG ms) {
    // Keeps dispatching until the time is over, which lets timers fire, and sleeps briefly when
    // the queue is empty instead of spinning.
    const ULONG end = WinGetCurrentTime(hab_) + ms;
    QMSG q;
    while (WinGetCurrentTime(hab_) < end) {
      if (WinPeekMsg(hab_, &q, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(hab_, &q);
      else
        DosSleep(2);
    }
  }
  static LONG Get(HWND w, USHORT property) {
    // The property number goes in the high half of the first parameter. The low half is kId even
    // for buttons created with another id.
    return LONG(LONGFROMMR(WinSendMsg(w, WM_GUIGETPROPERTY, MPFROM2SHORT(kId, property), 0)));
  }
  static void Set(HWND w, USHORT property, LONG value) {
    WinSendMsg(w, WM_GUISETPROPERTY, MPFROM2SHORT(kId, property), MPFROMLONG(value));
  }
  static LONG Pel(HWND w, LONG x, LONG y) { return testsupport::PelAt(w, x, y); }
  static void SetColor(HWND w, ULONG id, LONG rgb) { WinSetPresParam(w, id, sizeof rgb, &rgb); }
  static MPARAM At(LONG x, LONG y) { return MPFROM2SHORT(USHORT(x), USHORT(y)); }

  HAB hab_ = 0;
  HMQ hmq_ = 0;
  HWND owner_ = 0;
};

}  // namespace pictest
