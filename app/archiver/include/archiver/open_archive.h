// Opening an archive: choosing and checking the name (MainOpen), then fetching the
// archive's comments and listing into CommentsFile and ListingFile by running the UnZip
// program (MainOpenBuild). The steps that need windows (the open dialog, the message boxes,
// the buttons and the main list) are left to the main window; MainOpen answers which of its
// ways out it took, so the caller can show the matching box.
#pragma once
#include <functional>
#include <string_view>

#include "archiver/listing.h"
#include "gui/string.h"
#include "os2.h"

// Where MainOpen ended.
enum class MainOpenResult {
  Started,              // CurrentArchive set and every "needed" flag on: run MainOpenBuild
  UnZipProgramMissing,  // the UnZip program is neither a file nor on the search path
  Cancelled,            // no name to open (the open dialog was cancelled or is not there)
  ArchiveMissing,       // the name, after the ".zip" rule, is not an existing file
  NotAFile,             // it names a special file of the host (a FIFO, a device): never read
  NamelessMember,       // a member has no name, which UnZip would take for the one before it
};

// Hands the stored name of each entry of the archive's central directory to visit, in the
// directory's order, until visit answers false. False when the directory cannot be read or
// walked whole.
bool VisitStoredNames(const GuiString& archive,
                      const std::function<bool(std::string_view name)>& visit);

// The length of the archive comment that the archive's end record gives; -1 when no end
// record (its 64-bit form included) is read whole, as in a truncated archive or a file that
// is no archive.
LONG ArchiveCommentLength(const GuiString& archive);

// Asks the user for an archive (the open dialog); Nothing for Cancel.
using ArchiveChooser = GuiString (*)();

// The one road of choosing and checking the archive, for the program, its tests and the
// benchmarks: the error context; SavedLinesValid cleared unless the search window is
// active; the root of the default location's drive made current; the UnZip program
// checked; then the name: ArchiveToOpen (consumed) or, without one, the chooser's answer
// (without a chooser, the one given through MainOpenChosenArchive), whose extension becomes
// DefaultExtension. The ".zip" rule applies, then the name must exist, be an ordinary file
// and, for Info-ZIP's UnZip, hold no member without a name. checkedName, when
// given, receives the name that was checked (for the box of a missing archive).
MainOpenResult MainOpen(ArchiveChooser choose = nullptr, GuiString* checkedName = nullptr);
// The open dialog's answer for the next MainOpen without a chooser: Nothing for Cancel.
void MainOpenChosenArchive(const GuiString& name);
// The initial name of the open dialog: the fixed-up CurrentZipDirectory + "*." +
// DefaultExtension.
GuiString MainOpenDialogName();
// The name as given, or with ".zip" appended when it does not exist and holds no ".".
GuiString ArchiveNameWithZipRule(const GuiString& name);
// A directory fixed up to end in "\" or ":" ("" stays ""), and the root of its drive.
GuiString FixedUpDirectory(const GuiString& directory);
GuiString DriveRootOf(const GuiString& directory);

// Deletes ErrorFile, and the listing and comment files that are to be made again, so a
// failed run never leaves the last archive's; sets CurrentZipDirectory, brings the
// comments up to date and, when that worked, writes the listing; then reads the listing file
// into BuiltListing. 0; -1 when the comment run failed in UnZip mode.
LONG MainOpenBuild();

// Why the last listing run's file is not the archive's whole list ("" when it is): the
// UnZip program failed (killed, or a result above the threshold) or wrote fewer lines
// than the archive has entries, as when the work drive is full. Set by MainOpenBuild.
extern GuiString ListingDoubt;
// ListingFile as MainOpenBuild read it at its end, for the main list, and whether it could be
// read.
extern MainListing BuiltListing;
extern bool BuiltListingRead;

// Runs the comment listing of CurrentArchive into the file ("-z" or "/nofix /view=brief")
// and sets ArchiveComment, HasComment and CommentsNeeded; with PKZIP the same output fills
// ListingFile too. Answers the UnZip program's result. Info-ZIP's UnZip is not run for an
// archive whose end record gives no comment: the file is deleted and the answer is 0.
LONG CreateCommentsFile(const GuiString& commentsFile);
// Runs the member listing of CurrentArchive into the file ("-lqq" or "/nofix /view=brief");
// with PKZIP the same output fills the comment too. Answers the UnZip program's result.
// whileRunning: RunProg's, called while the UnZip program runs.
LONG CreateFileListFile(const GuiString& listingFile,
                        const std::function<bool()>& whileRunning = {});
// The archive comment in a comment output of the current flavour; "" when the file cannot
// be opened.
GuiString readCommentsFromFile(const GuiString& file);
// With PKZIP: keeps only the member lines of a "/view=brief" output in the file.
void TrimPKZIPListing(const GuiString& file);

// Whether a result of the UnZip program is to be reported: above "Minimum OK UnZip Error"
// with Info-ZIP, anything but 0 with PKZIP.
bool UnZipRunFailed(LONG result);

// The report of a failed run, ErrorMessage(MainFrame, result) of the error reporting. Until
// the message boxes exist the program sets a handler here; without one the failure reaches
// the trace log only.
using OpenErrorHandler = void (*)(LONG result);
extern OpenErrorHandler OpenErrorReporter;
void ReportOpenError(LONG result);
