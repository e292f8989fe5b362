// GUIPICBUTTON: the runtime's button or panel whose face is a sequence of pictures (the
// frames) with an optional text. Six kinds share one window procedure: push button, check
// box, multi-state button, radio button, panel and animated push button.
#pragma once
#include <string>
#include <vector>

#include "os2.h"

#include "gui/image_list.h"
#include "gui/window_ref.h"

inline constexpr char GUIPICBUTTON_CLASS[] = "GUIPICBUTTON";
inline constexpr ULONG GUIPICBUTTON_CLASSSTYLE =
    CS_PARENTCLIP | CS_SYNCPAINT | CS_HITTEST | CS_SIZEREDRAW;
inline constexpr ULONG GUIPICBUTTON_WINDOWWORDS = 24;
inline constexpr LONG GUIPICBUTTON_STATEOFFSET = 4;
inline constexpr LONG GUIPICBUTTON_DATAOFFSET = 8;

// Window style, low 16 bits.
inline constexpr ULONG GUIPBS_KINDMASK = 0x0007;
inline constexpr ULONG GUIPBS_PUSHBUTTON = 0;
inline constexpr ULONG GUIPBS_CHECKBOX = 1;
inline constexpr ULONG GUIPBS_MULTISTATE = 2;
inline constexpr ULONG GUIPBS_RADIOBUTTON = 3;
inline constexpr ULONG GUIPBS_PANEL = 4;
inline constexpr ULONG GUIPBS_ANIMATED = 5;
inline constexpr ULONG GUIPBS_DEFAULT = 0x0008;
inline constexpr ULONG GUIPBS_NOPOINTERFOCUS = 0x0010;
inline constexpr ULONG GUIPBS_AUTOSIZE = 0x0020;
inline constexpr ULONG GUIPBS_FILLPARENT = 0x0040;
inline constexpr ULONG GUIPBS_TEXTCENTER = 0x0100;
inline constexpr ULONG GUIPBS_TEXTRIGHT = 0x0200;
inline constexpr ULONG GUIPBS_TEXTVCENTER = 0x0400;
inline constexpr ULONG GUIPBS_TEXTBOTTOM = 0x0800;
inline constexpr ULONG GUIPBS_FRAMEIMAGE = 0x1000;
inline constexpr ULONG GUIPBS_DISABLEDIMAGE = 0x2000;
inline constexpr ULONG GUIPBS_IMAGEBESIDE = 0x4000;
inline constexpr ULONG GUIPBS_OWNERDRAW = 0x8000;

// Frame flags.
inline constexpr ULONG GUIPIF_DEFAULT = 0x0501;  // flags of frames added by WM_GUIPICSETIMAGE
inline constexpr ULONG GUIPIF_INVERT = 0x0002;
inline constexpr ULONG GUIPIF_HALFTONE = 0x0004;
inline constexpr ULONG GUIPIF_TILE = 0x0008;
inline constexpr ULONG GUIPIF_STRETCH = 0x0010;
inline constexpr ULONG GUIPIF_MARK = 0x0020;
inline constexpr ULONG GUIPIF_HCENTER = 0x0100;
inline constexpr ULONG GUIPIF_RIGHT = 0x0200;
inline constexpr ULONG GUIPIF_VCENTER = 0x0400;
inline constexpr ULONG GUIPIF_BOTTOM = 0x0800;

// Private messages.
inline constexpr ULONG WM_GUIPICSETIMAGE = 0x100A;
inline constexpr ULONG WM_GUIPICQUERYIMAGE = 0x100B;
inline constexpr ULONG WM_GUIPICSETFLAGS = 0x100C;
inline constexpr ULONG WM_GUIPICQUERYFLAGS = 0x100D;

// Notification codes (WM_CONTROL to the owner, high word of the first parameter).
inline constexpr USHORT GUIPBN_CLICKED = 1;
inline constexpr USHORT GUIPBN_FRAME = 2;
inline constexpr USHORT GUIPBN_MARK = 3;
inline constexpr USHORT GUIPBN_MOUSEMOVE = 4;
inline constexpr USHORT GUIPBN_BUTTON2DOWN = 5;
inline constexpr USHORT GUIPBN_BUTTON2UP = 6;

