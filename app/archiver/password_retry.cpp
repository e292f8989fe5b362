// UnZipAndCheckForPassword: the one road of every extraction-type run of the UnZip
// program, with the retry of the members that a run skipped for want of the right password;
// the archive as its command lines name it.
#include "archiver/password_retry.h"

#include <mutex>
#include <string>
#include <string_view>

#include "dialogs/password_window_ids.h"
#include "app/globals.h"
#include "app/utilities.h"
#include "app/trace_log.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/prompt_windows.h"
#include "archiver/run_prog.h"
#include "gui/frame.h"
#include "gui/properties.h"

namespace {

void ClearNameLists() {
  EncryptedSkippedFiles = "";
  BadPasswordFiles = "";
  LastEncryptedSkippedFile = "";
  LastBadPasswordFile = "";
}

// A name whose line had not ended yet joins its list.
void CompleteList(GuiString& last, GuiString& list) {
  if (GuiLen(last) == 0) return;
  GuiString rest = last;
  while (GuiLen(rest) > 0 && (GuiRight(rest, 1) == GuiString("\n") ||
                              GuiRight(rest, 1) == GuiString("\r")))
    rest = GuiLeft(rest, GuiLen(rest) - 1);
  rest = GuiTrim(rest);
  if (GuiLen(rest) == 0) return;
  list = GuiLen(list) == 0 ? rest : list + " " + rest;
}

bool Visible(const GuiWindowRef& frame) {
  return frame.window != 0 && WinIsWindow(0, frame.window) &&
         GuiGetProperty(frame, GUIPROP_VISIBLE) != 0;
}

// The password window, owned by the visible ActiveFrame or else the owner; Password holds
// the answer, "" when the window was left any other way than by OK.
void AskPassword(const GuiWindowRef& owner) {
  Password = "";
  GuiDefineFrame(PassWordFrame, DLG_PASSWORD, "Dialog", PassWordFrameDlgProc, 0);
  GuiShowModal(PassWordFrame, Visible(ActiveFrame) ? ActiveFrame : owner);
  if (Password.isNothing()) Password = "";
}

std::string TextOf(PCSZ text) { return text != nullptr ? text : ""; }

// The first file of that name along the ";"-separated list (SEARCH_ENVIRONMENT: the list is
// the variable's value); "" when there is none.
GuiString Searched(ULONG flags, const GuiString& list, const GuiString& name) {
  char found[CCHMAXPATH + 1] = {};
  if (DosSearchPath(flags, list.text(), name.text(), reinterpret_cast<PBYTE>(found),
                    sizeof found - 1) != NO_ERROR)
    return "";
  return found;
}

}  // namespace

GuiString QuotedArchive() { return CommandLineArgument(CurrentArchive, ArgumentUse::Archive); }

GuiString UnZipProgramToRun() {
  const GuiString name = GuiTrim(CommittedSettings.UnZipProgram);
  if (name.isNothing() || GuiLen(name) == 0) return "";
  if (std::string_view(name.text()).find_first_of("\\/:") != std::string_view::npos) return name;
  PCSZ path = nullptr;
  const std::string pathValue = DosScanEnv("PATH", &path) == NO_ERROR ? TextOf(path) : "";
  const std::string key = std::string(name.text()) + '\n' + pathValue + '\n' +
                          TextOf(ProgramDirectory.isNothing() ? nullptr : ProgramDirectory.text());
  static std::mutex lock;
  static std::string lastKey;
  static GuiString lastFound;
  {
    std::lock_guard held(lock);
    if (key == lastKey && FileDoesExist(lastFound)) return lastFound;
  }
  GuiString found = pathValue.empty() ? GuiString("") : Searched(SEARCH_ENVIRONMENT, "PATH", name);
  if (GuiLen(found) == 0 && !ProgramDirectory.isNothing() && GuiLen(ProgramDirectory) > 0)
    found = Searched(SEARCH_PATH, ProgramDirectory, name);
  // Not found: a name in the program directory, which RunProg then reports as missing.
  if (GuiLen(found) == 0) return ProgramDirectory + name;
  std::lock_guard held(lock);
  lastKey = key;
  lastFound = found;
  return found;
}

GuiString PasswordRetryCommand(const GuiString& password, const GuiString& base,
                               const GuiString& badPasswordFiles,
                               const GuiString& encryptedSkippedFiles) {
  const GuiString bad = GuiTrim(badPasswordFiles), skipped = GuiTrim(encryptedSkippedFiles);
  GuiString command = GuiString("/pass=") + password + " " + base + " " + bad;
  if (GuiLen(bad) > 0 && GuiLen(skipped) > 0) command = command + " ";
  return command + skipped;
}

LONG UnZipAndCheckForPassword(const GuiString& command, const GuiWindowRef& owner,
                              const GuiString& directory, const GuiString& output) {
  TracedRoutine routine("UnZipAndCheckForPassword");
  ErrorProgram = CommittedSettings.UnZipProgram;
  const GuiString program = UnZipProgramToRun();
  GuiString run = GuiTrim(command);
  const GuiString archive = QuotedArchive();
  const LONG at = archive.isNothing() ? -1 : GuiInStr(run, archive, 0);
  const GuiString base = at >= 0 ? GuiLeft(run, at + GuiLen(archive)) : run;
  // What follows the archive is member names, which reach the program as they stand.
  LONG literalFrom = at >= 0 ? GuiLen(base) : 0;
  // Info-ZIP's password questions are answered while it runs (and a wrong password asked
  // again there); only PKUNZIP reports members to run again with the password.
  const bool retries = UnZipProgramIsPKZIP();
  PasswordFileName = "";
  LONG result = 0;
  for (;;) {
    ClearNameLists();
    result = RunProg(program, run, "", output, ErrorFile, RunProgStart{directory, literalFrom});
    CompleteList(LastEncryptedSkippedFile, EncryptedSkippedFiles);
    CompleteList(LastBadPasswordFile, BadPasswordFiles);
    if (!retries || (GuiLen(EncryptedSkippedFiles) == 0 && GuiLen(BadPasswordFiles) == 0)) break;
    AskPassword(owner);
    if (GuiLen(Password) == 0) break;
    const GuiString prefix = GuiString("/pass=") + Password + " ";
    run = PasswordRetryCommand(Password, base, BadPasswordFiles, EncryptedSkippedFiles);
    literalFrom = at >= 0 ? GuiLen(prefix) + GuiLen(base) : 0;
  }
  ClearNameLists();
  PasswordFileName = "";
  Password = "";
  return result;
}
