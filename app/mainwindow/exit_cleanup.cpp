// ExitCleanup: the one shut-down of the program, run once from MainFrame.Close.
#include <initializer_list>

#include "app/globals.h"
#include "app/procedure.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/trace_log.h"
#include "archiver/run_prog.h"
#include "gui/app.h"
#include "gui/properties.h"
#include "gui/thread.h"
#include "mainwindow/main_create.h"
#include "os2.h"

namespace {

// Stores the main window's place with a zero size, hiding it first: the next start puts
// the template's size back.
void StoreMainWindowPosition() {
  GuiSetProperty(MainFrame, GUIPROP_VISIBLE, 0);
  GuiSetProperty(MainFrame, GUIPROP_HEIGHT, 0);
  GuiSetProperty(MainFrame, GUIPROP_WIDTH, 0);
  WinStoreWindowPos("Quillarn", "Main Window Settings", MainFrame.window);
}

// The main window's accelerator table, made by the start-up.
void DestroyMainAccelTable() {
  const HAB anchorBlock = WinQueryAnchorBlock(MainFrame.window);
  if (const HACCEL table = WinQueryAccelTable(anchorBlock, MainFrame.window))
    WinDestroyAccelTable(table);
}

// Waits for the threads to end (bounded, should a child hang).
void AwaitThreads(std::initializer_list<const GuiThreadHandle*> handles) {
  for (const GuiThreadHandle* handle : handles) {
    for (int waited = 0; waited < 500; ++waited) {
      const GuiThread* record = handle->record();
      if (record == nullptr || !GuiThreadAlive(record)) break;
      DosSleep(20);
    }
  }
}

// A run still under way (an add, a delete, a re-zip) has its child stopped (TERM, then
// KILL) and is waited for, bounded, so that the child's temporary files go with it or with
// its run folder, and the readers have written its text before the work files go. The lock
// stays taken from then on: no further child starts.
void StopTheRunningChild() {
  StopRequested = 1;
  for (int attempt = 0; attempt < 20; ++attempt) {
    StopChildSessions();
    if (DosRequestMutexSem(RunProgLock, 250) == NO_ERROR) return;
  }
  LogWrite("a run did not end at the exit");
}

}  // namespace

void ExitCleanup() {
  EnterTracedProcedure("ExitCleanup");
  // Before the language library nothing else of the program was made.
  if (LanguageModule != 0) {
    // The open's thread and the version thread run UnZip and Zip through the pipes, the
    // queue and the files that the shut-down stops and closes: their runs end first.
    AwaitThreads({&ThdMainOpenHandle, &GetZipVerDateHandle});
    StopTheRunningChild();
    PipeThreadsStop = 1;
    SelectCountStop = 1;
    DosPostEventSem(SelectionChanged);
    CloseRunProgObjects();
    // The pipe readers write the text they hold as they end: before the work files go.
    AwaitThreads({&ThdConnectPipeErrorHandle, &ThdConnectPipeOutputHandle});
    RemoveWorkFiles();
    if (UnZipMode == 0) {
      if (!WriteExitSettings()) TellSettingsNotSaved();
      if (SavePositionOnExit == 1) StoreMainWindowPosition();
    }
  }
  DestroyMainAccelTable();
  ExitCleanupDone = 1;
  if (UnZipMode == 1) {
    DosBeep(500, 75);
    DosBeep(800, 50);
  }
  // A code kept by a failed start-up (1 or 2) stays the program's result.
  GuiEnd(GuiGetApp().exitCode);
}
