// Archive listing speed of the inner routines (no window, no automation) against the bare
// archiver; program_road_bench times the same on the program's real road. Archives of
// 1,000, 10,000 and 50,000 small members are made once by the real Zip; each "Open" iteration then times, one after
// the other, the bare `unzip -lqq` read to its end by a child process of our own (the
// reference) and the program's own road: "Open/listing" is the listing run through RunProg
// into the listing file and the listing turned into main-list lines, "Open/with_comment_run"
// the whole open (MainOpen and MainOpenBuild, which runs UnZip twice) and the same lines.
// The ratio of the medians, ours / reference, is a counter, and a summary at the end
// compares it with the 1.3 aim. The whole open also times the bare `unzip -z` run: the
// two bare runs over the one are the floor of that ratio. "Sort50000" times the program's sort of
// the 50,000 main-list lines of the largest archive by each order against the 0.2 s aim.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/startup.h"
#include "archiver/listing.h"
#include "archiver/open_archive.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "archiver/sort_listing.h"
#include "os2/host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kOpenAim = 1.3;  // ours / bare unzip
constexpr double kSortAimSeconds = 0.2;
constexpr const char* kUnZip = "/usr/bin/unzip";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs a host program with its standard output read to the end; answers its exit status.
int RunReadingOutput(const std::vector<std::string>& args, std::size_t* bytes = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::size_t total = 0;
  std::array<char, 65536> buffer;
  for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;) total += n;
  close(fds[0]);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (bytes) *bytes = total;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The work directory as drive C: (HOME), the archives in C:\arch, the pipe readers serving
// the run objects, and the settings the open reads. Made once for the whole run.
class Setup {
 public:
  static Setup& Get() {
    if (!instance) instance.reset(new Setup);
    return *instance;
  }
  // Ends the readers and removes the work directory; called before the program's exit.
  static void End() { instance.reset(); }
  ~Setup() {
    PipeThreadsStop = 1;
    CloseRunProgObjects();
    if (error_.joinable()) error_.join();
    if (output_.joinable()) output_.join();
    if (chdir("/") == 0) fs::remove_all(root_);
  }

  // The archive of n members, made on first use: "dNN/sub/fileNNNNN.ext" of 0 to 3 bytes.
  const std::string& Archive(long n) {
    auto it = archives_.find(n);
    if (it != archives_.end()) return it->second;
    const std::string name = "m" + std::to_string(n) + ".zip";
    const std::string source = root_ + "/src" + std::to_string(n);
    static constexpr std::array<const char*, 5> kExtensions = {"txt", "c", "h", "doc", "dat"};
    for (long i = 0; i < n; ++i) {
      char dir[32], file[48];
      std::snprintf(dir, sizeof dir, "d%02ld/sub", i % 50);
      std::snprintf(file, sizeof file, "file%05ld.%s", i, kExtensions[i % kExtensions.size()]);
      fs::create_directories(source + "/" + dir);
      std::ofstream(source + "/" + dir + "/" + file) << std::string(i % 4, 'x');
    }
    // Only the member files: the archive holds n members exactly.
    const std::string command = "cd '" + source + "' && zip -q -0 -r -D '" + root_ + "/arch/" +
                                name + "' . && cd / && rm -rf '" + source + "'";
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "zip failed: %s\n", command.c_str());
    return archives_[n] = name;
  }
  std::string HostPath(const std::string& archive) const { return root_ + "/arch/" + archive; }

 private:
  Setup() {
    char pattern[] = "/tmp/listing-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root_ = pattern;
    fs::create_directories(root_ + "/work");
    fs::create_directories(root_ + "/arch");
    setenv("HOME", root_.c_str(), 1);
    setenv("OS2_DRIVES", "", 1);
    setenv("USER_INI", (root_ + "/user.ini").c_str(), 1);
    if (chdir(root_.c_str()) != 0) std::abort();
    Os2ReloadDriveTable();
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    ListingFile = "C:\\work\\~queue.tmp";
    CommentsFile = "C:\\work\\~comment.tmp";
    ProgramDirectory = "C:\\work\\";
    CommittedSettings.UnZipProgram = "Z:\\usr\\bin\\unzip";
    CommittedSettings.MinimumOkUnZipError = 2;
    CommittedSettings.DefaultZipLocation = "C:\\arch";
    UnZipVersion = "6.00";
    CrLf = "\r\n";
    InstanceNumber = 8;
    PipeThreadsStop = 0;
    if (CreateRunProgObjects() != NO_ERROR) std::abort();
    error_ = std::thread(ThdConnectPipeError);
    output_ = std::thread(ThdConnectPipeOutput);
  }

  static inline std::unique_ptr<Setup> instance;
  std::string root_;
  std::map<long, std::string> archives_;
  std::thread error_, output_;
};

// The program's open of the archive up to the main-list lines.
MainListing OpenAndList(const std::string& archive) {
  CurrentArchive = ("C:\\arch\\" + archive).c_str();
  ListingNeeded = 1;
  MainListing listing;
  const LONG result = CreateFileListFile(ListingFile);
  if (UnZipRunFailed(result)) std::fprintf(stderr, "listing run failed: %ld\n", long(result));
  ReadMainListing(ListingFile, CurrentListingFormat(), listing);
  return listing;
}

