// WinFileDlg and WinDefFileDlgProc: the open and save-as dialog with its drive and type
// boxes, directory tree and file list, built from a template of the layer's own or the
// program's (FDS_CUSTOM) and subclassed by the program's procedure. The result is a full
// OS/2 name in szFullFile; while the dialog runs szFullFile holds the current directory
// with its "\".
#include <algorithm>
#include <cstring>

#include "dialog.h"
#include "filedlg.h"
#include "kernel.h"
#include "os2/pmctls.h"
#include "stddlg_template.h"

namespace os2pm {

namespace {

using filedlg::State;

// Where the dialog keeps its state: a pointer in the frame's reserved words, past
// QWL_DEFBUTTON (QWL_USER holds the PFILEDLG, as programs expect).
constexpr LONG kStateWord = 0x5C;
// Posted to itself so a list is never refilled inside its own notification.
constexpr ULONG kChangeDirectory = 0x0FFF5301;  // mp1: the directory list's index
// Carries no index, unlike kChangeDirectory: the handler reads the drive box's selection when the
// message arrives.
constexpr ULONG kChangeDrive = 0x0FFF5302;

constexpr const char* kAllFiles = "<All Files>";

// Callers must expect null: messages that arrive before FileDlgFrameProc has stored the pointer at
// WM_INITDLG find no state.
State* StateOf(HWND hwnd) { return static_cast<State*>(WinQueryWindowPtr(hwnd, kStateWord)); }

// strncpy leaves no terminator when the text fills its limit, so the last byte is set by hand.
// Longer text is cut without notice, which is why Accept compares the length first.
void CopyFullFile(PFILEDLG pfd, const std::string& text) {
  std::strncpy(pfd->szFullFile, text.c_str(), sizeof pfd->szFullFile - 1);
  pfd->szFullFile[sizeof pfd->szFullFile - 1] = '\0';
}

// Strips blanks at both ends and keeps inner ones: "  a b.txt " has first = 2 and last = 8, giving
// the 7 characters "a b.txt". A field of blanks yields "", which Accept ignores.
std::string FieldText(HWND dlg) {
  char text[CCHMAXPATH] = {};
  WinQueryDlgItemText(dlg, DID_FILENAME_ED, sizeof text, text);
  std::string s = text;
  const size_t first = s.find_first_not_of(' ');
  const size_t last = s.find_last_not_of(' ');
  return first == std::string::npos ? std::string{} : s.substr(first, last - first + 1);
}

// Serves list boxes and combination boxes alike. A control the dialog does not contain is skipped,
// so a program's own template may leave one out. A negative select leaves nothing selected. Call
// it with st.filling set, since the selection can raise notifications.
void FillList(HWND dlg, ULONG id, const std::vector<std::string>& items, LONG select) {
  const HWND list = WinWindowFromID(dlg, id);
  if (list == NULLHANDLE) return;
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  for (const std::string& item : items)
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item.c_str()));
  if (select >= 0) WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(select), MPFROMSHORT(TRUE));
  WinEnableWindowUpdate(list, TRUE);
}

// Puts each name to the dialog's procedure with FDM_FILTER and keeps those not answered with null.
// WinDefFileDlgProc accepts them all, so a type narrows the list only when the program's procedure
// acts on it. st.files must stay in step with the list box, because Control uses the list's index
// to look names up here.
void FillFiles(HWND dlg, State& st) {
  st.files.clear();
  // Entry 0 stands for all files and goes out as a null type. Otherwise the pointer refers into
  // st.types, so it holds only while that string is unchanged.
  const PSZ type = st.type == 0 ? nullptr : st.types[st.type].data();
  for (const std::string& name : filedlg::Files(st.dir, st.pattern)) {
    if (WinSendMsg(dlg, FDM_FILTER, MPFROMP(name.c_str()), MPFROMP(type)) != nullptr)
      st.files.push_back(name);
  }
  FillList(dlg, DID_FILES_LB, st.files, -1);
}

