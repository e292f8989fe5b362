// The two forms of the extended entry field's text: the edit form while it has the focus,
// the display form laid out by its picture otherwise; the checks of the display form, and
// the switch between the forms when the focus comes and goes.
#include <cstdlib>
#include <string>

#include "gui/picture_format.h"
#include "gui/text_to_date.h"
#include "os2/pmctls.h"
#include "xentry_internal.h"

namespace guixentry {

namespace {

constexpr LONG kFormatLength = 256;
constexpr ULONG kAlignBits = ES_CENTER | ES_RIGHT;

bool IsEmpty(const GuiString& text) { return text.isNothing() || text.text()[0] == '\0'; }

// Whether the whole text reads as a number, and the number.
bool ReadNumber(const GuiString& text, long double& number) {
  if (IsEmpty(text)) return false;
  char* end = nullptr;
  number = std::strtold(text.text(), &end);
  return end != text.text() && *end == '\0';
}

long double AsNumber(const GuiString& text) {
  return IsEmpty(text) ? 0.0L : std::strtold(text.text(), nullptr);
}

// The value laid into the mask with blanks for the empty placeholders, trailing blanks cut.
GuiString BlankMasked(const GuiXEntryData& data) {
  GuiMaskState blank;
  blank.mask = data.mask;
  blank.value = data.value;
  blank.prompt = ' ';
  GuiMaskRender(blank);
  return GuiRTrim(GuiString(blank.display));
}

void Warn(bool notify) {
  if (notify) GuiXEntryBeep();
}

// The display form with a picture.
void FormatDisplay(HWND window, GuiXEntryData& data, bool notify) {
  const GuiString source = data.hasMask() ? BlankMasked(data) : data.value;
  GuiString formatted;
  switch (data.options().dataType) {
    case GUIXT_TEXT:
      formatted = GuiFormatText(data.picture, kFormatLength, source);
      break;
    case GUIXT_DATE: {
      formatted = GuiFormatValueText(data.picture, kFormatLength, source);
      GuiDateValue date = 0;
      // An empty value is no date to check: the empty rule answers for it.
      if (!IsEmpty(source) && GuiTextToDate(source.text(), &date, nullptr, nullptr, 0) != A2D_OK) {
        Warn(notify);
        Notify(window, GUIXN_BADDATE);
      }
      break;
    }
    case GUIXT_NUMBER: {
      long double number = 0;
      if (!IsEmpty(source) && !ReadNumber(source, number)) Warn(notify);
      formatted = GuiFormatNumberText(data.picture, kFormatLength, source);
      break;
    }
    default:
      if (data.hasMask()) data.display = source;
      return;
  }
  // A picture that cannot lay the value out shows the value as it stands.
  data.display = formatted.isNothing() ? source : formatted;
}

// The edit form: the value laid into the mask with the field's prompt, taken back from it.
void EditForm(GuiXEntryData& data) {
  if (!data.hasMask()) {
    data.display = data.value;
    return;
  }
  GuiMaskState& mask = data.maskState;
  mask.mask = data.mask;
  mask.value = data.value;
  mask.prompt = static_cast<CHAR>(data.options().prompt);
  GuiMaskRender(mask);
  data.display = GuiString(mask.display);
  data.value = GuiString(GuiMaskValue(mask));
}

void Check(HWND window, GuiXEntryData& data) {
  const GuiXEntryCtlData& options = data.options();
  // An empty number is left to the empty rule, not read as 0.
  if (options.dataType == GUIXT_NUMBER && !IsEmpty(data.value)) {
    const long double number = AsNumber(data.value);
    if (!data.minimum.isNothing() && number < AsNumber(data.minimum)) {
      GuiXEntryBeep();
      Notify(window, GUIXN_BELOWMIN);
    }
    if (!data.maximum.isNothing() && number > AsNumber(data.maximum)) {
      GuiXEntryBeep();
      Notify(window, GUIXN_ABOVEMAX);
    }
  }
  if (!options.nullable && IsEmpty(data.value)) {
    GuiXEntryBeep();
    Notify(window, GUIXN_EMPTY);
  }
  if (options.trim) data.display = GuiTrim(data.display);
}

}  // namespace

void Refresh(HWND window, GuiXEntryData& data, bool forceDisplay, bool notify) {
  const bool displayForm = forceDisplay || !(data.state & XEF_HASFOCUS);
  if (displayForm && data.hasPicture()) {
    FormatDisplay(window, data, notify);
  } else {
    EditForm(data);
  }
  if (notify && displayForm) Check(window, data);
  if (data.display.isNothing()) data.display = "";
}

std::string WindowText(HWND window) {
  const LONG length = WinQueryWindowTextLength(window);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const LONG got = WinQueryWindowText(window, length + 1, text.data());
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

void SetText(HWND window, GuiXEntryData& data, const GuiString& text) {
  data.state |= XEF_SETTINGTEXT;
  WinSetWindowText(window, text.isNothing() ? "" : text.text());
  data.state &= ~XEF_SETTINGTEXT;
}

void ShowDisplay(HWND window, GuiXEntryData& data) {
  const GuiString shown = data.display;
  SetText(window, data, shown);
}

bool InsertMode() noexcept { return WinQuerySysValue(HWND_DESKTOP, SV_INSERTMODE) != 0; }

void ApplySelection(HWND window, const GuiXEntryData& data) noexcept {
  WinSendMsg(window, EM_SETSEL,
             MPFROM2SHORT(static_cast<USHORT>(data.maskState.selStart),
                          static_cast<USHORT>(data.maskState.selEnd)),
             nullptr);
}

void ScrollStep(HWND window, const GuiXEntryData& data) noexcept {
  const LONG first = SHORT1FROMMR(WinSendMsg(window, EM_QUERYFIRSTCHAR, nullptr, nullptr));
  const LONG length = GuiLen(data.display);
  LONG candidate = data.maskState.selStart - (length - first);
  if (candidate < 0) candidate = 0;
  if (candidate < first) {
    WinSendMsg(window, EM_SETFIRSTCHAR, MPFROMSHORT(static_cast<USHORT>(candidate)), nullptr);
  }
}

namespace {

void PressAndRelease(HWND window, USHORT virtualKey) noexcept {
  WinSendMsg(window, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, virtualKey));
  WinSendMsg(window, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY | KC_KEYUP | KC_LONEKEY, 1, 0),
             MPFROM2SHORT(0, virtualKey));
}

}  // namespace

