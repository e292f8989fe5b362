// Speed on the program's real road, timed as a user waits for it: the built program on the
// memory screen, driven through pmctl, with archives of 1,000 to 200,000 stored members.
// Each figure is the median of the rounds, beside its reference in the same run:
// - Open: Enter in the open dialog until the totals show and the program has painted,
//   against the bare `unzip -lqq` into a file (the work of the program's own child); the
//   ratio is the median of each round's pair. "--open" times the open alone; "--quick"
//   makes one round without 200,000 members.
// - Sort: the sort key until the status shows the sort done and the list is painted, each
//   key order, against the 0.2 s aim at 50,000 lines.
// - Select all and none: the click until the count shows, against the 0.1 s aim.
// - Windows: `pmctl windows` with the whole list, against the 0.1 s aim at 50,000 items.
// - Memory: the program's high-water mark after open, sort and select of 100,000 members
//   against the 64 MiB aim.
// Per-member costs at 10,000 and 200,000 show whether the cost grows linearly.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "quillarn_driver.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 3, kOpenRounds = 9;  // the open alone is quick: more rounds
constexpr int kMain = 3000, kFileDialog = 256, kFileName = 258;
constexpr int kTotals = 3020, kActivity = 3030, kSelection = 3031, kAll = 3022, kNone = 3023;
constexpr double kOpenAim10k = 1.2, kOpenAim50k = 1.1, kSortAim = 0.2, kSelectAim = 0.1;
constexpr double kWindowsAim = 0.1, kMemoryAimMiB = 64;
constexpr long kSizes[] = {1000, 10000, 50000, 200000};
constexpr long kLinearSizes[] = {10000, 50000, 200000};

// An archive of n stored members "dNN/sub/fileNNNNNN.EXT" of 0 to 3 bytes each, with dates
// spread over twenty years, written directly (ZIP64 end records above 65,535 members).
// Answers the totals text the main window shows for it.
class ArchiveWriter {
 public:
  static std::string Write(const fs::path& path, long n) {
    ArchiveWriter w;
    static constexpr const char* kExtensions[] = {"txt", "c", "h", "doc", "dat"};
    std::uint64_t bytes = 0;
    for (long i = 0; i < n; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "d%02ld/sub/file%06ld.%s", i % 50, (i * 7919) % n,
                    kExtensions[i % 5]);
      const std::string data(size_t(i % 4), 'x');
      const std::uint16_t date = std::uint16_t(((20 + (i / 336) % 20) << 9) |
                                               ((1 + (i / 28) % 12) << 5) | (1 + i % 28));
      const std::uint16_t time = std::uint16_t(((i % 24) << 11) | ((i % 60) << 5));
      w.Add(name, data, date, time);
      bytes += data.size();
    }
    w.Finish(path);
    return "(" + std::to_string(bytes) + " bytes in " + std::to_string(n) + " files/dirs)";
  }

 private:
  static std::uint32_t Crc(const std::string& data) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  }
  static void Put(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
  }
  void Add(const std::string& name, const std::string& data, std::uint16_t date,
           std::uint16_t time) {
    const std::uint32_t crc = Crc(data);
    const std::uint64_t offset = body_.size();
    Put(body_, 0x04034b50, 4), Put(body_, 10, 2), Put(body_, 0, 2), Put(body_, 0, 2);
    Put(body_, time, 2), Put(body_, date, 2), Put(body_, crc, 4);
    Put(body_, data.size(), 4), Put(body_, data.size(), 4);
    Put(body_, name.size(), 2), Put(body_, 0, 2);
    body_ += name + data;
    Put(central_, 0x02014b50, 4), Put(central_, 0x031E, 2), Put(central_, 10, 2);
    Put(central_, 0, 2), Put(central_, 0, 2), Put(central_, time, 2), Put(central_, date, 2);
    Put(central_, crc, 4), Put(central_, data.size(), 4), Put(central_, data.size(), 4);
    Put(central_, name.size(), 2), Put(central_, 0, 2), Put(central_, 0, 2);
    Put(central_, 0, 2), Put(central_, 0, 2), Put(central_, 0100644u << 16, 4);
    Put(central_, offset, 4);
    central_ += name;
    ++count_;
  }
  void Finish(const fs::path& path) {
    const std::uint64_t cdOffset = body_.size(), cdSize = central_.size();
    std::string end;
    const bool zip64 = count_ > 0xFFFF;
    if (zip64) {
      const std::uint64_t at = cdOffset + cdSize;
      Put(end, 0x06064b50, 4), Put(end, 44, 8), Put(end, 45, 2), Put(end, 45, 2);
      Put(end, 0, 4), Put(end, 0, 4), Put(end, count_, 8), Put(end, count_, 8);
      Put(end, cdSize, 8), Put(end, cdOffset, 8);
      Put(end, 0x07064b50, 4), Put(end, 0, 4), Put(end, at, 8), Put(end, 1, 4);
    }
    const std::uint64_t entries = zip64 ? 0xFFFF : count_;
    Put(end, 0x06054b50, 4), Put(end, 0, 2), Put(end, 0, 2);
    Put(end, entries, 2), Put(end, entries, 2), Put(end, cdSize, 4), Put(end, cdOffset, 4);
    Put(end, 0, 2);
    std::ofstream(path, std::ios::binary) << body_ << central_ << end;
  }
  std::string body_, central_;
  std::uint64_t count_ = 0;
};

