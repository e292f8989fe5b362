// The property statements, the common properties 1 to 14 and the runtime window data.
#include "gui/properties.h"

#include <cstdlib>
#include <new>

#include "gui/events.h"
#include "gui/frame.h"
#include "gui/runtime_error.h"

namespace {

// The window of the reference, or 0 after reporting runtime error 4.
HWND CheckedWindow(const GuiWindowRef& reference) noexcept {
  // The default reporter shows a box and waits for OK, so a property access on a window not yet
  // created blocks here before it goes on with 0.
  if (reference.window == 0) GuiRuntimeError(GUIERR_WINDOW_NOT_CREATED, 0, nullptr);
  return reference.window;
}

// Sends the read to the window's own procedure. Without a window the answer is null, which the
// getters below turn into 0, a null pointer or an empty string, so the result alone does not tell
// a missing window from a real zero.
MRESULT GetMessage(const GuiWindowRef& reference, USHORT property, MPARAM second) noexcept {
  HWND window = CheckedWindow(reference);
  if (window == 0) return nullptr;
  return GuiSendMsg(window, WM_GUIGETPROPERTY, GuiPropertyParam(reference, property), second);
}

// The write counterpart of GetMessage: value travels as the second parameter, either a number or
// the address of the caller's object. 0 comes back for a missing window, but also from every
// property that GuiCommonSetProperty handles, so it is no sign of failure.
LONG SetMessage(const GuiWindowRef& reference, USHORT property, MPARAM value) noexcept {
  HWND window = CheckedWindow(reference);
  if (window == 0) return 0;
  return static_cast<LONG>(LONGFROMMR(
      GuiSendMsg(window, WM_GUISETPROPERTY, GuiPropertyParam(reference, property), value)));
}

// The data index as an offset, or -1 when the window keeps no runtime data.
LONG DataOffset(HWND window) noexcept {
  LONG offset = GuiDataIndex(window);
  // 0xFFFF is the "no data" mark. It is turned into a negative number so that callers need only
  // one test, offset < 0.
  return offset == 0xFFFF ? -1 : offset;
}

MRESULT Position(HWND window, USHORT property) noexcept {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  LONG value = property == GUIPROP_X       ? swp.x
               : property == GUIPROP_Y     ? swp.y
               : property == GUIPROP_WIDTH ? swp.cx
                                           : swp.cy;
  // Only the low 16 bits are answered, without sign. An x of -5 leaves as 65531 (0xFFFB);
  // GuiGetProperty narrows it to SHORT and gives -5 again, while GuiGetPropertyLong would give
  // 65531.
  return MRFROMLONG(static_cast<USHORT>(value));
}

// Changes one of the four values and keeps the other three as the window has them now.
void SetPosition(HWND window, USHORT property, LONG value) noexcept {
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  const bool move = property == GUIPROP_X || property == GUIPROP_Y;
  if (property == GUIPROP_X) swp.x = value;
  if (property == GUIPROP_Y) swp.y = value;
  if (property == GUIPROP_WIDTH) swp.cx = value;
  if (property == GUIPROP_HEIGHT) swp.cy = value;
  // Just one of the two flags is set, so writing x or y never resizes and writing a width or
  // height never moves. SWP_NOADJUST keeps the window from being sent WM_ADJUSTWINDOWPOS, so the
  // value is not altered on the way.
  WinSetWindowPos(window, 0, swp.x, swp.y, swp.cx, swp.cy,
                  (move ? SWP_MOVE : SWP_SIZE) | SWP_NOADJUST);
  WinInvalidateRect(window, nullptr, FALSE);
}

void SetParentOf(HWND window, const GuiWindowRef* parent) noexcept {
  if (parent == nullptr) return;
  // The new owner is worked out from the new parent's client and the present owner, so the owner
  // must be read before WinSetOwner replaces it.
  HWND owner = GuiOwnerAncestor(parent->client, WinQueryWindow(window, QW_OWNER));
  WinSetOwner(window, owner);
  WinSetParent(window, parent->client, FALSE);
  // With SWP_ZORDER alone the four zeros are ignored: the window goes on top of its new siblings
  // and keeps its position and size.
  WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_NOADJUST);
}

void SetOwnerOf(HWND window, const GuiWindowRef* owner) noexcept {
  if (owner == nullptr) return;
  // Mirrors SetParentOf: here the parent stays as it is and the given owner's client is the second
  // argument.
  WinSetOwner(window, GuiOwnerAncestor(WinQueryWindow(window, QW_PARENT), owner->client));
}

