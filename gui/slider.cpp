// "GUISLIDER": the standard slider with the runtime layer on top. A template's control
// data carries a tick size after the standard block and its window text the primary
// scale's texts; event procedures reach the scales, the arm and the geometry through
// numbered properties.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "gui/events.h"
#include "gui/std_controls.h"
#include "slider_internal.h"

namespace {

constexpr GuiStdClass kClass = GuiStdClass::Slider;

// The template's block: the standard control data, then a 16-bit tick size.
constexpr ULONG kTickSizeOffset = sizeof(SLDCDATA);
constexpr ULONG kTemplateDataSize = kTickSizeOffset + sizeof(USHORT);

struct TemplateData {
  SLDCDATA standard{};
  std::optional<USHORT> tickSize;  // only in a block long enough to hold it
};

// Reads the block no further than the size it gives; the standard part goes on with the
// standard size.
TemplateData ReadTemplateData(const void* block) noexcept {
  const auto* bytes = static_cast<const BYTE*>(block);
  ULONG size = 0;
  std::memcpy(&size, bytes, sizeof size);
  TemplateData data;
  std::memcpy(&data.standard, bytes, std::min<ULONG>(size, sizeof data.standard));
  data.standard.cbSize = sizeof data.standard;
  if (size >= kTemplateDataSize) {
    USHORT tick = 0;
    std::memcpy(&tick, bytes + kTickSizeOffset, sizeof tick);
    data.tickSize = tick;
  }
  return data;
}

MRESULT Create(HWND window, MPARAM first, MPARAM second) noexcept {
  const void* block = PVOIDFROMMP(first);
  const auto* creation = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(second));
  if (block == nullptr) return GuiStdControlDefault(kClass, window, WM_CREATE, first, second);
  TemplateData data = ReadTemplateData(block);
  // The standard slider sees the standard block only, through both parameters; the
  // caller's creation structure is left as it was.
  CREATESTRUCT copy{};
  if (creation != nullptr) {
    copy = *creation;
    copy.pCtlData = &data.standard;
  }
  const MRESULT answer = GuiStdControlDefault(kClass, window, WM_CREATE, MPFROMP(&data.standard),
                                              creation != nullptr ? MPFROMP(&copy) : second);
  if (LONGFROMMR(answer) != 0 || creation == nullptr || creation->pszText == nullptr) return answer;
  if (data.tickSize)
    WinSendMsg(window, SLM_SETTICKSIZE, MPFROM2SHORT(SMA_SETALLTICKS, *data.tickSize), nullptr);
  GuiSliderSetScaleTexts(window, creation->pszText, data.standard);
  return answer;
}

PCSZ KindName(HWND window) noexcept {
  return (WinQueryWindowULong(window, QWL_STYLE) & SLS_VERTICAL) ? "Vertical Slider"
                                                                 : "Horizontal Slider";
}

// Read values from 15 on are 16-bit signed.
MRESULT Signed16(LONG value) noexcept { return MRFROMLONG(static_cast<SHORT>(value)); }

// Properties 16 to 19: one field of the standard control data.
constexpr std::array<USHORT SLDCDATA::*, 4> kScaleFields = {
    &SLDCDATA::usScale1Increments, &SLDCDATA::usScale2Increments, &SLDCDATA::usScale1Spacing,
    &SLDCDATA::usScale2Spacing};

MRESULT GetScaleField(HWND window, USHORT number) noexcept {
  const std::optional<SLDCDATA> data = GuiSliderQueryCtlData(window);
  return data ? Signed16((*data).*kScaleFields[number - 16]) : MRFROMLONG(0);
}

MRESULT SetScaleField(HWND window, USHORT number, USHORT value) noexcept {
  std::optional<SLDCDATA> data = GuiSliderQueryCtlData(window);
  if (!data) return MRFROMLONG(0);
  (*data).*kScaleFields[number - 16] = value;
  GuiSliderSetCtlData(window, *data);
  return MRFROMLONG(1);
}

