// Printing members: the print window PrintFrame (template 3080) with the main list's
// selected lines and up to six printers of the system profile, and its worker ThdPrint,
// which extracts each selected member into the work directory, turns it into the two-up
// stream when asked, and hands the file to "Print.com" for the chosen port.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "gui/string.h"
#include "os2.h"

MRESULT PrintFrameDlgProc(HWND window, ULONG message, MPARAM first, MPARAM second);
// Runs the print window modally over the main window.
void RunPrintFrame();
void ThdPrint();

// The date and time as "%x %X %p" of the program's locale (at most 68 characters). With
// year 0 the current local time; else the given local time, normalised as mktime does.
GuiString DateTime(SHORT year, SHORT month, SHORT day, SHORT hour, SHORT minute, SHORT second);

// One printer of the print window: its port ("LPT1", "COM2" or "PRN") and model.
struct PrinterEntry {
  std::string port, model;
};
// The printer table from the keys of "PM_SPOOLER_PRINTER" (tab-separated, as the
// profile lists them) and a reader of each key's value: at most the first six keys are
// looked at, those on an LPT or COM port kept, sorted by port; "PRN, Default printer"
// when none is. Empty when keys is empty.
std::vector<PrinterEntry> PrinterTable(const std::string& keys,
                                       const std::function<std::string(const std::string&)>& value);
// The port a radio button's text "PORT, model" chooses: its first four characters, or
// three when the fourth is ",".
std::string PortOfPrinterText(const std::string& text);
// The two-up work file of an extracted file: its extension replaced by "~xx", or ".~xx"
// added when the file name has none.
GuiString TwoUpWorkFile(const GuiString& extracted);
