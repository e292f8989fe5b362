// The directory chooser over the system's file dialog.
#include "app/select_directory.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/window_placement.h"
#include "qlnls_texts.h"

namespace {

// Pels left between the directory list and the OK button below it.
constexpr LONG kListGap = 4;

PFILEDLG DialogRecord(HWND dialog) {
  return static_cast<PFILEDLG>(WinQueryWindowPtr(dialog, QWL_USER));
}

struct ItemPlace {
  LONG x = 0, y = 0, cx = 0, cy = 0;
  LONG right() const { return x + cx; }
  LONG top() const { return y + cy; }
};

ItemPlace PlaceOf(HWND dialog, ULONG id) {
  SWP swp{};
  WinQueryWindowPos(WinWindowFromID(dialog, id), &swp);
  return {swp.x, swp.y, swp.cx, swp.cy};
}

void MoveItem(HWND dialog, ULONG id, LONG x, LONG y) {
  WinSetWindowPos(WinWindowFromID(dialog, id), NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

// The file-name field holds a whole path: the field's own limit would cut it.
void ShowInField(HWND dialog, const char* text) {
  WinSendDlgItemMsg(dialog, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  WinSetDlgItemText(dialog, DID_FILENAME_ED, text);
}

// Hides the file list and the type filter with their titles and lets the directory part
// take their place: every control in one column from the field's left margin, the
// directory list as wide as the field and reaching down to just above OK.
void MakeDirectoryDialog(HWND dialog, const FILEDLG& record) {
  const ItemPlace field = PlaceOf(dialog, DID_FILENAME_ED);
  const ItemPlace filterTitle = PlaceOf(dialog, DID_FILTER_TXT);
  const ItemPlace filterBox = PlaceOf(dialog, DID_FILTER_CB);
  const ItemPlace filesTitle = PlaceOf(dialog, DID_FILES_TXT);
  const ItemPlace files = PlaceOf(dialog, DID_FILES_LB);
  const ItemPlace directories = PlaceOf(dialog, DID_DIRECTORY_LB);
  const ItemPlace ok = PlaceOf(dialog, DID_OK);
  for (ULONG id : {DID_FILES_LB, DID_FILES_TXT, DID_FILTER_CB, DID_FILTER_TXT})
    WinShowWindow(WinWindowFromID(dialog, id), FALSE);

  WinSetDlgItemText(dialog, DID_FILENAME_TXT, WLS(TXT_SELECT_DIRECTORY_FIELD_TITLE).text());
  ShowInField(dialog, record.szFullFile);

  const LONG left = field.x;
  MoveItem(dialog, DID_OK, left, ok.y);
  MoveItem(dialog, DID_FILENAME_TXT, left, PlaceOf(dialog, DID_FILENAME_TXT).y);
  MoveItem(dialog, DID_DRIVE_TXT, left, filterTitle.y);
  MoveItem(dialog, DID_DRIVE_CB, left, filterBox.y);
  MoveItem(dialog, DID_DIRECTORY_TXT, left, filesTitle.y);
  const LONG top = std::max(files.top(), directories.top());
  const LONG bottom = ok.top() + kListGap;
  WinSetWindowPos(WinWindowFromID(dialog, DID_DIRECTORY_LB), NULLHANDLE, left, bottom,
                  field.right() - left, top - bottom, SWP_MOVE | SWP_SIZE);
}

// The directory the dialog stands in, as the field shows it: its final "\" cut except at a
// drive root ("C:\").
void ShowChosenDirectory(HWND dialog, const FILEDLG& record) {
  std::string directory(record.szFullFile, strnlen(record.szFullFile, sizeof record.szFullFile));
  if (directory.size() > 3) directory.pop_back();
  ShowInField(dialog, directory.c_str());
}

// OK takes the field as it stands, so a directory that does not exist yet is answered too.
void AcceptField(HWND dialog, FILEDLG& record) {
  WinQueryDlgItemText(dialog, DID_FILENAME_ED, sizeof record.szFullFile, record.szFullFile);
  record.lReturn = DID_OK;
  WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
}

}  // namespace

MRESULT SelectDirectoryDlgProc(HWND dialog, ULONG message, MPARAM first, MPARAM second) {
  PFILEDLG record = message == WM_INITDLG && PVOIDFROMMP(second) != nullptr
                        ? static_cast<PFILEDLG>(PVOIDFROMMP(second))
                        : DialogRecord(dialog);
  if (record != nullptr) {
    switch (message) {
      case WM_INITDLG:
        MakeDirectoryDialog(dialog, *record);
        break;
      case WM_CONTROL:
        if (SHORT1FROMMP(first) == DID_DIRECTORY_LB &&
            (SHORT2FROMMP(first) == LN_SELECT || SHORT2FROMMP(first) == LN_ENTER))
          ShowChosenDirectory(dialog, *record);
        break;
      case WM_COMMAND:
        if (SHORT1FROMMP(first) == DID_OK) {
          AcceptField(dialog, *record);
          return MRFROMLONG(1);
        }
        break;
      default:
        break;
    }
  }
  return WinDefFileDlgProc(dialog, message, first, second);
}

GuiString SelectDirectoryDialog(const GuiWindowRef& owner, const GuiString& title,
                                const GuiString& initial) {
  FILEDLG record{};
  record.cbSize = FILEDLG_CB_32BIT;
  record.fl = FDS_CENTER | FDS_SAVEAS_DIALOG;
  std::string titleText(title.view());
  record.pszTitle = title.isNothing() ? nullptr : titleText.data();
  record.pfnDlgProc = SelectDirectoryDlgProc;
  if (!initial.isNothing())
    std::strncpy(record.szFullFile, initial.text(), sizeof record.szFullFile - 1);

  const HWND shown = WinFileDlg(HWND_DESKTOP, owner.window, &record);
  if (shown == NULLHANDLE || record.lReturn != DID_OK) return GuiString("");
  return GuiString(record.szFullFile);
}
