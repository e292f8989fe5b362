// "GUISPINBUTTON": the standard spin button under the runtime layer. Its presentation
// parameters, from the template and later background changes, also go to its entry-field
// child; its properties are the current text (10, read only), the text limit (15), the
// lower (16) and upper (17) limits, the master (18) and the numeric value (19).
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::SpinButton;
constexpr USHORT kText = 10;
constexpr USHORT kTextBufferSize = 257;

// The entry-field child: the child window with the spin button's own id.
HWND EntryChild(HWND window) noexcept {
  return WinWindowFromID(window, WinQueryWindowUShort(window, QWS_ID));
}

// Every parameter of the creation's block, in its order, also on the entry-field child.
// An entry whose size runs past the block ends the walk.
void CopyPresParams(HWND window, const PRESPARAMS* block) noexcept {
  const HWND entry = EntryChild(window);
  if (block == nullptr || entry == NULLHANDLE) return;
  const auto* bytes = reinterpret_cast<const BYTE*>(block->aparam);
  constexpr size_t kHead = offsetof(PARAM, ab);
  size_t at = 0;
  while (at < block->cb && block->cb - at >= kHead) {
    PARAM head{};
    std::memcpy(&head, bytes + at, kHead);
    if (head.cb > block->cb - at - kHead) break;
    WinSetPresParam(entry, head.id, head.cb, const_cast<BYTE*>(bytes + at + kHead));
    at += kHead + head.cb;
  }
}

// A background colour or colour index of the spin button's own goes to the entry-field
// child as well, under the same attribute with the same value. Without one of its own the
// child's copy is removed, so the child shows what the spin button shows.
void PassBackground(HWND window, ULONG attribute) noexcept {
  const HWND entry = EntryChild(window);
  if (entry == NULLHANDLE) return;
  LONG value = 0;
  ULONG found = 0;
  if (WinQueryPresParam(window, attribute, 0, &found, sizeof value, &value, QPF_NOINHERIT) == 0) {
    WinRemovePresParam(entry, attribute);
    return;
  }
  WinSetPresParam(entry, found, sizeof value, &value);
}

struct Limits {
  LONG upper = 0;
  LONG lower = 0;
};

Limits QueryLimits(HWND window) noexcept {
  Limits limits;
  WinSendMsg(window, SPBM_QUERYLIMITS, MPFROMP(&limits.upper), MPFROMP(&limits.lower));
  return limits;
}

void SetLimits(HWND window, const Limits& limits) noexcept {
  WinSendMsg(window, SPBM_SETLIMITS, MPFROMLONG(limits.upper), MPFROMLONG(limits.lower));
}

MRESULT ReadText(HWND window) noexcept {
  char buffer[kTextBufferSize] = "";
  if (!WinSendMsg(window, SPBM_QUERYVALUE, MPFROMP(buffer),
                  MPFROM2SHORT(kTextBufferSize, SPBQ_UPDATEIFVALID)))
    buffer[0] = '\0';
  buffer[kTextBufferSize - 1] = '\0';
  const size_t length = std::strlen(buffer);
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, buffer, length + 1);
  return MRFROMP(copy);
}

LONG ReadValue(HWND window) noexcept {
  LONG value = 0;
  if (!WinSendMsg(window, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE)))
    return 0;
  return value;
}

bool GetProperty(HWND window, USHORT property, MRESULT& answer) noexcept {
  switch (property) {
    case kText:
      answer = ReadText(window);
      return true;
    case GUIPROP_SPINLOWER:
      answer = MRFROMLONG(QueryLimits(window).lower);
      return true;
    case GUIPROP_SPINUPPER:
      answer = MRFROMLONG(QueryLimits(window).upper);
      return true;
    case GUIPROP_SPINVALUE:
      answer = MRFROMLONG(ReadValue(window));
      return true;
    default:
      return false;
  }
}

bool SetProperty(HWND window, USHORT property, MPARAM value) noexcept {
  switch (property) {
    case kText:
      return true;
    case GUIPROP_TEXTLIMIT:
      WinSendMsg(window, SPBM_SETTEXTLIMIT, MPFROMSHORT(SHORT1FROMMP(value)), MPVOID);
      return true;
    case GUIPROP_SPINLOWER:
    case GUIPROP_SPINUPPER: {
      Limits limits = QueryLimits(window);
      (property == GUIPROP_SPINLOWER ? limits.lower : limits.upper) = LONG(LONGFROMMP(value));
      SetLimits(window, limits);
      return true;
    }
    case GUIPROP_SPINMASTER: {
      const auto* master = static_cast<const GuiWindowRef*>(PVOIDFROMMP(value));
      WinSendMsg(window, SPBM_SETMASTER, MPFROMHWND(master != nullptr ? master->window : 0),
                 MPVOID);
      return true;
    }
    case GUIPROP_SPINVALUE:
      WinSendMsg(window, SPBM_SETCURRENTVALUE, value, MPVOID);
      return true;
    default:
      return false;
  }
}

}  // namespace

MRESULT GuiSpinButtonProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  if (GuiStdControlAnswer(kClass, GuiSpinButtonProc, "Spin Button", window, message, second,
                          answer))
    return answer;
  switch (message) {
    case WM_CREATE: {
      answer = GuiStdControlDefault(kClass, window, message, first, second);
      const auto* creation = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
      if (answer == nullptr && creation != nullptr)
        CopyPresParams(window, static_cast<const PRESPARAMS*>(creation->pPresParams));
      return answer;
    }
    case WM_PRESPARAMCHANGED: {
      const ULONG attribute = LONGFROMMP(first);
      if (attribute == PP_BACKGROUNDCOLOR || attribute == PP_BACKGROUNDCOLORINDEX)
        PassBackground(window, attribute);
      break;
    }
    case WM_GUIGETPROPERTY:
      if (GetProperty(window, GuiPropertyNumber(first), answer)) return answer;
      break;
    case WM_GUISETPROPERTY:
      if (SetProperty(window, GuiPropertyNumber(first), second)) return nullptr;
      break;
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
