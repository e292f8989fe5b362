// GuiFileDialog: the standard file dialog for a frame.
#include "gui/file_dialog.h"

#include <cstring>

GuiString GuiFileDialog(const GuiWindowRef& owner, ULONG flags, ULONG flags2,
                        const GuiString& title, const GuiString& initial) {
  FILEDLG dialog{};
  dialog.cbSize = FILEDLG_CB_32BIT;
  dialog.fl = flags | flags2;
  GuiString ownTitle = title;  // the dialog wants a writable text
  dialog.pszTitle = ownTitle.isNothing() ? nullptr : const_cast<PSZ>(ownTitle.text());
  if (!initial.isNothing())
    std::strncpy(dialog.szFullFile, initial.text(), sizeof dialog.szFullFile - 1);
  if (WinFileDlg(HWND_DESKTOP, owner.window, &dialog) == NULLHANDLE || dialog.lReturn != DID_OK)
    return GuiString();
  return GuiString(dialog.szFullFile);
}
