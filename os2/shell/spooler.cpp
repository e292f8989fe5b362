#include "shell/spooler.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"
#include "os2/host.h"
#include "os2/prf.h"
#include "shell/host_process.h"
#include "shell/profile_values.h"

namespace os2::shell {
namespace {

constexpr const char* kPrinterApp = "PM_SPOOLER_PRINTER";
constexpr const char* kPortApp = "PM_SPOOLER_PORT";
constexpr std::string_view kQueuePrefix = "queue:";
constexpr std::string_view kFilePrefix = "file:";
constexpr const char* kDefaultPorts[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"};
constexpr std::string_view kDefaultLine = "default destination: ";
constexpr int kLpstatTimeoutMs = 5000;
constexpr std::chrono::seconds kQueuesKept{2};

std::string PortName(std::string port) {
  if (!port.empty() && port.back() == ':') port.pop_back();
  std::transform(port.begin(), port.end(), port.begin(), AsciiUpper);
  return port;
}

bool HasPrefix(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// A print queue name goes to lp as an argument of its own; it may not look like an
// option or hold what the host's queue names cannot.
bool IsQueueName(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u < 0x7F && c != '/' && c != '#' && c != '\\' && c != '"' && c != '\'';
  });
}

std::optional<std::string> PortEntry(const std::vector<std::string>& keys,
                                     const std::string& port) {
  for (const auto& key : keys)
    if (EqualsIgnoreCase(key, port)) return QueryProfileText(HINI_SYSTEMPROFILE, kPortApp, key);
  return std::nullopt;
}

APIRET PrintToQueue(std::string_view queue, std::string_view data) {
  if (!IsQueueName(queue)) return ERROR_INVALID_NAME;
  std::vector<std::string> argv{"lp"};
  if (!queue.empty()) argv.insert(argv.end(), {"-d", std::string(queue)});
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
    if (n <= 0) {
      rc = n < 0 ? ApiretFromErrno(errno, ERROR_WRITE_FAULT) : ERROR_WRITE_FAULT;
      break;
    }
    data.remove_prefix(size_t(n));
  }
  if (::close(fd) != 0 && rc == NO_ERROR) rc = ApiretFromErrno(errno, ERROR_WRITE_FAULT);
  return rc;
}

Printer ParsePrinter(const std::string& name, const std::string& value) {
  Printer printer{name, "", "", ""};
  const size_t portEnd = value.find(';');
  if (portEnd == std::string::npos) return printer;
  printer.port = value.substr(0, portEnd);
  const size_t fieldEnd = value.find(';', portEnd + 1);
  const std::string field = value.substr(
      portEnd + 1, fieldEnd == std::string::npos ? std::string::npos : fieldEnd - portEnd - 1);
  const size_t dot = field.find('.');
  printer.driver = field.substr(0, dot);
  if (dot != std::string::npos) printer.model = field.substr(dot + 1);
  return printer;
}

// The queues as lpstat lists them, the default one first.
std::vector<std::string> ListHostQueues() {
  // "-d" first: its line names the default queue, then "-e" lists one queue a line.
  const auto listed = RunForOutput({"lpstat", "-d", "-e"}, kLpstatTimeoutMs);
  std::vector<std::string> queues;
  if (!listed) return queues;
  std::string defaultQueue;
  std::string_view rest = *listed;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (const size_t at = line.find(kDefaultLine); at != std::string_view::npos) {
      defaultQueue = std::string(line.substr(at + kDefaultLine.size()));
      continue;
    }
    if (line.empty() || line.find(' ') != std::string_view::npos || !IsQueueName(line)) continue;
    if (std::find(queues.begin(), queues.end(), line) == queues.end()) queues.emplace_back(line);
  }
  const auto chosen = std::find(queues.begin(), queues.end(), defaultQueue);
  if (chosen != queues.end()) std::rotate(queues.begin(), chosen, chosen + 1);
  return queues;
}

}  // namespace

std::vector<Printer> QueryPrinters() {
  std::vector<Printer> printers;
  for (const auto& key : QueryProfileKeys(HINI_SYSTEMPROFILE, kPrinterApp))
    printers.push_back(
        ParsePrinter(key, QueryProfileText(HINI_SYSTEMPROFILE, kPrinterApp, key).value_or("")));
  return printers;
}

