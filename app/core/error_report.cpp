// ErrorMessage: the boxes that report an outside program's error result.
#include "app/error_report.h"

#include <atomic>

#include "app/globals.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "gui/file.h"
#include "gui/help.h"
#include "gui/message_box.h"
#include "qlnls_texts.h"

namespace {

// Set by a failure box of the running operation, taken by its closing activity text.
std::atomic<bool> RunFailed{false};

// Window ids and styles of the three boxes.
constexpr ULONG kDetailsBoxId = 5;
constexpr ULONG kQuestionBoxId = 6;
constexpr ULONG kDetailsBoxStyle = MB_OK | MB_INFORMATION | MB_MOVEABLE;
constexpr ULONG kQuestionBoxStyle = MB_YESNO | MB_QUERY | MB_MOVEABLE;

// Every box of the report takes the program's own help library, so help in it shows
// the program's help.
SHORT ShowBox(const GuiWindowRef& owner, ULONG id, ULONG style, GuiString caption,
              const GuiString& text) {
  GuiSetHelpLibrary(nullptr, 0);
  return GuiMsgBox(owner, GuiMsgBoxStyle(id, style), caption, text);
}

GuiString DetailsLine(LONG result) {
  const GuiString separator = ", ";
  return ErrorProgram.value() + separator + GuiStr(result) + separator + ErrorActivity.value() +
         separator + ErrorAction.value() + separator + ErrorOrigin.value() + separator +
         ProgramVersion;
}

void ShowDetails(const GuiWindowRef& owner, LONG result, const GuiString& caption) {
  const GuiString text = DetailsLine(result) + CrLf + WLS(TXT_ERROR_REPORT_NOTE_THE_LINE) + CrLf +
                         WLS(TXT_ERROR_REPORT_SEE_THE_HELP);
  ShowBox(owner, kDetailsBoxId, kDetailsBoxStyle, caption, text);
}

// Each line trimmed and followed by one blank; an empty line becomes a line end. A file
// that cannot be opened gives "".
GuiString ErrorOutputText(const GuiString& name) {
  GuiString text = "";
  GuiFile* file = nullptr;
  if (GuiFileOpen(name, GuiFileModeRead, &file) != GuiFileOk) return text;
  for (GuiString line = GuiFileLineInput(file); !line.isNothing(); line = GuiFileLineInput(file)) {
    const GuiString trimmed = GuiTrim(line);
    text += GuiLen(trimmed) == 0 ? CrLf : trimmed + " ";
  }
  GuiFileClose(file);
  return text;
}

}  // namespace

void NoteRunFailure() { RunFailed = true; }
void ForgetRunFailure() { RunFailed = false; }
GuiString RunEndWord() { return WLS(RunFailed.exchange(false) ? TXT_RUN_FAILED : TXT_DONE); }

void ErrorMessage(const GuiWindowRef& owner, LONG result) {
  TracedRoutine routine("ErrorMessage");
  LogCall();
  NoteRunFailure();
  const GuiString caption = WLS(TXT_ERROR_REPORT_CAPTION);

  if (QueryExists(ErrorFile) != 0) {
    ShowDetails(owner, result, caption);
    return;
  }
  if (ShowBox(owner, kQuestionBoxId, kQuestionBoxStyle, caption,
              ErrorProgram.value() + CrLf + WLS(TXT_ERROR_REPORT_SHOW_OUTPUT)) != MBID_YES)
    return;

  const GuiString output = ErrorOutputText(ErrorFile) + CrLf + WLS(TXT_ERROR_REPORT_SHOW_DETAILS);
  if (ShowBox(owner, kQuestionBoxId, kQuestionBoxStyle, "Error Message", output) != MBID_YES)
    return;
  ShowDetails(owner, result, WLS(TXT_ERROR_REPORT_DETAILS_CAPTION));
}
