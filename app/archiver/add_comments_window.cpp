// The comment editor: Create puts ArchiveComment into the entry, Load appends a text file,
// Clear empties the entry, OK takes the entry's text back into ArchiveComment.
#include "qlnls_texts.h"
#include "archiver/add_comments_window.h"

#include "dialogs/add_comments_window_ids.h"
#include "help_ids.h"
#include "app/frame_events.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "archiver/line_ends.h"
#include "gui/dir.h"
#include "gui/events.h"
#include "gui/file_dialog.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/message_box.h"
#include "gui/properties.h"
#include "gui/std_controls.h"

GuiString ArchiveCommentAtOpen;
LONG CommentChanged = 0;
GuiString LastCommentDirectory = "";

namespace {

constexpr const char* kPlacementKey = "Add Comments Window Settings";
// The most an archive comment holds: its length is a 16-bit number.
constexpr LONG kMaxCommentLength = 65535;

GuiWindowRef& Control(GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(AddCmntsFrame, control, id, kind);
}

GuiWindowRef& Entry(GuiWindowRef& entry) {
  return Control(entry, IDC_ADDCMNTS_TEXT, "Multi-Line Entry");
}

// The entry's text with CR LF line ends; the entry itself holds LF ones.
GuiString EntryText() {
  GuiWindowRef entry;
  return WithCrLfLineEnds(GuiGetPropertyText(Entry(entry), GUIPROP_TEXT));
}

void SetEntryText(const GuiString& text) {
  GuiWindowRef entry;
  GuiSetPropertyText(Entry(entry), GUIPROP_TEXT, WithLfLineEnds(text));
}

void SetCaption(LONG id, const char* kind, LONG text) {
  GuiWindowRef control;
  GuiSetPropertyText(Control(control, id, kind), GUIPROP_TEXT, WLS(text));
}

void InformationBox(LONG caption, const GuiString& text) {
  GuiString title = WLS(caption);
  GuiMsgBox(AddCmntsFrame, GuiMsgBoxStyle(5, MB_OK | MB_INFORMATION | MB_MOVEABLE), title, text);
}

// Characters a comment file may hold besides the printable ones: tab, form feed, the line
// ends, and the end-of-file mark of older editors.
bool IsTextByte(unsigned char c) {
  return c >= 0x20 || c == '\t' || c == '\f' || c == '\r' || c == '\n' || c == 0x1A;
}

GuiFrameEvents& AddCmntsFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(AddCmntsFrame, "AddCmntsFrame");
    e.control(IDC_ADDCMNTS_OK, "OKButton")
        .control(IDC_ADDCMNTS_CANCEL, "CancelButton")
        .control(IDC_ADDCMNTS_CLEAR, "ClearButton")
        .control(IDC_ADDCMNTS_LOAD, "LoadComment")
        .control(IDC_ADDCMNTS_HELP, "HelpButton");
    e.on("AddCmntsFrame.Create", Run<AddCmntsFrameCreate>);
    e.on("AddCmntsFrame.OKButton.Click", Run<AddCmntsFrameOKButtonClick>);
    e.on("AddCmntsFrame.CancelButton.Click", Run<AddCmntsFrameCancelButtonClick>);
    e.on("AddCmntsFrame.ClearButton.Click", Run<AddCmntsFrameClearButtonClick>);
    e.on("AddCmntsFrame.LoadComment.Click", Run<AddCmntsFrameLoadCommentClick>);
    e.on("AddCmntsFrame.HelpButton.Click", Run<AddCmntsFrameHelpButtonClick>);
    e.on("AddCmntsFrame.Destroy", Run<AddCmntsFrameDestroy>);
    return e;
  }();
  return events;
}

// GuiFileOk when every byte of the file is text; GuiFileWrongType when one is not;
// GuiFileBufferOverflow when the file is longer than a comment can be (what it would add is
// longer still).
GuiFileErrorCode CheckTextBytes(const GuiString& file) {
  HFILE handle = 0;
  ULONG action = 0;
  if (DosOpen(file.text(), &handle, &action, 0, FILE_NORMAL,
              OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
    return GuiFileNotFound;
  GuiFileErrorCode rc = GuiFileOk;
  std::string block(4096, '\0');
  ULONG total = 0;
  for (ULONG got = 0;; total += got) {
    if (DosRead(handle, block.data(), ULONG(block.size()), &got) != NO_ERROR) {
      rc = GuiFileReadError;
      break;
    }
    if (got == 0) break;
    for (ULONG i = 0; i < got && rc == GuiFileOk; ++i)
      if (!IsTextByte(static_cast<unsigned char>(block[i]))) rc = GuiFileWrongType;
    if (rc != GuiFileOk) break;
    if (total + got > ULONG(kMaxCommentLength)) {
      rc = GuiFileBufferOverflow;
      break;
    }
  }
  DosClose(handle);
  return rc;
}

}  // namespace

MRESULT AddCmntsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return AddCmntsFrameEvents().dispatch(window, message, first, second);
}

bool RunAddCmntsFrame(const GuiWindowRef& owner) {
  GuiDefineFrame(AddCmntsFrame, DLG_ADDCMNTS, "Dialog", AddCmntsFrameDlgProc, 0);
  return GuiShowModal(AddCmntsFrame, owner) != -1;
}