// Fills every list for the current directory; their notifications meanwhile are the
// dialog's own and change nothing.
void Refill(HWND dlg, State& st) {
  // Set before the first list is touched and cleared after the last, so Control drops what arrives
  // in between.
  st.filling = true;
  size_t current = 0;
  st.directories = filedlg::DirectoryTree(st.dir, &current);
  std::vector<std::string> texts;
  for (const filedlg::DirectoryEntry& e : st.directories) texts.push_back(e.text);
  FillList(dlg, DID_DIRECTORY_LB, texts, LONG(current));
  std::vector<std::string> drives;
  for (char d : st.drives) drives.push_back(std::string(1, d) + ":");
  // The position in st.drives is also the index in the drive box: with drives "CDZ" and directory
  // "D:\" it is 1. A drive that is not in the string leaves the box without a selection.
  const size_t drive = st.drives.find(st.dir.empty() ? 'C' : st.dir[0]);
  FillList(dlg, DID_DRIVE_CB, drives, drive == std::string::npos ? -1 : LONG(drive));
  FillFiles(dlg, st);
  st.filling = false;
}

const char* ErrorText(ULONG code) {
  switch (code) {
    case FDS_ERR_INVALID_DRIVE:
      return "The drive is not valid or not ready.";
    case FDS_ERR_PATH_TOO_LONG:
      return "The path is too long.";
    // Covers FDS_ERR_INVALID_PATHFILE, the remaining code that Accept reports.
    default:
      return "The file name is not valid.";
  }
}

