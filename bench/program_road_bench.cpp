// Speed on the program's real road, timed as a user waits for it: the built program on the
// memory screen, driven through pmctl, with archives of 1,000 to 200,000 stored members.
// Each figure is the median of the rounds, beside its reference in the same run:
// - Open: Enter in the open dialog until the totals show and the program has painted,
//   against the bare `unzip -lqq` into a file (the work of the program's own child).
// - Sort: the sort key until the status shows the sort done and the list is painted, each
//   key order, against the 0.2 s aim at 50,000 lines.
// - Select all and none: the click until the count shows, against the 0.1 s aim.
// - Windows: `pmctl windows` with the whole list, against the 0.1 s aim at 50,000 items.
// - Memory: the program's high-water mark after open, sort and select of 100,000 members
//   against the 64 MiB aim.
// Per-member costs at 10,000 and 200,000 show whether the cost grows linearly.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kMain = 3000, kFileDialog = 256, kFileName = 258;
constexpr int kTotals = 3020, kActivity = 3030, kSelection = 3031, kAll = 3022, kNone = 3023;
constexpr double kOpenAim10k = 1.2, kOpenAim50k = 1.1, kSortAim = 0.2, kSelectAim = 0.1;
constexpr double kWindowsAim = 0.1, kMemoryAimMiB = 64;
constexpr long kSizes[] = {1000, 10000, 50000, 200000};
constexpr long kLinearSizes[] = {10000, 50000, 200000};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs a host program, its output into the file (or read and kept); answers its status.
int Run(const std::vector<std::string>& args, const std::string& outputFile = "",
        std::string* output = nullptr) {
  int fds[2] = {-1, -1};
  if (output && pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty())
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  if (output) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    close(fds[1]);
    std::array<char, 65536> buffer;
    for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) output->append(buffer.data(), n);
    close(fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string DrivePath(const fs::path& host) {
  std::string out = "Z:" + host.string();
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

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

class Program {
 public:
  explicit Program(const fs::path& root) : root_(root), socket_(root / "pm.sock") {
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    for (const auto& entry : fs::directory_iterator(QUILLARN_BIN_DIR)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".ini") continue;
      std::error_code error;
      fs::create_hard_link(entry.path(), root / "bin" / entry.path().filename(), error);
      if (error) fs::copy_file(entry.path(), root / "bin" / entry.path().filename());
    }
  }
  ~Program() { Stop(); }
  void Start(const fs::path& archive, const std::string& totals) {
    std::vector<std::string> env = {"PM_AUTOMATION=" + socket_.string(),
                                    "HOME=" + (root_ / "home").string(), "PM_SCREEN=headless"};
    std::vector<std::string> args = {(root_ / "bin" / "Quillarn").string(), DrivePath(archive)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data());
    WaitText(kTotals, totals, 120);
  }
  void Stop() {
    if (pid_ <= 0) return;
    Pmctl({"click", "3007", "--frame", std::to_string(kMain)});
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  int Pmctl(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_.string()});
    std::string ignored;
    return Run(args, "", out ? out : &ignored);
  }
  void Must(const std::vector<std::string>& args) {
    if (Pmctl(args) != 0) std::fprintf(stderr, "pmctl %s %s failed\n", args[0].c_str(),
                                       args.size() > 1 ? args[1].c_str() : "");
  }
  void WaitText(int id, const std::string& text, int seconds = 60) {
    Must({"wait", "--frame", std::to_string(kMain), "--id", std::to_string(id), "--text", text,
          "--timeout", std::to_string(seconds)});
  }
  void Idle() { Must({"idle", "--timeout", "60"}); }

  // Enter in the open dialog until the totals show and the window is painted.
  double Open(const fs::path& archive, const std::string& totals) {
    Must({"click", "1", "--frame", std::to_string(kMain)});
    const std::string dialog = std::to_string(kFileDialog);
    Must({"wait", "--frame", dialog, "--timeout", "30"});
    Must({"click", std::to_string(kFileName), "--frame", dialog});
    Must({"key", "End"});
    Must({"key", "Shift+Home"});
    Must({"type", DrivePath(archive)});
    const auto start = Clock::now();
    Must({"key", "Enter"});
    WaitText(kTotals, totals, 300);
    Idle();
    return Seconds(Clock::now() - start);
  }
  // The sort key until the sort shows done and the list is painted. The All button's
  // click first puts its help line into the activity field, so the done text is new; the
  // sort then orders a list whose every line is selected.
  double Sort(const std::string& key, const std::string& doneText) {
    Must({"click", std::to_string(kAll), "--frame", std::to_string(kMain)});
    Idle();
    const auto start = Clock::now();
    Must({"key", key});
    WaitText(kActivity, doneText, 120);
    Idle();
    return Seconds(Clock::now() - start);
  }
  // A click on All or None until the count shows in the status bar and all is painted.
  double Click(int button, const std::string& countText) {
    const auto start = Clock::now();
    Must({"click", std::to_string(button), "--frame", std::to_string(kMain)});
    WaitText(kSelection, countText, 120);
    Idle();
    return Seconds(Clock::now() - start);
  }
  // `pmctl windows`, the list's items checked by their number.
  double Windows(long items) {
    std::string out;
    const auto start = Clock::now();
    Pmctl({"windows"}, &out);
    const double seconds = Seconds(Clock::now() - start);
    const std::string needle = "\"id\":3014,";
    const size_t at = out.find(needle);
    const size_t end = out.find('\n', at);
    const std::string line = at == std::string::npos ? "" : out.substr(at, end - at);
    const long commas = long(std::count(line.begin(), line.end(), ','));
    if (commas < items) std::fprintf(stderr, "windows: the list has fewer than %ld items\n", items);
    return seconds;
  }
  // The high-water mark of the program's resident memory in MiB.
  double HighWaterMiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
  }
  double ResidentMiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
  }

 private:
  fs::path root_, socket_;
  pid_t pid_ = 0;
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
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";  // 1 round, no 200,000
  char pattern[] = "/tmp/road-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  std::map<long, Archive> archives;
  for (long n : {1000L, 10000L, 50000L, 100000L, 200000L}) {
    if (quick && n == 200000) continue;
    const fs::path path = root / ("m" + std::to_string(n) + ".zip");
    archives[n] = {path, ArchiveWriter::Write(path, n)};
  }
  const int rounds = quick ? 1 : kRounds;
  std::vector<long> sizes, linear;
  for (long n : kSizes)
    if (archives.count(n)) sizes.push_back(n);
  for (long n : kLinearSizes)
    if (archives.count(n)) linear.push_back(n);

  Program program(root / "program");
  program.Start(archives[1000].path, archives[1000].totals);

  // Open against the bare listing into a file.
  std::map<long, std::vector<double>> ours, bare;
  for (int round = 0; round < rounds; ++round) {
    for (long n : sizes) {
      const auto start = Clock::now();
      Run({"/usr/bin/unzip", "-lqq", archives[n].path.string()}, (root / "bare.txt").string());
      bare[n].push_back(Seconds(Clock::now() - start));
      ours[n].push_back(program.Open(archives[n].path, archives[n].totals));
    }
  }
  std::printf("Open: Enter in the open dialog to the totals shown, against unzip -lqq > file\n");
  std::map<long, double> openSeconds;
  for (long n : sizes) {
    const double o = Median(ours[n]), b = Median(bare[n]), ratio = o / b;
    openSeconds[n] = o;
    std::string aim = n == 10000 ? " (aim 1.2)" : n == 50000 ? " (aim 1.1)" : "";
    const bool missed = (n == 10000 && ratio > kOpenAim10k) || (n == 50000 && ratio > kOpenAim50k);
    std::printf("  %7ld members: ours %8.1f ms, bare unzip %8.1f ms, ratio %.2f%s%s\n", n,
                1000 * o, 1000 * b, ratio, aim.c_str(), missed ? " MISSED" : "");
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
      allSamples.push_back(program.Click(kAll, SelectedText(n, archives[n].totals)));
      windowsSamples.push_back(program.Windows(n));
      noneSamples.push_back(program.Click(kNone, ""));
      for (const auto& order : orders)
        sortSamples[order.name].push_back(program.Sort(order.key, done));
      // A refilled list has no selection but the count field keeps its text.
      program.Click(kAll, SelectedText(n, archives[n].totals));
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
  Program fresh(root / "fresh");
  fresh.Start(archives[100000].path, archives[100000].totals);
  fresh.Idle();
  const double afterOpen = fresh.HighWaterMiB();
  const std::string done = "Sorting m100000.zip done";
  for (const auto& order : orders) fresh.Sort(order.key, done);
  fresh.Click(kAll, SelectedText(100000, archives[100000].totals));
  const double high = fresh.HighWaterMiB();
  std::printf("Memory with 100,000 members: %.1f MiB after the open, %.1f MiB after sorts and "
              "select all (aim %.0f MiB)%s; resident now %.1f MiB\n",
              afterOpen, high, kMemoryAimMiB, high > kMemoryAimMiB ? " MISSED" : "",
              fresh.ResidentMiB());
  fresh.Stop();
  fs::remove_all(root);
  return 0;
}
