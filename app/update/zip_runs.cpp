// The temporary list files of the Zip runs and the error text of a failed run.
#include "update/zip_runs.h"

#include <string>

#include "app/globals.h"
#include "gui/file.h"
#include "gui/frame.h"

// The count goes up before the name is built, so from 0 the first file is ~QL1.tmp. It stops at
// kTempFileSlots - 1, the last slot.
GuiString NextTempFile() {
  if (TempFileCount < kTempFileSlots - 1) TempFileCount = SHORT(TempFileCount + 1);
  TempFiles[TempFileCount] =
      WorkDirectory + "\\~QL" + GuiString(std::to_string(TempFileCount)) + ".tmp";
  return TempFiles[TempFileCount];
}

// Append mode keeps the error text already there. Without an output file nothing is opened for
// writing, and the output file is closed even when the error file cannot be opened.
void AppendOutputToErrorFile() {
  GuiFile* from = nullptr;
  if (GuiFileOpen(OutputFile, GuiFileModeRead | GuiFileModeText, &from) != GuiFileOk) return;
  GuiFile* to = nullptr;
  if (GuiFileOpen(ErrorFile, GuiFileModeAppend | GuiFileModeText, &to) == GuiFileOk) {
    while (!GuiFileEof(from)) {
      const GuiString line = GuiFileLineInput(from);
      if (line.isNothing()) break;
      GuiFilePrintLine(to, line);
    }
    GuiFileClose(to);
  }
  GuiFileClose(from);
}

void CloseEndedProgressFrame() {
  if (ProgressFrame.window != 0) GuiDismissDialog(ProgressFrame, 0);
}
