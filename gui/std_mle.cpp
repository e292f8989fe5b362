// "GUIMLE": the standard multi-line entry under the runtime layer. The colours of its
// template reach the standard control (which ignores colour presentation parameters) as
// colour indexes; its text (10) is exchanged whole without line-end translation; its text
// limit (15) and selection start (16) and end (17) are properties of their own.
#include <cstdlib>
#include <cstring>

#include "gui/events.h"
#include "gui/std_controls.h"
#include "std_shared.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::Mle;
constexpr USHORT kText = 10;

MRESULT Send(HWND window, ULONG message, MPARAM first = MPVOID, MPARAM second = MPVOID) noexcept {
  return WinSendMsg(window, message, first, second);
}

LONG Selection(HWND window, ULONG which) noexcept {
  return LONGFROMMR(Send(window, MLM_QUERYSEL, MPFROMSHORT(which)));
}

// A colour the control has of its own, given to it as the nearest colour index.
void ApplyTemplateColor(HWND window, ULONG attribute, ULONG setter) noexcept {
  LONG rgb = 0;
  ULONG found = 0;
  if (WinQueryPresParam(window, attribute, 0, &found, sizeof rgb, &rgb, QPF_NOINHERIT) == 0) return;
  Send(window, setter, MPFROMLONG(GuiColorIndexIn(window, rgb)));
}

// The import and export buffer is the caller's only for one exchange: it is forgotten
// afterwards, so the control keeps no pointer to memory that is freed.
void EndExchange(HWND window) noexcept { Send(window, MLM_SETIMPORTEXPORT, MPVOID, MPVOID); }

MRESULT ReadText(HWND window) noexcept {
  Send(window, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS));
  const ULONG length = LONGFROMMR(Send(window, MLM_QUERYTEXTLENGTH));
  auto* text = static_cast<char*>(std::calloc(size_t(length) + 1, 1));
  if (text == nullptr) return nullptr;
  Send(window, MLM_SETIMPORTEXPORT, MPFROMP(text), MPFROMLONG(length + 1));
  IPT from = 0;
  ULONG count = length;
  Send(window, MLM_EXPORT, MPFROMP(&from), MPFROMP(&count));
  EndExchange(window);
  text[length] = '\0';
  return MRFROMP(text);
}

void WriteText(HWND window, const char* value) noexcept {
  Send(window, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(-1));
  Send(window, MLM_FORMAT, MPFROMSHORT(MLFIE_NOTRANS));
  const char* text = value != nullptr ? value : "";
  const ULONG length = ULONG(std::strlen(text));
  Send(window, MLM_SETIMPORTEXPORT, MPFROMP(const_cast<char*>(text)), MPFROMLONG(length + 1));
  IPT at = 0;
  Send(window, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(length));
  EndExchange(window);
  Send(window, MLM_RESETUNDO);
}

bool GetProperty(HWND window, USHORT property, MRESULT& answer) noexcept {
  switch (property) {
    case kText:
      answer = ReadText(window);
      return true;
    case GUIPROP_TEXTLIMIT:
      answer = Send(window, MLM_QUERYTEXTLIMIT);
      return true;
    case GUIPROP_SELECTIONSTART:
      answer = MRFROMLONG(Selection(window, MLFQS_MINSEL));
      return true;
    case GUIPROP_SELECTIONEND:
      answer = MRFROMLONG(Selection(window, MLFQS_MAXSEL));
      return true;
    default:
      return false;
  }
}

bool SetProperty(HWND window, USHORT property, MPARAM value) noexcept {
  switch (property) {
    case kText:
      WriteText(window, static_cast<const char*>(PVOIDFROMMP(value)));
      return true;
    case GUIPROP_TEXTLIMIT:
      Send(window, MLM_SETTEXTLIMIT, MPFROMSHORT(SHORT1FROMMP(value)));
      return true;
    case GUIPROP_SELECTIONSTART:
      Send(window, MLM_SETSEL, MPFROMLONG(LONGFROMMP(value)),
           MPFROMLONG(Selection(window, MLFQS_MAXSEL)));
      return true;
    case GUIPROP_SELECTIONEND:
      Send(window, MLM_SETSEL, MPFROMLONG(Selection(window, MLFQS_MINSEL)),
           MPFROMLONG(LONGFROMMP(value)));
      return true;
    default:
      return false;
  }
}

}  // namespace

MRESULT GuiMleProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  MRESULT answer = nullptr;
  if (GuiStdControlAnswer(kClass, GuiMleProc, "Multi-Line Entry", window, message, second, answer))
    return answer;
  switch (message) {
    case WM_CREATE: {
      GuiRefreshBaseClass(kClass);
      answer = GuiStdControlDefault(kClass, window, message, first, second);
      if (answer == nullptr) {
        ApplyTemplateColor(window, PP_FOREGROUNDCOLOR, MLM_SETTEXTCOLOR);
        ApplyTemplateColor(window, PP_BACKGROUNDCOLOR, MLM_SETBACKCOLOR);
      }
      return answer;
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