// Press states; the capture bit marks that the control holds the mouse.
inline constexpr ULONG GUIPBP_UP = 0x0002;
inline constexpr ULONG GUIPBP_DOWN = 0x0004;
inline constexpr ULONG GUIPBP_CLICK = 0x0008;
inline constexpr ULONG GUIPBP_GOINGDOWN = 0x0010;
inline constexpr ULONG GUIPBP_GOINGUP = 0x0020;
inline constexpr ULONG GUIPBP_CAPTURE = 0x1000;

// Owner-draw part codes (item id of the owner-item record).
inline constexpr ULONG GUIPBD_OUTERFRAME = 1;
inline constexpr ULONG GUIPBD_MARGIN = 2;
inline constexpr ULONG GUIPBD_BEVEL = 3;
inline constexpr ULONG GUIPBD_PICTURE = 4;
inline constexpr ULONG GUIPBD_TEXT = 5;
inline constexpr ULONG GUIPBD_INNERFILL = 6;
inline constexpr ULONG GUIPBD_FOCUS = 7;

// What WM_DRAWITEM's second parameter points at when the control offers a part to its owner.
struct GuiPicOwnerItem {
  HWND hwnd;
  LHANDLE hps;
  ULONG fsState;      // the current frame index
  ULONG fsAttribute;  // 1 when pressed or going down
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;  // the part's rectangle
  LONG idItem;    // the part code
  ULONG_PTR hItem;
};

// Control data of a dialog template: a 30-byte header that holds the first frame, then 6
// bytes for each further frame; little-endian 16-bit fields.
inline constexpr USHORT GUIPICBUTTON_HEADERSIZE = 30;
#pragma pack(push, 2)
struct GuiPicCtlFrame {
  SHORT id;  // resource id; -1 in frame 0: load no pictures
  USHORT flags;
  USHORT kind;  // image kind of the image list
};
struct GuiPicButtonCtlData {
  USHORT cb;
  USHORT cbHeader;
  USHORT lineTypeIndex;
  USHORT margin;
  SHORT bevel;
  USHORT patternIndex;
  SHORT user1;
  SHORT user2;
  SHORT interval;
  USHORT count;
  SHORT user3;
  SHORT user4;
  GuiPicCtlFrame frames[1];
};
#pragma pack(pop)
static_assert(sizeof(GuiPicButtonCtlData) == GUIPICBUTTON_HEADERSIZE);

struct GuiPicItem {
  ULONG flags = 0;
  GuiImage picture;  // empty: no picture
  ULONG drawFlags = 0;
  LONG width = 0;
  LONG height = 0;
};

// The eight colours of a layout, as RGB values.
struct GuiPicColors {
  LONG foreground = 0;
  LONG face = 0;
  LONG shadow = 0;
  LONG light = 0;
  LONG defaultFrame = 0;
  LONG border = 0;
  LONG windowBackground = 0;
  LONG focus = 0;
};

// The rectangles of the last layout, in window coordinates (right and top exclusive).
struct GuiPicLayout {
  RECTL window{}, frame{}, content{}, inner{}, pictureArea{}, picture{}, pressedPicture{};
  RECTL text{}, pressedText{};
  POINTL focusTopLeft{}, focusTopRight{}, focusBottomRight{}, focusBottomLeft{};
  ULONG textFlags = 0;
  SHORT currentBevel = 0;
  RECTL currentPicture{}, currentText{};
  GuiPicColors colors;
};

struct GuiPicButtonState {
  USHORT kind = 0;
  std::string text;  // empty: none
  USHORT lineTypeIndex = 1;
  USHORT margin = 1;
  SHORT bevel = 1;
  USHORT patternIndex = 0;
  LONG user1 = 0, user2 = 0, user3 = 0, user4 = 0;
  LONG offsetX = 0, offsetY = 0;
  LONG interval = 0;
  USHORT marks = 0;
  USHORT first = 0;
  ULONG press = GUIPBP_UP;
  USHORT check = 0;
  USHORT current = 0;
  USHORT saved = 0;
  ULONG focus = 0;
  POINTL spacing{2, 2};  // text spacing in pixels
  GuiPicLayout layout;
  std::vector<GuiPicItem> frames;