void OverwriteStep(HWND window, const GuiXEntryData& data) noexcept {
  const LONG stored = data.maskState.selStart;
  if (InsertMode() || stored >= GuiLen(data.display)) return;
  PressAndRelease(window, VK_LEFT);
  const LONG now = SHORT1FROMMR(WinSendMsg(window, EM_QUERYSEL, nullptr, nullptr));
  if (now < stored) PressAndRelease(window, VK_RIGHT);
}

MRESULT Focus(HWND window, GuiXEntryData& data, MPARAM first, MPARAM second) {
  const MRESULT answer = PassOn(window, data, WM_SETFOCUS, first, second);
  const bool gaining = SHORT1FROMMP(second) != 0;
  data.state |= XEF_FOCUSCHANGE;
  if (gaining) {
    data.state |= XEF_HASFOCUS;
    WinSetWindowBits(window, QWL_STYLE, 0, kAlignBits);  // left alignment while editing
    WinInvalidateRect(window, nullptr, FALSE);
    if (data.hasMask() && data.hasPicture()) {
      Refresh(window, data, false, true);
      ShowDisplay(window, data);
    } else if (data.hasPicture()) {
      const GuiString value = data.value;
      SetText(window, data, value);
    }
  } else {
    WinSetWindowBits(window, QWL_STYLE, data.options().align & kAlignBits, kAlignBits);
    WinInvalidateRect(window, nullptr, FALSE);
    data.state &= ~XEF_HASFOCUS;
    if (!data.hasMask()) data.value = GuiString(WindowText(window));
    Refresh(window, data, true, true);
    ShowDisplay(window, data);
  }
  data.state &= ~XEF_FOCUSCHANGE;
  ApplySelection(window, data);
  if (data.hasMask()) {
    if (gaining) ScrollStep(window, data);
    OverwriteStep(window, data);
  }
  return answer;
}

}  // namespace guixentry
