// ThdView: the selected members taken out one at a time into the work directory and
// opened there. Each member gets a folder of its own there, so that two members of the same
// file name are two copies. With Info-ZIP each member is written by UnZip's "-p" into a copy
// whose name the program chooses, so the copy always lies in its folder under a name a
// command line can carry, is never a link, and has no execute bit.
#include "extract/view.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "dialogs/main_window_ids.h"
#include "app/error_report.h"
#include "app/exception_report.h"
#include "app/globals.h"
#include "app/main_window_services.h"
#include "app/procedure.h"
#include "app/trace_log.h"
#include "app/utilities.h"
#include "app/window_placement.h"
#include "archiver/command_line.h"
#include "archiver/flavour.h"
#include "archiver/member_names.h"
#include "archiver/password_retry.h"
#include "extract/extraction.h"
#include "gui/dir.h"
#include "gui/file.h"
#include "gui/frame.h"
#include "gui/help.h"
#include "gui/list.h"
#include "gui/message_box.h"
#include "os2/wps.h"
#include "qlnls_texts.h"

namespace {

constexpr LONG kMemberColumn = 28;

void Inform(LONG caption, const GuiString& captionTail, const GuiString& text) {
  GuiSetHelpLibrary(nullptr, 0);
  GuiString title = WLS(caption) + captionTail;
  GuiMsgBox(MainFrame, GuiMsgBoxStyle(5, MB_OK | MB_INFORMATION | MB_MOVEABLE), title, text);
}

bool EndsWith(const GuiString& upper, const char* tail) {
  const GuiString t = tail;
  return GuiLen(upper) > GuiLen(t) && GuiRight(upper, GuiLen(t)) == t;
}

// The folder of the next member's copy, named after the TempFiles entry it will take.
GuiString NextCopyFolder() {
  return WorkDirectory + "\\~QV" + GuiString(std::to_string(TempFileCount + 1));
}

// Enters the folder in TempFiles; false when the table is full.
bool KeepCopyFolder(const GuiString& folder) {
  if (TempFileCount >= kTempFileSlots - 1) return false;
  TempFileCount = SHORT(TempFileCount + 1);
  TempFiles[TempFileCount] = folder;
  return true;
}

// The start command with its addition by the program's kind: " /WIN /C" for a DOS
// program, " /N" for a windowed one (a host program that needs a terminal answers as a
// windowed text-mode program, and START gives it a terminal window).
GuiString StartCommand(const GuiString& program) {
  const GuiString setting = GuiTrim(CommittedSettings.ViewProgramParams);
  if (!setting.isNothing() && GuiLen(setting) > 0) return setting;
  GuiString name = program;
  if (GuiLen(name) >= 2 && GuiLeft(name, 1) == GuiString("\"")) name = GuiMid(name, 1, GuiLen(name) - 2);
  ULONG type = 0;
  APIRET rc = DosQueryAppType(name.text(), &type);
  if (rc != NO_ERROR && GuiInStr(name, "\\", 0) < 0 && GuiInStr(name, ":", 0) < 0)
    rc = DosQueryAppType((ProgramDirectory + name).text(), &type);
  if (rc != NO_ERROR) return "Start /F";
  if (type & FAPPTYP_DOS) return "Start /F /WIN /C";
  if (type & FAPPTYP_WINDOWCOMPAT) return "Start /F /N";
  return "Start /F";
}

class View {
 public:
  View() : list_(ListZipMRef()), stored_(CurrentArchive) {}