  USHORT count() const noexcept { return USHORT(frames.size()); }
};

// The window procedure of GUIPICBUTTON.
MRESULT GuiPicButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The private state of a picture button window, or null.
GuiPicButtonState* GuiPicButtonStateOf(HWND hwnd) noexcept;

// Send WM_GUIPICSETIMAGE and WM_GUIPICSETFLAGS to the control.
BOOL GuiPicSetImage(const GuiWindowRef& control, SHORT frame, const GuiImage& image) noexcept;
BOOL GuiPicSetFlags(const GuiWindowRef& control, SHORT frame, USHORT flags) noexcept;

// ---------------------------------------------------------------------------------
// The control's rules, apart from its window.

// Line types and fill patterns by their index in the control data; -1 for an index beyond
// the table. The index of a value, -1 for a value not in the table.
LONG GuiPicLineType(USHORT index) noexcept;
LONG GuiPicLineTypeIndex(LONG lineType) noexcept;
LONG GuiPicPattern(USHORT index) noexcept;
LONG GuiPicPatternIndex(LONG pattern) noexcept;

// Counts the marked frames from first on.
void GuiPicCountMarks(GuiPicButtonState& state) noexcept;
// Derives the frame's draw flags and picture size from its flags and picture.
void GuiPicDeriveItem(GuiPicItem& item) noexcept;
// The frame that shows check state k; the frame after or before the current one that is a
// rest position.
USHORT GuiPicFrameOfCheck(const GuiPicButtonState& state, USHORT k) noexcept;
USHORT GuiPicNextMark(const GuiPicButtonState& state) noexcept;
USHORT GuiPicPreviousMark(const GuiPicButtonState& state) noexcept;

// What a press transition does besides changing the state: paint one frame, wait between
// frames, uncheck the other radio buttons of the group.
struct GuiPicPressHooks {
  virtual void PaintFrame(GuiPicButtonState&) {}
  virtual void Pause(GuiPicButtonState&) {}
  virtual void CheckedRadio(GuiPicButtonState&) {}
  virtual ~GuiPicPressHooks() = default;
};
// Plays the frames of the press state's change and settles the press state.
void GuiPicTransition(GuiPicButtonState& state, GuiPicPressHooks& hooks);

// Frame timer step: moves to the next frame (wrapping to first); answers whether the new
// frame is first or marked.
bool GuiPicStepFrame(GuiPicButtonState& state) noexcept;

// Computes the layout rectangles for the window's style (colours and text extent are the
// window's; hwnd 0 measures no text and leaves the colours).
void GuiPicLayOut(HWND hwnd, GuiPicButtonState& state, ULONG style, const RECTL& window);
// Whether the face shows pressed: down, or a checked check box or radio button.
bool GuiPicPressedLook(const GuiPicButtonState& state) noexcept;
// Chooses the bevel and the normal or pressed rectangles for the next paint.
void GuiPicChooseLook(GuiPicButtonState& state) noexcept;
// Paints the whole control (WM_PAINT), or only picture and text on a PS of the window.
void GuiPicPaint(HWND hwnd, GuiPicButtonState& state, HPS hps);
void GuiPicPaintPictureAndText(HWND hwnd, GuiPicButtonState& state);
// Paints the current frame's picture on a window PS clipped to the current picture rectangle.
void GuiPicPaintCurrentFrame(HWND hwnd, GuiPicButtonState& state);
// Draws the focus indicator at once on a window PS.
void GuiPicPaintFocus(HWND hwnd, GuiPicButtonState& state);
// Redraws the outer frames on a window PS (BM_SETDEFAULT).
void GuiPicPaintOuterFrames(HWND hwnd, GuiPicButtonState& state);
