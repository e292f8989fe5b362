// The versions and release dates of the configured UnZip and Zip programs. UnZip's are
// read from its banner; Info-ZIP Zip's from the second line of "zip -v" ("This is Zip 3.0
// (July 5th 2008), by Info-ZIP."); a PKZIP program's from its "/version" banner.
#pragma once
#include "gui/string.h"
#include "os2.h"

// Info-ZIP UnZip's banner: the first line of at least 11 characters that begins with
// "UnZip"; the version is the word after its first blank, the date the text after the
// first "of " up to the next ",". False for any other line.
bool ReadUnZipBanner(const GuiString& line, GuiString& version, GuiString& date);

// Info-ZIP Zip's "-v" line "This is Zip <version> (<date>), ...". False for other lines.
bool ReadZipVersionLine(const GuiString& line, GuiString& version, GuiString& date);

// A PKZIP "/version" output read from a file: the version after "Version " of the last
// line that begins with "PKZIP" (at least 11 characters) before a line naming the
// edition, with " (PKZIP" and "-registered)" or "-shareware)" added; the date after
// "OS/2 ". False when no banner line was found (the targets are left as they were).
bool ReadPkzipBanner(const GuiString& file, GuiString& version, GuiString& date, LONG& fullEdition);

// Fills UnZipVersion and UnZipDate (and PKZIPFullEdition for PKZIP) from the configured
// UnZip program, run on the caller's thread. A program that prints no banner leaves them.
void GetUnZipVerDate();

// The thread procedure that fills ZipVersion and ZipDate (and PKZIPFullEdition for PKZIP),
// at idle priority unless ZipVersionOption is 1; Info-ZIP Zip's "-v" run, which holds the
// outside-program lock, runs before the thread lowers itself. When both programs are PKZIP the UnZip
// texts are taken over without running the Zip program.
void GetZipVerDate();

// Sets ZipVersion and ZipDate to "Unk" and, unless ZipVersionOption is 2, starts
// GetZipVerDate on a runtime worker thread (ThreadStackSize, owner MainFrame) whose
// handle goes into GetZipVerDateHandle.
void StartGetZipVerDate();
// StartGetZipVerDate held back: ZipVersion and ZipDate read "Unk" now, and the thread starts
// at StartHeldGetZipVerDate (or at the next StartGetZipVerDate). The start-up holds it while
// it opens an archive of its command line: the Zip run at idle priority would hold the
// outside-program lock, and the open's listing would wait behind it.
void HoldGetZipVerDate();
// Starts the held thread; nothing when none is held.
void StartHeldGetZipVerDate();

// Whether the UnZip version text, read as a number, is 5.12 or later.
bool UnZipVersionFrom512(const GuiString& version);
