// Extraction speed against the bare archiver, on the program's real road: the built
// program on the memory screen, driven through pmctl, extracts the members of an archive
// of 10,000 members made by the real Zip, from OK until the extraction window closes (the
// end of the run shows in the main window's status field). The references, timed in the
// same rounds: the bare `unzip` that extracts them all; and for a selection of 5,000
// main-list lines, the bare `unzip` runs of the same batches of names, one after the other.
// Each round's extraction must hold every member it extracted.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  program.Must({"click", "1", "--frame", "3032"});
  program.Must({"wait", "--frame", "3000", "--id", "3030", "--text",
                "Extracted from " + archiveName + " done", "--timeout", "600"});
  const double seconds = Seconds(Clock::now() - start);
  if (getenv("BENCH_TRACE")) std::fprintf(stderr, "extracted in %.3f s\n", seconds);
  // The next run must not find this run's end text.
  program.Must({"wait", "--frame", "3000", "--timeout", "30"});
  return seconds;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the program's extraction holds the bare unzip's files and nothing else, each of
// the same bytes; throws with the first difference.
void SameTree(const fs::path& ours, const fs::path& bare, long expected, const std::string& what) {
  long files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(bare)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path relative = fs::relative(entry.path(), bare);
    if (!fs::is_regular_file(ours / relative) || Contents(ours / relative) != Contents(entry.path()))
      throw StepFailed(what + ": " + relative.string() + " is not as the bare unzip made it");
  }
  long ourFiles = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ours)) ourFiles += entry.is_regular_file();
  if (files != expected || ourFiles != expected)
    throw StepFailed(what + ": the program extracted " + std::to_string(ourFiles) +
                     " files, the bare unzip " + std::to_string(files) + ", of " +
                     std::to_string(expected));
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("extract_bench",
              "Times the extraction of a 10,000-member archive through the program's window, all\n"
              "members and 5,000 selected lines, against the bare unzip of the same members.",
              QUILLARN_BIN_DIR);
  bench.Parse(argc, argv);
  const long members = bench.quick() ? 500 : 10000, selected = members / 2;
  Figure& all = bench.Add("Extract all " + Thousands(members) + " members, OK to the run's end",
                          "unzip -oC -qq of the archive", kAllAim);
  Figure& some = bench.Add("Extract " + Thousands(selected) + " selected lines in the program's batches",
                           "unzip -oC -qq of the same batches", kSelectionAim);
  char pattern[] = "/tmp/extract-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  // The program ends before its folder goes, which holds its automation socket.
  auto program = std::make_unique<Program>(root / "program", bench.bin());
  const bool sound = bench.Part(
      "the extractions",
      [&] {
        const fs::path src = root / "src";
        for (long i = 0; i < members; ++i) {
          char dir[32], file[48];
          std::snprintf(dir, sizeof dir, "d%02ld/sub", i % 50);
          std::snprintf(file, sizeof file, "file%05ld.txt", i);
          fs::create_directories(src / dir);
          std::ofstream(src / dir / file) << std::string(size_t(i % 64), 'x') << i;
        }
        const fs::path archive = root / "m.zip";
        if (Run({"/usr/bin/zip", "-q", "-r", "-D", archive.string(), "."}, src.string()) != 0)
          throw StepFailed("the archive was not made");
        fs::remove_all(src);

        // The batches the program runs for the last lines, from the same rule.
        std::string listing;
        Run({"/usr/bin/unzip", "-Z1", archive.string()}, "", &listing);
        std::vector<std::string> names;
        for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
          names.push_back(listing.substr(at, end - at));
        if (long(names.size()) != members) throw StepFailed("the archive is short");

        program->Start(archive);
        // The list shows the archive's order: its last lines are selected as a range, a
        // click on the first and Shift+End (a click on each row would scroll the list for
        // each).
        const std::vector<std::string> selectFirst = {
            "select", "3014", std::to_string(members - selected), "--frame", "3000"};

        std::vector<std::vector<std::string>> batches;
        {
          const std::string base =
              " -oC -qq " +
              std::string(CommandLineArgument(DrivePath(archive).c_str(), ArgumentUse::Archive).text());
          size_t next = size_t(members - selected);
          NameBatches b;
          b.program = "UnZip.exe";
          b.base = base.c_str();
          b.total = selected;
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

        for (int round = 0; round < bench.Rounds(kRounds); ++round) {
          const fs::path bare = root / "bare", ours = root / "ours";
          fs::create_directories(bare);
          auto start = Clock::now();
          if (Run({"/usr/bin/unzip", "-oC", "-qq", archive.string()}, bare.string()) != 0)
            throw StepFailed("the bare unzip failed");
          const double allBare = Seconds(Clock::now() - start);
          program->Must({"click", "3023", "--frame", "3000"});
          const double allOurs = Extract(*program, ours, archive.filename().string());
          SameTree(ours, bare, members, "all members");
          all.Pair(allOurs, allBare);
          fs::remove_all(ours);
          fs::remove_all(bare);

          fs::create_directories(bare);
          start = Clock::now();
          for (const auto& items : batches) {
            std::vector<std::string> args = {"/usr/bin/unzip", "-oC", "-qq", archive.string()};
            args.insert(args.end(), items.begin(), items.end());
            if (Run(args, bare.string()) != 0) throw StepFailed("a bare unzip batch failed");
          }
          const double someBare = Seconds(Clock::now() - start);
          program->Must(selectFirst);
          program->Must({"key", "Shift+End"});
          const double someOurs = Extract(*program, ours, archive.filename().string());
          SameTree(ours, bare, selected, "the selected lines");
          some.Pair(someOurs, someBare);
          fs::remove_all(ours);
          fs::remove_all(bare);
        }
      },
      {&all, &some});
  if (!sound) program->Kill();
  program.reset();
  fs::remove_all(root);
  return bench.Finish();
}
