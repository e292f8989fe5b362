// Random bytes as a dialog template: WinCreateDlg either builds a dialog or fails with an
// error, and never reads outside the template.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HMQ hmq = [] {
    ::setenv("PM_SCREEN", "headless", 1);
    return WinCreateMsgQueue(WinInitialize(0), 0);
  }();
  (void)hmq;
  if (size < 2 || size > 0xFFFF) return 0;
  // The template's own size field is all WinCreateDlg knows of its length.
  std::vector<uint8_t> bytes(data, data + size);
  bytes[0] = uint8_t(size);
  bytes[1] = uint8_t(size >> 8);
  const HWND dlg = WinCreateDlg(HWND_DESKTOP, NULLHANDLE, nullptr,
                                reinterpret_cast<PDLGTEMPLATE>(bytes.data()), nullptr);
  if (dlg != NULLHANDLE) WinDestroyWindow(dlg);
  return 0;
}
