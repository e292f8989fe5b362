/*
 * Keeps two tables in the system profile, printers and port destinations, and sends print data to
 * where a port leads. A print request resolves its port to a text such as "queue:NAME" or
 * "file:PATH", and that prefix decides whether the bytes go to lp or to the end of a host file.
 * Nothing is cached here: each lookup queries the profile again, so a changed entry counts from
 * the next call on.
 */
#include "shell/spooler.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"
#include "os2/prf.h"
#include "prf/host_spooler.h"
#include "shell/host_process.h"
#include "shell/profile_values.h"

namespace os2::shell {
namespace {

using prf::IsQueueName;
using prf::kQueuePrefix;
using prf::kSpoolerPortApp;
using prf::kSpoolerPorts;
using prf::kSpoolerPrinterApp;
constexpr std::string_view kFilePrefix = "file:";

// Gives the form used for lookup and storage: "lpt1:" becomes "LPT1". One trailing colon goes, so
// ":" alone ends up empty, which callers must refuse.
std::string PortName(std::string port) {
  if (!port.empty() && port.back() == ':') port.pop_back();
  std::transform(port.begin(), port.end(), port.begin(), AsciiUpper);
  return port;
}

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Compares without case because stored keys may be spelled in any case, then queries with the
// stored spelling; the first match wins.
std::optional<std::string> PortEntry(const std::vector<std::string>& keys,
                                     const std::string& port) {
  for (const auto& key : keys)
    if (EqualsIgnoreCase(key, port))
      return QueryProfileText(HINI_SYSTEMPROFILE, kSpoolerPortApp, key);
  return std::nullopt;
}

APIRET PrintToQueue(std::string_view queue, std::string_view data) {
  if (!IsQueueName(queue)) return ERROR_INVALID_NAME;
  std::vector<std::string> argv{"lp"};
  if (!queue.empty()) argv.insert(argv.end(), {"-d", std::string(queue)});
  // Without raw, the host's print filters could convert the bytes.
  argv.insert(argv.end(), {"-o", "raw"});
  return RunWithInput(argv, data);
}

APIRET PrintToFile(const std::string& os2Name, std::string_view data) {
  std::string hostPath;
  if (APIRET rc = Os2HostPath(os2Name.c_str(), hostPath, true)) return rc;
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return ApiretFromErrno(errno, ERROR_OPEN_FAILED);
  APIRET rc = NO_ERROR;
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    // write may take only part of the data, so the loop goes on with the rest; a result of zero
    // counts as a fault, since retrying it might never end.
    if (n <= 0) {
      rc = n < 0 ? ApiretFromErrno(errno, ERROR_WRITE_FAULT) : ERROR_WRITE_FAULT;
      break;
    }
    data.remove_prefix(size_t(n));
  }
  // close can report a write error that was held back until now; an earlier error takes
  // precedence.
  if (::close(fd) != 0 && rc == NO_ERROR) rc = ApiretFromErrno(errno, ERROR_WRITE_FAULT);
  return rc;
}

Printer ParsePrinter(const std::string& name, const std::string& value) {
  Printer printer{name, "", "", ""};
  const size_t portEnd = value.find(';');
  if (portEnd == std::string::npos) return printer;
  printer.port = value.substr(0, portEnd);
  const size_t fieldEnd = value.find(';', portEnd + 1);
  // "LPT1;IBMNULL.Generic text printer;" has its semicolons at 4 and 33, so the field is the 28
  // characters between; without a second semicolon it runs to the end.
  const std::string field = value.substr(
      portEnd + 1, fieldEnd == std::string::npos ? std::string::npos : fieldEnd - portEnd - 1);
  const size_t dot = field.find('.');
  printer.driver = field.substr(0, dot);
  if (dot != std::string::npos) printer.model = field.substr(dot + 1);
  return printer;
}

}  // namespace