  void Run() {
    ErrorAction = "View";
    ErrorOrigin = "Main";
    ErrorProgram = CommittedSettings.UnZipProgram;
    pkunzip_ = UnZipProgramIsPKZIP();
    lumora_ = MainWindow().OptionMarked(MainOption::Lumora);
    LONG total = 0;
    for (LONG i = GuiListNextSelected(list_, LIT_FIRST); i >= 0; i = GuiListNextSelected(list_, i))
      ++total;
    command_ = SplitViewProgram(CommittedSettings.ViewProgram);
    StopRequested = 0;
    LONG done = 0;
    for (LONG i = GuiListNextSelected(list_, LIT_FIRST); i >= 0; i = GuiListNextSelected(list_, i)) {
      // The name exactly as listed: a trimmed one could view another member.
      const GuiString line = GuiListItemText(list_, i);
      if (!ViewMember(ListedMemberName(line), MainWindow().ListLineSize(line))) return;
      ++done;
      if (total > 0) PercentDone = SHORT(done * 100 / total);
      if (StopRequested == 1) break;
    }
    PercentDone = 100;
  }

 private:
  static GuiWindowRef ListZipMRef() {
    GuiWindowRef list;
    GuiControlFromId(MainFrame, list, IDC_MAIN_LIST, "Listbox");
    return list;
  }

  // False when the run ends here.
  bool ViewMember(const GuiString& member, std::uint64_t size) {
    if (GuiRight(member, 1) == GuiString("/")) {
      Inform(TXT_VIEW_DIRECTORY_MEMBER_CAPTION, "", member + CrLf + WLS(TXT_VIEW_DIRECTORY_MEMBER));
      return true;
    }
    const GuiString quoted = ProgramArgument(stored_.Of(member), ArgumentUse::Member);
    const GuiString archive = QuotedArchive();
    if (quoted.isNothing() || archive.isNothing()) {
      Inform(TXT_COMMAND_LINE_REFUSAL_CAPTION, "",
             CommandLineRefusal(quoted.isNothing() ? member : CurrentArchive));
      return !quoted.isNothing();
    }
    // The copy's name is checked before anything runs: one longer than a file's name may
    // be could not be written, and UnZip would only say that the member was not found.
    const GuiString folder = NextCopyFolder(), file = ViewFileName(member);
    const GuiString path = folder + "\\" + file;
    if (GuiLen(file) > MaxComponentLength || GuiLen(path) >= MaxPathLength) {
      Inform(TXT_VIEW_NAME_TOO_LONG_CAPTION, "", member + CrLf + WLS(TXT_VIEW_NAME_TOO_LONG));
      return true;
    }
    if (!KeepCopyFolder(folder)) {
      Inform(TXT_VIEW_TABLE_FULL_CAPTION, "", WLS(TXT_VIEW_TABLE_FULL));
      return false;
    }
    // A folder left by an earlier listing's copies is emptied: a failed run never leaves an
    // older copy to be opened.
    GuiRmDirTree(folder);
    if (GuiMkDir(folder) != GuiFileOk) {
      ViewFailed(member);
      return true;
    }
    ErrorActivity = "*UnZipping for viewing*";
    const LONG result =
        pkunzip_ ? UnZipAndCheckForPassword(
                       GuiString("/nofix /ext=all /over=all /path=none ") + archive + " " + quoted,
                       MainFrame, folder)
                 : UnZipAndCheckForPassword(GuiString("-p -qq ") + archive + " " + quoted,
                                            MainFrame, folder, path);
    ErrorActivity = "";
    const bool failed = pkunzip_ ? result != 0 : result > CommittedSettings.MinimumOkUnZipError;
    // UnZip's "-p" takes no note of a write to its output that fails: a copy shorter than the
    // member is one that did not fit, never one to open.
    LONGLONG written = 0;
    const bool cutShort = !pkunzip_ && !failed && GuiFileLen(path, &written) == GuiFileOk &&
                          std::uint64_t(written) < size;
    if (cutShort) GuiKill(path);
    const bool full = pkunzip_ ? (result == 11 || result == 99) : (result == 50 || cutShort);
    if (failed) ErrorMessage(MainFrame, result);
    if (full) {
      SplitPath(path);
      Inform(TXT_DISK_FULL_CAPTION, "", SplitDrive + CrLf + WLS(TXT_DISK_FULL));
    }
    if (failed || full) return false;
    if (FileDoesExist(path) == 0) {
      ViewFailed(member);
      return true;
    }
    Open(member, path);
    return true;
  }

