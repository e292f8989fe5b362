// Which command-line vocabulary an archiver program speaks: a program whose file title
// (its name without directory and extension), upper-cased, contains "PKZIP" gets PKZIP
// switches; every other program gets Info-ZIP letters. A program titled PKUNZIP is thus
// an Info-ZIP one, and a directory named PKZIP on the way to a program does not count.
// The virus scanners are known by their program names in the same way.
#pragma once
#include "gui/string.h"

// The test on a program name as given (either separator, with or without a drive).
bool ProgramTitleIsPKZIP(const GuiString& program);
// The test on the setting "UnZIP Program Location".
bool UnZipProgramIsPKZIP();
// The test on the setting "ZIP Program Location".
bool ZipProgramIsPKZIP();

enum class ScannerKind { None, McAfee, IBM, ClamAV };
// The kind of a scanner by its program name, upper-cased: "OS2SCAN.EXE" is McAfee,
// "IBMAVSP.EXE" or "IBMAVSP2.EXE" IBM, a program named clamscan or clamdscan ClamAV, any
// other program none.
ScannerKind ScannerKindOf(const GuiString& program);
