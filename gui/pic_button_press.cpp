// The picture button's rules apart from its window: the line type and pattern tables, the
// rest positions (marks), the press transition and the frame timer's step.
#include <array>

#include "gui/pic_button.h"

namespace {

// The state stores an index into this table, so moving an entry changes the line of buttons
// already set up.
constexpr std::array<LONG, 9> kLineTypes = {
    LINETYPE_INVISIBLE, LINETYPE_SOLID,     LINETYPE_ALTERNATE,
    LINETYPE_DOT,       LINETYPE_SHORTDASH, LINETYPE_DASHDOT,
    LINETYPE_DOUBLEDOT, LINETYPE_LONGDASH,  LINETYPE_DASHDOUBLEDOT};

// Solid has to stay at index 0, which PictureContent treats as a plain fill in the face colour.
constexpr std::array<LONG, 19> kPatterns = {
    PATSYM_SOLID,  PATSYM_NOSHADE, PATSYM_HALFTONE, PATSYM_HATCH,  PATSYM_DIAGHATCH,
    PATSYM_DENSE1, PATSYM_DENSE2,  PATSYM_DENSE3,   PATSYM_DENSE4, PATSYM_DENSE5,
    PATSYM_DENSE6, PATSYM_DENSE7,  PATSYM_DENSE8,   PATSYM_VERT,   PATSYM_HORIZ,
    PATSYM_DIAG1,  PATSYM_DIAG2,   PATSYM_DIAG3,    PATSYM_DIAG4};

template <size_t N>
LONG IndexOf(const std::array<LONG, N>& table, LONG value) noexcept {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return LONG(i);
  return -1;
}

bool Marked(const GuiPicButtonState& s, LONG i) noexcept {
  // Indices outside the sequence count as unmarked, so callers may pass any value.
  return i >= 0 && i < LONG(s.count()) && (s.frames[size_t(i)].flags & GUIPIF_MARK) != 0;
}

bool IsPressDown(ULONG press) noexcept {
  ULONG p = press & ~GUIPBP_CAPTURE;
  return p == GUIPBP_DOWN || p == GUIPBP_GOINGDOWN;
}

// The target frame and direction of a transition with frames; false when the kind plays none.
bool Target(const GuiPicButtonState& s, ULONG press, LONG& target, LONG& direction) noexcept {
  const LONG n = s.count(), first = s.first, cur = s.current;
  const LONG next = GuiPicNextMark(s), previous = GuiPicPreviousMark(s);
  // Animated buttons advance through GuiPicStepFrame instead.
  if (s.kind == GUIPBS_ANIMATED) return false;
  switch (press) {
    case GUIPBP_GOINGDOWN:
      direction = 1;
      // Going down plays half the way, and the click plays the rest. A push button with first 2
      // and n 10 stops at 2 + 4 = 6; other kinds stop halfway to the next mark, from 0 with a mark
      // at 6 at frame 3. A radio button whose next mark is the last frame goes all the way.
      if (s.kind == GUIPBS_PUSHBUTTON)
        target = first + (n - first) / 2;
      else if (s.kind == GUIPBS_RADIOBUTTON)
        target = next == n - 1 ? next : (next + cur) / 2;
      else
        target = (next + cur) / 2;
      return true;
    case GUIPBP_GOINGUP:
      direction = -1;
      target = s.kind == GUIPBS_PUSHBUTTON ? first : previous;
      return true;
    case GUIPBP_CLICK:
      if (s.kind == GUIPBS_PUSHBUTTON) {
        direction = 1;
        // One past the last frame, so that the last one is painted too; SettleCheck then returns
        // to the first.
        target = n;
      } else if (s.kind == GUIPBS_RADIOBUTTON && s.check != 0) {
        direction = -1;
        target = previous;
      } else {
        direction = 1;
        target = next;
      }
      return true;
    default:
      return false;
  }
}

// Plays the frames from the current one towards the target: each is painted, then the
// next is taken, with a pause between frames. A backward run never passes frame 0.
void Play(GuiPicButtonState& s, LONG target, LONG direction, GuiPicPressHooks& hooks) {
  const LONG n = s.count();
  LONG cur = s.current;
  // The target itself is not painted: from 0 to 3 shows frames 0, 1 and 2 and leaves current at 3.
  // Reaching n also ends the run.
  while (cur != target && cur != n) {
    if (direction < 0 && (cur <= 0 || cur < target)) break;
    hooks.PaintFrame(s);
    cur += direction;
    // The local counter rules, so a change a hook makes to current is overwritten here.
    s.current = USHORT(cur);
    if (cur != target) hooks.Pause(s);
  }
}

// The check state after a click, by kind.
void SettleCheck(GuiPicButtonState& s, GuiPicPressHooks& hooks) {
  // The caller has already added one to check, so each case brings a value one too high back into
  // range.
  switch (s.kind) {
    case GUIPBS_PUSHBUTTON:
      s.check = 0;
      s.current = s.first;
      break;
    case GUIPBS_CHECKBOX:
      // A second click makes 2, which returns to 0. With a single mark there is no checked state
      // to hold.
      if (s.check > 1 || s.marks == 1) s.check = 0;
      break;
    case GUIPBS_MULTISTATE:
      // Three marks give the cycle 0, 1, 2, 0.
      if (s.check >= s.marks) s.check = 0;
      break;
    case GUIPBS_RADIOBUTTON:
      if (s.marks == 0)
        s.check = 0;
      else if (s.check > 1)
        s.check = 1;
      // The hook also runs when a checked button is clicked again, and it runs before current is
      // set below.
      if (s.check == 1) hooks.CheckedRadio(s);
      break;
    case GUIPBS_ANIMATED:
      s.check = 0;
      // Returns early so that a running animation keeps its current frame.
      return;
    default:
      break;
  }
  if (s.count() > 0) s.current = GuiPicFrameOfCheck(s, s.check);
}

}  // namespace

