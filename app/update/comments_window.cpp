// The comment viewer: Create chooses which text shows first, each radio button puts its
// text whole into the read-only entry, and Destroy keeps the window's place when asked.
#include "qlnls_texts.h"
#include "update/comments_window.h"

#include "dialogs/comments_window_ids.h"
#include "help_ids.h"
#include "app/frame_events.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/window_placement.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/properties.h"
#include "gui/std_controls.h"
#include "archiver/line_ends.h"

namespace {

// Create reads the stored place under this key and Destroy writes it, so both must go on using the
// same one.
constexpr const char* kPlacementKey = "Comments Window Settings";

// Fills the caller's reference and hands one back, so that a lookup can stand inside a property
// call; SetRadio relies on the filling and uses its own variable afterwards.
GuiWindowRef& Control(GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(CommentsFrame, control, id, kind);
}

void SetCaption(LONG id, const char* kind, LONG text) {
  GuiWindowRef control;
  GuiSetPropertyText(Control(control, id, kind), GUIPROP_TEXT, WLS(text));
}

// The line ends are converted only on the way to the entry; ArchiveComment and ArchiveEAText
// themselves stay as they were read.
void ShowText(const GuiString& text) {
  GuiWindowRef entry;
  GuiSetPropertyText(Control(entry, IDC_COMMENTS_TEXT, "Multi-Line Entry"), GUIPROP_TEXT,
                     WithLfLineEnds(text));
}

// Enabled and checked are separate because Create may check a button that it also disables.
void SetRadio(LONG id, bool enabled, bool checked) {
  GuiWindowRef radio;
  Control(radio, id, "Radio Button");
  GuiSetProperty(radio, GUIPROP_ENABLED, enabled ? 1 : 0);
  GuiSetProperty(radio, GUIPROP_CHECKSTATE, checked ? 1 : 0);
}

bool SaveSettingsChecked() {
  GuiWindowRef box;
  return GuiGetProperty(Control(box, IDC_COMMENTS_SAVE_SETTINGS, "Checkbox"), GUIPROP_CHECKSTATE) !=
         0;
}

// An archive comment of nothing but blanks, or one line end, is no comment to show.
bool ArchiveCommentShown() {
  if (ArchiveComment.isNothing()) return false;
  // The trimmed copy serves the test only; ShowText later gets the comment with its blanks.
  const GuiString trimmed = GuiTrim(ArchiveComment);
  return trimmed != GuiString("") && trimmed != CrLf;
}

// The table is built at the first message and kept for every later window. The names given to
// control() are the middle part of the event names below, so a control renamed in one place must
// be renamed in the other.
GuiFrameEvents& CommentsFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(CommentsFrame, "CommentsFrame");
    e.control(IDC_COMMENTS_ARCHIVE, "RBComments")
        .control(IDC_COMMENTS_EAS, "RBEA")
        .control(IDC_COMMENTS_OK, "OKButton")
        .control(IDC_COMMENTS_HELP, "HelpButton");
    e.on("CommentsFrame.Create", Run<CommentsFrameCreate>);
    e.on("CommentsFrame.RBComments.Click", Run<CommentsFrameRBCommentsClick>);
    e.on("CommentsFrame.RBEA.Click", Run<CommentsFrameRBEAClick>);
    e.on("CommentsFrame.OKButton.Click", Run<CommentsFrameOKButtonClick>);
    e.on("CommentsFrame.HelpButton.Click", Run<CommentsFrameHelpButtonClick>);
    e.on("CommentsFrame.Destroy", Run<CommentsFrameDestroy>);
    return e;
  }();
  return events;
}

}  // namespace

MRESULT CommentsFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return CommentsFrameEvents().dispatch(window, message, first, second);
}

bool RunCommentsFrame() {
  GuiDefineFrame(CommentsFrame, DLG_COMMENTS, "Dialog", CommentsFrameDlgProc, 0);
  // A return of -1 is the one result taken as failure to show the window.
  return GuiShowModal(CommentsFrame, MainFrame) != -1;
}

void CommentsFrameCreate() {
  EnterTracedProcedure("CommentsFrame.Create");
  SetCaption(IDC_COMMENTS_HELP, "Push Button", TXT_HELP);
  SetFrameTitle(CommentsFrame, WLS(TXT_COMMENTS_TITLE) + " - " + CurrentArchive);
  SetCaption(IDC_COMMENTS_SHOW, "Group Box", TXT_COMMENTS_SHOW_GROUP);
  SetCaption(IDC_COMMENTS_ARCHIVE, "Radio Button", TXT_COMMENTS_COMMENTS);
  SetCaption(IDC_COMMENTS_EAS, "Radio Button", TXT_COMMENTS_EAS);
  SetCaption(IDC_COMMENTS_OK, "Push Button", TXT_OK);
  SetCaption(IDC_COMMENTS_SAVE_SETTINGS, "Checkbox", TXT_SAVE_SETTINGS);
  GuiWindowRef box;
  // The box starts from the saved setting, but Destroy asks the box, so a change made here counts
  // for this window only and leaves the setting alone.
  GuiSetProperty(Control(box, IDC_COMMENTS_SAVE_SETTINGS, "Checkbox"), GUIPROP_CHECKSTATE,
                 CommittedSettings.OptSaveColorsFonts != 0 ? 1 : 0);

  const bool archiveComment = ArchiveCommentShown();
  // Unlike the archive comment this text is not trimmed, so one of blanks alone still counts as
  // present.
  const bool eaComment = !ArchiveEAText.isNothing() && ArchiveEAText != GuiString("");
  SetRadio(IDC_COMMENTS_ARCHIVE, archiveComment, archiveComment);
  // The attribute button is checked whenever there is no archive comment, even if it is disabled.
  // With neither text present both buttons are disabled, this one is checked, and the entry gets
  // ArchiveEAText as it stands.
  SetRadio(IDC_COMMENTS_EAS, eaComment, !archiveComment);
  ShowText(archiveComment ? ArchiveComment : ArchiveEAText);
  RestoreWindowSettings(CommentsFrame, CommentsFrame.window, kPlacementKey);
}

void CommentsFrameRBCommentsClick() {
  EnterProcedure("CommentsFrame.RBComments.Click");
  ShowText(ArchiveComment);
}

void CommentsFrameRBEAClick() {
  EnterProcedure("CommentsFrame.RBEA.Click");
  ShowText(ArchiveEAText);
}

void CommentsFrameOKButtonClick() {
  EnterProcedure("CommentsFrame.OKButton.Click");
  // Nothing is stored here: keeping the window's place is left to Destroy and does not depend on
  // this button.
  GuiDismissDialog(CommentsFrame, 0);
}

void CommentsFrameHelpButtonClick() {
  EnterProcedure("CommentsFrame.HelpButton.Click");
  GuiSetHelpLibrary(nullptr, 0);
  GuiHelpPanel(HELP_PANEL_COMMENTS);
}

void CommentsFrameDestroy() {
  EnterProcedure("CommentsFrame.Destroy");
  // The checkbox and the window position are read from the window itself, so this must run while
  // both still exist.
  if (SaveSettingsChecked()) WinStoreWindowPos("Quillarn", kPlacementKey, CommentsFrame.window);
}
