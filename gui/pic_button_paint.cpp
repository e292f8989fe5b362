// The picture button's face: outer frames, margin, bevel, inner fill, picture, text and
// focus indicator, each offered to the owner first when the control is owner-drawn.
#include "gui/pic_button.h"

namespace {

ULONG StyleOf(HWND hwnd) noexcept { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// Offers a part to the owner; true when the owner has drawn it.
bool OwnerDrew(HWND hwnd, const GuiPicButtonState& s, HPS hps, ULONG part, const RECTL& rect) {
  if (!(StyleOf(hwnd) & GUIPBS_OWNERDRAW)) return false;
  GuiPicOwnerItem item{};
  item.hwnd = hwnd;
  item.hps = hps;
  // The state field carries the current frame's index, so an owner can draw the matching step of
  // the sequence.
  item.fsState = s.current;
  // The capture bit is masked off first, or the comparisons below would fail while the mouse is
  // held.
  const ULONG press = s.press & ~GUIPBP_CAPTURE;
  item.fsAttribute = press == GUIPBP_DOWN || press == GUIPBP_GOINGDOWN ? 1 : 0;
  item.rclItem = rect;
  item.idItem = LONG(part);
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  // The send is synchronous and the item lives on this stack, so the owner may use the pointer
  // only until it answers.
  return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_DRAWITEM, MPFROMSHORT(id), MPFROMP(&item)) !=
         nullptr;
}

void Move(HPS hps, LONG x, LONG y) noexcept {
  POINTL p{x, y};
  GpiMove(hps, &p);
}
void Line(HPS hps, LONG x, LONG y) noexcept {
  POINTL p{x, y};
  GpiLine(hps, &p);
}
// A filled box with both corners included, in the current colour and pattern.
void Fill(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2) noexcept {
  // GpiBox accepts any two opposite corners, so a reversed range would still paint a box.
  if (x2 < x1 || y2 < y1) return;
  Move(hps, x1, y1);
  POINTL p{x2, y2};
  GpiBox(hps, DRO_FILL, &p, 0, 0);
}

// n concentric one-pel rectangles; with cut corners the outermost leaves out its corners.
void FrameLines(HPS hps, RECTL r, LONG n, bool cutCorners, LONG color) noexcept {
  GpiSetColor(hps, color);
  // The rectangle is a copy and loses one pel per side each round; the loop ends early once
  // nothing is left inside.
  for (LONG i = 0; i < n && r.xRight - r.xLeft > 0 && r.yTop - r.yBottom > 0; ++i) {
    const LONG c = cutCorners && i == 0 ? 1 : 0;
    // Right and top are turned into inclusive pels: 0..10 is drawn from 0 to 9. With cut corners
    // the outer bottom line runs from 1 to 8.
    const LONG L = r.xLeft, B = r.yBottom, R = r.xRight - 1, T = r.yTop - 1;
    Move(hps, L + c, B);
    Line(hps, R - c, B);
    Move(hps, R, B + c);
    Line(hps, R, T - c);
    Move(hps, R - c, T);
    Line(hps, L + c, T);
    Move(hps, L, T - c);
    Line(hps, L, B + c);
    r.xLeft++;
    r.yBottom++;
    r.xRight--;
    r.yTop--;
  }
}

void OuterFrames(HWND hwnd, GuiPicButtonState& s, HPS hps, ULONG style) {
  const GuiPicLayout& l = s.layout;
  const bool push = s.kind == GUIPBS_PUSHBUTTON || s.kind == GUIPBS_ANIMATED;
  const bool isDefault = push && (style & GUIPBS_DEFAULT);
  // The saved PS keeps the line types and colours set here from reaching the bevel and the parts
  // after it.
  GpiSavePS(hps);
  if (push && !OwnerDrew(hwnd, s, hps, GUIPBD_OUTERFRAME, l.window)) {
    GpiSetLineType(hps, LINETYPE_SOLID);
    // A push button that is not the default draws this ring in the window background, which wipes
    // a default frame left from before when the frames are repainted alone.
    FrameLines(hps, l.window, 1, isDefault,
               isDefault ? l.colors.defaultFrame : l.colors.windowBackground);
  }
  if (s.margin != 0) {
    GpiSetLineType(hps, LINETYPE_SOLID);
    // The whole margin is first filled with solid face-coloured rings, so the border line drawn
    // next lies on a clean ground.
    FrameLines(hps, l.frame, s.margin, false, l.colors.face);
    const LONG lineType = GuiPicLineType(s.lineTypeIndex);
    // GuiPicLineType answers -1 for an index outside its table, and then no border is drawn. A
    // disabled button gets none either.
    if (!(style & WS_DISABLED) && lineType > 0 &&
        !OwnerDrew(hwnd, s, hps, GUIPBD_MARGIN, l.frame)) {
      GpiSetLineType(hps, lineType);
      // The border's corners are cut unless the button is the default, whose outer frame has the
      // cut corners instead.
      FrameLines(hps, l.frame, 1, !isDefault, l.colors.border);
    }
  }
  GpiRestorePS(hps, -1);
}

// Four mitred strips, |bevel| pels wide: light top and left, dark bottom and right when
// raised; the reverse when sunken.
void Bevel(HPS hps, const GuiPicButtonState& s) noexcept {
  const RECTL& r = s.layout.content;
  const LONG width = s.layout.currentBevel < 0 ? -s.layout.currentBevel : s.layout.currentBevel;
  const bool raised = s.layout.currentBevel > 0;
  const LONG light = raised ? s.layout.colors.light : s.layout.colors.shadow;
  const LONG dark = raised ? s.layout.colors.shadow : s.layout.colors.light;
  // A disabled button draws the strips in a halftone pattern, and the face colour fills the gaps.
  GpiSetBackColor(hps, s.layout.colors.face);
  for (LONG i = 0; i < width; ++i) {
    // Strip i lies i pels inside the content: for 0..20 the first runs along 0 and 19, the second
    // along 1 and 18.
    const LONG L = r.xLeft + i, B = r.yBottom + i, R = r.xRight - 1 - i, T = r.yTop - 1 - i;
    // A bevel wider than half the content stops here when the strips meet.
    if (R < L || T < B) break;
    GpiSetColor(hps, dark);
    Fill(hps, L, B, R, B);
    Fill(hps, R, B, R, T);
    GpiSetColor(hps, light);
    // The light strips come second and stop one pel short, so the top right and bottom left corner
    // pels stay dark. Repeated inwards, these pels form the mitre.
    Fill(hps, L, T, R - 1, T);
    Fill(hps, L, B + 1, L, T);
  }
}

void PaintText(HWND hwnd, GuiPicButtonState& s, HPS hps, ULONG style) {
  // Empty text is tested first, so the owner is not asked for a part that does not exist.
  if (s.text.empty() || OwnerDrew(hwnd, s, hps, GUIPBD_TEXT, s.layout.currentText)) return;
  GpiSetLineType(hps, LINETYPE_SOLID);
  GpiSetLineWidth(hps, LINEWIDTH_NORMAL);
  // The pels between the letters are left alone, so the picture or fill beneath shows through.
  // Text must therefore be drawn after them.
  GpiSetBackMix(hps, BM_LEAVEALONE);
  RECTL r = s.layout.currentText;
  const LONG back =
      (style & GUIPBS_FRAMEIMAGE) ? s.layout.colors.windowBackground : s.layout.colors.face;
  WinDrawText(hps, LONG(s.text.size()), s.text.c_str(), &r, s.layout.colors.foreground, back,
              s.layout.textFlags);
}

void FocusIndicator(HWND hwnd, GuiPicButtonState& s, HPS hps) {
  const GuiPicLayout& l = s.layout;
  // The corners are inclusive pels, so right and top gain one to form an ordinary rectangle for
  // the owner.
  RECTL rect{l.focusBottomLeft.x, l.focusBottomLeft.y, l.focusTopRight.x + 1,
             l.focusTopRight.y + 1};
  if (OwnerDrew(hwnd, s, hps, GUIPBD_FOCUS, rect)) return;
  GpiSetBackColor(hps, l.colors.face);
  GpiSetBackMix(hps, BM_OVERPAINT);
  GpiSetLineType(hps, LINETYPE_ALTERNATE);
  GpiSetColor(hps, l.colors.focus);
  const POINTL tl = l.focusTopLeft, tr = l.focusTopRight, br = l.focusBottomRight,
               bl = l.focusBottomLeft;
  Move(hps, bl.x, bl.y);
  Line(hps, tl.x, tl.y);
  // A side lying on the inner edge had no room beside the text and is left out. The left side is
  // drawn in every case.
  if (tl.y < l.inner.yTop - 1) Line(hps, tr.x, tr.y);
  if (tr.x < l.inner.xRight - 1) {
    // The top line may have been skipped, so the right side sets its own starting point.
    Move(hps, tr.x, tr.y);
    Line(hps, br.x, br.y);
  }
  if (br.y > l.inner.yBottom) {
    Move(hps, br.x, br.y);
    Line(hps, bl.x, bl.y);
  }
}

// Draws one picture of the frame into the memory PS at (x, y), or stretched into r.
void DrawImage(HPS hps, const GuiPicItem& item, LONG x, LONG y, const RECTL* stretch,
               bool disabledLook) noexcept {
  const LHANDLE handle = GuiImageHandle(item.picture);
  if (!handle) return;
  switch (GuiImageKind(item.picture)) {
    case GUIIMAGE_ICON:
    case GUIIMAGE_POINTER:
    case GUIIMAGE_SYSICON:
      // Icons and pointers are drawn at (x, y); the stretch rectangle is used by bitmaps alone.
      WinDrawPointer(hps, x, y, handle, item.drawFlags | (disabledLook ? DP_HALFTONED : 0));
      break;
    case GUIIMAGE_BITMAP:
    case GUIIMAGE_SYSBITMAP: {
      const ULONG flags = item.drawFlags | (disabledLook ? DBM_HALFTONE : 0);
      if (stretch) {
        // With DBM_STRETCH, WinDrawBitmap reads the point argument as a whole RECTL, hence the
        // cast.
        WinDrawBitmap(hps, handle, nullptr, reinterpret_cast<const POINTL*>(stretch),
                      CLR_BACKGROUND, CLR_BACKGROUND, flags | DBM_STRETCH);
      } else {
        POINTL p{x, y};
        // The stretch flag must go, or the call would read past the single point p. It can be set
        // here when a frame is marked both tiled and stretched.
        WinDrawBitmap(hps, handle, nullptr, &p, CLR_BACKGROUND, CLR_BACKGROUND,
                      flags & ~ULONG(DBM_STRETCH));
      }
      break;
    }
    default:
      break;
  }
}

// The fill and the current frame's picture, placed, tiled or stretched in a memory PS of
// the picture area's size.
void PictureContent(HPS mem, const GuiPicButtonState& s, LONG cx, LONG cy, bool disabledLook) {
  const GuiPicLayout& l = s.layout;
  // A new PS takes colour indices, while the layout's colours are RGB values.
  GpiCreateLogColorTable(mem, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetBackMix(mem, BM_OVERPAINT);
  if (s.patternIndex == 0) {
    GpiSetPattern(mem, PATSYM_SOLID);
    GpiSetColor(mem, l.colors.face);
  } else {
    // Other patterns are drawn in the foreground colour, and the overpaint mix fills their gaps
    // with the face colour.
    GpiSetPattern(mem, GuiPicPattern(s.patternIndex));
    GpiSetColor(mem, l.colors.foreground);
    GpiSetBackColor(mem, l.colors.face);
  }
  // Fill includes both corners, so the last pel is at size minus one.
  Fill(mem, 0, 0, cx - 1, cy - 1);
  GpiSetPattern(mem, PATSYM_SOLID);
  // With no frame to show, the fill alone remains.
  if (s.current >= s.count()) return;
  const GuiPicItem& item = s.frames[s.current];
  if (!GuiImageHandle(item.picture) || GuiImageKind(item.picture) == GUIIMAGE_SYSPOINTER) return;
  // Window coordinates become offsets from the picture area's lower left corner. With the area at
  // (10, 10), a pressed picture at (11, 9) gives L 1 and B -1, and its lowest row is cut off by
  // the bitmap.
  const LONG L = l.currentPicture.xLeft - l.pictureArea.xLeft;
  const LONG B = l.currentPicture.yBottom - l.pictureArea.yBottom;
  const LONG R = l.currentPicture.xRight - l.pictureArea.xLeft;
  const LONG T = l.currentPicture.yTop - l.pictureArea.yBottom;
  const LONG w = item.width, h = item.height, dx = s.offsetX, dy = s.offsetY;
  // GuiPicDeriveItem sets DBM_IMAGEATTRS for bitmaps and not for icons, so the flag tells the two
  // apart.
  const bool bitmap = (item.drawFlags & DBM_IMAGEATTRS) != 0;
  if (item.flags & GUIPIF_TILE) {
    // A step of zero would keep the tiling loops running for ever.
    if (w <= 0 || h <= 0) return;
    // Tiles start before the left edge by the offset and may run over the right one: L 0, R 50, w
    // 20, dx 5 draws at -5, 15 and 35.
    for (LONG x = L - dx; x < R; x += w)
      for (LONG y = B - dy; y < T; y += h) DrawImage(mem, item, x, y, nullptr, disabledLook);
  } else if (bitmap && (item.flags & GUIPIF_STRETCH)) {
    RECTL r{L, B, R, T};
    DrawImage(mem, item, 0, 0, &r, disabledLook);
  } else {
    // Centring a width of 32 in 0..100 gives 34 plus dx. A positive offset is subtracted for left
    // and bottom placement and added for the others.
    const LONG x = (item.flags & GUIPIF_HCENTER) ? dx + L + (R - L - w) / 2
                   : (item.flags & GUIPIF_RIGHT) ? dx + R - w
                                                 : L - dx;
    const LONG y = (item.flags & GUIPIF_VCENTER)  ? dy + B + (T - B - h) / 2
                   : (item.flags & GUIPIF_BOTTOM) ? B - dy
                                                  : dy + T - h;
    DrawImage(mem, item, x, y, nullptr, disabledLook);
  }
}

void PaintPicture(HWND hwnd, GuiPicButtonState& s, HPS hps, ULONG style) {
  if (OwnerDrew(hwnd, s, hps, GUIPBD_PICTURE, s.layout.currentPicture)) return;
  const RECTL& area = s.layout.pictureArea;
  const LONG cx = area.xRight - area.xLeft, cy = area.yTop - area.yBottom;
  // An empty area has no bitmap to compose.
  if (cx <= 0 || cy <= 0) return;
  const bool disabledLook = (style & WS_DISABLED) && !(style & GUIPBS_DISABLEDIMAGE);
  const HAB hab = WinQueryAnchorBlock(hwnd);
  // Fill and picture are composed in memory and copied in one step, so running frames do not
  // flicker.
  HDC hdc = DevOpenDC(hab, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
  if (!hdc) return;
  SIZEL size{cx, cy};
  HPS mem = GpiCreatePS(hab, hdc, &size, PU_PELS | GPIA_ASSOC);
  BITMAPINFOHEADER2 info{};
  info.cbFix = sizeof info;
  info.cx = ULONG(cx);
  info.cy = ULONG(cy);
  info.cPlanes = 1;
  info.cBitCount = 24;
  HBITMAP bitmap = mem ? GpiCreateBitmap(mem, &info, 0, nullptr, nullptr) : NULLHANDLE;
  if (bitmap && bitmap != HBM_ERROR) {
    GpiSetBitmap(mem, bitmap);
    PictureContent(mem, s, cx, cy, disabledLook);
    // Two target corners and one source corner: with three points the copy keeps its size.
    POINTL points[3] = {{area.xLeft, area.yBottom}, {area.xRight, area.yTop}, {0, 0}};
    GpiBitBlt(hps, mem, 3, points, ROP_SRCCOPY, BBO_IGNORE);
    // A bitmap still selected into a PS cannot be deleted, so it is taken out first.
    GpiSetBitmap(mem, NULLHANDLE);
    GpiDeleteBitmap(bitmap);
  }
  // The PS goes before its device context, which cannot be closed while a PS is associated with
  // it. Both are released even if the bitmap failed.
  if (mem) GpiDestroyPS(mem);
  DevCloseDC(hdc);
}

// Runs the drawing on a PS of the window, clipped to the rectangle.
template <typename Draw>
void OnWindowPS(HWND hwnd, const RECTL* clip, Draw draw) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return;
  // A PS fresh from WinGetPS takes colour indices, so RGB mode is set before any drawing.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  if (clip) GpiIntersectClipRectangle(hps, clip);
  draw(hps);
  WinReleasePS(hps);
}

}  // namespace

void GuiPicPaint(HWND hwnd, GuiPicButtonState& s, HPS hps) {
  const ULONG style = StyleOf(hwnd);
  GuiPicChooseLook(s);
  const GuiPicLayout& l = s.layout;
  // The PS belongs to the caller; the restore at the end undoes the clipping and attributes set
  // here.
  GpiSavePS(hps);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  GpiSetBackMix(hps, BM_OVERPAINT);
  GpiIntersectClipRectangle(hps, &l.window);
  // Everything is painted from back to front over this wipe; a later part covers an earlier one.
  WinFillRect(hps, &l.window, l.colors.windowBackground);
  const bool disabled = (style & WS_DISABLED) != 0;
  GpiSetLineType(hps, disabled ? LINETYPE_ALTERNATE : LINETYPE_SOLID);
  // The halftone pattern dithers a disabled button's bevel, and is set back to solid straight
  // after it.
  GpiSetPattern(hps, disabled ? PATSYM_HALFTONE : PATSYM_SOLID);
  OuterFrames(hwnd, s, hps, style);
  if (s.bevel != 0 && !OwnerDrew(hwnd, s, hps, GUIPBD_BEVEL, l.content)) Bevel(hps, s);
  GpiSetPattern(hps, PATSYM_SOLID);
  // Without these two styles the picture area coincides with the inner rectangle and brings its
  // own fill.
  if ((style & (GUIPBS_IMAGEBESIDE | GUIPBS_FRAMEIMAGE)) &&
      !OwnerDrew(hwnd, s, hps, GUIPBD_INNERFILL, l.inner))
    WinFillRect(hps, &l.inner,
                (style & GUIPBS_FRAMEIMAGE) ? l.colors.windowBackground : l.colors.face);
  PaintPicture(hwnd, s, hps, style);
  PaintText(hwnd, s, hps, style);
  // The indicator is held back while any window has the mouse captured, as during a press.
  if (s.focus && !WinQueryCapture(HWND_DESKTOP)) FocusIndicator(hwnd, s, hps);
  GpiRestorePS(hps, -1);
}

void GuiPicPaintPictureAndText(HWND hwnd, GuiPicButtonState& s) {
  GuiPicChooseLook(s);
  const ULONG style = StyleOf(hwnd);
  // Repainting the picture area erases the text over it, so the text has to follow.
  OnWindowPS(hwnd, &s.layout.pictureArea, [&](HPS hps) {
    PaintPicture(hwnd, s, hps, style);
    PaintText(hwnd, s, hps, style);
  });
}

void GuiPicPaintCurrentFrame(HWND hwnd, GuiPicButtonState& s) {
  GuiPicChooseLook(s);
  const ULONG style = StyleOf(hwnd);
  // PaintPicture copies the whole area including its fill; the clip to the picture keeps text
  // standing beside it from being wiped.
  OnWindowPS(hwnd, &s.layout.currentPicture, [&](HPS hps) { PaintPicture(hwnd, s, hps, style); });
}

void GuiPicPaintOuterFrames(HWND hwnd, GuiPicButtonState& s) {
  const ULONG style = StyleOf(hwnd);
  // No look is chosen first, since the outer frames do not depend on the pressed state.
  OnWindowPS(hwnd, nullptr, [&](HPS hps) { OuterFrames(hwnd, s, hps, style); });
}

void GuiPicPaintFocus(HWND hwnd, GuiPicButtonState& s) {
  // This draws the indicator and never removes it; taking it away needs a repaint of what lies
  // beneath.
  OnWindowPS(hwnd, nullptr, [&](HPS hps) { FocusIndicator(hwnd, s, hps); });
}