// The same with the comment run first, as a whole open does.
MainListing FullOpenAndList(const std::string& archive) {
  ArchiveToOpen = ("C:\\arch\\" + archive).c_str();
  if (MainOpen() != MainOpenResult::Started) std::fprintf(stderr, "open refused\n");
  MainOpenBuild();
  MainListing listing;
  ReadMainListing(ListingFile, CurrentListingFormat(), listing);
  return listing;
}

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t mid = samples.size() / 2;
  return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

// The medians of one benchmark's samples (a median is steadier than a mean on a shared
// machine); reference and ours are timed side by side in every iteration.
struct Figures {
  double reference = 0, ours = 0;
  double commentRun = 0;  // the bare comment run, for the whole open
};
std::map<std::string, Figures> summary;

using Road = MainListing (*)(const std::string&);

// The time of one bare run read to its end.
double TimeBare(benchmark::State& state, const std::vector<std::string>& args) {
  const auto start = Clock::now();
  std::size_t bytes = 0;
  if (RunReadingOutput(args, &bytes) > 1) state.SkipWithError("bare unzip failed");
  benchmark::DoNotOptimize(bytes);
  return Seconds(Clock::now() - start);
}

void BM_Open(benchmark::State& state, Road road, const std::string& name, bool commentRun) {
  Setup& setup = Setup::Get();
  const long members = state.range(0);
  const std::string& archive = setup.Archive(members);
  const std::vector<std::string> bare = {kUnZip, "-lqq", setup.HostPath(archive)};
  const std::vector<std::string> bareComment = {kUnZip, "-z", setup.HostPath(archive)};
  std::vector<double> references, ourTimes, commentRuns;
  for (auto _ : state) {
    if (commentRun) commentRuns.push_back(TimeBare(state, bareComment));
    const double reference = TimeBare(state, bare);
    const auto start = Clock::now();
    const MainListing listing = road(archive);
    const double ours = Seconds(Clock::now() - start);
    if (listing.count() != members) {
      state.SkipWithError("the main list does not hold every member");
      break;
    }
    state.SetIterationTime(ours);
    references.push_back(reference);
    ourTimes.push_back(ours);
  }
  if (ourTimes.empty()) return;
  const Figures figures{Median(references), Median(ourTimes), Median(commentRuns)};
  state.counters["reference_median_ms"] = 1000 * figures.reference;
  state.counters["ours_median_ms"] = 1000 * figures.ours;
  state.counters["ratio"] = figures.ours / figures.reference;
  if (commentRun)
    state.counters["floor"] = (figures.commentRun + figures.reference) / figures.reference;
  summary[name + "/" + std::to_string(members)] = figures;
}

// The 50,000 main-list lines of the largest archive, read once.
const std::vector<GuiString>& LargestListing() {
  static const std::vector<GuiString> lines = OpenAndList(Setup::Get().Archive(50000)).lines;
  return lines;
}

void BM_Sort(benchmark::State& state, ListingSortOrder order, const std::string& name) {
  const std::vector<GuiString>& shown = LargestListing();
  std::vector<GuiString> sorted;
  std::vector<double> samples;
  for (auto _ : state) {
    SavedLinesValid = 0;  // as after an open: the shown lines are kept first
    const auto start = Clock::now();
    if (!SortMainListLines(shown, order, true, sorted)) state.SkipWithError("not sorted");
    const double seconds = Seconds(Clock::now() - start);
    state.SetIterationTime(seconds);
    samples.push_back(seconds);
  }
  if (sorted.size() != shown.size()) state.SkipWithError("lines lost by the sort");
  if (samples.empty()) return;
  summary[name] = {0, Median(samples)};
}

void RegisterBenchmarks() {
  struct Listed {
    const char* name;
    Road road;
    bool commentRun;
  };
  const Listed roads[] = {{"InnerRoutine/Open/listing", OpenAndList, false},
                          {"InnerRoutine/Open/with_comment_run", FullOpenAndList, true}};
  for (const auto& [name, road, commentRun] : roads) {
    benchmark::RegisterBenchmark(name, BM_Open, road, std::string(name), commentRun)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(50000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }
  for (const auto order : {ListingSortOrder::NameDatePath, ListingSortOrder::PathNameDate,
                           ListingSortOrder::DateNamePath, ListingSortOrder::ExtNameDatePath,
                           ListingSortOrder::None}) {
    const std::string name = std::string("InnerRoutine/Sort50000/") + SortOrderText(order);
    benchmark::RegisterBenchmark(name.c_str(), BM_Sort, order, name)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
  }
}

void PrintSummary() {
  std::printf(
      "\nMedians (aims: opening <= %.1fx the bare unzip -lqq, sorting 50,000 lines <= %.1f s)\n",
      kOpenAim, kSortAimSeconds);
  for (const auto& [name, f] : summary) {
    if (name.rfind("InnerRoutine/Open", 0) == 0) {
      const double ratio = f.ours / f.reference;
      std::printf("  %-40s ours %9.2f ms  bare unzip %9.2f ms  ratio %5.2f  %s", name.c_str(),
                  1000 * f.ours, 1000 * f.reference, ratio, ratio <= kOpenAim ? "within" : "ABOVE");
      if (f.commentRun > 0)
        std::printf("  (bare -z %.2f ms: floor %.2f)", 1000 * f.commentRun,
                    (f.commentRun + f.reference) / f.reference);
      std::printf("\n");
    } else {
      std::printf("  %-40s %9.3f s  %s\n", name.c_str(), f.ours,
                  f.ours <= kSortAimSeconds ? "within" : "ABOVE");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  Setup::End();
  benchmark::Shutdown();
  return 0;
}
