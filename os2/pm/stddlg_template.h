// Dialog templates built in memory for the layer's own dialogs (the message box and the
// file dialog): the same binary form the resource compiler writes, for WinCreateDlg.
#pragma once
#include <string>
#include <vector>

#include "os2/pmwin.h"

namespace os2pm {

class DialogTemplateBuilder {
 public:
  // The dialog window: a frame with its FCF_ creation flags, in dialog units of the font.
  DialogTemplateBuilder(const std::string& title, ULONG style, ULONG fcf, SHORT x, SHORT y,
                        SHORT cx, SHORT cy, const std::string& font);

  // The dialog window's own id (0 unless set).
  void SetId(USHORT id) { frame_.id = id; }

  // A control of a predefined class (WC_ value) or a named class, child of the dialog.
  void Add(PCSZ windowClass, const std::string& text, ULONG style, SHORT x, SHORT y, SHORT cx,
           SHORT cy, USHORT id);

  // The template; its address is what WinCreateDlg takes.
  std::vector<BYTE> Build() const;

 private:
  struct Item {
    std::string className;  // empty: predefined class number
    USHORT classNumber = 0;
    std::string text;
    ULONG style = 0;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    USHORT id = 0;
  };
  Item frame_;
  ULONG fcf_;
  std::string font_;
  std::vector<Item> items_;
};

// Sizes the dialog to cx by cy pels and centres it on the owner's frame, or on the
// screen when the owner is the desktop or none, kept inside the screen.
void CentreDialog(HWND dlg, HWND owner, LONG cx, LONG cy);

// The offset of a frame's client area from the frame's lower left (its borders and the
// title bar), so controls can be placed in client coordinates.
POINTL ClientOffset(HWND frame);

}  // namespace os2pm
