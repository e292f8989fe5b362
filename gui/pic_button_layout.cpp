// The picture button's geometry: the rectangles of frame, content, inner area, picture and
// text, normal and pressed, the focus corners and the eight colours.
#include "gui/paint_helpers.h"
#include "gui/pic_button.h"

namespace {

// Half-open PM rectangles with y growing upwards: left and bottom go up, right and top go down.
// 0..10 inset by 3 becomes 3..7. Nothing stops a small rectangle from turning inside out, so
// drawing code tests for empty extents itself.
void Inset(RECTL& r, LONG by) noexcept {
  r.xLeft += by;
  r.yBottom += by;
  r.xRight -= by;
  r.yTop -= by;
}

// A positive dy moves the rectangle up the screen, so "down" needs a negative dy.
void Offset(RECTL& r, LONG dx, LONG dy) noexcept {
  r.xLeft += dx;
  r.xRight += dx;
  r.yBottom += dy;
  r.yTop += dy;
}

bool IsPushKind(USHORT kind) noexcept {
  return kind == GUIPBS_PUSHBUTTON || kind == GUIPBS_ANIMATED;
}

// The content rectangle shrinks around the picture; the text moves beside it.
void FrameImage(GuiPicLayout& l, ULONG flags, LONG w0, LONG h0, LONG b, LONG m, POINTL p) noexcept {
  RECTL& c = l.content;
  // The box is the picture plus bevel b and margin m on both sides: w0 32, b 2, m 3 gives 42. On
  // an axis without a centre flag the text area gives way by the box and the spacing p; with
  // neither axis centred, the text keeps the diagonally opposite corner.
  if (flags & GUIPIF_RIGHT) {
    c.xLeft = c.xRight - w0 - 2 * b - 2 * m;
    l.inner.xRight = c.xLeft - p.x;
  } else if (flags & GUIPIF_HCENTER) {
    // Centring in 0..100 with w0 32, b 2, m 3 gives 34 - 5 = 29 on the left and 71 on the right.
    // The inner rectangle keeps its full width here.
    c.xLeft = (c.xRight + c.xLeft - w0) / 2 - b - m;
    c.xRight = c.xLeft + 2 * b + 2 * m + w0;
  } else {
    c.xRight = c.xLeft + 2 * b + 2 * m + w0;
    l.inner.xLeft = c.xRight + p.x;
  }
  if (flags & GUIPIF_VCENTER) {
    c.yBottom = (c.yTop + c.yBottom - h0) / 2 - b - m;
    c.yTop = c.yBottom + 2 * b + 2 * m + h0;
  } else if (flags & GUIPIF_BOTTOM) {
    c.yTop = c.yBottom + 2 * b + 2 * m + h0;
    l.inner.yBottom = c.yTop + p.y;
  } else {
    c.yBottom = c.yTop - h0 - 2 * b - 2 * m;
    l.inner.yTop = c.yBottom - p.y;
  }
}

// The picture takes its own size inside the picture area; the text moves beside it.
void ImageBeside(GuiPicLayout& l, ULONG flags, LONG w0, LONG h0, POINTL p) noexcept {
  // Just the picture rectangle shrinks. The picture area keeps its size, so its fill still covers
  // the space under the text.
  RECTL& r = l.picture;
  if (flags & GUIPIF_RIGHT) {
    r.xLeft = r.xRight - w0;
    l.inner.xRight = r.xLeft - p.x;
  } else if (flags & GUIPIF_HCENTER) {
    r.xLeft = (r.xRight + r.xLeft - w0) / 2;
    r.xRight = r.xLeft + w0;
  } else {
    r.xRight = r.xLeft + w0;
    l.inner.xLeft = r.xRight + p.x;
  }
  if (flags & GUIPIF_VCENTER) {
    r.yBottom = (r.yTop + r.yBottom - h0) / 2;
    r.yTop = r.yBottom + h0;
  } else if (flags & GUIPIF_BOTTOM) {
    r.yTop = r.yBottom + h0;
    l.inner.yBottom = r.yTop + p.y;
  } else {
    r.yBottom = r.yTop - h0;
    l.inner.yTop = r.yBottom - p.y;
  }
}

ULONG TextFlags(ULONG style) noexcept {
  ULONG flags = DT_MNEMONIC;
  // Centre wins when both centre and right are set. With neither flag the text falls to the left
  // and top, as DT_LEFT and DT_TOP are zero.
  if (style & GUIPBS_TEXTCENTER)
    flags |= DT_CENTER;
  else if (style & GUIPBS_TEXTRIGHT)
    flags |= DT_RIGHT;
  if (style & GUIPBS_TEXTVCENTER)
    flags |= DT_VCENTER;
  else if (style & GUIPBS_TEXTBOTTOM)
    flags |= DT_BOTTOM;
  if (style & WS_DISABLED) flags |= DT_HALFTONE;
  return flags;
}

// The text's extent within the inner rectangle, and its pressed form.
void LayOutText(HWND hwnd, GuiPicButtonState& s, ULONG style) {
  GuiPicLayout& l = s.layout;
  const RECTL& in = l.inner;
  l.textFlags = TextFlags(style);
  RECTL t = in;
  // One pel on the left stays free for the focus line, which FocusCorners places at the text's
  // left edge minus one.
  t.xLeft += 1;
  // Without a window there is no PS to measure with, and the text takes the whole inner rectangle.
  if (hwnd) {
    HPS hps = WinGetPS(hwnd);
    // DT_QUERYEXTENT draws nothing and writes the measured rectangle back into t.
    WinDrawText(hps, LONG(s.text.size()), s.text.c_str(), &t, 0, 0, l.textFlags | DT_QUERYEXTENT);
    WinReleasePS(hps);
  }
  // The measured extent can be larger than the inner rectangle, so it is cut back to it.
  if (t.xLeft < in.xLeft + 1) t.xLeft = in.xLeft + 1;
  if (t.xRight > in.xRight) t.xRight = in.xRight;
  if (t.yBottom < in.yBottom) t.yBottom = in.yBottom;
  if (t.yTop > in.yTop) t.yTop = in.yTop;
  if (s.bevel != 0 && !(style & GUIPBS_FRAMEIMAGE)) {
    // Room for the pressed text one pel right and one pel down.
    if (t.xRight >= in.xRight) {
      t.xRight = in.xRight - 1;
      if (t.xLeft - 1 >= in.xLeft + 1) t.xLeft -= 1;
    }
    if (t.yBottom <= in.yBottom) {
      t.yBottom = in.yBottom + 1;
      if (t.yTop + 1 <= in.yTop) t.yTop += 1;
    }
    RECTL pt = t;
    pt.xLeft += 1;
    if (pt.xRight < in.xRight) pt.xRight += 1;
    pt.yTop -= 1;
    if (pt.yBottom > in.yBottom) pt.yBottom -= 1;
    l.pressedText = pt;
  } else {
    // Without a bevel, or with the frame around the picture alone, the text stays still when
    // pressed.
    l.pressedText = t;
  }
  l.text = t;
}

void FocusCorners(GuiPicButtonState& s) noexcept {
  GuiPicLayout& l = s.layout;
  if (s.text.empty()) {
    // The indicator stands one pel inside the picture so that all four sides show.
    l.inner = l.picture;
    const RECTL& r = l.picture;
    // Corners are pels to draw on, while right and top of a rectangle lie one past the last pel. A
    // picture of 0..40 gives 1 and 38, and since inner now equals the picture, FocusIndicator's
    // side tests pass.
    l.focusTopLeft = {r.xLeft + 1, r.yTop - 2};
    l.focusTopRight = {r.xRight - 2, r.yTop - 2};
    l.focusBottomRight = {r.xRight - 2, r.yBottom + 1};
    l.focusBottomLeft = {r.xLeft + 1, r.yBottom + 1};
    return;
  }
  const RECTL& t = l.text;
  const RECTL& in = l.inner;
  // The text's top is exclusive, so yTop is already the first row above it. A corner clamped to
  // the inner edge makes FocusIndicator leave out that side.
  POINTL tl{t.xLeft - 1, t.yTop};
  if (tl.y >= in.yTop) tl.y = in.yTop - 1;
  POINTL tr{t.xRight, tl.y};
  if (tr.x >= in.xRight) tr.x = in.xRight - 1;
  POINTL br{tr.x, t.yBottom - 1};
  if (br.y < in.yBottom) br.y = in.yBottom;
  l.focusTopLeft = tl;
  l.focusTopRight = tr;
  l.focusBottomRight = br;
  l.focusBottomLeft = {tl.x, br.y};
}

void ReadColors(HWND hwnd, GuiPicColors& c) noexcept {
  c.foreground = GuiPresColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
  // Face and windowBackground ask for the same presentation parameters and differ in the system
  // colour passed along.
  c.face = GuiPresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
  c.shadow = GuiPresColor(hwnd, PP_DISABLEDBACKGROUNDCOLOR, PP_DISABLEDBACKGROUNDCOLORINDEX,
                          SYSCLR_BUTTONDARK);
  c.light = GuiPresColor(hwnd, PP_HILITEBACKGROUNDCOLOR, PP_HILITEBACKGROUNDCOLORINDEX,
                         SYSCLR_BUTTONLIGHT);
  c.defaultFrame = GuiPresColor(hwnd, PP_ACTIVECOLOR, PP_ACTIVECOLORINDEX, SYSCLR_BUTTONDEFAULT);
  c.border = GuiPresColor(hwnd, PP_BORDERCOLOR, PP_BORDERCOLORINDEX, SYSCLR_BUTTONDARK);
  c.windowBackground =
      GuiPresColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
  c.focus = GuiPresColor(hwnd, PP_ACTIVECOLOR, PP_ACTIVECOLORINDEX, SYSCLR_BUTTONDEFAULT);
}

}  // namespace