bool WritePrinter(const Printer& printer) {
  const auto clean = [](const std::string& field) { return field.find(';') == std::string::npos; };
  if (printer.name.empty() || printer.port.empty() || !clean(printer.port) ||
      !clean(printer.driver) || !clean(printer.model) ||
      printer.driver.find('.') != std::string::npos)
    return false;
  std::string value = printer.port + ";" + printer.driver;
  if (!printer.model.empty()) value += "." + printer.model;
  value += ";";
  return WriteProfileText(HINI_SYSTEMPROFILE, kPrinterApp, printer.name, value);
}

bool DeletePrinter(const std::string& name) {
  return !name.empty() && WriteProfileText(HINI_SYSTEMPROFILE, kPrinterApp, name, std::nullopt);
}

// The last answer is kept a moment for the same print server: one window's reading of
// the tables asks several times, and a server that does not answer holds each asking
// for the whole time-out.
std::vector<std::string> HostPrintQueues() {
  static std::mutex mutex;
  static std::string lastKey;
  static std::chrono::steady_clock::time_point lastTime;
  static std::vector<std::string> lastQueues;
  const char* server = std::getenv("CUPS_SERVER");
  const char* path = std::getenv("PATH");
  const std::string key = std::string(server ? server : "") + '\n' + (path ? path : "");
  std::lock_guard lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  if (key != lastKey || now - lastTime > kQueuesKept) {
    lastQueues = ListHostQueues();
    lastKey = key;
    lastTime = std::chrono::steady_clock::now();
  }
  return lastQueues;
}

bool IsSpoolerApp(std::string_view app) { return app == kPrinterApp || app == kPortApp; }

std::vector<std::pair<std::string, std::string>> HostSpoolerTable(std::string_view app) {
  std::vector<std::pair<std::string, std::string>> table;
  if (!IsSpoolerApp(app)) return table;
  const std::vector<std::string> queues = HostPrintQueues();
  if (queues.empty()) return table;
  const size_t ports = std::size(kDefaultPorts);
  for (size_t i = 0; i < ports; ++i) {
    const bool own = i < queues.size();
    if (app == kPrinterApp && own)
      table.emplace_back(queues[i], std::string(kDefaultPorts[i]) + ";IBMNULL." + queues[i] + ";");
    else if (app == kPortApp)
      table.emplace_back(kDefaultPorts[i], std::string(kQueuePrefix) + (own ? queues[i] : ""));
  }
  return table;
}

bool EnsureDefaultPrinter() {
  if (!QueryProfileKeys(HINI_SYSTEMPROFILE, kPrinterApp).empty()) return true;
  return WritePrinter({"Printer", "LPT1", "IBMNULL", "Host default printer"});
}

bool WritePortDestination(const std::string& port, const std::string& destination) {
  const std::string name = PortName(port);
  if (name.empty()) return false;
  if (destination.empty())
    return WriteProfileText(HINI_SYSTEMPROFILE, kPortApp, name, std::nullopt);
  const bool queue = HasPrefix(destination, kQueuePrefix) &&
                     IsQueueName(std::string_view(destination).substr(kQueuePrefix.size()));
  const bool file = HasPrefix(destination, kFilePrefix) && destination.size() > kFilePrefix.size();
  if (!queue && !file) return false;
  return WriteProfileText(HINI_SYSTEMPROFILE, kPortApp, name, destination);
}

}  // namespace os2::shell

std::string Os2PortDestination(const std::string& port) {
  using namespace os2::shell;
  const std::string name = PortName(port);
  if (name.empty()) return "";
  const auto keys = QueryProfileKeys(HINI_SYSTEMPROFILE, kPortApp);
  if (keys.empty()) {
    const std::string known = name == "PRN" ? "LPT1" : name;
    const bool isDefault = std::any_of(std::begin(kDefaultPorts), std::end(kDefaultPorts),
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
  const std::string_view bytes(static_cast<const char*>(data), data ? size : 0);
  if (HasPrefix(destination, kQueuePrefix))
    return PrintToQueue(std::string_view(destination).substr(kQueuePrefix.size()), bytes);
  if (HasPrefix(destination, kFilePrefix) && destination.size() > kFilePrefix.size())
    return PrintToFile(destination.substr(kFilePrefix.size()), bytes);
  return ERROR_INVALID_PARAMETER;
}
