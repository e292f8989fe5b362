#include "prf/host_spooler.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "dos/host_output.h"

namespace os2::prf {
namespace {

constexpr std::string_view kDefaultLine = "default destination: ";
constexpr int kLpstatTimeoutMs = 5000;
constexpr std::chrono::seconds kQueuesKept{2};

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

bool IsQueueName(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > ' ' && u < 0x7F && c != '/' && c != '#' && c != '\\' && c != '"' && c != '\'';
  });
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

bool IsSpoolerApp(std::string_view app) {
  return app == kSpoolerPrinterApp || app == kSpoolerPortApp;
}

std::vector<std::pair<std::string, std::string>> HostSpoolerTable(std::string_view app) {
  std::vector<std::pair<std::string, std::string>> table;
  if (!IsSpoolerApp(app)) return table;
  const std::vector<std::string> queues = HostPrintQueues();
  if (queues.empty()) return table;
  const size_t ports = std::size(kSpoolerPorts);
  for (size_t i = 0; i < ports; ++i) {
    const bool own = i < queues.size();
    if (app == kSpoolerPrinterApp && own)
      table.emplace_back(queues[i], std::string(kSpoolerPorts[i]) + ";IBMNULL." + queues[i] + ";");
    else if (app == kSpoolerPortApp)
      table.emplace_back(kSpoolerPorts[i], std::string(kQueuePrefix) + (own ? queues[i] : ""));
  }
  return table;
}

}  // namespace os2::prf
