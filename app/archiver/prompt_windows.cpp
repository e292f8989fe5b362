// The three prompt windows of the archivers' questions, their events, and their
// installation as the pipe readers' answerer.
#include "app/frame_events.h"
#include "archiver/prompt_windows.h"

#include "dialogs/insert_disk_window_ids.h"
#include "dialogs/overwrite_window_ids.h"
#include "dialogs/password_window_ids.h"
#include "app/globals.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/window_placement.h"
#include "archiver/pipe_readers.h"
#include "gui/app.h"
#include "gui/events.h"
#include "gui/frame.h"
#include "gui/properties.h"
#include "qlnls_texts.h"

namespace {

// What the password field takes: more than any archiver accepts, so nothing typed is cut.
constexpr SHORT kPasswordLimit = 255;

// Whether the open window was left through one of its buttons. A window closed any other
// way (its system menu, Escape) gets its Cancel answer, so the waiting child is always
// answered. Each window runs on one thread at a time.
bool passwordAnswered = false;
// Cleared before the window opens and set by the button handlers; still clear after the modal
// call, it means that no button gave an answer.
bool overwriteAnswered = false;
bool diskAnswered = false;

GuiWindowRef& Control(const GuiWindowRef& frame, GuiWindowRef& control, LONG id, const char* kind) {
  return GuiControlFromId(frame, control, id, kind);
}

void SetText(const GuiWindowRef& frame, LONG id, const char* kind, const GuiString& text) {
  GuiWindowRef control;
  GuiSetPropertyText(Control(frame, control, id, kind), GUIPROP_TEXT, text);
}

void SetCaption(const GuiWindowRef& frame, LONG id, LONG textNumber) {
  SetText(frame, id, "Push Button", WLS(textNumber));
}

void SetStatic(const GuiWindowRef& frame, LONG id, const GuiString& text) {
  SetText(frame, id, "Static Text", text);
}

// Built on the first message and then reused each time the window opens, so it holds nothing that
// belongs to a single question.
GuiFrameEvents& PassWordFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(PassWordFrame, "PassWordFrame");
    e.control(IDC_PASSWORD_OK, "OKButton").control(IDC_PASSWORD_CANCEL, "CancelButton");
    e.on("PassWordFrame.Create", Run<PassWordFrameCreate>);
    e.on("PassWordFrame.OKButton.Click", Run<PassWordFrameOKButtonClick>);
    e.on("PassWordFrame.CancelButton.Click", Run<PassWordFrameCancelButtonClick>);
    return e;
  }();
  return events;
}

// Closing the window without a button reaches none of these click handlers;
// ShowYesNoAllCancelFrame covers that case after the modal call.
GuiFrameEvents& YesNoAllCancelFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(YesNoAllCancelFrame, "YesNoAllCancelFrame");
    e.control(IDC_OVERWRITE_YES, "YesButton")
        .control(IDC_OVERWRITE_NO, "NoButton")
        .control(IDC_OVERWRITE_ALL, "AllButton")
        .control(IDC_OVERWRITE_CANCEL, "CancelButton");
    e.on("YesNoAllCancelFrame.Create", Run<YesNoAllCancelFrameCreate>);
    e.on("YesNoAllCancelFrame.YesButton.Click", Run<YesNoAllCancelFrameYesButtonClick>);
    e.on("YesNoAllCancelFrame.NoButton.Click", Run<YesNoAllCancelFrameNoButtonClick>);
    e.on("YesNoAllCancelFrame.AllButton.Click", Run<YesNoAllCancelFrameAllButtonClick>);
    e.on("YesNoAllCancelFrame.CancelButton.Click", Run<YesNoAllCancelFrameCancelButtonClick>);
    return e;
  }();
  return events;
}

GuiFrameEvents& InsertFrameEvents() {
  static GuiFrameEvents events = [] {
    GuiFrameEvents e(InsertFrame, "InsertFrame");
    e.control(IDC_INSERT_OK, "OKButton").control(IDC_INSERT_CANCEL, "CancelButton");
    e.on("InsertFrame.Create", Run<InsertFrameCreate>);
    e.on("InsertFrame.OKButton.Click", Run<InsertFrameOKButtonClick>);
    e.on("InsertFrame.CancelButton.Click", Run<InsertFrameCancelButtonClick>);
    return e;
  }();
  return events;
}

// Shared by the four buttons. The flag must be set before the modal call returns, or
// ShowYesNoAllCancelFrame would send a Cancel after the real answer.
void AnswerOverwriteAndClose(const char* procedure, OverwriteAnswer answer) {
  EnterProcedure(procedure);
  overwriteAnswered = true;
  AnswerOverwrite(answer);
  GuiDismissDialog(YesNoAllCancelFrame, 0);
}