std::vector<Printer> QueryPrinters() {
  std::vector<Printer> printers;
  for (const auto& key : QueryProfileKeys(HINI_SYSTEMPROFILE, kSpoolerPrinterApp))
    printers.push_back(ParsePrinter(
        key, QueryProfileText(HINI_SYSTEMPROFILE, kSpoolerPrinterApp, key).value_or("")));
  return printers;
}

bool WritePrinter(const Printer& printer) {
  const auto clean = [](const std::string& field) { return field.find(';') == std::string::npos; };
  // Separators inside a field would shift the parts when ParsePrinter splits the value again. The
  // model may hold dots, because the split is at the first one.
  if (printer.name.empty() || printer.port.empty() || !clean(printer.port) ||
      !clean(printer.driver) || !clean(printer.model) ||
      printer.driver.find('.') != std::string::npos)
    return false;
  std::string value = printer.port + ";" + printer.driver;
  if (!printer.model.empty()) value += "." + printer.model;
  value += ";";
  return WriteProfileText(HINI_SYSTEMPROFILE, kSpoolerPrinterApp, printer.name, value);
}

bool DeletePrinter(const std::string& name) {
  return !name.empty() &&
         WriteProfileText(HINI_SYSTEMPROFILE, kSpoolerPrinterApp, name, std::nullopt);
}

bool EnsureDefaultPrinter() {
  if (!QueryProfileKeys(HINI_SYSTEMPROFILE, kSpoolerPrinterApp).empty()) return true;
  return WritePrinter({"Printer", "LPT1", "IBMNULL", "Host default printer"});
}

bool WritePortDestination(const std::string& port, const std::string& destination) {
  const std::string name = PortName(port);
  if (name.empty()) return false;
  if (destination.empty())
    return WriteProfileText(HINI_SYSTEMPROFILE, kSpoolerPortApp, name, std::nullopt);
  const bool queue = HasPrefix(destination, kQueuePrefix) &&
                     IsQueueName(std::string_view(destination).substr(kQueuePrefix.size()));
  // "file:" with nothing behind it is refused, as Os2PrintBytes could not print to it.
  const bool file = HasPrefix(destination, kFilePrefix) && destination.size() > kFilePrefix.size();
  if (!queue && !file) return false;
  return WriteProfileText(HINI_SYSTEMPROFILE, kSpoolerPortApp, name, destination);
}

}  // namespace os2::shell

std::string Os2PortDestination(const std::string& port) {
  using namespace os2::shell;
  const std::string name = PortName(port);
  if (name.empty()) return "";
  const auto keys = QueryProfileKeys(HINI_SYSTEMPROFILE, kSpoolerPortApp);
  // The defaults hold only while the port table has no key: once LPT2 alone is written, LPT1 has
  // no destination until it gets its own entry.
  if (keys.empty()) {
    const std::string known = name == "PRN" ? "LPT1" : name;
    const bool isDefault = std::any_of(std::begin(kSpoolerPorts), std::end(kSpoolerPorts),
                                       [&](const char* p) { return known == p; });
    return isDefault ? std::string(kQueuePrefix) : "";
  }
  auto entry = PortEntry(keys, name);
  if (!entry && name == "PRN") entry = PortEntry(keys, "LPT1");
  return entry.value_or("");
}

APIRET Os2PrintBytes(const std::string& port, const void* data, size_t size) {
  using namespace os2::shell;
  if (!data && size) return ERROR_INVALID_PARAMETER;
  const std::string destination = Os2PortDestination(port);
  // Null data with size zero becomes an empty job, which still goes on to lp or opens the output
  // file.
  const std::string_view bytes(static_cast<const char*>(data), data ? size : 0);
  if (HasPrefix(destination, kQueuePrefix))
    return PrintToQueue(std::string_view(destination).substr(kQueuePrefix.size()), bytes);
  if (HasPrefix(destination, kFilePrefix) && destination.size() > kFilePrefix.size())
    return PrintToFile(destination.substr(kFilePrefix.size()), bytes);
  return ERROR_INVALID_PARAMETER;
}