// The program's procedure may answer the error itself; else the dialog says it.
void ReportError(HWND dlg, ULONG code) {
  if (WinSendMsg(dlg, FDM_ERROR, MPFROMLONG(code), MPVOID) != nullptr) return;
  WinMessageBox(HWND_DESKTOP, dlg, ErrorText(code), "File", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// The test comes before any change, so a failure leaves the directory, the lists and szFullFile as
// they were. dir may refer to a path inside st.directories, which Refill replaces, so it must not
// be read after the Refill call.
bool ChangeDirectory(HWND dlg, State& st, const std::string& dir) {
  if (!filedlg::IsDirectory(dir)) {
    ReportError(dlg, FDS_ERR_INVALID_DRIVE);
    return false;
  }
  st.dir = filedlg::WithSeparator(dir);
  CopyFullFile(st.pfd, st.dir);
  Refill(dlg, st);
  return true;
}

// A name as typed, made absolute against the dialog's directory (never the process's).
std::string Resolve(const State& st, const std::string& text) {
  // With st.dir "C:\WORK\", "SUB\A.TXT" becomes "C:\WORK\SUB\A.TXT" and "\A.TXT" becomes
  // "C:\A.TXT". An empty result means that no full name could be formed.
  std::string name = text;
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.size() >= 2 && name[1] == ':') {
    if (name.size() >= 3 && name[2] == '\\') return filedlg::FullName(name);
    // A drive without a "\" after it is relative to that drive: "C:A.TXT" joins the dialog's own
    // directory when that is on C:, while "D:A.TXT" joins the current directory of D:. st.dir[0]
    // can be read because WinFileDlg refuses to start with an empty directory.
    const char drive = char(std::toupper(static_cast<unsigned char>(name[0])));
    const std::string base = drive == std::toupper(static_cast<unsigned char>(st.dir[0]))
                                 ? st.dir
                                 : filedlg::CurrentDirectoryOf(drive);
    return base.empty() ? std::string{} : filedlg::FullName(base + name.substr(2));
  }
  if (!name.empty() && name[0] == '\\') return filedlg::FullName(st.dir.substr(0, 2) + name);
  return filedlg::FullName(st.dir + name);
}

// OK: a pattern filters the list, a directory is entered, a file name ends the dialog.
void Accept(HWND dlg, State& st) {
  const std::string text = FieldText(dlg);
  if (text.empty()) return;
  if (filedlg::HasWildcards(text)) {
    // The separator stays with the directory part: "SUB\*.TXT" splits into "SUB\" and "*.TXT", and
    // "D:*.C" into "D:" and "*.C". Keeping the colon lets Resolve recognise the drive.
    const size_t cut = text.find_last_of("\\/:");
    if (cut != std::string::npos) {
      const std::string dir = Resolve(st, text.substr(0, cut + 1));
      // On failure the previous pattern stays in force.
      if (dir.empty() || !ChangeDirectory(dlg, st, dir)) return;
    }
    // ChangeDirectory has just listed the files by the old pattern, so the file list is filled
    // again with the new one.
    st.pattern = cut == std::string::npos ? text : text.substr(cut + 1);
    st.filling = true;
    FillFiles(dlg, st);
    st.filling = false;
    return;
  }
  const std::string full = Resolve(st, text);
  if (full.empty()) {
    ReportError(dlg, FDS_ERR_INVALID_PATHFILE);
    return;
  }
  if (filedlg::IsDirectory(full)) {
    // The field is cleared once the directory is entered, so a second OK finds no text and does
    // nothing.
    if (ChangeDirectory(dlg, st, full)) WinSetDlgItemText(dlg, DID_FILENAME_ED, "");
    return;
  }
  // The directory part must exist; the file itself need not, in the open dialog either. A program
  // that wants an existing file can refuse the name at FDM_VALIDATE.
  const size_t cut = full.find_last_of('\\');
  if (cut == std::string::npos || !filedlg::IsDirectory(full.substr(0, cut + 1))) {
    ReportError(dlg, FDS_ERR_INVALID_PATHFILE);
    return;
  }
  // >= keeps room for the terminator; without this test CopyFullFile would return a shortened name
  // as if it were the chosen one.
  if (full.size() >= sizeof st.pfd->szFullFile) {
    ReportError(dlg, FDS_ERR_PATH_TOO_LONG);
    return;
  }
  // A null answer keeps the dialog open with its state unchanged, and nothing is displayed from
  // here: explaining the refusal is up to the program's procedure.
  if (WinSendMsg(dlg, FDM_VALIDATE, MPFROMP(full.c_str()), MPFROM2SHORT(DID_FILENAME_ED, 0)) ==
      nullptr)
    return;
  // From here szFullFile holds the result instead of the directory. lReturn must be set before the
  // dialog ends, because WinFileDlg turns a zero there into DID_CANCEL.
  CopyFullFile(st.pfd, full);
  st.pfd->lReturn = DID_OK;
  st.pfd->ulFQFCount = 1;
  WinDismissDlg(dlg, DID_OK);
}

// Works for the combination boxes too. Callers take a negative result as no selection and check
// the upper bound themselves.
LONG Selection(HWND dlg, ULONG id) {
  return LONG(
      LONGFROMMR(WinSendDlgItemMsg(dlg, id, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)));
}

MRESULT Control(HWND dlg, State& st, USHORT id, USHORT code) {
  // Without this test a selection made by FillList could be taken for the user's and start another
  // refill.
  if (st.filling) return MRFROMLONG(0);
  switch (id) {
    case DID_DIRECTORY_LB:
      if (code == LN_SELECT || code == LN_ENTER)
        WinPostMsg(dlg, kChangeDirectory, MPFROMLONG(Selection(dlg, id)), MPVOID);
      break;
    case DID_FILES_LB:
      if (code == LN_SELECT || code == LN_ENTER) {
        // st.files has the list's order, so the index leads to the name without asking the list
        // for its text.
        const LONG at = Selection(dlg, id);
        if (at >= 0 && size_t(at) < st.files.size())
          WinSetDlgItemText(dlg, DID_FILENAME_ED, st.files[size_t(at)].c_str());
        // LN_ENTER acts as OK. The command is posted after the field has been set, so Accept reads
        // the name just chosen.
        if (code == LN_ENTER && at >= 0)
          WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      }
      break;
    case DID_DRIVE_CB:
      if (code == CBN_LBSELECT) WinPostMsg(dlg, kChangeDrive, MPVOID, MPVOID);
      break;
    case DID_FILTER_CB:
      if (code == CBN_LBSELECT) {
        const LONG at = Selection(dlg, id);
        // No selection falls back to entry 0, all files.
        st.type = (at >= 0 && size_t(at) < st.types.size()) ? size_t(at) : 0;
        // Filling at once is possible here because the notification comes from the type box, not
        // from the file list being refilled.
        st.filling = true;
        FillFiles(dlg, st);
        st.filling = false;
      }
      break;
    default:
      break;
  }
  return MRFROMLONG(0);
}

// Splits the initial name into the directory, the pattern and the field's text; a
// directory that does not exist gives way to the current one.
void ParseInitial(State& st) {
  std::string given(st.pfd->szFullFile, strnlen(st.pfd->szFullFile, sizeof st.pfd->szFullFile));
  std::replace(given.begin(), given.end(), '/', '\\');
  ULONG disk = 0, map = 0;
  DosQueryCurrentDisk(&disk, &map);
  // Disks count from 1 for A, so 3 gives 'A' + 3 - 1 = 'C'. The clamp turns 0, the value left if
  // the query sets nothing, into A. The directory can still be empty afterwards; WinFileDlg checks
  // for that.
  st.dir = filedlg::CurrentDirectoryOf(char('A' + std::clamp<ULONG>(disk, 1, 26) - 1));
  if (given.empty()) return;
  const std::string full = filedlg::FullName(given);
  // A name that is itself a directory leaves the pattern at "*" and the name field empty.
  if (!full.empty() && filedlg::IsDirectory(full)) {
    st.dir = filedlg::WithSeparator(full);
    return;
  }
  // "C:\SRC\*.CPP" is cut at index 6 into "C:\SRC\" and "*.CPP", which then serves as both pattern
  // and field text. A plain "A.TXT" goes to the field alone.
  const size_t cut = given.find_last_of("\\:");
  const std::string name = cut == std::string::npos ? given : given.substr(cut + 1);
  if (cut != std::string::npos) {
    const std::string dir = filedlg::FullName(given.substr(0, cut + 1));
    if (!dir.empty() && filedlg::IsDirectory(dir)) st.dir = filedlg::WithSeparator(dir);
  }
  if (filedlg::HasWildcards(name)) st.pattern = name;
  st.initialName = name;
}

// Runs inside WM_INITDLG, after ParseInitial has filled the directory, pattern and initial name.
// The types must be complete before the type box is filled, and Refill comes last because
// FillFiles passes the chosen type to the program's procedure.
void Initialise(HWND dlg, State& st) {
  const PFILEDLG pfd = st.pfd;
  st.drives = filedlg::DriveLetters();
  st.types = {kAllFiles};
  // The list ends at a null pointer, and reading also stops once 256 types are held. Empty strings
  // are skipped and entry 0 is the dialog's own, so an index in st.types is not an index in the
  // program's array.
  if (pfd->papszITypeList != nullptr)
    for (PAPSZ p = pfd->papszITypeList; *p != nullptr && st.types.size() < 256; ++p)
      if (**p != '\0') st.types.push_back(*p);
  if (pfd->pszIType != nullptr && *pfd->pszIType != '\0') {
    // The comparison is exact, case included. A type that is not found is appended, so st.type
    // refers to an existing entry either way; insert returns a valid iterator even if the vector
    // moved.
    auto it = std::find(st.types.begin(), st.types.end(), std::string(pfd->pszIType));
    if (it == st.types.end()) it = st.types.insert(st.types.end(), pfd->pszIType);
    st.type = size_t(it - st.types.begin());
  }
  if (pfd->pszTitle != nullptr) WinSetWindowText(dlg, pfd->pszTitle);
  if (pfd->pszOKButton != nullptr) WinSetDlgItemText(dlg, DID_OK_PB, pfd->pszOKButton);
  // The name field takes a full path, not an entry field's default 32 characters.
  WinSendDlgItemMsg(dlg, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  WinSetDlgItemText(dlg, DID_FILENAME_ED, st.initialName.c_str());
  st.filling = true;
  FillList(dlg, DID_FILTER_CB, st.types, LONG(st.type));
  st.filling = false;
  // Overwrites the name the program passed in, which is why ParseInitial has to read it earlier.
  CopyFullFile(pfd, st.dir);
  Refill(dlg, st);
}

// The dialog's own procedure: it sets the dialog up before the program's procedure sees
// WM_INITDLG, then hands every message to that procedure (or the standard one).
MRESULT FileDlgFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // mp2 brings the State given to WinLoadDlg or WinCreateDlg. It is replaced by the PFILEDLG
  // before the message goes on, so the program's procedure gets its own structure.
  if (msg == WM_INITDLG) {
    auto* st = static_cast<State*>(PVOIDFROMMP(mp2));
    WinSetWindowPtr(hwnd, kStateWord, st);
    WinSetWindowPtr(hwnd, QWL_USER, st->pfd);
    Initialise(hwnd, *st);
    mp2 = MPFROMP(st->pfd);
  }
  // Until the state is stored, messages go to WinDefFileDlgProc, so the program's procedure sees
  // nothing earlier than WM_INITDLG.
  const State* st = StateOf(hwnd);
  const PFNWP proc = st != nullptr && st->pfd->pfnDlgProc ? st->pfd->pfnDlgProc : WinDefFileDlgProc;
  return proc(hwnd, msg, mp1, mp2);
}

// Coordinates count upwards from the bottom edge: the buttons stand at 6 and the heading at 164 of
// 190. The returned bytes must live until WinCreateDlg has read them.
std::vector<BYTE> StandardTemplate(ULONG fl) {
  const bool saveAs = (fl & FDS_SAVEAS_DIALOG) != 0;
  DialogTemplateBuilder t(
      saveAs ? "Save As" : "Open", FS_NOBYTEALIGN | FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS,
      FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 0, 0, 300, 190, kDefaultDialogFont);
  t.SetId(DID_FILE_DIALOG);
  const ULONG text = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC | WS_VISIBLE;
  const ULONG tab = WS_TABSTOP | WS_GROUP | WS_VISIBLE;
  t.Add(WC_STATIC, saveAs ? "Save as filename:" : "Open filename:", text, 8, 164, 284, 8,
        DID_FILENAME_TXT);
  t.Add(WC_ENTRYFIELD, "", ES_MARGIN | ES_AUTOSCROLL | tab, 10, 152, 280, 10, DID_FILENAME_ED);
  // The lists come before the combination boxes so the boxes' drop-down parts lie below
  // them.
  t.Add(WC_STATIC, "~File:", text, 8, 118, 140, 8, DID_FILES_TXT);
  t.Add(WC_LISTBOX, "", LS_NOADJUSTPOS | tab, 8, 28, 140, 88, DID_FILES_LB);
  t.Add(WC_STATIC, "~Directory:", text, 152, 118, 140, 8, DID_DIRECTORY_TXT);
  t.Add(WC_LISTBOX, "", LS_NOADJUSTPOS | tab, 152, 28, 140, 88, DID_DIRECTORY_LB);
  t.Add(WC_STATIC, "~Type of file:", text, 8, 140, 140, 8, DID_FILTER_TXT);
  // The height includes the drop-down part: the box spans 76 to 138 and so overlaps the file list,
  // which ends at 116.
  t.Add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | tab, 8, 76, 140, 62, DID_FILTER_CB);
  t.Add(WC_STATIC, "Dri~ve:", text, 152, 140, 140, 8, DID_DRIVE_TXT);
  t.Add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | tab, 152, 76, 140, 62, DID_DRIVE_CB);
  // OK starts a group through tab; Cancel and Help carry no WS_GROUP and so belong to it, which
  // lets the arrow keys move among the buttons.
  t.Add(WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT | tab, 8, 6, 50, 14, DID_OK_PB);
  t.Add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 62, 6, 50, 14, DID_CANCEL_PB);
  if (fl & FDS_HELPBUTTON)
    t.Add(WC_BUTTON, "Help", BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP | WS_VISIBLE,
          116, 6, 50, 14, DID_HELP_PB);
  return t.Build();
}