// Runs the prepared frame modally; false when it never opened.
bool ShowFrame(GuiWindowRef& frame, LONG templateId, PFNWP procedure, const GuiWindowRef& owner) {
  GuiDefineFrame(frame, templateId, "Dialog", procedure, 0);
  // The callers ignore this result: a window that never opened leaves its answered flag clear,
  // which leads to the same Cancel answer as a closed one.
  return GuiShowModal(frame, owner) != -1;
}

}  // namespace

MRESULT PassWordFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return PassWordFrameEvents().dispatch(window, message, first, second);
}

MRESULT YesNoAllCancelFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return YesNoAllCancelFrameEvents().dispatch(window, message, first, second);
}

MRESULT InsertFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second) {
  return InsertFrameEvents().dispatch(window, message, first, second);
}

void PassWordFrameCreate() {
  TracedRoutine routine("PassWordFrame.Create");
  LogCall();
  SetFrameTitle(PassWordFrame, "");
  // The name comes back in brackets, and one longer than 40 characters is cut to "..." and its
  // last 38.
  const GuiString member = PasswordPromptMemberName();
  // With no name known, the control keeps the text of its template.
  if (GuiLen(member) != 0) SetStatic(PassWordFrame, IDC_PASSWORD_MEMBER, member);
  // The text depends on globals at this moment: the encrypt request if PasswordAskedFor says so,
  // the first request while Password and BadPasswordFiles are both empty, and the retry text
  // otherwise. They must therefore be set before the window opens.
  SetStatic(PassWordFrame, IDC_PASSWORD_PROMPT, WLS(PasswordPromptTextId()));
  SetCaption(PassWordFrame, IDC_PASSWORD_OK, TXT_OK);
  SetCaption(PassWordFrame, IDC_PASSWORD_CANCEL, TXT_CANCEL);
  GuiWindowRef entry;
  Control(PassWordFrame, entry, IDC_PASSWORD_ENTRY, "Entry Field");
  // Without this message the entry field would apply its own, shorter default limit.
  WinSendMsg(entry.window, EM_SETTEXTLIMIT, MPFROMSHORT(kPasswordLimit), MPVOID);
  CenterFrame(PassWordFrame);
}

void PassWordFrameOKButtonClick() {
  EnterProcedure("PassWordFrame.OKButton.Click");
  GuiWindowRef entry;
  // The text is read before the dismissal, while the field still exists.
  const GuiString typed = GuiGetPropertyText(
      Control(PassWordFrame, entry, IDC_PASSWORD_ENTRY, "Entry Field"), GUIPROP_TEXT);
  // This only stores the trimmed text in Password; AskAndSendPassword sends it to the child after
  // the window has closed. An empty field therefore gives the same answer as Cancel.
  PasswordAnswered(typed, true);
  passwordAnswered = true;
  GuiDismissDialog(PassWordFrame, 0);
}

// Gives an empty password but leaves StopRequested alone, unlike Cancel in the disk window.
void PassWordFrameCancelButtonClick() {
  EnterProcedure("PassWordFrame.CancelButton.Click");
  PasswordAnswered("", false);
  passwordAnswered = true;
  GuiDismissDialog(PassWordFrame, 0);
}

void YesNoAllCancelFrameCreate() {
  TracedRoutine routine("YesNoAllCancelFrame.Create");
  LogCall();
  SetFrameTitle(YesNoAllCancelFrame, "");
  SetCaption(YesNoAllCancelFrame, IDC_OVERWRITE_YES, TXT_PROMPT_YES);
  SetCaption(YesNoAllCancelFrame, IDC_OVERWRITE_NO, TXT_PROMPT_NO);
  SetCaption(YesNoAllCancelFrame, IDC_OVERWRITE_ALL, TXT_PROMPT_ALL);
  SetCaption(YesNoAllCancelFrame, IDC_OVERWRITE_CANCEL, TXT_CANCEL);
  // RecogniseOutputText fills OverwriteQuestion just before it asks and empties it afterwards, so
  // the text is valid only while this window is being shown.
  SetStatic(YesNoAllCancelFrame, IDC_OVERWRITE_QUESTION, OverwriteQuestion);
  CenterFrame(YesNoAllCancelFrame);
}

void YesNoAllCancelFrameYesButtonClick() {
  AnswerOverwriteAndClose("YesNoAllCancelFrame.YesButton.Click", OverwriteAnswer::Yes);
}

void YesNoAllCancelFrameNoButtonClick() {
  AnswerOverwriteAndClose("YesNoAllCancelFrame.NoButton.Click", OverwriteAnswer::No);
}

void YesNoAllCancelFrameAllButtonClick() {
  AnswerOverwriteAndClose("YesNoAllCancelFrame.AllButton.Click", OverwriteAnswer::All);
}

// The child receives an Escape character here, where the other three buttons send the letters Y, N
// or A.
void YesNoAllCancelFrameCancelButtonClick() {
  AnswerOverwriteAndClose("YesNoAllCancelFrame.CancelButton.Click", OverwriteAnswer::Cancel);
}

