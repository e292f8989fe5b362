// The common procedure of every runtime control class and the default frame procedure.
#include <new>

#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"

namespace {

// Answers the messages that the runtime's controls and frames have in common. GuiDefFrameProc
// deals with what is special to frames and hands most of the rest to GuiControlProc, which ends in
// CallBase; that calls the base procedure, or answers null without one. A control's position and
// pointer image are read and written back as a copied GuiRuntimeData record, while a frame's image
// is changed in place in its GuiFrameData. Both kinds of window answer the pointer property, which
// is how the mouse messages find the image to show.
MRESULT CallBase(PFNWP base, HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  return base != nullptr ? base(window, message, first, second) : nullptr;
}

// The handle of the image that the window answers as its property 14, or 0.
HPOINTER PropertyPointer(HWND window) noexcept {
  if (window == 0) return 0;
  // The property number travels in the upper half of the first parameter, where both procedures
  // read it with SHORT2FROMMP.
  auto* image = static_cast<GuiImage*>(
      GuiSendMsg(window, WM_GUIGETPROPERTY, MPFROM2SHORT(0, GUIPROP_POINTER), MPVOID));
  return image != nullptr ? static_cast<HPOINTER>(GuiImageHandle(*image)) : 0;
}

// Reads the image straight from the window's runtime data, without sending the property message as
// PropertyPointer does.
HPOINTER RuntimeDataPointer(HWND window) noexcept {
  GuiRuntimeData data;
  if (window == 0 || !GuiGetRuntimeData(window, data) || data.pointer == nullptr) return 0;
  return static_cast<HPOINTER>(GuiImageHandle(*data.pointer));
}

// The window is sized only after WM_CREATE, so the size comes from the creation
// structure (the template's); the window's own position stands in without one.
void KeepCreationPosition(HWND window, const CREATESTRUCT* creation) noexcept {
  GuiRuntimeData data;
  if (!GuiGetRuntimeData(window, data)) return;
  SWP swp{};
  WinQueryWindowPos(window, &swp);
  if (creation != nullptr) {
    swp.x = creation->x;
    swp.y = creation->y;
    swp.cx = creation->cx;
    swp.cy = creation->cy;
  }
  // The record is replaced as a whole, so the image pointer starts as null. ReleasePointerImage
  // depends on this to tell whether there is an image to delete.
  data = GuiRuntimeData{static_cast<SHORT>(swp.x), static_cast<SHORT>(swp.y),
                        static_cast<SHORT>(swp.cx), static_cast<SHORT>(swp.cy), nullptr};
  GuiSetRuntimeData(window, data);
}

// The pointer image is the control's own copy: it goes with the window.
void ReleasePointerImage(HWND window) noexcept {
  GuiRuntimeData data;
  if (!GuiGetRuntimeData(window, data) || data.pointer == nullptr) return;
  delete data.pointer;
  data.pointer = nullptr;
  // data is a local copy, so the null must be written back; otherwise the window would still hold
  // the address of the deleted image.
  GuiSetRuntimeData(window, data);
}

void Describe(PFNWP base, HWND window, GuiWindowRef* target) noexcept {
  if (target == nullptr) return;
  GuiSetKind(*target, "Unknown");
  target->id = WinQueryWindowUShort(window, QWS_ID);
  target->window = window;
  target->client = window;
  target->parent = WinQueryWindow(window, QW_PARENT);
  target->procedure = base;
  target->module = 0;
}

bool MouseOutsideClient(HWND frame) noexcept {
  RECTL client{};
  WinQueryWindowRect(frame, &client);
  // TRUE turns the frame's rectangle into that of its client area, still in frame coordinates. The
  // pointer position is therefore mapped from the desktop to the frame before the comparison.
  WinCalcFrameRect(frame, &client, TRUE);
  POINTL pointer{};
  WinQueryPointerPos(HWND_DESKTOP, &pointer);
  WinMapWindowPoints(HWND_DESKTOP, frame, &pointer, 1);
  // The right and top edges are exclusive: with xLeft 4 and xRight 100, x = 99 is inside and x =
  // 100 is outside.
  return pointer.x < client.xLeft || pointer.x >= client.xRight || pointer.y < client.yBottom ||
         pointer.y >= client.yTop;
}

void SetFramePointer(HWND frame, const GuiImage* image) noexcept {
  GuiFrameData* data = GuiQueryFrameData(frame);
  if (data == nullptr) return;
  delete data->pointer;
  // The frame owns this image and deletes it at the next change. A null image, or no memory for
  // the new object, leaves the frame without one.
  data->pointer = image != nullptr ? new (std::nothrow) GuiImage(GuiImageCopy(*image)) : nullptr;
  if (data->pointer != nullptr) GuiSetPointer(frame, GuiImageHandle(*data->pointer));
}

// Every child of the frame's new parent clips its siblings and no longer its parent.
void ClipSiblingsOf(HWND parent) noexcept {
  if (parent == 0 || parent == GuiDesktopWindow.window || parent == HWND_DESKTOP) return;
  HENUM children = WinBeginEnumWindows(parent);
  // The mask names both style bits, so one call sets WS_CLIPSIBLINGS, clears WS_PARENTCLIP and
  // leaves the other style bits alone.
  for (HWND child = WinGetNextWindow(children); child != 0; child = WinGetNextWindow(children))
    WinSetWindowBits(child, QWL_STYLE, WS_CLIPSIBLINGS, WS_CLIPSIBLINGS | WS_PARENTCLIP);
  WinEndEnumWindows(children);
}

}  // namespace

