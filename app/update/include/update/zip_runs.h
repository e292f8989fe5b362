// What the runs of the Zip program that change an archive share: the temporary list files
// taken from TempFiles, Zip's own words of a failed run added to its error text, and the
// end of the progress window.
#pragma once
#include "gui/string.h"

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
