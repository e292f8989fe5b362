// What the runs of the Zip program that change an archive share: the folder beside the
// archive that takes Zip's new archive, the temporary list files taken from TempFiles, Zip's
// own words of a failed run added to its error text, the plain box of an archive that could
// not be written, and the end of the progress window.
#pragma once
#include <string>

#include "app/startup.h"
#include "gui/dir.h"
#include "gui/string.h"
#include "gui/window_ref.h"
#include "os2.h"

// The folder of Zip's temporary file ("-b", PKZIP's "/temp=") for the runs that rewrite one
// archive, made in the archive's own folder for as long as the object lives (RunFolder). On
// the archive's own drive Zip renames its finished new archive over the old one, so the old
// one stays whole until a whole new one takes its name, and a failed run leaves it as it was.
// (With a folder on another drive, the work directory's for one, Zip deletes the old archive
// first and then copies the new one over it: a full disk then loses both.)
//
// An archive reached through a symbolic link, or a file of several names, Zip does not rename
// over: it copies the new archive into the file itself, and a copy that fails halfway (a full
// disk) leaves the file cut short or without its name. Such an archive is copied into the
// folder for as long as the object lives (unless keepLinked is false: a caller that renames
// a new archive over the old one itself), and PutBackAfterFailure puts it back.
class ArchiveRunFolder {
 public:
  explicit ArchiveRunFolder(const GuiString& archive, bool keepLinked = true);
  ~ArchiveRunFolder() { RemoveRunFolder(made_); }
  ArchiveRunFolder(const ArchiveRunFolder&) = delete;
  ArchiveRunFolder& operator=(const ArchiveRunFolder&) = delete;

  // Whether the folder stands; when not, TellNotReady says why in a box owned by the frame.
  bool Ready() const { return rc_ == NO_ERROR; }
  void TellNotReady(const GuiWindowRef& owner) const;
  // Its full name, and the same as a command line carries it (quoted), for the temp switch.
  const GuiString& Folder() const { return made_.folder; }
  const GuiString& Quoted() const { return quoted_; }
  // Its own name: the runs that add a tree holding the archive's folder keep it out.
  GuiString Name() const { return GuiPathFileName(made_.folder); }
  // After a run that failed or was stopped: a kept archive that Zip left changed or without
  // its name has its name and its bytes back, after what Zip left in the folder is removed.
  void PutBackAfterFailure() const;

 private:
  // Keeps the linked archive; false (rc_ set) when it cannot be copied whole.
  bool KeepLinked();

  GuiString directory_;  // the archive's folder
  RunFolder made_;
  APIRET rc_ = NO_ERROR;
  GuiString quoted_;
  std::string hostArchive_;  // the archive's host name, when it is kept
  std::string linkTarget_;   // the symbolic link's text, when it is one
  bool kept_ = false;
};

// After a failed run that was to rewrite the archive, when Zip's words (in ErrorFile) tell
// that the archive's drive is full or the user's disk quota on it used up: a plain box owned
// by the frame says so, and that the archive is as it was (or that none was made), and the
// answer is true. Otherwise false, and the caller's ErrorMessage tells the rest.
bool TellArchiveNotWritten(const GuiWindowRef& owner, const GuiString& archive);

// Renames the whole new archive made in a run folder over the archive (or to its name when
// there is none), in one step on the one drive: NO_ERROR or the code of the failed rename,
// which leaves both as they were.
APIRET PutArchiveInPlace(const GuiString& built, const GuiString& archive);
// The box of a new archive that could not take the archive's name.
void TellArchiveNotPut(const GuiWindowRef& owner, const GuiString& archive, APIRET rc);

// The next entry of TempFiles, named after its number in the work directory; when every
// entry is taken, the last one is used again.
GuiString NextTempFile();

// Zip tells why it did nothing ("name not matched", "Nothing to do!") on its standard
// output: a failed run's output (OutputFile) joins its error text in ErrorFile, so that
// the error box shows it.
void AppendOutputToErrorFile();

// The progress window of a run that has ended, closed at once rather than at its next tick:
// the re-open that follows shows the main window and its comments, and a modal progress
// window left for that tick would keep the main window disabled under the user's click.
void CloseEndedProgressFrame();