  void Open(const GuiString& member, const GuiString& path) {
    if (lumora_) {
      WinSetObjectData(WinQueryObject(path.text()), "OPEN=DEFAULT;");
      ActivateEditorWindow(path);
      return;
    }
    // The copy's name is always quoted, so that no character of it is read by the command
    // processor.
    const GuiString quoted = CommandLineArgument(path, ArgumentUse::Text);
    if (quoted.isNothing()) return ViewFailed(member);
    const GuiString command = command_.program + command_.arguments + quoted;
    const GuiString line = GuiTrim(GuiTrim(StartCommand(command_.program)) + " " + command);
    if (System(line) != 0) ViewFailed(member);
  }

  void ViewFailed(const GuiString& member) {
    Inform(TXT_VIEW_FAILED_CAPTION, GuiString(" ") + member,
           command_.program + CrLf + WLS(TXT_VIEW_FAILED) + " " + member + ".");
  }

  GuiWindowRef list_;
  StoredNames stored_;
  bool pkunzip_ = false, lumora_ = false;
  ViewCommand command_;
};

}  // namespace

SHORT Contains(const GuiString& a, const GuiString& b) {
  if (a.isNothing() || b.isNothing() || GuiLen(a) == 0 || GuiLen(b) == 0) return 0;
  return GuiInStr(GuiUCase(a), GuiUCase(b), 0) >= 0 ? 1 : 0;
}

ViewCommand SplitViewProgram(const GuiString& setting) {
  const GuiString text = setting.isNothing() ? GuiString("") : setting;
  ViewCommand out{text, " "};
  LONG blank = GuiInStr(text, " /", 0);
  if (const LONG dash = GuiInStr(text, " -", 0); dash >= 0 && (blank < 0 || dash < blank))
    blank = dash;
  if (blank >= 0) {
    out.arguments = GuiString(" ") + GuiMid(text, blank + 1, 999) + " ";
    out.program = GuiLeft(text, blank);
  }
  out.program = GuiTrim(out.program);
  out.program = CommandWord(out.program);
  return out;
}

bool NamesProgramFile(const GuiString& line) {
  const GuiString upper = GuiUCase(GuiMid(line, kMemberColumn, GuiLen(line)));
  for (const char* kind : {".EXE", ".COM", ".CMD", ".BAT", ".BTM"})
    if (GuiInStr(upper, kind, 0) >= 0) return true;
  const GuiString name = GuiTrim(upper);
  for (const char* kind : {".DESKTOP", ".SH", ".BASH", ".CSH", ".KSH", ".ZSH", ".PL", ".PY",
                           ".RB", ".RUN", ".APPIMAGE", ".JAR"})
    if (EndsWith(name, kind)) return true;
  return false;
}

void ActivateEditorWindow(const GuiString& path) {
  TracedRoutine routine("ActivateEditorWindow");
  for (int attempt = 0; attempt <= 10; ++attempt) {
    DosSleep(200);
    const HENUM windows = WinBeginEnumWindows(HWND_DESKTOP);
    HWND found = NULLHANDLE;
    for (HWND w = WinGetNextWindow(windows); w != NULLHANDLE && found == NULLHANDLE;
         w = WinGetNextWindow(windows)) {
      char title[300] = {};
      WinQueryWindowText(w, sizeof title - 1, title);
      if (Contains(title, path) == 1 && Contains(title, "System Editor") == 1) found = w;
    }
    WinEndEnumWindows(windows);
    if (found != NULLHANDLE) {
      WinSetWindowPos(found, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
      return;
    }
  }
}

void ThdView() {
  EnterTracedProcedure("ThdView");
  ExceptionReportRegistration registration;
  View().Run();
}