// The program's road as the user meets it, through the shared driver's Program.
class Road {
 public:
  explicit Road(const fs::path& root) : program_(root) {}
  // Starts the program on the archive until its totals show.
  void Start(const fs::path& archive, const std::string& totals) {
    program_.Start(archive);
    WaitText(kTotals, totals, 120);
  }
  void Stop() { program_.Stop(); }
  void WaitText(int id, const std::string& text, int seconds = 60) {
    program_.Must({"wait", "--frame", std::to_string(kMain), "--id", std::to_string(id), "--text",
                   text, "--timeout", std::to_string(seconds)});
  }
  void Idle() { program_.Must({"idle", "--timeout", "60"}); }

  // Enter in the open dialog until the totals show and the window is painted: the wait for
  // the totals ends once the main window's thread has handled its messages and painted.
  // The program's queues are then waited idle outside the time.
  double Open(const fs::path& archive, const std::string& totals) {
    program_.Must({"click", "1", "--frame", std::to_string(kMain)});
    const std::string dialog = std::to_string(kFileDialog);
    program_.Must({"wait", "--frame", dialog, "--timeout", "30"});
    program_.Must({"click", std::to_string(kFileName), "--frame", dialog});
    program_.Must({"key", "End"});
    program_.Must({"key", "Shift+Home"});
    program_.Must({"type", DrivePath(archive)});
    const auto start = Clock::now();
    program_.Must({"key", "Enter"});
    WaitText(kTotals, totals, 300);
    const double seconds = Seconds(Clock::now() - start);
    Idle();
    return seconds;
  }
  // One `idle` on the idle program: the driver's own round trip.
  double RoundTrip() {
    const auto start = Clock::now();
    Idle();
    return Seconds(Clock::now() - start);
  }
  // Until the main window's button is enabled, as a person waits to click it: a sort holds
  // the buttons until its thread's end is handled, and the None button is enabled by the
  // selection counter's thread after it has counted, so neither is covered by `idle`.
  void WaitEnabled(int id) {
    const std::string needle = "\"id\":" + std::to_string(id) + ",";
    for (int look = 0; look < 6000; ++look) {
      std::string out;
      program_.Pmctl({"windows"}, &out);
      const size_t at = out.find(needle);
      const size_t end = out.find('\n', at);
      if (at != std::string::npos &&
          out.substr(at, end - at).find("\"enabled\":true") != std::string::npos)
        return;
      usleep(1000);
    }
    std::fprintf(stderr, "button %d not enabled\n", id);
  }
  // The sort key until the sort shows done and the list is painted. All, None and All
  // clicked first move the pointer across two buttons, so the activity field shows All's
  // help line and the done text is new; the sort then orders a list whose every line is
  // selected.
  double Sort(const std::string& key, const std::string& doneText) {
    for (int button : {kAll, kNone, kAll}) {
      WaitEnabled(button);
      program_.Must({"click", std::to_string(button), "--frame", std::to_string(kMain)});
    }
    Idle();
    const auto start = Clock::now();
    program_.Must({"key", key});
    WaitText(kActivity, doneText, 120);
    Idle();
    return Seconds(Clock::now() - start);
  }
  // A click on All or None until the count shows in the status bar and all is painted.
  double Click(int button, const std::string& countText) {
    const auto start = Clock::now();
    program_.Must({"click", std::to_string(button), "--frame", std::to_string(kMain)});
    WaitText(kSelection, countText, 120);
    Idle();
    return Seconds(Clock::now() - start);
  }
  // `pmctl windows` run as a shell runs it, the list's items checked by their number.
  double Windows(long items) {
    std::string out;
    const auto start = Clock::now();
    program_.PmctlProcess({"windows"}, &out);
    const double seconds = Seconds(Clock::now() - start);
    const std::string needle = "\"id\":3014,";
    const size_t at = out.find(needle);
    const size_t end = out.find('\n', at);
    const std::string line = at == std::string::npos ? "" : out.substr(at, end - at);
    const long commas = long(std::count(line.begin(), line.end(), ','));
    if (commas < items) std::fprintf(stderr, "windows: the list has fewer than %ld items\n", items);
    return seconds;
  }
  // The program's high-water mark of resident memory and its resident memory now, in MiB.
  double HighWaterMiB() const { return StatusMiB("VmHWM:"); }
  double ResidentMiB() const { return StatusMiB("VmRSS:"); }

