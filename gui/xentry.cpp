// The extended entry field's window procedure: creation from its control data, destruction,
// texts set from outside, mouse notifications and the runtime's private messages.
#include <algorithm>
#include <cstring>
#include <new>

#include "gui/events.h"
#include "gui/message_box.h"
#include "gui/window_ref.h"
#include "xentry_internal.h"

namespace guixentry {

// Extends the standard entry field by a record holding its value, mask, picture and character
// rules. The record's pointer lies in the window words behind those of the standard class.
// Creation builds the record from the control data and attaches it; from then on the window
// procedure looks it up for each message and either handles the message itself or passes it to the
// standard field. The value is kept apart from the text shown in the window, which Refresh derives
// from it. Destruction lets the standard field finish before the record goes.
ULONG EntryFieldWords(HWND window) noexcept {
  CLASSINFO info{};
  return WinQueryClassInfo(WinQueryAnchorBlock(window), WC_ENTRYFIELD, &info) ? info.cbWindowData
                                                                              : 0;
}

PFNWP EntryFieldProc(HWND window) noexcept {
  CLASSINFO info{};
  return WinQueryClassInfo(WinQueryAnchorBlock(window), WC_ENTRYFIELD, &info) ? info.pfnWindowProc
                                                                              : nullptr;
}

MRESULT PassOn(HWND window, const GuiXEntryData& data, ULONG message, MPARAM first,
               MPARAM second) noexcept {
  return GuiControlProc(data.baseProc, window, message, first, second);
}

// The owner gets the id in the low word and the code in the high word. Most callers ignore the
// answer, but Char takes a nonzero one to GUIXN_QUERYCHAR as a veto.
MRESULT Notify(HWND window, USHORT code) noexcept {
  const USHORT id = WinQueryWindowUShort(window, QWS_ID);
  return WinSendMsg(WinQueryWindow(window, QW_OWNER), WM_CONTROL, MPFROM2SHORT(id, code),
                    MPFROMHWND(window));
}

}  // namespace guixentry

using namespace guixentry;

