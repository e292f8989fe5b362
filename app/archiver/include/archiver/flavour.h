// Which command-line vocabulary an archiver program speaks: a program whose file title
// (its name without directory and extension), upper-cased, contains "PKZIP" gets PKZIP
// switches; every other program gets Info-ZIP letters. A program titled PKUNZIP is thus
// an Info-ZIP one, and a directory named PKZIP on the way to a program does not count.
#pragma once
#include "gui/string.h"

// The test on a program name as given (either separator, with or without a drive).
bool ProgramTitleIsPKZIP(const GuiString& program);
// The test on the setting "UnZIP Program Location".
bool UnZipProgramIsPKZIP();
// The test on the setting "ZIP Program Location".
bool ZipProgramIsPKZIP();
