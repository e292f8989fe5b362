// A memory presentation space over a 24-bit bitmap in RGB colours, filled white, and
// helpers that read its pels back.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os2/pmgpi.h"

// Gives the tests an off-screen drawing surface whose pels can be read back one at a time.
// MemoryPS joins a memory device context, a presentation space and a 24-bit bitmap from
// NewBitmap24, and releases them in its destructor. A test draws through hps(), with MoveTo,
// LineTo and BoxTo wrapping the calls that want a point by address, and then checks the result
// with Pel, or with Count and Picture, which are built on it.
inline HBITMAP NewBitmap24(HPS hps, LONG cx, LONG cy) {
  BITMAPINFOHEADER2 bmp{};
  bmp.cbFix = sizeof bmp;
  bmp.cx = ULONG(cx);
  bmp.cy = ULONG(cy);
  bmp.cPlanes = 1;
  bmp.cBitCount = 24;
  return GpiCreateBitmap(hps, &bmp, 0, nullptr, nullptr);
}

class MemoryPS {
 public:
  MemoryPS(LONG cx, LONG cy) : cx_(cx), cy_(cy) {
    hdc_ = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size{cx, cy};
    hps_ = GpiCreatePS(0, hdc_, &size, PU_PELS | GPIA_ASSOC);
    hbm_ = NewBitmap24(hps_, cx, cy);
    GpiSetBitmap(hps_, hbm_);
    // Has to come before the fill: from here on a colour is an RGB number, not an index into the
    // default colour table.
    GpiCreateLogColorTable(hps_, 0, LCOLF_RGB, 0, 0, nullptr);
    Fill(0xFFFFFF);
  }
  ~MemoryPS() {
    // GPI refuses to delete a bitmap that is still selected into a PS, so it is taken out first.
    GpiSetBitmap(hps_, NULLHANDLE);
    GpiDeleteBitmap(hbm_);
    GpiDestroyPS(hps_);
    DevCloseDC(hdc_);
  }
  // A copy would release the same handles a second time.
  MemoryPS(const MemoryPS&) = delete;
  MemoryPS& operator=(const MemoryPS&) = delete;

  HPS hps() const { return hps_; }
  HBITMAP bitmap() const { return hbm_; }
  LONG Pel(LONG x, LONG y) const {
    POINTL p{x, y};
    return GpiQueryPel(hps_, &p);
  }
  void Fill(LONG rgb) const {
    RECTL r{0, 0, cx_, cy_};
    WinFillRect(hps_, &r, rgb);
  }
  // The pels as text, top row first: '#' for ink, '.' for paper, '?' for anything else.
  std::vector<std::string> Picture(LONG ink = 0x000000, LONG paper = 0xFFFFFF) const {
    std::vector<std::string> rows;
    // Row 0 is the bottom one, so counting down puts the top row first in the text.
    for (LONG y = cy_ - 1; y >= 0; --y) {
      std::string row;
      for (LONG x = 0; x < cx_; ++x) {
        LONG p = Pel(x, y);
        row += p == ink ? '#' : p == paper ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  LONG Count(LONG rgb) const {
    LONG n = 0;
    for (LONG y = 0; y < cy_; ++y)
      for (LONG x = 0; x < cx_; ++x) n += Pel(x, y) == rgb;
    return n;
  }

 private:
  LONG cx_, cy_;
  HDC hdc_ = NULLHANDLE;
  HPS hps_ = NULLHANDLE;
  HBITMAP hbm_ = NULLHANDLE;
};

inline void MoveTo(HPS hps, LONG x, LONG y) {
  POINTL p{x, y};
  GpiMove(hps, &p);
}
inline void LineTo(HPS hps, LONG x, LONG y) {
  POINTL p{x, y};
  GpiLine(hps, &p);
}
inline void BoxTo(HPS hps, LONG control, LONG x, LONG y) {
  POINTL p{x, y};
  GpiBox(hps, control, &p, 0, 0);
}