void InsertFrameCreate() {
  TracedRoutine routine("InsertFrame.Create");
  LogCall();
  SetFrameTitle(InsertFrame, "");
  // For a request such as "Insert Disk #3 - ..." the disk text is "3", and the message is the
  // prefix followed by "3.". If the disk text equals the word passed first, the last-disk request
  // is shown whole, and an empty one becomes "<next>".
  SetStatic(InsertFrame, IDC_INSERT_DISK,
            InsertDiskMessage(WLS(TXT_PROMPT_LAST_DISK_WORD), WLS(TXT_PROMPT_LAST_DISK_REQUEST),
                              WLS(TXT_PROMPT_INSERT_DISK)));
  SetStatic(InsertFrame, IDC_INSERT_HINT, WLS(TXT_PROMPT_INSERT_DISK_HINT));
  SetCaption(InsertFrame, IDC_INSERT_OK, TXT_OK);
  SetCaption(InsertFrame, IDC_INSERT_CANCEL, TXT_CANCEL);
  CenterFrame(InsertFrame);
}

void InsertFrameOKButtonClick() {
  EnterProcedure("InsertFrame.OKButton.Click");
  // Set before the dismissal, so that ShowInsertFrame does not answer the child a second time.
  diskAnswered = true;
  GuiDismissDialog(InsertFrame, 0);
  // The child gets an empty answer for OK and an Escape for Cancel.
  AnswerDisk(true);
}

void InsertFrameCancelButtonClick() {
  EnterProcedure("InsertFrame.CancelButton.Click");
  diskAnswered = true;
  GuiDismissDialog(InsertFrame, 0);
  AnswerDisk(false);
  // Refusing a disk also ends the run: the progress window's Tick closes on exactly this value.
  StopRequested = 1;
}

// The handle may outlive its window, so WinIsWindow is asked before the property is read. A hidden
// frame does not qualify, as its prompt would belong to a window the user cannot see.
bool PromptOwnerAvailable(const GuiWindowRef& frame) {
  return frame.window != 0 && WinIsWindow(0, frame.window) &&
         GuiGetProperty(frame, GUIPROP_VISIBLE) != 0;
}

// The first usable frame in this order wins; MainFrame is returned untested as the last resort.
const GuiWindowRef& PromptOwnerFrame() {
  for (const GuiWindowRef* frame : {&ActiveFrame, &AddFrame, &UnZipFrame})
    if (PromptOwnerAvailable(*frame)) return *frame;
  return MainFrame;
}

void ShowPassWordFrame() {
  passwordAnswered = false;
  // Falls back straight to the desktop, without trying the frames that PromptOwnerFrame goes
  // through.
  const GuiWindowRef& owner = PromptOwnerAvailable(ActiveFrame) ? ActiveFrame : GuiDesktop();
  ShowFrame(PassWordFrame, DLG_PASSWORD, PassWordFrameDlgProc, owner);
  // Also covers a window that failed to open, so Password never keeps an older value as the
  // answer.
  if (!passwordAnswered) PasswordAnswered("", false);
}

// The purpose must be set before the window opens, because its Create handler picks the text from
// it. The modal call blocks, so the purpose holds until the answer is in and then returns to its
// usual value.
void ShowPassWordFrameToEncrypt() {
  PasswordAskedFor = PasswordPurpose::EncryptAdded;
  ShowPassWordFrame();
  PasswordAskedFor = PasswordPurpose::ReadMember;
}

void ShowYesNoAllCancelFrame() {
  overwriteAnswered = false;
  ShowFrame(YesNoAllCancelFrame, DLG_YESNOALLCANCEL, YesNoAllCancelFrameDlgProc,
            PromptOwnerFrame());
  if (!overwriteAnswered) AnswerOverwrite(OverwriteAnswer::Cancel);
}

void ShowInsertFrame() {
  diskAnswered = false;
  ShowFrame(InsertFrame, DLG_INSERT, InsertFrameDlgProc, PromptOwnerFrame());
  // Repeats both steps of the Cancel button, the Escape to the child and the stop request, so
  // closing the window has the same effect.
  if (!diskAnswered) {
    AnswerDisk(false);
    StopRequested = 1;
  }
}

// Until this has run, the defaults answer every question themselves: an empty password, Cancel for
// an overwrite and a refused disk. ChildWaits is not assigned here, and Answerer replaces a null
// member with its default. The structure is copied under a lock, so the local one may go out of
// scope.
void InstallPromptWindows() {
  PromptAnswerer answerer;
  answerer.AskPassword = ShowPassWordFrame;
  answerer.AskOverwrite = ShowYesNoAllCancelFrame;
  answerer.AskDisk = ShowInsertFrame;
  SetPromptAnswerer(answerer);
}
