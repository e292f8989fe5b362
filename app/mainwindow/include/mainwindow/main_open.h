// Opening an archive from the main window: the worker threads that choose the archive
// (with the open dialog and the boxes of its failures) and fetch its comments and
// listing, and the filling of the main list, its totals and the follow-ups once the
// listing is there.
#pragma once
#include "os2.h"

// Thread procedure, owner MainFrame, handle in ThdMainOpenSetupHandle: runs
// MainOpenWithWindows. Started by the Open button, the menu, the first open and every
// re-open (GuiThreadStart(ThdMainOpenSetup, ThreadStackSize, MainFrame)).
void ThdMainOpenSetup();
// Chooses and checks the archive on the calling worker thread: ArchiveToOpen, or the open
// dialog; the boxes for a missing UnZip program, a drive that is not ready and a missing
// archive; then the placeholder line and the start of ThdMainOpen. Every way out that
// starts no ThdMainOpen runs SetMainButtons.
void MainOpenWithWindows();
// Posted to MainFrame by the open's worker thread before ThdMainOpen starts: the main
// window's thread empties the count and the list and shows the placeholder line. Answers 1.
inline constexpr ULONG WM_MAINSHOWREADING = WM_USER + 61;
// GUI thread, on WM_MAINSHOWREADING.
void MainShowReading();

// Thread procedure, owner MainFrame, handle in ThdMainOpenHandle: ends with the result of
// MainOpenBuild (0, or -1 when the comment run failed in UnZip mode).
void ThdMainOpen();

// GUI thread, at the end of ThdMainOpen: ListingFile becomes the lines of ListZipM, the
// totals statics 3020 and 3021 are filled, the buttons set, the title shows the archive,
// and the follow-up the settings ask for runs.
void MainOpenThdEnded();
