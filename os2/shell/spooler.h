// The spooler of the layer: the printer table and the port table in the system profile,
// and the printing of bytes to a port.
//
// Printer table, application "PM_SPOOLER_PRINTER": one key per printer (its name), the
// value "PORT;DRIVER.MODEL;" (or "PORT;DRIVER;" without a model) followed by any
// further fields, as the spooler has always written it.
//
// Port table, application "PM_SPOOLER_PORT": one key per port ("LPT1", "COM2", "PRN"),
// the value its host destination:
//   "queue:NAME"  the bytes go to `lp -d NAME -o raw` on its standard input; "queue:"
//                 alone means the host's default print queue (`lp -o raw`);
//   "file:PATH"   the bytes are appended to the file PATH, an OS/2 name ("Z:\tmp\lpt.prn").
// A system profile without that application has the default table: LPT1 to LPT3 and
// COM1 to COM4 go to the host's default print queue. "PRN" without an entry of its own
// is LPT1.
//
// A system profile that names no printer of its own offers the host's print queues as
// its tables (prf/host_spooler.h).
#pragma once
#include <string>
#include <vector>

#include "os2/base.h"
#include "os2/errors.h"
#include "prf/host_spooler.h"

namespace os2::shell {

struct Printer {
  std::string name;    // the key in "PM_SPOOLER_PRINTER"
  std::string port;    // "LPT1"
  std::string driver;  // "IBMNULL"
  std::string model;   // "Generic text printer"; may be empty
};

// The printers of the system profile in profile order; the fields of a value that does
// not have the spooler's form are left empty (its port too).
std::vector<Printer> QueryPrinters();
// Writes (or replaces) a printer's entry; false for an empty name or port, or a field
// holding ";".
bool WritePrinter(const Printer& printer);
// Removes a printer's entry.
bool DeletePrinter(const std::string& name);

// The default printer for a system profile that names none: "Printer" on LPT1, written
// only when "PM_SPOOLER_PRINTER" has no key at all. True when the table names a printer.
bool EnsureDefaultPrinter();

// Sets a port's destination ("queue:NAME" or "file:PATH"); an empty text removes the
// entry. False for a destination of another form.
bool WritePortDestination(const std::string& port, const std::string& destination);

// The host's print queues, the default queue first (the profiles' listing of them).
using prf::HostPrintQueues;

}  // namespace os2::shell

// The destination of a port ("LPT1", upper or lower case) as the port table gives it:
// "queue:NAME" or "file:PATH"; "" when the port has none.
std::string Os2PortDestination(const std::string& port);

// Sends the bytes to the port's destination unchanged. NO_ERROR; ERROR_INVALID_PARAMETER
// for a port without a destination or a destination that is not understood,
// ERROR_INVALID_NAME for a queue name the host would not take, ERROR_FILE_NOT_FOUND
// when no `lp` is installed, ERROR_WRITE_FAULT when the print queue refused the job,
// and the file error of a file port that cannot be written.
APIRET Os2PrintBytes(const std::string& port, const void* data, size_t size);
