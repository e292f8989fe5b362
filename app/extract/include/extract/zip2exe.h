// Self-extracting programs: the current archive made into a program that extracts itself.
// With Info-ZIP the UnZipSFX stub and the archive are joined by the command processor's
// COPY /B and Zip adjusts the offsets ("zip -A"); with PKZIP its "/sfx=" switch does it.
#pragma once
#include "gui/string.h"
#include "os2.h"

// The archive to convert, taken from CurrentArchive by MainZip2Exe.
extern GuiString Zip2ExeArchive;

// The main window's command that opens the self-extractor window.
void MainZip2Exe();

// The self-extractor window (template 3247), run modally over the main window.
MRESULT Zip2ExeFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);

// The end of the Zip version check, which may come while the window shows: the DOS kind is
// offered as the check found the Zip program.
void Zip2ExeZipVersionKnown();

// The worker thread (owner MainFrame, handle ThdZip2ExeHandle); it ends with the result of
// Zip2Exe.
void ThdZip2Exe();

// Makes the program exe from the archive as Zip2ExeForOS2 and Zip2ExeKeepZip say: 0 done,
// -1 no archive name, -2 the archive was not found, -3 failed (already reported). The
// archive is deleted only when the program was made and adjusted.
LONG Zip2Exe(const GuiString& archive, const GuiString& exe);

// The stub as the copy takes it: the setting when it names an existing file, else the full
// name found along the search path ("" when there is none).
GuiString Zip2ExeStub();

// The temporary copy of the PKZIP road when the archive stays: "~~~~~~~" and the instance
// number (eight characters) with ".zip", in the new program's directory.
GuiString Zip2ExeTemporaryCopy(const GuiString& exe);
