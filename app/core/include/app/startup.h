// Start-up without windows: the program directory, the instance number and its text, and
// the per-copy work directory with its work files.
#pragma once
#include "gui/string.h"
#include "os2.h"

// The usage count of the product's instance counter right after this copy took it; it only
// grows, so copies that run at the same time hold different numbers.
extern ULONG InstanceNumber;

// The decimal text of the number, cut to its last three characters when it is longer
// (7 gives "7", 1234 gives "234").
GuiString InstanceText(ULONG number);

// Fills StartDirectory, ProgramDirectory and ProgramPath and makes the program directory
// the current drive and directory.
void ChangeToProdDir();
// ProgramPath := the full file name of the running program module.
void QueryModulePath();

// Builds WorkDirectory from WorkLocation and the instance text, creates it with every
// missing level, and names the work files inside it. A directory that already exists
// (another running copy's, or one left behind) is never taken over: the next free suffix
// is used instead. WorkDirectory is "" when no directory can be made. The directory is
// this user's alone, and held by this copy (WorkDirectoryOwner) while it runs; the work
// directories of copies that ended without their exit are removed first.
void SetUpWorkDirectory();

// The open owner file that marks the work directory as this running copy's; 0 for none.
extern HFILE WorkDirectoryOwner;

// A folder for one run's temporary files in the directory of the file that the run rewrites
// (Zip's new archive, which it then renames over the old one), which only this user may
// enter. Its note in the work directory names it from before it is made until it is removed,
// so that the exit, and the start after a copy that ended without its exit, remove it with
// whatever a stopped or killed run left in it.
struct RunFolder {
  GuiString folder;         // its full name; "" when none was made
  GuiString note;           // the note in the work directory
  bool noteFailed = false;  // the work directory could not take the note
};
// Makes the folder: NO_ERROR, or the code of the note or of the folder that could not be
// made (nothing is left then).
APIRET MakeRunFolder(const GuiString& directory, RunFolder& made);
// Removes the folder with everything in it, then its note; the record is emptied.
void RemoveRunFolder(RunFolder& made);

// Returns at once; a few operations call it for no effect.
void DoNothing();

// InstanceNumber := the use count of the system atom named after the product right after
// this copy added a use. The use is kept for the whole run, so the count only grows while
// copies run.
void BumpAtomCount();

// The exit's work-file clean-up (run by ExitCleanup once the start-up got as far as the
// language library): the archivers' leftovers in the work directory, the temporary files
// listed in TempFiles (last first), the run folders noted, the work files, then the work
// directory itself, which is made nobody's current directory first. The owner file goes
// last, with the directory; when something else stays in it, the owner file stays too,
// unlocked, so that the next start sweeps the directory. Only this copy's own files are
// touched.
void RemoveWorkFiles();