// Each rectangle is cut from the one before it, so the order of steps matters. Run it again after
// a change of size, style, text, margin, bevel or first frame.
void GuiPicLayOut(HWND hwnd, GuiPicButtonState& s, ULONG style, const RECTL& window) {
  GuiPicLayout& l = s.layout;
  const LONG m = s.margin;
  // The sign of the bevel tells raised from sunken; geometry needs its width alone.
  const LONG b = s.bevel < 0 ? -LONG(s.bevel) : s.bevel;
  const bool hasPicture = s.count() > 0 && GuiImageHandle(s.frames[0].picture) != 0;
  // Frame 0 sets the size and placement for the whole sequence, whichever frame is showing.
  const LONG w0 = s.count() > 0 ? s.frames[0].width : 0;
  const LONG h0 = s.count() > 0 ? s.frames[0].height : 0;
  const ULONG f0 = s.count() > 0 ? s.frames[0].flags : 0;

  l.window = window;
  l.frame = window;
  // Push kinds keep the outermost pel for the default frame, which is drawn on the window
  // rectangle.
  if (IsPushKind(s.kind)) Inset(l.frame, 1);
  l.content = l.frame;
  if (m != 0) Inset(l.content, m);
  l.inner = l.content;
  Inset(l.inner, b);
  // This must precede the picture area, which is cut from the content rectangle that FrameImage
  // shrinks.
  if (hasPicture && (style & GUIPBS_FRAMEIMAGE)) FrameImage(l, f0, w0, h0, b, m, s.spacing);
  l.pictureArea = l.content;
  Inset(l.pictureArea, b);
  l.picture = l.pictureArea;
  if (hasPicture && (style & GUIPBS_IMAGEBESIDE)) ImageBeside(l, f0, w0, h0, s.spacing);
  l.pressedPicture = l.picture;
  if (!(style & GUIPBS_AUTOSIZE) && s.bevel != 0) Offset(l.pressedPicture, 1, -1);
  if (!s.text.empty()) {
    LayOutText(hwnd, s, style);
  } else {
    l.textFlags = 0;
    l.text = l.pressedText = RECTL{};
  }
  // Needs the finished text rectangle, and without text it replaces the inner rectangle.
  FocusCorners(s);
  if (hwnd) ReadColors(hwnd, l.colors);
  GuiPicChooseLook(s);
}

// Copies the normal or pressed set into the current fields that the painting code reads. It has to
// run after a change of press or check state and before drawing.
void GuiPicChooseLook(GuiPicButtonState& s) noexcept {
  GuiPicLayout& l = s.layout;
  const bool pressed = GuiPicPressedLook(s);
  // Negating swaps raised and sunken: 2 is drawn as -2 while pressed, and a bevel of -2 as 2.
  l.currentBevel = SHORT(pressed ? -s.bevel : s.bevel);
  l.currentPicture = pressed ? l.pressedPicture : l.picture;
  l.currentText = pressed ? l.pressedText : l.text;
}
