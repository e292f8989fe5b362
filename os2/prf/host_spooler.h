// The host's print queues as the spooler's tables in the system profile. A system profile
// that names no printer of its own offers them as its printer table (the profile view
// reads them from HostSpoolerTable): the default queue first, each queue on a port of its
// own from LPT1 on, mapped to it in the port table; the ports left over go to the default
// queue, and port entries of the profile's own come first.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace os2::prf {

// The spooler's applications in the system profile: the printer table and the port table.
inline constexpr const char* kSpoolerPrinterApp = "PM_SPOOLER_PRINTER";
inline constexpr const char* kSpoolerPortApp = "PM_SPOOLER_PORT";
// A port destination that sends its bytes to a host print queue ("queue:NAME").
inline constexpr std::string_view kQueuePrefix = "queue:";
// The ports of a system profile without a port table, in the order queues are put on them.
inline constexpr const char* kSpoolerPorts[] = {"LPT1", "LPT2", "LPT3", "COM1",
                                                "COM2", "COM3", "COM4"};

// A print queue name goes to lp as an argument of its own; it may not look like an
// option or hold what the host's queue names cannot. The empty name (the default queue)
// is one.
bool IsQueueName(std::string_view name);

// The host's print queues as its print system lists them (`lpstat`), the default queue
// first; names that cannot go to `lp -d` are left out. Empty without `lpstat` or a
// scheduler.
std::vector<std::string> HostPrintQueues();

// The entries (key, value) the host's print queues give "PM_SPOOLER_PRINTER" or
// "PM_SPOOLER_PORT"; empty for another application or a host without queues.
bool IsSpoolerApp(std::string_view app);
std::vector<std::pair<std::string, std::string>> HostSpoolerTable(std::string_view app);

}  // namespace os2::prf