LONG GuiPicLineType(USHORT index) noexcept {
  return index < kLineTypes.size() ? kLineTypes[index] : -1;
}
LONG GuiPicLineTypeIndex(LONG lineType) noexcept { return IndexOf(kLineTypes, lineType); }
LONG GuiPicPattern(USHORT index) noexcept {
  return index < kPatterns.size() ? kPatterns[index] : -1;
}
LONG GuiPicPatternIndex(LONG pattern) noexcept { return IndexOf(kPatterns, pattern); }

void GuiPicCountMarks(GuiPicButtonState& s) noexcept {
  USHORT marks = 0;
  // Counting starts at the first frame and includes it. Count again whenever frames, their flags
  // or first change, since zero marks make GuiPicTransition skip frames and check.
  for (LONG i = s.first; i < LONG(s.count()); ++i) marks += Marked(s, i);
  s.marks = marks;
}

// Run it again after a change of picture or flags; tiling, placement and layout rely on the
// derived size. An unlisted kind keeps size zero and no flags.
void GuiPicDeriveItem(GuiPicItem& item) noexcept {
  item.drawFlags = 0;
  item.width = item.height = 0;
  switch (GuiImageKind(item.picture)) {
    case GUIIMAGE_ICON:
    case GUIIMAGE_POINTER:
    case GUIIMAGE_SYSICON:
      // Icons and pointers take the system's icon size, not one read from the picture.
      item.width = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
      item.height = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
      if (item.flags & GUIPIF_INVERT) item.drawFlags |= DP_INVERTED;
      if (item.flags & GUIPIF_HALFTONE) item.drawFlags |= DP_HALFTONED;
      break;
    case GUIIMAGE_BITMAP:
    case GUIIMAGE_SYSBITMAP:
      GuiImageSize(item.picture, &item.width, &item.height);
      item.drawFlags = DBM_IMAGEATTRS;
      if (item.flags & GUIPIF_INVERT) item.drawFlags |= DBM_INVERT;
      if (item.flags & GUIPIF_HALFTONE) item.drawFlags |= DBM_HALFTONE;
      if (item.flags & GUIPIF_STRETCH) item.drawFlags |= DBM_STRETCH;
      break;
    default:
      break;
  }
}

USHORT GuiPicFrameOfCheck(const GuiPicButtonState& s, USHORT k) noexcept {
  const LONG n = s.count();
  // Check 0 is the first frame itself, so the search for mark k begins after it. With first 0 and
  // marks at 0, 4 and 8, k 1 gives 4 and k 2 gives 8; a k beyond the marks gives the last frame.
  if (k == 0 || n == 0) return s.first;
  USHORT seen = 0;
  for (LONG i = s.first + 1; i < n; ++i)
    if (Marked(s, i) && ++seen == k) return USHORT(i);
  return USHORT(n - 1);
}

USHORT GuiPicNextMark(const GuiPicButtonState& s) noexcept {
  const LONG n = s.count();
  for (LONG i = s.current + 1; i < n; ++i)
    if (Marked(s, i)) return USHORT(i);
  // When no mark follows, the last frame serves as the rest position.
  return n > 0 ? USHORT(n - 1) : 0;
}

USHORT GuiPicPreviousMark(const GuiPicButtonState& s) noexcept {
  // The first frame is the fallback whether it is marked or not, so the loop stops before it.
  for (LONG i = LONG(s.current) - 1; i > s.first; --i)
    if (Marked(s, i)) return USHORT(i);
  return s.first;
}

void GuiPicTransition(GuiPicButtonState& s, GuiPicPressHooks& hooks) {
  const ULONG press = s.press & ~GUIPBP_CAPTURE;
  const bool click = press == GUIPBP_CLICK;
  if (s.marks != 0) {
    if (s.count() == 0) {
      if (click) ++s.check;
    } else {
      LONG target = 0, direction = 0;
      // Target reads the old check to choose a radio button's direction, so the count goes up only
      // after the frames have played.
      if (Target(s, press, target, direction)) Play(s, target, direction, hooks);
      if (click) ++s.check;
    }
    if (click) SettleCheck(s, hooks);
  }
  // The capture bit is read after the hooks have run, so a change they make to it survives; the
  // press phase was fixed at the start.
  const ULONG capture = s.press & GUIPBP_CAPTURE;
  if (press == GUIPBP_GOINGDOWN)
    s.press = capture | GUIPBP_DOWN;
  else if (press == GUIPBP_CLICK || press == GUIPBP_GOINGUP)
    s.press = capture | GUIPBP_UP;
}

bool GuiPicStepFrame(GuiPicButtonState& s) noexcept {
  const LONG n = s.count();
  if (n == 0) return false;
  // After the last frame the sequence starts over with check 0.
  if (LONG(s.current) + 1 >= n) {
    s.current = s.first;
    s.check = 0;
  } else {
    ++s.current;
    if (Marked(s, s.current)) ++s.check;
  }
  // True means a rest position: the first frame or a marked one.
  return s.current == s.first || Marked(s, s.current);
}

bool GuiPicPressedLook(const GuiPicButtonState& s) noexcept {
  // A checked check box or radio button keeps the pressed look after release; a multistate button
  // does not.
  return IsPressDown(s.press) ||
         ((s.kind == GUIPBS_CHECKBOX || s.kind == GUIPBS_RADIOBUTTON) && s.check != 0);
}
