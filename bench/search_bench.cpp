// Archive search speed on the program's real road: the built program on the memory screen,
// driven through pmctl, searches a drive that shows a tree of 200,000 files in 20,000
// folders (20,000 of the files are archives), from the Search click until the search
// window's heading counts the archives found. The reference, timed in the same run on the
// same tree with a warm cache: the bare `find ROOT -iname '*.zip'`. Then the Resort of the
// 20,000 found lines, from its click until the list shows them again. Medians of three
// rounds against the aims (a ratio of 1.5, and 0.2 s for the re-sort).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quillarn_driver.h"

using namespace quillarn_bench;

namespace {

constexpr int kRounds = 3;
constexpr int kTop = 200, kSub = 100, kFilesPerFolder = 10;  // 20,000 leaf folders
constexpr double kSearchAim = 1.5, kSortAim = 0.2;
const std::string kFound = "20000 .Zip files found";

// From the click of the search window's button until its heading counts the archives found.
double Timed(Program& program, const std::string& button) {
  const auto start = Clock::now();
  program.Pmctl({"click", button, "--frame", "3130"});
  program.Must({"wait", "--frame", "3130", "--id", "3138", "--text", kFound, "--timeout", "600"});
  return Seconds(Clock::now() - start);
}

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
  std::string found;
  Run(find, "", &found);  // the cache warm for both

  // The program ends before its folder goes, which holds its automation socket.
  auto program = std::make_unique<Program>(root / "program");
  fs::create_directories(root / "program" / "tmp");
  program->Start(
      {}, {}, {"OS2_DRIVES=D:=" + tree.string(), "TMPDIR=" + (root / "program" / "tmp").string()});
  // Without an archive the program asks for one first.
  program->Must({"wait", "--frame", "256", "--timeout", "30"});
  program->Must({"click", "2", "--frame", "256"});
  program->Must({"click", "3008", "--frame", "3000"});
  program->Must({"wait", "--frame", "3130", "--timeout", "30"});
  program->Must({"select", "3131", "1", "--frame", "3130"});  // C:, D:, Z:

  std::vector<double> ours, bare, sorts;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    found.clear();
    Run(find, "", &found);
    bare.push_back(Seconds(Clock::now() - start));
    ours.push_back(Timed(*program, "1"));
    sorts.push_back(Timed(*program, "3139"));
  }
  program->Pmctl({"click", "2", "--frame", "3130"});
  program.reset();
  fs::remove_all(root);

  const double ratio = Median(ours) / Median(bare);
  std::printf("Search of 200,000 files in 20,000 folders: ours %.3f s, bare find %.3f s, "
              "ratio %.2f (aim %.1f) %s\n",
              Median(ours), Median(bare), ratio, kSearchAim, ratio <= kSearchAim ? "met" : "MISSED");
  std::printf("Resort of 20,000 found archives: %.3f s (aim %.1f s) %s\n", Median(sorts), kSortAim,
              Median(sorts) <= kSortAim ? "met" : "MISSED");
  return 0;
}
