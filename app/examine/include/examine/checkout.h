// CheckOut: the guided inspection of the current archive in CheckOutFrame (template 3176):
// test it, extract it into the evaluation directory, scan that with the user's virus
// scanner, edit its comment, re-zip it into a new archive and delete the evaluation
// directory, each step able to follow the one before by itself. The test, extraction and
// scan also serve the main window (its Test and Extract commands and the follow-up of an
// open).
#pragma once
#include "archiver/flavour.h"
#include "gui/string.h"
#include "gui/thread.h"
#include "gui/window_ref.h"
#include "os2.h"

// The main window's commands of CheckOut: MainTessaly opens CheckOutFrame (the main window
// hidden meanwhile); the test of the archive, its extraction into the evaluation directory
// and the virus scan of that directory run in CheckOut's context while its window is up.
void MainTessaly();
void MainTest();
void MainExtract();
void MainScan();

// Set while CheckOut's re-zip asks for the name of the new archive; the main window's
// dialogs for the new name then belong to CheckOutFrame. 0 at start-up.
extern SHORT ReZipActive;

// Set when ReZip or Comments ran during this CheckOut: Exit then opens CurrentArchive
// again in the main window.
extern SHORT CheckOutArchiveChanged;

MRESULT CheckOutFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The step buttons while a step runs (Exit stays enabled) and after it: Scan and Delete
// only while the evaluation directory exists.
void CheckOutButtonsOff();
void CheckOutButtonsOn();
// The activity text in the window's status field 3030.
void SetCheckOutStatus(const GuiString& text);

// Whether a thread now runs in the CheckOut context (ActiveFrame is CheckOutFrame).
bool InCheckOutContext();

// The step threads. ThdCkOutTest and ThdCkOutExtract serve both contexts; the re-zip
// threads run in the CheckOut context only. ThdReZip leaves ReZipOutcome non-zero when it
// stopped early, so that no zip run follows.
void ThdCkOutTest();
void ThdCkOutExtract();
void ThdReZip();
void ThdReZip2();
extern LONG ReZipOutcome;

// The attributes run over the evaluation directory: system, hidden and read-only cleared
// below it, folders included, so that its contents can be scanned and removed. Links are
// never followed.
void ClearEvalDirectoryAttributes();
// Empties the evaluation directory away; true when it is gone afterwards.
bool RemoveEvalDirectory();

// The virus scan. ThdScan runs the scanner over the evaluation directory; for a scanner of
// a known kind ThdScanStallCheck stops it once its report is complete.
void ThdScan();
void ThdScanStallCheck();
// Set when the scanner has returned or its watchdog stopped it.
extern SHORT ScanFinished;

// The parameters a scan runs with: the trimmed setting, or when that is empty the known
// kind's trimmed defaults ("" for a scanner of no known kind).
GuiString ScanParametersInForce();
// The scanner's command line: the evaluation directory quoted, a blank, then the
// parameters with the first "$$$" replaced by the quoted report file (what follows it is
// dropped when the parameters end with "$$$"). Nothing when a name cannot be carried.
GuiString ScanCommandLine(const GuiString& evalDirectory, const GuiString& parameters,
                          const GuiString& reportFile);
// The text of the scanner's end marker for the watchdog; "" for no known kind.
const char* ScanEndMarker(ScannerKind kind);
// Whether the report that a scanner of the kind is writing is complete: McAfee's and IBM's
// hold their end marker, ClamAV's ends with its summary's last line; never for no kind.
bool ScanReportComplete(ScannerKind kind, const GuiString& report);
// Whether a scan shows an infection: McAfee by its report's "Possibly Infected:" count, IBM
// by "infected object", ClamAV by its result 1, a "FOUND" line or an "Infected files:"
// count above 0; never for a scanner of no known kind.
bool ReportShowsInfection(ScannerKind kind, const GuiString& report, LONG result);

MRESULT ReportFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the scan report window modally over the owner.
void RunReportFrame(const GuiWindowRef& owner);