MRESULT GuiControlProc(PFNWP base, HWND window, ULONG message, MPARAM first,
                       MPARAM second) noexcept {
  switch (message) {
    case WM_CREATE:
      KeepCreationPosition(window, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second)));
      break;
    case WM_DESTROY:
      ReleasePointerImage(window);
      break;
    case WM_CONTROLPOINTER: {
      // The window's own image goes before that of the child under the mouse, and a disabled
      // child's image is not used. With neither, the base procedure chooses the pointer.
      if (HPOINTER own = PropertyPointer(window)) return MRFROMLONG(own);
      HWND child = WinWindowFromID(window, SHORT1FROMMP(first));
      if (child != 0 && WinIsWindowEnabled(child))
        if (HPOINTER childs = RuntimeDataPointer(child)) return MRFROMLONG(childs);
      break;
    }
    case WM_MOUSEMOVE: {
      HWND parent = WinQueryWindow(window, QW_PARENT);
      // The parent of a client window is its frame; the search goes one step further up, to the
      // frame's parent.
      if (WinQueryWindowUShort(window, QWS_ID) == FID_CLIENT)
        parent = WinQueryWindow(parent, QW_PARENT);
      // The parent's image wins over the window's own and applies even while the window is
      // disabled. Answering 1 without calling the base keeps the base from setting another
      // pointer.
      if (HPOINTER parents = PropertyPointer(parent)) {
        GuiSetPointer(window, parents);
        return MRFROMLONG(1);
      }
      if (WinIsWindowEnabled(window))
        if (HPOINTER own = PropertyPointer(window)) {
          GuiSetPointer(window, own);
          return MRFROMLONG(1);
        }
      break;
    }
    case WM_GUIDATAINDEX:
      return MRFROMLONG(0x10000);
    case WM_GUIGETWINDOW:
      Describe(base, window, static_cast<GuiWindowRef*>(PVOIDFROMMP(second)));
      return nullptr;
    case WM_GUIGETPROPERTY:
      return GuiCommonGetProperty(window, SHORT2FROMMP(first), second);
    case WM_GUISETPROPERTY:
      return GuiCommonSetProperty(window, SHORT2FROMMP(first), second);
    default:
      break;
  }
  return CallBase(base, window, message, first, second);
}

MRESULT GuiDefFrameProc(PFNWP base, HWND window, ULONG message, MPARAM first,
                        MPARAM second) noexcept {
  switch (message) {
    case WM_CREATE:
      // Null lets the creation go on. Neither KeepCreationPosition nor the base procedure sees a
      // frame's WM_CREATE through this path.
      return nullptr;
    case WM_INITDLG:
      // TRUE tells the dialog code that the focus has been dealt with, so it does not set the
      // default focus itself.
      return MRFROMLONG(1);
    case WM_ACTIVATE:
      // Only a focus inside the frame is kept and given back: a window of another frame
      // would activate that frame, whose activation would send the focus back here.
      if (SHORT1FROMMP(first) == 0) {
        if (HWND focus = WinQueryFocus(HWND_DESKTOP); focus != 0 && WinIsChild(focus, window))
          GuiWindowListSaveFocus(window, focus);
      } else if (HWND focus = GuiWindowListSavedFocus(window);
                 focus != 0 && WinIsChild(focus, window)) {
        WinSetFocus(HWND_DESKTOP, focus);
      }
      break;
    case WM_MOUSEMOVE:
      // Over the borders and the title bar the base procedure keeps its own pointers, such as the
      // sizing arrows; inside the client area GuiControlProc looks for an image.
      if (MouseOutsideClient(window)) return CallBase(base, window, message, first, second);
      break;
    case WM_GUIDATAINDEX:
      return MRFROMLONG(GUI_NO_DATA_INDEX);
    case WM_GUIGETPROPERTY:
      if (SHORT2FROMMP(first) == GUIPROP_POINTER) {
        GuiFrameData* data = GuiQueryFrameData(window);
        return data != nullptr ? data->pointer : nullptr;
      }
      break;
    case WM_GUISETPROPERTY:
      if (SHORT2FROMMP(first) == GUIPROP_POINTER) {
        SetFramePointer(window, static_cast<const GuiImage*>(PVOIDFROMMP(second)));
        return nullptr;
      }
      if (SHORT2FROMMP(first) == GUIPROP_PARENT) {
        // The common procedure has to handle the new parent first, because the next line asks the
        // window for its parent and must get the new one.
        GuiControlProc(base, window, message, first, second);
        ClipSiblingsOf(WinQueryWindow(window, QW_PARENT));
        return nullptr;
      }
      break;
    case WM_GUIQUERYQUIT:
      // A frame agrees to quit unless its own procedure answers WM_GUIQUERYQUIT differently before
      // coming here.
      return MRFROMLONG(1);
    default:
      break;
  }
  return GuiControlProc(base, window, message, first, second);
}
