// The program's start and end around the main window: MainFrame.Create, which sets the
// whole program up when the main window is loaded, the reading of the command line, and
// ExitCleanup, the one shut-down routine.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Set by the start-up: 1 once the position saved under "Main Hide Buttons Settings" has
// been read in this run.
extern SHORT HiddenLayoutPositionLoaded;
// 1 when the exit stores the main window's place ("Main Window Settings"): the state of the
// save box 3025, which the start-up sets from OptSaveColorsFonts.
extern SHORT SavePositionOnExit;

// The Create event of the main window (raised by WM_GUIWINDOWLOADED): language library,
// queue, pipes, semaphores, the long-lived threads, the list's drag subclass, menu and
// accelerators, command line, trace log, settings file, captions, options, window
// position and the first open. A fatal failure keeps exit code 1 or 2 and posts the quit.
void MainFrameCreate();

// Tells the user that changes to the settings cannot be written to the settings file and
// will be lost: at most once a run, and only after a start-up that read the file.
void TellSettingsNotSaved();

// The work location when the settings name none: the user's temporary folder (TMP, else
// TEMP) in drive form, never a folder other users share unguarded or that the user may
// not write.
GuiString DefaultWorkLocation();

// Reads one command-line argument into IniFileOption, UnZipMode, ExceptionReportEnabled,
// ZipVersionOption or ArchiveToOpen. A switch starts with "/" and is matched without
// regard to case on the part before its first "=", by any prefix its table allows; an
// argument that starts with "/" and matches no switch is the host's path of an archive
// when it holds a further "/", else ignored. Any other argument is an archive name (a "/"
// inside it is a directory separator), and the last one wins.
void ReadCommandLineArgument(const GuiString& argument);
// The message for an archive name of the command line that cannot be used (a character no
// file name holds, too long, no drive of this system), "" when there is none; the first
// open shows it in place of the open dialog.
extern GuiString CommandLineArchiveRefusal;
// The same message for any archive name the system can make no full name of: the name
// (control characters shown as "?"), CrLf and why; "" for a name that can be used.
GuiString UnusableArchiveName(const GuiString& name);
// Appends ".zip" to ArchiveToOpen when it is neither blank nor holds a "." anywhere (a
// "." in a directory name counts).
void AddZipExtension();
// ReadCommandLineArgument for the program's arguments 1 to GuiArgCount() - 1, in order.
void ReadCommandLine();

// The shut-down, run once from MainFrame.Close: stops the long-lived threads, removes this
// copy's work files and work directory, closes the queue, pipes and semaphores, writes the
// settings and the window position that changed (not in UnZip mode), destroys the
// accelerator table and posts the quit. An exit code kept by a failed start-up survives.
void ExitCleanup();