// The window owns a heap copy of the image, held in its runtime data, so the caller keeps its own
// object. A null image removes the pointer, and a failed allocation ends the same way, with null
// stored.
void SetPointerImage(HWND window, const GuiImage* image) noexcept {
  GuiRuntimeData data;
  // A window without runtime data has nowhere to keep the copy, so nothing is allocated for it.
  if (!GuiGetRuntimeData(window, data)) return;
  delete data.pointer;
  data.pointer = image != nullptr ? new (std::nothrow) GuiImage(GuiImageCopy(*image)) : nullptr;
  GuiSetRuntimeData(window, data);
  // A disabled window only stores the image; its pointer is not shown at this point.
  if (data.pointer != nullptr && WinIsWindowEnabled(window))
    GuiSetPointer(window, GuiImageHandle(*data.pointer));
}

}  // namespace

bool GuiGetRuntimeData(HWND window, GuiRuntimeData& data) noexcept {
  LONG offset = DataOffset(window);
  if (offset < 0) return false;
  // The block is four 16-bit words at offsets 0, 2, 4 and 6, then a pointer at 8.
  // GuiSetRuntimeData must use the same layout. The casts to SHORT bring back the sign of negative
  // values.
  data.x = static_cast<SHORT>(WinQueryWindowUShort(window, offset));
  data.y = static_cast<SHORT>(WinQueryWindowUShort(window, offset + 2));
  data.cx = static_cast<SHORT>(WinQueryWindowUShort(window, offset + 4));
  data.cy = static_cast<SHORT>(WinQueryWindowUShort(window, offset + 6));
  data.pointer = static_cast<GuiImage*>(WinQueryWindowPtr(window, offset + 8));
  return true;
}

bool GuiSetRuntimeData(HWND window, const GuiRuntimeData& data) noexcept {
  // The whole block is overwritten, so a caller that changes one field must first fill data with
  // GuiGetRuntimeData, as SetPointerImage does.
  LONG offset = DataOffset(window);
  if (offset < 0) return false;
  WinSetWindowUShort(window, offset, static_cast<USHORT>(data.x));
  WinSetWindowUShort(window, offset + 2, static_cast<USHORT>(data.y));
  WinSetWindowUShort(window, offset + 4, static_cast<USHORT>(data.cx));
  WinSetWindowUShort(window, offset + 6, static_cast<USHORT>(data.cy));
  return WinSetWindowPtr(window, offset + 8, data.pointer) != FALSE;
}

// Answers a std::malloc text that the receiver releases with std::free, as GuiGetPropertyText
// does; null when memory runs out.
char* GuiAllocWindowText(HWND window) noexcept {
  LONG length = WinQueryWindowTextLength(window);
  if (length < 0) length = 0;
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (text == nullptr) return nullptr;
  // Leaves an empty string if the query below writes nothing. The zero at text[length] afterwards
  // ends the text within the block: a length of 5 gives 6 bytes, with the zero at index 5.
  text[0] = '\0';
  WinQueryWindowText(window, length + 1, text);
  text[length] = '\0';
  return text;
}

SHORT GuiGetProperty(const GuiWindowRef& reference, USHORT property) noexcept {
  return static_cast<SHORT>(LONGFROMMR(GetMessage(reference, property, nullptr)));
}

LONG GuiGetPropertyLong(const GuiWindowRef& reference, USHORT property) noexcept {
  return static_cast<LONG>(LONGFROMMR(GetMessage(reference, property, nullptr)));
}

PVOID GuiGetPropertyPointer(const GuiWindowRef& reference, USHORT property) noexcept {
  return GetMessage(reference, property, nullptr);
}

GuiString GuiGetPropertyText(const GuiWindowRef& reference, USHORT property) {
  // Takes over the answered block and frees it after copying, so a procedure that answers a text
  // property must hand out a fresh std::malloc text each time, not a pointer it keeps.
  auto* text = static_cast<char*>(GetMessage(reference, property, nullptr));
  if (text == nullptr) return GuiString();
  GuiString value(text);
  std::free(text);
  return value;
}

LONG GuiGetPropertyWindow(const GuiWindowRef& reference, USHORT property,
                          GuiWindowRef& target) noexcept {
  // The result arrives through target, whose address is the second parameter; target stays
  // untouched when the reference has no window.
  return static_cast<LONG>(LONGFROMMR(GetMessage(reference, property, &target)));
}

