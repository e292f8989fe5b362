// The gauge ("GUIGAUGE"): a level between a minimum and a maximum shown as a bar, a dial
// or a thermometer, composed from two prepared faces (empty and full) of the window.
#pragma once
#include "os2.h"

// Style bits (low bits of the window style).
inline constexpr ULONG GUIGS_KINDMASK = 0x0003;
inline constexpr ULONG GUIGS_BAR = 0x0000;
inline constexpr ULONG GUIGS_DIAL = 0x0001;
inline constexpr ULONG GUIGS_THERMOMETER = 0x0002;
inline constexpr ULONG GUIGS_NONE = 0x0003;
inline constexpr ULONG GUIGS_VERTICAL = 0x0010;
inline constexpr ULONG GUIGS_LABEL = 0x0020;
inline constexpr ULONG GUIGS_SCALEOTHERSIDE = 0x0040;
inline constexpr ULONG GUIGS_BORDERMASK = 0x0700;
inline constexpr ULONG GUIGS_FLATBORDER = 0x0100;
inline constexpr ULONG GUIGS_RECESSED = 0x0200;
inline constexpr ULONG GUIGS_RAISED = 0x0400;
inline constexpr ULONG GUIGS_PICTUREMASK = 0x3000;
inline constexpr ULONG GUIGS_STRETCH = 0x1000;
inline constexpr ULONG GUIGS_TILE = 0x2000;

// The pictures of the filled and the empty part: mp1 and mp2, owned by the gauge.
inline constexpr ULONG WM_GUIGAUGEBITMAPS = WM_USER + 11;

// Gauge properties.
inline constexpr USHORT GUIPROP_GAUGEMINIMUM = 15;
inline constexpr USHORT GUIPROP_GAUGEMAXIMUM = 16;
inline constexpr USHORT GUIPROP_GAUGELIMIT = 17;
inline constexpr USHORT GUIPROP_GAUGELEVEL = 18;
inline constexpr USHORT GUIPROP_GAUGEMAJOR = 23;
inline constexpr USHORT GUIPROP_GAUGEMINOR = 24;

inline constexpr ULONG GUI_GAUGE_WINDOW_WORDS = 24;
inline constexpr LONG GUI_GAUGE_DATA_OFFSET = 4;
inline constexpr LONG GUI_GAUGE_STATE_OFFSET = 20;

// Control data of a gauge in a dialog template (little-endian, 24 bytes).
#pragma pack(push, 1)
struct GuiGaugeCtlData {
  USHORT cb;  // 24
  SHORT minimum;
  SHORT maximum;
  SHORT limit;
  SHORT major;
  SHORT minor;
  USHORT fillPictureId;
  USHORT emptyPictureId;
  CHAR prefix[4];
  CHAR suffix[4];
};
#pragma pack(pop)
static_assert(sizeof(GuiGaugeCtlData) == 24);

MRESULT GuiGaugeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
