// Archive search speed on the program's real road: the built program on the memory screen,
// driven through pmctl, searches a drive that shows a tree of 200,000 files in 20,000
// folders (20,000 of the files are archives), from the Search click until the search
// window's heading counts the archives found. The reference, timed in the same run on the
// same tree with a warm cache: the bare `find ROOT -iname '*.zip'`. Then the Resort of the
// 20,000 found lines, from its click until the list shows them again. Medians of three
// rounds against the aims (a ratio of 1.5, and 0.2 s for the re-sort).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kTop = 200, kSub = 100, kFilesPerFolder = 10;  // 20,000 leaf folders
constexpr double kSearchAim = 1.5, kSortAim = 0.2;
const std::string kFound = "20000 .Zip files found";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Runs the program with its output to /dev/null; its exit code.
int Run(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e) envStrings.push_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  auto argv = Pointers(args);
  auto envp = Pointers(envStrings);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class Program {
 public:
  Program(const fs::path& root, const fs::path& tree) : root_(root), socket_(root / "pm.sock") {
    fs::create_directories(root / "bin");
    fs::create_directories(root / "home");
    fs::create_directories(root / "tmp");
    for (const auto& entry : fs::directory_iterator(QUILLARN_BIN_DIR)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".ini") continue;
      std::error_code error;
      fs::create_hard_link(entry.path(), root / "bin" / entry.path().filename(), error);
      if (error) fs::copy_file(entry.path(), root / "bin" / entry.path().filename());
    }
    std::vector<std::string> args = {(root_ / "bin" / "Quillarn").string()};
    std::vector<std::string> env = {"PM_AUTOMATION=" + socket_.string(),
                                    "HOME=" + (root_ / "home").string(), "PM_SCREEN=headless",
                                    "TMPDIR=" + (root_ / "tmp").string(),
                                    "OS2_DRIVES=D:=" + tree.string()};
    // The variables set here replace the inherited ones.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      if (std::none_of(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }))
        envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    auto argv = Pointers(args);
    auto envp = Pointers(envStrings);
    posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data());
    Must({"wait", "--frame", "3000", "--timeout", "60"});
    // Without an archive the program asks for one first.
    Must({"wait", "--frame", "256", "--timeout", "30"});
    Must({"click", "2", "--frame", "256"});
  }
  ~Program() {
    Pmctl({"click", "2", "--frame", "3130"});
    Pmctl({"click", "3007", "--frame", "3000"});
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  int Pmctl(std::vector<std::string> args) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_.string()});
    return Run(args);
  }
  void Must(const std::vector<std::string>& args) {
    if (Pmctl(args) != 0) std::fprintf(stderr, "pmctl %s failed\n", args[0].c_str());
  }
  // From the click of the button of the search window until the heading counts the
  // archives found.
  double Timed(const std::string& button) {
    const auto start = Clock::now();
    Pmctl({"click", button, "--frame", "3130"});
    Must({"wait", "--frame", "3130", "--id", "3138", "--text", kFound, "--timeout", "600"});
    return Seconds(Clock::now() - start);
  }

 private:
  fs::path root_, socket_;
  pid_t pid_ = 0;
};

}  // namespace

int main() {
  // The tree goes to TMPDIR (else /tmp).
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/search-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern, tree = root / "tree";
  for (int t = 0; t < kTop; ++t) {
    for (int s = 0; s < kSub; ++s) {
      const fs::path folder = tree / ("top" + std::to_string(t)) / ("sub" + std::to_string(s));
      fs::create_directories(folder);
      for (int f = 0; f < kFilesPerFolder; ++f) {
        const bool archive = f == 0;
        const std::string name = "file" + std::to_string(f) +
                                 (archive ? (s % 2 ? ".ZIP" : ".zip") : ".txt");
        std::ofstream(folder / name) << t << s << f;
      }
    }
  }
  const std::vector<std::string> find = {"/usr/bin/find", tree.string(), "-iname", "*.zip"};
  Run(find);  // the cache warm for both

  Program program(root / "program", tree);
  program.Must({"click", "3008", "--frame", "3000"});
  program.Must({"wait", "--frame", "3130", "--timeout", "30"});
  program.Must({"select", "3131", "1", "--frame", "3130"});  // C:, D:, Z:

  std::vector<double> ours, bare, sorts;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    Run(find);
    bare.push_back(Seconds(Clock::now() - start));
    ours.push_back(program.Timed("1"));
    sorts.push_back(program.Timed("3139"));
  }
  const double ratio = Median(ours) / Median(bare);
  std::printf("Search of 200,000 files in 20,000 folders: ours %.3f s, bare find %.3f s, "
              "ratio %.2f (aim %.1f) %s\n",
              Median(ours), Median(bare), ratio, kSearchAim, ratio <= kSearchAim ? "met" : "MISSED");
  std::printf("Resort of 20,000 found archives: %.3f s (aim %.1f s) %s\n", Median(sorts), kSortAim,
              Median(sorts) <= kSortAim ? "met" : "MISSED");
  fs::remove_all(root);
  return 0;
}