GuiFileErrorCode ReadCommentFile(const GuiString& file, GuiString& text) {
  text = "";
  if (GuiFileErrorCode rc = CheckTextBytes(file)) return rc;
  GuiFile* in = nullptr;
  if (GuiFileErrorCode rc = GuiFileOpen(file, GuiFileModeRead, &in)) return rc;
  std::string read;
  bool any = false;
  while (!GuiFileEof(in)) {
    const GuiString line = GuiFileLineInput(in);
    // An empty file adds nothing, not an empty line.
    if (!any && line.isNothing()) break;
    any = true;
    if (!line.isNothing()) read.append(line.text(), size_t(GuiLen(line)));
    read += "\r\n";
  }
  GuiFileClose(in);
  text = GuiString(read);
  return GuiFileOk;
}

void AddCmntsFrameCreate() {
  EnterTracedProcedure("AddCmntsFrame");
  ErrorOrigin = "Add Zip Comments";
  ErrorAction = "When Opened";
  ErrorProgram = CommittedSettings.UnZipProgram;
  SetCaption(IDC_ADDCMNTS_TITLE, "Static Text", TXT_ADDCMNTS_ENTER);
  SetCaption(IDC_ADDCMNTS_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS);
  SetCaption(IDC_ADDCMNTS_OK, "Push Button", TXT_OK);
  SetCaption(IDC_ADDCMNTS_LOAD, "Push Button", TXT_ADDCMNTS_LOAD);
  SetCaption(IDC_ADDCMNTS_CLEAR, "Push Button", TXT_ADDCMNTS_CLEAR);
  SetCaption(IDC_ADDCMNTS_CANCEL, "Push Button", TXT_CANCEL);
  SetCaption(IDC_ADDCMNTS_HELP, "Push Button", TXT_HELP);
  GuiWindowRef box;
  GuiSetProperty(Control(box, IDC_ADDCMNTS_SAVE_SETTINGS, "Checkbox"), GUIPROP_CHECKSTATE,
                 CommittedSettings.OptSaveColorsFonts != 0 ? 1 : 0);
  SetFrameTitle(AddCmntsFrame, WLS(TXT_ADDCMNTS_TITLE) + " - " + CurrentArchive);
  SetEntryText(ArchiveComment);
  // Set behind the text, so that a longer comment is kept whole (the limit is then refused).
  GuiWindowRef entry;
  WinSendMsg(Entry(entry).window, MLM_SETTEXTLIMIT, MPFROMLONG(kMaxCommentLength), MPVOID);
  RestoreWindowSettings(AddCmntsFrame, AddCmntsFrame.window, kPlacementKey);
}

void AddCmntsFrameOKButtonClick() {
  EnterProcedure("AddCmntsFrame.OKButton.Click");
  // The entry's limit counts a line end once; the comment counts CR and LF.
  const GuiString text = EntryText();
  if (GuiLen(text) > kMaxCommentLength) {
    InformationBox(TXT_ADDCMNTS_TOO_LONG_CAPTION, WLS(TXT_ADDCMNTS_EDITED_TOO_LONG));
    return;
  }
  ArchiveComment = text;
  GuiDismissDialog(AddCmntsFrame, 0);
}

void AddCmntsFrameCancelButtonClick() {
  EnterProcedure("AddCmntsFrame.CancelButton.Click");
  GuiDismissDialog(AddCmntsFrame, 0);
}

void AddCmntsFrameClearButtonClick() {
  EnterProcedure("AddCmntsFrame.ClearButton.Click");
  SetEntryText("");
}

void AddCmntsFrameLoadCommentClick() {
  EnterProcedure("AddCmntsFrame.LoadComment.Click");
  if (GuiLen(LastCommentDirectory) == 0) LastCommentDirectory = CurrentZipDirectory;
  if (GuiLen(LastCommentDirectory) != 0 && GuiRight(LastCommentDirectory, 1) != GuiString("\\"))
    LastCommentDirectory = LastCommentDirectory + "\\";
  const GuiString chosen =
      GuiFileDialog(AddCmntsFrame, FDS_OPEN_DIALOG, FDS_CENTER, WLS(TXT_ADDCMNTS_LOAD_TITLE),
                    LastCommentDirectory + "*.*");
  if (GuiLen(chosen) == 0) return;
  LastCommentDirectory = GuiPathDrive(chosen) + GuiPathDirectory(chosen);

  GuiString text;
  const GuiFileErrorCode rc = ReadCommentFile(chosen, text);
  if (rc == GuiFileWrongType) {
    InformationBox(TXT_ADDCMNTS_NOT_TEXT_CAPTION, chosen + CrLf + WLS(TXT_ADDCMNTS_NOT_TEXT));
    return;
  }
  if (rc == GuiFileBufferOverflow) {
    InformationBox(TXT_ADDCMNTS_TOO_LONG_CAPTION, chosen + CrLf + WLS(TXT_ADDCMNTS_TOO_LONG));
    return;
  }
  if (rc != GuiFileOk) return;  // a file that cannot be read adds nothing
  const GuiString joined = EntryText() + text;
  if (GuiLen(joined) > kMaxCommentLength) {
    InformationBox(TXT_ADDCMNTS_TOO_LONG_CAPTION, chosen + CrLf + WLS(TXT_ADDCMNTS_TOO_LONG));
    return;
  }
  SetEntryText(joined);
}

void AddCmntsFrameHelpButtonClick() {
  EnterProcedure("AddCmntsFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(HELP_PANEL_ADD);
}

void AddCmntsFrameDestroy() {
  EnterProcedure("AddCmntsFrame.Destroy");
  GuiWindowRef box;
  if (GuiGetProperty(Control(box, IDC_ADDCMNTS_SAVE_SETTINGS, "Checkbox"), GUIPROP_CHECKSTATE) != 0)
    WinStoreWindowPos("Quillarn", kPlacementKey, AddCmntsFrame.window);
}
