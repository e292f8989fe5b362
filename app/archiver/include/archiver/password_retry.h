// The one road by which every extraction-type run of the UnZip program goes, with its
// password retry, and the archive as its command lines name it.
#pragma once
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The archive as it stands on the command line (quoted, never read as a pattern), or
// Nothing when a command line cannot carry its name.
GuiString QuotedArchive();

// Runs the UnZip program on the command (options, the quoted archive, quoted member
// names), in the directory given (Nothing: the current one); while the run reports members
// skipped for want of the right password, asks for a password (owner: the visible
// ActiveFrame, else the owner given) and runs again for exactly those members. With
// Info-ZIP the password questions are answered while the child runs, so it runs once; the
// PKUNZIP retry gives the password as "/pass=". The program's standard output goes to
// output ("nul" discards it). Answers the last run's result code.
LONG UnZipAndCheckForPassword(const GuiString& command, const GuiWindowRef& owner,
                              const GuiString& directory = GuiString(),
                              const GuiString& output = "nul");
// The UnZip program setting as the name to run: a name with a directory as it stands, else
// the full name of the first file of that name along PATH, else in the program directory
// (named there when found nowhere). Never the current directory, which during an extraction
// is the output folder that an archive fills. The search is kept until the setting, PATH or
// the program directory changes, or the file found is gone.
GuiString UnZipProgramToRun();
// The retry's command: "/pass=" password, the retry base, then the bad-password names and
// the skipped names.
GuiString PasswordRetryCommand(const GuiString& password, const GuiString& base,
                               const GuiString& badPasswordFiles,
                               const GuiString& encryptedSkippedFiles);
