// Taking members out of the current archive: the extraction thread with its choices,
// option text, output path history and batches of names, and the move of the archive to
// the repository. Every extraction-type run goes the archiver's road (password_retry.h).
#pragma once
#include <functional>

#include "gui/string.h"
#include "gui/thread.h"
#include "gui/window_ref.h"
#include "os2.h"

// What one extraction does, as the extraction window's OK takes it from the window (or as
// a drag out fixes it). The thread works on this copy, never on the window's controls.
struct UnZipChoices {
  bool respectPaths = true;
  bool useZipLocation = false;
  GuiString replaceMode = "Replace";  // "Replace", "Update" or "Freshen"
  bool overwrite = true;
  bool noLowerCase = false;
  GuiString outputPath;  // as typed; "" the current directory
  bool listMode = false;  // the selected lines, else all members
};
// The choices of the next ThdUnZip started by the extraction window.
extern UnZipChoices PendingUnZipChoices;

// The worker thread of an extraction (owner UnZipFrame, or MainFrame in drag mode). It
// returns 0 after its runs, or ends with 2 after a refusal before any run.
void ThdUnZip();

// Ends the calling worker thread with the result once its starter has stored its handle in
// the global given (the start gives the handle back only after the thread may already
// run); when that never happens the thread returns and its owner gets 0.
void ExitThreadWith(const GuiThreadHandle& handle, LONG result);

// The option part of the command: PKUNZIP switches ("/nofix /ext=all /dir /over=all "), or
// Info-ZIP letters after " -" ("j" without paths, "u" or "f", "o" or "n", and from 5.12 on
// "C" and, unless noLowerCase, "L").
GuiString UnZipOptionText(const UnZipChoices& choices, bool pkunzip, const GuiString& version);
// Puts the path at the front of OutputPathHistory (compared without regard to case; a path
// found there moves to the front in its new spelling; at most 10 entries).
void AddToOutputPathHistory(const GuiString& path);

// The names of a list, run in batches: each batch is base followed by " " and a name for
// each member, as long as the program's text, the batch and the next item stay within
// 1000 characters; a name too long for that runs as a batch of its own, and a batch never
// runs without names. next() gives the next name (Nothing at the end; an empty name ends
// the list too); stop() is asked before each name is added; run(batch, name) runs a batch
// named after its last name and answers false when no further batch may run. A name the
// command line cannot carry goes to refuse() and is left out. Answers the number of names
// read; PercentDone follows the names read and is 100 after the last batch.
struct NameBatches {
  GuiString program, base;
  LONG total = 0;
  std::function<GuiString()> next;
  std::function<bool()> stop;
  std::function<bool(const GuiString& batch, const GuiString& lastName)> run;
  std::function<void(const GuiString& name)> refuse;
};
LONG RunNameBatches(const NameBatches& batches);
inline constexpr LONG kUnZipCommandLimit = 1000;

// Copies CurrentArchive into the repository directory, deletes the original once the copy
// is whole, and makes the copy the current archive (main title too). Does nothing when the
// repository is empty or is the archive's own directory, or the archive is missing.
void MoveZipFileToRepository();
