// Archive search speed on the program's real road: the built program on the memory screen,
// driven through pmctl, searches a drive that shows a tree of 200,000 files in 20,000
// folders (20,000 of the files are archives), from the Search click until the search
// window's heading counts the archives found. The reference, timed in the same rounds on the
// same tree with a warm cache: the bare `find ROOT -iname '*.zip'`. Then the Resort of the
// 20,000 found lines, from its click until the list shows them again, against the 0.2 s aim.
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
constexpr int kSub = 100, kFilesPerFolder = 10;
constexpr double kSearchAim = 1.5, kSortAim = 0.2;

// From the click of the search window's button until its heading counts the archives found.
double Timed(Program& program, const std::string& button, const std::string& found) {
  const auto start = Clock::now();
  program.Must({"click", button, "--frame", "3130"});
  program.Must({"wait", "--frame", "3130", "--id", "3138", "--text", found, "--timeout", "600"});
  return Seconds(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("search_bench",
              "Times the archive search of a drive with 200,000 files in 20,000 folders through\n"
              "the program's search window against the bare find, and the re-sort of the 20,000\n"
              "archives found.",
              QUILLARN_BIN_DIR);
  bench.Parse(argc, argv);
  // The quick form: 2,000 files in 200 folders.
  const int top = bench.quick() ? 2 : 200;
  const long archives = long(top) * kSub;
  const std::string found = std::to_string(archives) + " .Zip files found";
  Figure& search = bench.Add("Search " + Thousands(archives * kFilesPerFolder) + " files in " +
                                 Thousands(archives) + " folders, the click to the count",
                             "find -iname '*.zip', the cache warm", kSearchAim);
  Figure& resort = bench.Add("Resort the " + Thousands(archives) + " archives found", "", kSortAim);
  // The tree goes to TMPDIR (else /tmp).
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/search-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const fs::path root = pattern, tree = root / "tree";
  // The program ends before its folder goes, which holds its automation socket.
  auto program = std::make_unique<Program>(root / "program", bench.bin());
  const bool sound = bench.Part(
      "the searches",
      [&] {
        for (int t = 0; t < top; ++t) {
          for (int s = 0; s < kSub; ++s) {
            const fs::path folder = tree / ("top" + std::to_string(t)) / ("sub" + std::to_string(s));
            fs::create_directories(folder);
            for (int f = 0; f < kFilesPerFolder; ++f) {
              const bool archive = f == 0;
              const std::string name =
                  "file" + std::to_string(f) + (archive ? (s % 2 ? ".ZIP" : ".zip") : ".txt");
              std::ofstream(folder / name) << t << s << f;
            }
          }
        }
        const std::vector<std::string> find = {"/usr/bin/find", tree.string(), "-iname", "*.zip"};
        std::string listed;
        Run(find, "", &listed);  // the cache warm for both
        fs::create_directories(root / "program" / "tmp");
        program->Start({}, {},
                       {"OS2_DRIVES=D:=" + tree.string(),
                        "TMPDIR=" + (root / "program" / "tmp").string()});
        // Without an archive the program asks for one first.
        program->Must({"wait", "--frame", "256", "--timeout", "30"});
        program->Must({"click", "2", "--frame", "256"});
        program->Must({"click", "3008", "--frame", "3000"});
        program->Must({"wait", "--frame", "3130", "--timeout", "30"});
        program->Must({"select", "3131", "1", "--frame", "3130"});  // C:, D:, Z:
        for (int round = 0; round < bench.Rounds(kRounds); ++round) {
          const auto start = Clock::now();
          listed.clear();
          if (Run(find, "", &listed) != 0) throw StepFailed("the bare find failed");
          const double bare = Seconds(Clock::now() - start);
          search.Pair(Timed(*program, "1", found), bare);
          resort.Sample(Timed(*program, "3139", found));
        }
        program->Must({"click", "2", "--frame", "3130"});
      },
      {&search, &resort});
  if (!sound) program->Kill();
  program.reset();
  fs::remove_all(root);
  return bench.Finish();
}