// Either size is accepted; WinFileDlg checks this before it reads other fields.
bool ValidSize(const FILEDLG* pfd) {
  return pfd->cbSize == sizeof(FILEDLG) || pfd->cbSize == FILEDLG_CB_32BIT;
}

}  // namespace

}  // namespace os2pm

using namespace os2pm;

// The program's procedure passes on what it does not handle. The setup does not depend on that,
// since FileDlgFrameProc has done it before WM_INITDLG arrives here.
MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State* st = StateOf(hwnd);
  if (st == nullptr) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_CONTROL:
      return Control(hwnd, *st, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    case kChangeDirectory: {
      const LONG at = LONG(LONGFROMMP(mp1));
      // The index was posted, so the list may have been refilled meanwhile and the bounds are
      // tested now. Choosing the directory already shown is ignored.
      if (at >= 0 && size_t(at) < st->directories.size() &&
          st->directories[size_t(at)].path != st->dir)
        ChangeDirectory(hwnd, *st, st->directories[size_t(at)].path);
      return MRFROMLONG(0);
    }
    case kChangeDrive: {
      const LONG at = Selection(hwnd, DID_DRIVE_CB);
      if (at < 0 || size_t(at) >= st->drives.size() || st->drives[size_t(at)] == st->dir[0])
        return MRFROMLONG(0);
      const std::string dir = filedlg::CurrentDirectoryOf(st->drives[size_t(at)]);
      if (dir.empty() || !ChangeDirectory(hwnd, *st, dir)) {
        ReportError(hwnd, FDS_ERR_INVALID_DRIVE);
        // st->dir still names the old directory, so this puts the drive box back on its drive.
        Refill(hwnd, *st);
      }
      return MRFROMLONG(0);
    }
    // Commands other than OK and Cancel are answered here too, because WinDefDlgProc would dismiss
    // the dialog for them.
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          Accept(hwnd, *st);
          break;
        case DID_CANCEL:
          st->pfd->lReturn = DID_CANCEL;
          WinDismissDlg(hwnd, DID_CANCEL);
          break;
        default:
          break;
      }
      return MRFROMLONG(0);
    case WM_CLOSE:
      // A result the program's procedure set before it closed the dialog stands.
      if (st->pfd->lReturn == 0) st->pfd->lReturn = DID_CANCEL;
      WinDismissDlg(hwnd, ULONG(st->pfd->lReturn));
      return MRFROMLONG(0);
    // These are the answers when the program has no say: names are listed and accepted, and the 0
    // for FDM_ERROR makes ReportError show its message box.
    case FDM_FILTER:
    case FDM_VALIDATE:
      return MRFROMLONG(TRUE);
    case FDM_ERROR:
    case FDM_SORT:
      return MRFROMLONG(0);
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// TRUE means that the dialog ran, even if it was cancelled; the caller finds the outcome in
// lReturn. NULLHANDLE means that it did not start.
HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  if (pfild == nullptr) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  if (!ValidSize(pfild)) {
    pfild->lSRC = FDS_ERR_INVALID_VERSION;
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  if (CurrentQueue() == nullptr) {
    SetLastError(PMERR_NO_MSG_QUEUE);
    return NULLHANDLE;
  }
  // Zero marks "no result yet", which WM_CLOSE and the end of this function both test.
  pfild->lReturn = 0;
  pfild->lSRC = FDS_SUCCESSFUL;
  pfild->ulFQFCount = 0;
  pfild->szFullFile[sizeof pfild->szFullFile - 1] = '\0';
  State st;
  st.pfd = pfild;
  // Must come before the dialog is created: WM_INITDLG is sent during creation, and Initialise
  // uses what is parsed here.
  ParseInitial(st);
  if (st.dir.empty()) {
    pfild->lSRC = FDS_ERR_INVALID_DRIVE;
    return NULLHANDLE;
  }
  const HWND parent = hwndParent != NULLHANDLE ? hwndParent : HWND_DESKTOP;
  HWND dlg = NULLHANDLE;
  if (pfild->fl & FDS_CUSTOM) {
    dlg = WinLoadDlg(parent, hwndOwner, FileDlgFrameProc, pfild->hMod, pfild->usDlgId, &st);
  } else {
    std::vector<BYTE> bytes = StandardTemplate(pfild->fl);
    dlg = WinCreateDlg(parent, hwndOwner, FileDlgFrameProc,
                       reinterpret_cast<PDLGTEMPLATE>(bytes.data()), &st);
  }
  if (dlg == NULLHANDLE) {
    pfild->lSRC = FDS_ERR_DIALOG_LOAD_ERROR;
    return NULLHANDLE;
  }
  // Read after creation, so a size the program's procedure set during WM_INITDLG is used for
  // centring.
  SWP swp{};
  WinQueryWindowPos(dlg, &swp);
  if (pfild->fl & FDS_CENTER) {
    CentreDialog(dlg, hwndOwner, swp.cx, swp.cy);
  } else {
    WinSetWindowPos(dlg, NULLHANDLE, pfild->x, pfild->y, 0, 0, SWP_MOVE);
  }
  // The state outlives the dialog, so the program's procedure sees its WM_DESTROY too.
  ProcessDialog(dlg, MSGF_DIALOGBOX);
  // WinDismissDlg ends the dialog's loop but does not destroy the window; that has to happen here,
  // while st still exists.
  WinDestroyWindow(dlg);
  if (pfild->lReturn == 0) pfild->lReturn = DID_CANCEL;
  return HWND(TRUE);
}