LONG GuiSetProperty(const GuiWindowRef& reference, USHORT property, SHORT value) noexcept {
  // Going through USHORT keeps the sign from spreading into the high word: -1 is sent as
  // 0x0000FFFF, not 0xFFFFFFFF.
  return SetMessage(reference, property, MPFROMLONG(static_cast<USHORT>(value)));
}

LONG GuiSetPropertyLong(const GuiWindowRef& reference, USHORT property, LONG value) noexcept {
  return SetMessage(reference, property, MPFROMLONG(value));
}

LONG GuiSetPropertyText(const GuiWindowRef& reference, USHORT property, const GuiString& value) {
  return SetMessage(reference, property, MPFROMP(value.text()));
}

LONG GuiSetPropertyWindow(const GuiWindowRef& reference, USHORT property,
                          const GuiWindowRef& value) noexcept {
  // Sends the address of the caller's reference, not a copy, so a handler may use it only while
  // the message is being handled.
  return SetMessage(reference, property, MPFROMP(&value));
}

LONG GuiSetPropertyImage(const GuiWindowRef& reference, USHORT property,
                         const GuiImage& value) noexcept {
  return SetMessage(reference, property, MPFROMP(&value));
}

MRESULT GuiCommonGetProperty(HWND window, USHORT property, MPARAM second) noexcept {
  switch (property) {
    case GUIPROP_ID:
      return MRFROMLONG(WinQueryWindowUShort(window, QWS_ID));
    case GUIPROP_PARENT:
    case GUIPROP_OWNER:
      // The description is written into the caller's structure, and a null one is passed over. The
      // message itself answers null either way.
      if (auto* target = static_cast<GuiWindowRef*>(PVOIDFROMMP(second)))
        GuiDescribeWindow(
            *target, WinQueryWindow(window, property == GUIPROP_PARENT ? QW_PARENT : QW_OWNER));
      return nullptr;
    case GUIPROP_X:
    case GUIPROP_Y:
    case GUIPROP_WIDTH:
    case GUIPROP_HEIGHT:
      return Position(window, property);
    case GUIPROP_TEXT:
      return GuiAllocWindowText(window);
    case GUIPROP_VISIBLE:
      return MRFROMLONG(WinIsWindowVisible(window));
    case GUIPROP_ENABLED:
      return MRFROMLONG(WinIsWindowEnabled(window));
    case GUIPROP_POINTER: {
      GuiRuntimeData data;
      // Hands out the stored image itself, not a copy; it still belongs to the window and the
      // reader must not delete it.
      return GuiGetRuntimeData(window, data) ? data.pointer : nullptr;
    }
    default:
      return nullptr;
  }
}

MRESULT GuiCommonSetProperty(HWND window, USHORT property, MPARAM second) noexcept {
  // Meaningful for the numeric properties only; the cases that take a text, window or image read
  // second as a pointer instead.
  const LONG value = static_cast<LONG>(LONGFROMMP(second));
  switch (property) {
    case GUIPROP_ID:
      WinSetWindowUShort(window, QWS_ID, static_cast<USHORT>(value));
      break;
    case GUIPROP_PARENT:
      SetParentOf(window, static_cast<const GuiWindowRef*>(PVOIDFROMMP(second)));
      break;
    case GUIPROP_OWNER:
      SetOwnerOf(window, static_cast<const GuiWindowRef*>(PVOIDFROMMP(second)));
      break;
    case GUIPROP_X:
    case GUIPROP_Y:
    case GUIPROP_WIDTH:
    case GUIPROP_HEIGHT:
      // Restores the sign that GuiSetProperty removed and limits the range to 16 bits: 70000 sent
      // through GuiSetPropertyLong arrives as 4464.
      SetPosition(window, property, static_cast<SHORT>(value));
      break;
    case GUIPROP_TEXT: {
      auto* text = static_cast<const char*>(PVOIDFROMMP(second));
      WinSetWindowText(window, text != nullptr ? text : "");
      break;
    }
    case GUIPROP_VISIBLE:
      WinShowWindow(window, value != 0);
      break;
    case GUIPROP_ENABLED:
      WinEnableWindow(window, value != 0);
      break;
    // Can only be written: GuiCommonGetProperty has no case for it, so a read answers 0.
    case GUIPROP_UPDATE:
      WinEnableWindowUpdate(window, value != 0);
      break;
    case GUIPROP_POINTER:
      SetPointerImage(window, static_cast<const GuiImage*>(PVOIDFROMMP(second)));
      break;
    default:
      break;
  }
  return nullptr;
}
