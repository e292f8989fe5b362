// Extraction speed against the bare archiver, on the program's real road: the built
// program on the memory screen, driven through pmctl, extracts the members of an archive
// of 10,000 members made by the real Zip, from OK until the extraction window closes (the
// end of the run shows in the main window's status field). The references, timed in the
// same run: the bare `unzip` that extracts them all; and for a selection of 5,000 main-list
// lines, the bare `unzip` runs of the same batches of names, one after the other. The
// medians of three rounds and their ratios are printed against the aims (1.1 and 1.2).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "archiver/command_line.h"
#include "extract/extraction.h"
#include "testsupport/json_lines.h"
#include "quillarn_driver.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 3;
constexpr long kMembers = 10000, kSelected = 5000;
constexpr double kAllAim = 1.1, kSelectionAim = 1.2;

// One extraction through the window into out: from OK until the run's end shows.
double Extract(Program& program, const fs::path& out, const std::string& archiveName) {
  program.Must({"click", "3001", "--frame", "3000"});
  program.Must({"wait", "--frame", "3032", "--timeout", "30"});
  program.Must({"click", "3052", "--frame", "3032"});
  program.Must({"key", "End"});
  program.Must({"key", "Shift+Home"});
  program.Must({"type", DrivePath(out)});
  const auto start = Clock::now();
  // The click returns once the program has taken it (the progress window then runs).
  program.Pmctl({"click", "1", "--frame", "3032"});
  program.Must({"wait", "--frame", "3000", "--id", "3030", "--text",
                "Extracted from " + archiveName + " done", "--timeout", "600"});
  const double seconds = Seconds(Clock::now() - start);
  if (getenv("BENCH_TRACE")) std::fprintf(stderr, "extracted in %.3f s\n", seconds);
  // The next run must not find this run's end text.
  program.Must({"wait", "--frame", "3000", "--timeout", "30"});
  return seconds;
}

long CountFiles(const fs::path& root) {
  long n = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) n += entry.is_regular_file();
  return n;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/extract-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  const fs::path src = root / "src";
  for (long i = 0; i < kMembers; ++i) {
    char dir[32], file[48];
    std::snprintf(dir, sizeof dir, "d%02ld/sub", i % 50);
    std::snprintf(file, sizeof file, "file%05ld.txt", i);
    fs::create_directories(src / dir);
    std::ofstream(src / dir / file) << std::string(i % 64, 'x') << i;
  }
  const fs::path archive = root / "m10000.zip";
  Run({"/usr/bin/zip", "-q", "-r", "-D", archive.string(), "."}, src.string());
  fs::remove_all(src);

  // The batches the program runs for the last 5,000 lines, from the same rule.
  std::string listing;
  Run({"/usr/bin/unzip", "-Z1", archive.string()}, "", &listing);
  std::vector<std::string> names;
  for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
    names.push_back(listing.substr(at, end - at));

  // The program ends before its folder goes, which holds its automation socket.
  auto program = std::make_unique<Program>(root / "program");
  program->Start(archive);
  // The list shows the archive's order: its last 5,000 lines are selected as a range, a
  // click on the first and Shift+End (a click on each row would scroll the list for each).
  const std::vector<std::string> selectFirst = {
      "select", "3014", std::to_string(kMembers - kSelected), "--frame", "3000"};

  std::vector<std::string> batchNames;
  std::vector<std::vector<std::string>> batches;
  {
    const std::string base = " -oC -qq " + std::string(CommandLineArgument(
                                               DrivePath(archive).c_str(), ArgumentUse::Archive)
                                               .text());
    size_t next = size_t(kMembers - kSelected);
    NameBatches b;
    b.program = "UnZip.exe";
    b.base = base.c_str();
    b.total = kSelected;
    b.next = [&] { return next < names.size() ? GuiString(names[next++].c_str()) : GuiString(); };
    b.stop = [] { return false; };
    b.run = [&](const GuiString& batch, const GuiString&) {
      std::vector<std::string> items;
      const std::string text = batch.text();
      for (size_t at = text.find('"', base.size()); at != std::string::npos;) {
        const size_t close = text.find('"', at + 1);
        items.push_back(text.substr(at + 1, close - at - 1));
        at = text.find('"', close + 1);
      }
      batches.push_back(items);
      return true;
    };
    b.refuse = [](const GuiString&) {};
    RunNameBatches(b);
  }

  std::vector<double> allOurs, allBare, selOurs, selBare;
  long allFiles = 0, selFiles = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path bare = root / "bare", ours = root / "ours";
    fs::create_directories(bare);
    auto start = Clock::now();
    Run({"/usr/bin/unzip", "-oC", "-qq", archive.string()}, bare.string());
    allBare.push_back(Seconds(Clock::now() - start));
    fs::remove_all(bare);
    program->Must({"click", "3023", "--frame", "3000"});
    allOurs.push_back(Extract(*program, ours, "m10000.zip"));
    allFiles = CountFiles(ours);
    fs::remove_all(ours);

    fs::create_directories(bare);
    start = Clock::now();
    for (const auto& items : batches) {
      std::vector<std::string> args = {"/usr/bin/unzip", "-oC", "-qq", archive.string()};
      args.insert(args.end(), items.begin(), items.end());
      Run(args, bare.string());
    }
    selBare.push_back(Seconds(Clock::now() - start));
    fs::remove_all(bare);
    program->Must(selectFirst);
    program->Must({"key", "Shift+End"});
    selOurs.push_back(Extract(*program, ours, "m10000.zip"));
    selFiles = CountFiles(ours);
    fs::remove_all(ours);
  }
  const double a = Median(allOurs) / Median(allBare), s = Median(selOurs) / Median(selBare);
  // A run that extracted other than the members timed for the reference is no figure.
  if (allFiles != kMembers || selFiles != kSelected)
    std::printf("The program extracted %ld and %ld files, not %ld and %ld\n", allFiles, selFiles,
                kMembers, kSelected);
  std::printf("All 10,000 members: ours %.3f s, bare unzip %.3f s, ratio %.2f (aim %.1f) %s\n",
              Median(allOurs), Median(allBare), a, kAllAim, a <= kAllAim ? "met" : "MISSED");
  std::printf("5,000 selected in %zu batches: ours %.3f s, bare unzip %.3f s, ratio %.2f (aim %.1f) %s\n",
              batches.size(), Median(selOurs), Median(selBare), s, kSelectionAim,
              s <= kSelectionAim ? "met" : "MISSED");
  program.reset();
  fs::remove_all(root);
  return 0;
}