namespace {

// The standard class's word count is asked for at run time, so the record's slot does not overlap
// the words that class uses.
LONG RecordIndex(HWND window) noexcept {
  return static_cast<LONG>(EntryFieldWords(window)) + GUI_XENTRY_RECORD_OFFSET;
}

// The texts of the creation data in their order, each taken by its length. A text that
// would run past the data's size makes the data unusable.
bool TakeTexts(GuiXEntryData& data, size_t size) {
  const GuiXEntryCtlData& head = data.options();
  const BYTE* base = reinterpret_cast<const BYTE*>(data.creation.get());
  struct Text {
    USHORT length;
    GuiString* target;
  };
  const Text texts[] = {{head.maskLength, &data.mask},
                        {head.pictureLength, &data.picture},
                        {head.minLength, &data.minimum},
                        {head.maxLength, &data.maximum},
                        {head.validLength, &data.validChars}};
  size_t offset = sizeof(GuiXEntryCtlData);
  for (const Text& text : texts) {
    // Only the text itself must fit; the byte that follows it is not checked, so the last text may
    // end exactly at the data's size.
    if (offset + text.length > size) return false;
    if (text.length > 0) {
      *text.target = GuiStringFromBuffer(reinterpret_cast<const char*>(base + offset), text.length);
      if (text.target->isNothing()) return false;
    }
    // Each text is followed by one extra byte, even an empty one. With lengths 3 and 0, the mask
    // starts right behind the header, the picture 4 bytes after that and the minimum 5.
    offset += size_t(text.length) + 1;
  }
  return true;
}

// Builds the record; null when the control data is missing or unusable or memory is short.
GuiXEntryData* Build(HWND window, MPARAM first, MPARAM second) {
  const auto* control = static_cast<const BYTE*>(PVOIDFROMMP(first));
  if (control == nullptr) return nullptr;
  USHORT declared = 0;
  // The data begins with its own size, copied bytewise because the pointer need not be aligned.
  std::memcpy(&declared, control, sizeof declared);
  // A larger declared size is cut to the limit, so a text reaching beyond it makes TakeTexts fail.
  const size_t size = std::min<size_t>(declared, GUI_XENTRY_CTLDATA_MAX);
  if (size < sizeof(GuiXEntryCtlData)) return nullptr;

  std::unique_ptr<GuiXEntryData> data(new (std::nothrow) GuiXEntryData);
  if (!data) return nullptr;
  data->baseProc = EntryFieldProc(window);
  data->creation.reset(new (std::nothrow) GuiXEntryCtlBlock);
  if (!data->creation) return nullptr;
  std::memcpy(data->creation.get(), control, size);

  const auto* create = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
  data->value = (create != nullptr && create->pszText != nullptr) ? create->pszText : "";
  if (data->value.isNothing() || !TakeTexts(*data, size)) return nullptr;
  if (data->hasMask()) {
    // The display starts as blanks, one per mask character: a mask of length 5 gives 5 spaces.
    data->display = GuiRepeatChar(GuiLen(data->mask), GuiString(" "));
    if (data->display.isNothing()) return nullptr;
  }
  // A prompt of NUL would end the shown text at the first empty placeholder.
  if (data->options().prompt == 0) data->options().prompt = '_';
  RebuildCharTable(*data);
  // RebuildCharTable leaves the table null when memory is short, and Allowed would then accept
  // every character despite the list.
  if (!data->validChars.isNothing() && !data->validTable) return nullptr;
  return data.release();
}

MRESULT Create(HWND window, MPARAM first, MPARAM second) {
  GuiXEntryData* data = Build(window, first, second);
  // TRUE as the answer to WM_CREATE cancels the window's creation.
  if (data == nullptr) return MRFROMLONG(TRUE);
  Refresh(window, *data, false, false);
  // Attached before the standard field handles WM_CREATE, so messages it sends to the window
  // meanwhile already find the record.
  WinSetWindowPtr(window, RecordIndex(window), data);
  const MRESULT answer = PassOn(window, *data, WM_CREATE, first, second);
  if (LONGFROMMR(answer) != 0) {
    // A cancelled window must not keep a pointer to the freed record.
    WinSetWindowPtr(window, RecordIndex(window), nullptr);
    delete data;
    return answer;
  }
  // The text can be set only now that the standard field has built its own state.
  ShowDisplay(window, *data);
  if (data->hasMask()) ApplySelection(window, *data);
  return answer;
}

MRESULT Destroy(HWND window, GuiXEntryData* data, MPARAM first, MPARAM second) {
  // The standard field stops its caret and drops its own state first; the common
  // procedure releases the pointer image.
  GuiControlProc(data != nullptr ? data->baseProc : EntryFieldProc(window), window, WM_DESTROY,
                 first, second);
  // Until here the record stays attached, so messages sent during the standard field's clean-up
  // are still handled with it. Deleting a null record does nothing.
  WinSetWindowPtr(window, RecordIndex(window), nullptr);
  delete data;
  return MRFROMLONG(0);
}

MRESULT SetWindowParams(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second) {
  const auto* params = static_cast<const WNDPARAMS*>(PVOIDFROMMP(first));
  // Text that the field itself is showing goes straight to the standard procedure. Taken as a new
  // value, the display form with its mask or picture characters would replace the real one.
  if ((data.state & XEF_SETTINGTEXT) || params == nullptr || !(params->fsStatus & WPM_TEXT)) {
    return data.baseProc(window, WM_SETWINDOWPARAMS, first, second);
  }
  const char* text = params->pszText != nullptr ? params->pszText : "";
  // The text need not end in NUL within cchText: "abcdef" with a count of 3 gives the value "abc".
  data.value = GuiStringFromBuffer(text, static_cast<LONG>(strnlen(text, params->cchText)));
  // Without mask or picture the shown text is the value, so the standard field stores the caller's
  // text as it is.
  if (!data.hasMask() && !data.hasPicture()) {
    return data.baseProc(window, WM_SETWINDOWPARAMS, first, second);
  }
  Refresh(window, data, false, false);
  ShowDisplay(window, data);
  return MRFROMLONG(TRUE);
}

// The owner is told first, and its answer does not hold the message back. A disabled field sends
// no notification but still passes the message on.
MRESULT Mouse(HWND window, const GuiXEntryData& data, ULONG message, MPARAM first, MPARAM second) {
  if (WinIsWindowEnabled(window)) {
    USHORT code = 0;
    switch (message) {
      case WM_MOUSEMOVE:
        code = GUIXN_MOUSEMOVE;
        break;
      case WM_BUTTON1DOWN:
        code = GUIXN_BUTTON1DOWN;
        break;
      case WM_BUTTON1DBLCLK:
        code = GUIXN_BUTTON1DBLCLK;
        break;
      case WM_BUTTON2DOWN:
        code = GUIXN_BUTTON2DOWN;
        break;
      // GuiXEntryProc sends only five messages here, so what remains is WM_BUTTON2DBLCLK.
      default:
        code = GUIXN_BUTTON2DBLCLK;
        break;
    }
    Notify(window, code);
  }
  return PassOn(window, data, message, first, second);
}

MRESULT DescribeWindow(HWND window, MPARAM second) {
  // A null reference is accepted and nothing is filled in. The module field is left as the caller
  // had it.
  if (auto* reference = static_cast<GuiWindowRef*>(PVOIDFROMMP(second))) {
    GuiSetKind(*reference, GUI_XENTRY_KIND);
    reference->id = WinQueryWindowUShort(window, QWS_ID);
    reference->window = window;
    reference->client = window;
    reference->parent = WinQueryWindow(window, QW_PARENT);
    reference->procedure = GuiXEntryProc;
  }
  return MRFROMLONG(0);
}

}  // namespace