// Properties 20 to 28: one word of a SLM_QUERYSLIDERINFO answer, and how a write reaches
// SLM_SETSLIDERINFO: the value alone, the value in its own word beside the partner
// property's current value, or not at all.
enum class InfoWrite { Value, Paired, Ignored };
struct InfoProperty {
  USHORT attribute;
  USHORT options;
  bool highWord;
  InfoWrite write;
  USHORT partner;
};
constexpr USHORT kFirstInfo = 20;
constexpr std::array<InfoProperty, 9> kInfoProperties = {{
    {SMA_SHAFTDIMENSIONS, 0, true, InfoWrite::Value, 0},                      // 20 breadth
    {SMA_SHAFTDIMENSIONS, 0, false, InfoWrite::Ignored, 0},                   // 21 length
    {SMA_SHAFTPOSITION, 0, false, InfoWrite::Paired, 23},                     // 22 x
    {SMA_SHAFTPOSITION, 0, true, InfoWrite::Paired, 22},                      // 23 y
    {SMA_SLIDERARMDIMENSIONS, 0, true, InfoWrite::Paired, 25},                // 24 breadth
    {SMA_SLIDERARMDIMENSIONS, 0, false, InfoWrite::Paired, 24},               // 25 length
    {SMA_SLIDERARMPOSITION, SMA_RANGEVALUE, true, InfoWrite::Ignored, 0},     // 26 range
    {SMA_SLIDERARMPOSITION, SMA_RANGEVALUE, false, InfoWrite::Value, 0},      // 27 pels
    {SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE, false, InfoWrite::Value, 0},  // 28 increments
}};

const InfoProperty& InfoOf(USHORT number) noexcept { return kInfoProperties[number - kFirstInfo]; }

USHORT GetInfo(HWND window, USHORT number) noexcept {
  const InfoProperty& p = InfoOf(number);
  const ULONG answer = LONGFROMMR(
      WinSendMsg(window, SLM_QUERYSLIDERINFO, MPFROM2SHORT(p.attribute, p.options), nullptr));
  return p.highWord ? HIUSHORT(answer) : LOUSHORT(answer);
}

MRESULT SetInfo(HWND window, USHORT number, USHORT value) noexcept {
  const InfoProperty& p = InfoOf(number);
  ULONG parameter = value;
  switch (p.write) {
    case InfoWrite::Ignored:
      return MRFROMLONG(0);
    case InfoWrite::Paired: {
      const USHORT partner = GetInfo(window, p.partner);
      parameter = p.highWord ? MAKELONG(partner, value) : MAKELONG(value, partner);
      break;
    }
    case InfoWrite::Value:
      break;
  }
  return WinSendMsg(window, SLM_SETSLIDERINFO, MPFROM2SHORT(p.attribute, p.options),
                    MPFROMLONG(parameter));
}

// Property 15: 2 makes scale 2 primary, 1 scale 1; answers 1 when the style changed.
MRESULT SetPrimaryScale(HWND window, USHORT value) noexcept {
  const ULONG style = WinQueryWindowULong(window, QWL_STYLE);
  const bool scaleTwo = (style & SLS_PRIMARYSCALE2) != 0;
  if (!(scaleTwo && value == 1) && !(!scaleTwo && value == 2)) return MRFROMLONG(0);
  WinSetWindowULong(window, QWL_STYLE, style ^ SLS_PRIMARYSCALE2);
  WinInvalidateRect(window, nullptr, FALSE);
  return MRFROMLONG(1);
}

bool OwnProperty(USHORT number) noexcept { return number == 10 || (number >= 15 && number <= 28); }

MRESULT GetProperty(HWND window, USHORT number) noexcept {
  if (number == 10) return MRFROMP(GuiSliderScaleTexts(window));
  if (number == 15)
    return MRFROMLONG((WinQueryWindowULong(window, QWL_STYLE) & SLS_PRIMARYSCALE2) ? 2 : 1);
  if (number < kFirstInfo) return GetScaleField(window, number);
  return Signed16(GetInfo(window, number));
}

MRESULT SetProperty(HWND window, USHORT number, MPARAM second) noexcept {
  if (number == 10) {
    if (const std::optional<SLDCDATA> data = GuiSliderQueryCtlData(window))
      GuiSliderSetScaleTexts(window, static_cast<PCSZ>(PVOIDFROMMP(second)), *data);
    return MRFROMLONG(0);
  }
  const USHORT value = SHORT1FROMMP(second);
  if (number == 15) return SetPrimaryScale(window, value);
  if (number < kFirstInfo) return SetScaleField(window, number, value);
  return SetInfo(window, number, value);
}

}  // namespace

MRESULT GuiSliderProc(HWND window, ULONG message, MPARAM first, MPARAM second) noexcept {
  switch (message) {
    case WM_CREATE:
      return Create(window, first, second);
    case WM_GUIDATAINDEX:
    case WM_GUIGETWINDOW: {
      MRESULT result = nullptr;
      GuiStdControlAnswer(kClass, GuiSliderProc, KindName(window), window, message, second, result);
      return result;
    }
    case WM_GUIGETPROPERTY:
      if (OwnProperty(SHORT2FROMMP(first))) return GetProperty(window, SHORT2FROMMP(first));
      break;
    case WM_GUISETPROPERTY:
      if (OwnProperty(SHORT2FROMMP(first))) return SetProperty(window, SHORT2FROMMP(first), second);
      break;
    default:
      break;
  }
  return GuiStdControlDefault(kClass, window, message, first, second);
}
