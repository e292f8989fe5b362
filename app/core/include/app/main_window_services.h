// What the operation windows and threads ask of the main window that composes them: its
// buttons, its status bar, its options' marks, opening the archive again and the parts of
// its list and drag state an operation reads. The core owns this interface; the main
// window implements it and registers it (SetMainWindowServices) at the program's start, so
// no operation names the main window.
#pragma once
#include <cstdint>

#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The options whose state the main window's menu marks.
enum class MainOption { Lumora, AutoComments, ExtendedSelection, HideButtons };

class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;

  // The buttons and menu items: set for the current archive, list and selection (ending
  // an operation's hold), or all that would start another operation disabled.
  virtual void SetButtons() = 0;
  virtual void DisableZipChangeButtons() = 0;

  // The status bar: the text of a field (3030 activity, 3031 selection) read or written,
  // and the activity text kept as the one field 1 shows again after a help line.
  virtual GuiString StatusFieldText(LONG fieldId) = 0;
  virtual void SetStatusFieldText(LONG fieldId, const GuiString& text) = 0;
  virtual void SaveStatusField1() = 0;

  // Opening: what the Open button does; the open's worker thread started for
  // ArchiveToOpen (the re-open after a change); whether opening may run now.
  virtual void OpenArchive() = 0;
  virtual void StartOpenThread() = 0;
  virtual bool OpenEnabled() = 0;
  // The current archive's file is gone: no archive, the window emptied, the buttons set.
  virtual void ArchiveGone() = 0;
  // Asks for the name of a new archive and makes it CurrentArchive (as New does); a file
  // of the chosen name stays when keepReplaced. Answers CurrentArchive.
  virtual GuiString NewArchiveName(bool keepReplaced) = 0;
  // The close of the main window, which ends the program.
  virtual void Close() = 0;

  // The menu's check mark of an option, read or set; the layouts it switches.
  virtual bool OptionMarked(MainOption option) = 0;
  virtual void MarkOption(MainOption option, bool marked) = 0;
  virtual void SwitchExtendedSelection() = 0;
  virtual void SwitchHiddenButtons() = 0;
  // Whether the exit stores the main window's place.
  virtual void SetSavePositionOnExit(bool save) = 0;

  // The list: the member size a line stands for; the selected members written to
  // DragListFile, one per line; the folder a drag out extracts into.
  virtual std::uint64_t ListLineSize(const GuiString& line) = 0;
  virtual void WriteSelectedMembers() = 0;
  virtual GuiString DragTargetDirectory() = 0;

  // The names: the message for an archive name the system can make no full name of ("" for
  // one that can be used); whether both names reach one file.
  virtual GuiString UnusableArchiveName(const GuiString& name) = 0;
  virtual bool NamesReachOneFile(const GuiString& a, const GuiString& b) = 0;
  // The work location when the settings name none.
  virtual GuiString DefaultWorkLocation() = 0;

  // The scanner's work report appended or copied to the user's report file after a scan;
  // a name the command line cannot carry is refused in a box owned by the owner.
  virtual void AppendScanReport(const GuiWindowRef& owner) = 0;
};

// Registers the main window's services (kept, not owned; null takes them back).
void SetMainWindowServices(MainWindowServices* services);
// The registered services. A call before any registration is a fault of the program's
// start: it is reported on standard error and the program aborts.
MainWindowServices& MainWindow();