// Null until Create has attached the record and again after Destroy has cleared the word.
GuiXEntryData* GuiXEntryDataOf(HWND window) noexcept {
  return static_cast<GuiXEntryData*>(WinQueryWindowPtr(window, RecordIndex(window)));
}

void GuiXEntryBeep() noexcept {
  GuiBeep(1760, 30);
  GuiBeep(1661, 30);
}

// Handlers may throw std::bad_alloc, which must not reach the window system that called this
// procedure. As the function is noexcept, an exception of another type would end the process.
MRESULT GuiXEntryProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  try {
    // Creation and the data index are answered before the lookup because neither needs a record.
    if (message == WM_CREATE) return Create(window, first, second);
    if (message == WM_GUIDATAINDEX) {
      return MRFROMLONG(MAKELONG(static_cast<USHORT>(EntryFieldWords(window)), 1));
    }
    GuiXEntryData* data = GuiXEntryDataOf(window);
    if (message == WM_DESTROY) return Destroy(window, data, first, second);
    if (data == nullptr) {
      // Before the record exists and after it is gone, the standard field answers alone.
      const PFNWP base = EntryFieldProc(window);
      return base != nullptr ? base(window, message, first, second)
                             : WinDefWindowProc(window, message, first, second);
    }
    switch (message) {
      case WM_SETWINDOWPARAMS:
        return SetWindowParams(window, *data, first, second);
      case WM_SETFOCUS:
        return Focus(window, *data, first, second);
      case WM_MOUSEMOVE:
      case WM_BUTTON1DOWN:
      case WM_BUTTON1DBLCLK:
      case WM_BUTTON2DOWN:
      case WM_BUTTON2DBLCLK:
        return Mouse(window, *data, message, first, second);
      case WM_CHAR:
        return Char(window, *data, first, second);
      case WM_GUIGETWINDOW:
        return DescribeWindow(window, second);
      case WM_GUIGETPROPERTY:
        return GetProperty(window, *data, first, second);
      case WM_GUISETPROPERTY:
        return SetProperty(window, *data, first, second);
      default:
        return PassOn(window, *data, message, first, second);
    }
  } catch (const std::bad_alloc&) {
    // Lack of memory cancels the window during creation; for a later message the answer is just
    // FALSE and the window lives on.
    return MRFROMLONG(message == WM_CREATE ? TRUE : FALSE);
  }
}