 private:
  double StatusMiB(const std::string& field) const {
    std::ifstream status("/proc/" + std::to_string(program_.pid()) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
    return 0;
  }
  Program program_;
};

struct Archive {
  fs::path path;
  std::string totals;
};

std::string SelectedText(long n, const std::string& totals) {
  const std::string bytes = totals.substr(1, totals.find(' ') - 1);
  return std::to_string(n) + " selected, " + bytes + " bytes";
}

void PrintLinear(const char* what, const std::map<long, double>& seconds) {
  if (!seconds.count(10000) || !seconds.count(200000)) return;
  const double small = seconds.at(10000) / 10000, large = seconds.at(200000) / 200000;
  std::printf("  %-34s %.2f us a line at 10,000, %.2f at 200,000 (ratio %.2f)\n", what,
              1e6 * small, 1e6 * large, large / small);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false, openOnly = false;
  for (int i = 1; i < argc; ++i) {
    quick = quick || std::string(argv[i]) == "--quick";
    openOnly = openOnly || std::string(argv[i]) == "--open";
  }
  char pattern[] = "/tmp/road-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  std::map<long, Archive> archives;
  for (long n : {1000L, 10000L, 50000L, 100000L, 200000L}) {
    if ((quick && n == 200000) || (openOnly && n == 100000)) continue;
    const fs::path path = root / ("m" + std::to_string(n) + ".zip");
    archives[n] = {path, ArchiveWriter::Write(path, n)};
  }
  const int rounds = quick ? 1 : openOnly ? kOpenRounds : kRounds;
  std::vector<long> sizes, linear;
  for (long n : kSizes)
    if (archives.count(n)) sizes.push_back(n);
  for (long n : kLinearSizes)
    if (archives.count(n)) linear.push_back(n);

  // Started on an archive whose totals differ from those of the first open timed.
  Road program(root / "program");
  program.Start(archives[10000].path, archives[10000].totals);

  // Open against the bare listing into a file.
  std::map<long, std::vector<double>> ours, bare;
  for (int round = 0; round < rounds; ++round) {
    for (long n : sizes) {
      const auto start = Clock::now();
      RunInto({"/usr/bin/unzip", "-lqq", archives[n].path.string()}, root / "bare.txt");
      bare[n].push_back(Seconds(Clock::now() - start));
      ours[n].push_back(program.Open(archives[n].path, archives[n].totals));
    }
  }
  std::vector<double> trips;
  for (int i = 0; i < 9; ++i) trips.push_back(program.RoundTrip());
  std::printf("Open: Enter in the open dialog to the totals shown, against unzip -lqq > file\n"
              "  (the driver's part of each: a command's way through the one pmctl that reads "
              "them, a whole round trip of which takes %.1f ms)\n",
              1000 * Median(trips));
  std::map<long, double> openSeconds;
  for (long n : sizes) {
    // The ratio is the median of the rounds' own ratios: each pair is timed back to back,
    // so a change of the machine's load between rounds does not enter it.
    std::vector<double> ratios;
    for (size_t i = 0; i < ours[n].size(); ++i) ratios.push_back(ours[n][i] / bare[n][i]);
    const double o = Median(ours[n]), b = Median(bare[n]), ratio = Median(ratios);
    openSeconds[n] = o;
    std::string aim = n == 10000 ? " (aim 1.2)" : n == 50000 ? " (aim 1.1)" : "";
    const bool missed = (n == 10000 && ratio > kOpenAim10k) || (n == 50000 && ratio > kOpenAim50k);
    std::printf("  %7ld members: ours %8.1f ms, bare unzip %8.1f ms, ratio %.2f%s%s\n", n,
                1000 * o, 1000 * b, ratio, aim.c_str(), missed ? " MISSED" : "");
  }

  if (openOnly) {
    program.Stop();
    fs::remove_all(root);
    return 0;
  }

  // Sorts, selections and the window list at each size.
  const struct {
    const char* name;
    const char* key;
  } orders[] = {{"name, date, path", "Alt+Shift+N"}, {"path, name, date", "Alt+Shift+P"},
                {"date, name, path", "Alt+Shift+D"}, {"extension, name", "Alt+Shift+E"},
                {"archive order", "Alt+Shift+O"}};
  std::map<std::string, std::map<long, double>> sorts;
  std::map<long, double> all, none, windows;
  for (long n : linear) {
    program.Open(archives[n].path, archives[n].totals);
    const std::string done = "Sorting " + archives[n].path.filename().string() + " done";
    std::map<std::string, std::vector<double>> sortSamples;
    std::vector<double> allSamples, noneSamples, windowsSamples;
    for (int round = 0; round < rounds; ++round) {
      // The count field is empty here: after the open, or after All and None below.
      program.WaitEnabled(kAll);
      allSamples.push_back(program.Click(kAll, SelectedText(n, archives[n].totals)));
      windowsSamples.push_back(program.Windows(n));
      program.WaitEnabled(kNone);
      noneSamples.push_back(program.Click(kNone, ""));
      for (const auto& order : orders)
        sortSamples[order.name].push_back(program.Sort(order.key, done));
      // A refilled list has no selection but the count field keeps its text, so the count
      // says nothing here: the buttons are waited for instead.
      program.WaitEnabled(kAll);
      program.Click(kAll, SelectedText(n, archives[n].totals));
      program.WaitEnabled(kNone);
      program.Click(kNone, "");
    }
    for (const auto& [name, samples] : sortSamples) sorts[name][n] = Median(samples);
    all[n] = Median(allSamples);
    none[n] = Median(noneSamples);
    windows[n] = Median(windowsSamples);
  }
  std::printf("Sort: the key to the repainted list (aim %.1f s at 50,000)\n", kSortAim);
  for (const auto& [name, bySize] : sorts) {
    std::printf("  %-18s", name.c_str());
    for (const auto& [n, s] : bySize) std::printf("  %ld: %.3f s", n, s);
    const bool missed = bySize.count(50000) && bySize.at(50000) > kSortAim;
    std::printf("%s\n", missed ? "  MISSED" : "");
  }
  const auto printRow = [](const char* what, const std::map<long, double>& bySize, double aim) {
    std::printf("%-40s", what);
    for (const auto& [n, s] : bySize) std::printf("  %ld: %.3f s", n, s);
    const bool missed = bySize.count(50000) && bySize.at(50000) > aim;
    std::printf("%s\n", missed ? "  MISSED" : "");
  };
  printRow("Select all to the count (aim 0.1 s)", all, kSelectAim);
  printRow("Select none to the count (aim 0.1 s)", none, kSelectAim);
  printRow("pmctl windows (aim 0.1 s at 50,000)", windows, kWindowsAim);

  std::printf("Linear growth (per-line cost at 200,000 over that at 10,000)\n");
  PrintLinear("open", openSeconds);
  for (const auto& [name, bySize] : sorts) PrintLinear(("sort by " + name).c_str(), bySize);
  PrintLinear("select all", all);
  PrintLinear("pmctl windows", windows);

  // Memory: a fresh program opens, sorts and selects 100,000 members.
  program.Stop();
  Road fresh(root / "fresh");
  fresh.Start(archives[100000].path, archives[100000].totals);
  fresh.Idle();
  const double afterOpen = fresh.HighWaterMiB();
  const std::string done = "Sorting m100000.zip done";
  for (const auto& order : orders) fresh.Sort(order.key, done);
  fresh.WaitEnabled(kAll);
  fresh.Click(kAll, SelectedText(100000, archives[100000].totals));
  fresh.WaitEnabled(kNone);  // the counter has counted
  const double high = fresh.HighWaterMiB();
  std::printf("Memory with 100,000 members: %.1f MiB after the open, %.1f MiB after sorts and "
              "select all (aim %.0f MiB)%s; resident now %.1f MiB\n",
              afterOpen, high, kMemoryAimMiB, high > kMemoryAimMiB ? " MISSED" : "",
              fresh.ResidentMiB());
  fresh.Stop();
  fs::remove_all(root);
  return 0;
}
