// The slider's control data and the texts of its primary scale, read and written
// position by position with the standard slider's scale-text messages.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "slider_internal.h"

namespace {

void SetScaleText(HWND slider, USHORT position, PCSZ text) noexcept {
  WinSendMsg(slider, SLM_SETSCALETEXT, MPFROMSHORT(position), MPFROMP(text));
}

// The length of a position's text; a refused query counts as no text.
size_t ScaleTextLength(HWND slider, USHORT position) noexcept {
  const LONG length =
      LONGFROMMR(WinSendMsg(slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(position, 0), nullptr));
  return length > 0 ? static_cast<size_t>(length) : 0;
}

// Copies a position's text into buffer, which has room for size bytes with the
// terminating zero; answers the characters copied.
size_t CopyScaleText(HWND slider, USHORT position, char* buffer, size_t size) noexcept {
  buffer[0] = '\0';
  const size_t length = std::min({ScaleTextLength(slider, position) + 1, size, size_t{0xFFFF}});
  const LONG copied = LONGFROMMR(WinSendMsg(
      slider, SLM_QUERYSCALETEXT, MPFROM2SHORT(position, static_cast<USHORT>(length)), buffer));
  return copied > 0 ? std::min(static_cast<size_t>(copied), length - 1) : 0;
}

}  // namespace

std::optional<SLDCDATA> GuiSliderQueryCtlData(HWND slider) noexcept {
  SLDCDATA data{};
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof data;
  params.pCtlData = &data;
  if (!LONGFROMMR(WinSendMsg(slider, WM_QUERYWINDOWPARAMS, MPFROMP(&params), nullptr)))
    return std::nullopt;
  return data;
}

void GuiSliderSetCtlData(HWND slider, const SLDCDATA& data) noexcept {
  SLDCDATA copy = data;
  copy.cbSize = sizeof copy;
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof copy;
  params.pCtlData = &copy;
  WinSendMsg(slider, WM_SETWINDOWPARAMS, MPFROMP(&params), nullptr);
}

USHORT GuiSliderPositions(HWND slider, const SLDCDATA& data) noexcept {
  return (WinQueryWindowULong(slider, QWL_STYLE) & SLS_PRIMARYSCALE2) ? data.usScale2Increments
                                                                      : data.usScale1Increments;
}

void GuiSliderSetScaleTexts(HWND slider, PCSZ text, const SLDCDATA& data) noexcept {
  const USHORT count = GuiSliderPositions(slider, data);
  USHORT position = 0;
  if (text != nullptr && *text != '\0') {
    try {
      // The pieces are cut in place in a copy: each ";" becomes the piece's end.
      std::string pieces(text);
      size_t start = 0;
      while (position < count) {
        const size_t end = pieces.find(';', start);
        const bool last = end == std::string::npos;
        if (!last) pieces[end] = '\0';
        const bool empty = pieces[start] == '\0';
        SetScaleText(slider, position, empty ? nullptr : pieces.c_str() + start);
        ++position;
        if (last) break;
        start = end + 1;
      }
    } catch (const std::bad_alloc&) {
      // Without the copy no piece is set; the positions are cleared below.
    }
  }
  for (; position < count; ++position) SetScaleText(slider, position, nullptr);
}

char* GuiSliderScaleTexts(HWND slider) noexcept {
  const std::optional<SLDCDATA> data = GuiSliderQueryCtlData(slider);
  if (!data) return nullptr;
  const USHORT count = GuiSliderPositions(slider, *data);
  size_t total = 0;
  for (USHORT position = 0; position < count; ++position)
    total += ScaleTextLength(slider, position) + 1;
  auto* buffer = static_cast<char*>(std::malloc(total + 1));
  if (buffer == nullptr) return nullptr;
  size_t end = 0;
  buffer[0] = '\0';
  for (USHORT position = 0; position < count; ++position) {
    end += CopyScaleText(slider, position, buffer + end, total + 1 - end);
    if (position + 1 < count && end < total) {
      buffer[end++] = ';';
      buffer[end] = '\0';
    }
  }
  return buffer;
}
