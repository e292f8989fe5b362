// What the dialog files (loading, units, the modal loop, the dialog manager) and the
// button and static classes share.
#pragma once
#include <string>
#include <vector>

#include "kernel.h"

namespace os2pm {

// The font of a dialog that names none.
inline constexpr const char* kDefaultDialogFont = "8.Helv";

// Pels per 4 horizontal and per 8 vertical dialog units of the font "size.face".
SIZEL DialogBaseUnitsOfFont(const std::string& sizeFace);
// Dialog units to pels (x by base.cx / 4, y by base.cy / 8) and back.
POINTL DialogUnitsToPels(POINTL units, SIZEL base);
POINTL PelsToDialogUnits(POINTL pels, SIZEL base);

// The module whose resources the dialog being created on this thread came from (0: the
// program); statics load their "#id" icons and bitmaps from it.
HMODULE CurrentDialogModule();
class DialogModuleScope {
 public:
  explicit DialogModuleScope(HMODULE hmod);
  ~DialogModuleScope();
  DialogModuleScope(const DialogModuleScope&) = delete;
  DialogModuleScope& operator=(const DialogModuleScope&) = delete;

 private:
  HMODULE previous_;
};

// Whether the text's mnemonic (the character after "~") is ch, without regard to case.
bool MatchesMnemonic(const std::string& text, USHORT ch);

// The window's text and style (no lock held).
std::string TextOf(HWND hwnd);
ULONG StyleOf(HWND hwnd);

// The siblings of hwnd in its WS_GROUP group, in z-order (hwnd itself included): the
// group starts at the nearest sibling before it with WS_GROUP (or the first sibling) and
// ends before the next sibling with WS_GROUP.
std::vector<HWND> GroupOf(HWND hwnd);

// WinProcessDlg's modal loop with the message-filter code its hook calls get (the message
// box runs it with MSGF_MESSAGEBOX).
ULONG ProcessDialog(HWND hwndDlg, ULONG msgf);

// The procedure of the window's class (the frame procedure of a dialog, whatever the
// dialog procedure that subclassed it), or nullptr.
PFNWP ClassProcOf(HWND hwnd);

}  // namespace os2pm
