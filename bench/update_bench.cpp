// Adding and deleting on the program's real road, each timed until the main window shows
// its result: the built program on the memory screen, driven through pmctl.
// - Add: a new archive of a 10,000-file tree through New and the add window, from OK until
//   the re-opened list's totals are painted, against the bare `zip -qr` of the same tree at
//   the same level, and against that `zip -qr` followed by the bare `unzip -lqq` of its
//   archive into a file (the archivers' own part of the road, its floor).
// - Delete: 1,000 selected members of a 10,000-member archive, from the delete window's
//   Delete until the list shows the 9,000 left, against the bare `zip -qd` with the same
//   names, and against that `zip -qd` followed by the bare listing of its result.
// Both floors are timed twice: as a shell runs the archivers, and with the zone named as the
// program names it for its host programs (the archivers then read the zone file once).
// Each round times the program and its references one right after the other. The program's
// archive must hold what the bare Zip's holds (the same members, sizes and CRCs).
#include <fstream>
#include <map>

#include "quillarn_driver.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 5;
constexpr double kAddAim = 1.15, kDeleteAim = 1.2;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    out.push_back(text.substr(at, end - at));
  return out;
}

// The bare listing of the archive into a file, timed.
double BareListing(const fs::path& archive, const fs::path& into,
                   const std::vector<std::string>& env = {}) {
  const auto start = Clock::now();
  if (RunInto({"/usr/bin/unzip", "-lqq", archive.string()}, into, env) != 0)
    throw StepFailed("the bare unzip -lqq of " + archive.filename().string() + " failed");
  return Seconds(Clock::now() - start);
}

// The totals text the main window shows for the archive, and its members with their sizes
// and CRCs, from the bare verbose listing.
struct Contents {
  std::string totals;
  std::map<std::string, std::pair<long, std::string>> members;  // name: size, CRC-32
};
Contents ContentsOf(const fs::path& archive) {
  std::string listing;
  if (Run({"/usr/bin/unzip", "-v", archive.string()}, "", &listing) != 0)
    throw StepFailed("unzip -v of " + archive.filename().string() + " failed");
  Contents c;
  long bytes = 0;
  for (const std::string& line : Lines(listing)) {
    // "      12  Defl:X       14  -17% 2026-12-25 13:38 1c9bea0a  d00/sub/file.txt"
    std::vector<std::string> fields;
    size_t at = 0;
    for (int i = 0; i < 7; ++i) {
      const size_t begin = line.find_first_not_of(' ', at);
      if (begin == std::string::npos) break;
      at = line.find(' ', begin);
      fields.push_back(line.substr(begin, at == std::string::npos ? at : at - begin));
      if (at == std::string::npos) break;
    }
    if (fields.size() < 7 || at == std::string::npos || fields[0].find_first_not_of("0123456789") != std::string::npos ||
        fields[6].size() != 8)
      continue;
    const size_t name = line.find_first_not_of(' ', at);
    if (name == std::string::npos) continue;
    c.members[line.substr(name)] = {std::stol(fields[0]), fields[6]};
    bytes += std::stol(fields[0]);
  }
  c.totals = "(" + std::to_string(bytes) + " bytes in " + std::to_string(c.members.size()) +
             " files/dirs)";
  return c;
}

// A new archive of the tree through the window: from OK until the re-opened list's totals.
double AddThroughWindow(Program& program, const std::string& name, const std::string& totals) {
  program.Must({"click", "3019", "--frame", "3000"});
  program.Must({"wait", "--frame", "256", "--timeout", "30"});
  program.Must({"click", "258", "--frame", "256"});
  program.Must({"key", "Home"});
  program.Must({"key", "Shift+End"});
  program.Must({"type", "C:\\" + name});
  program.Must({"key", "Enter"});
  program.Must({"wait", "--frame", "3094", "--timeout", "30"});
  program.Must({"click", "3099", "--frame", "3094"});
  program.Must({"select", "3099", "1", "--frame", "3094"});
  program.Must({"key", "Enter"});
  program.Must({"click", "3055", "--frame", "3094"});
  program.Must({"idle", "--timeout", "30"});
  const auto start = Clock::now();
  program.Must({"click", "3053", "--frame", "3094"});
  program.Must({"wait", "--frame", "3000", "--id", "3020", "--text", totals, "--timeout", "600"});
  const double seconds = Seconds(Clock::now() - start);
  // The open that follows shows the new archive's comment attributes.
  program.Must({"wait", "--frame", "3090", "--timeout", "120"});
  program.Must({"click", "3053", "--frame", "3090"});
  return seconds;
}

// The last members of the archive's order deleted through the window: from Delete until
// the list shows what is left.
double DeleteThroughWindow(Program& program, long members, long deleted, long deletedBytes,
                           const std::string& totals) {
  // The last rows: a click on the first and Shift+End (a thousand Ctrl+clicks take long
  // and can meet the list between two paints).
  program.Must({"select", "3014", std::to_string(members - deleted), "--frame", "3000"});
  program.Must({"key", "Shift+End"});
  program.Must({"wait", "--frame", "3000", "--id", "3028", "--text",
                std::to_string(deleted) + "\r" + std::to_string(deletedBytes), "--timeout", "30"});
  program.Must({"click", "3017", "--frame", "3000"});
  program.Must({"wait", "--frame", "3121", "--timeout", "30"});
  program.Must({"idle", "--timeout", "30"});
  const auto start = Clock::now();
  program.Must({"click", "1", "--frame", "3121"});
  program.Must({"wait", "--frame", "3000", "--id", "3020", "--text", totals, "--timeout", "600"});
  const double seconds = Seconds(Clock::now() - start);
  program.Must({"wait", "--frame", "3090", "--timeout", "120"});
  program.Must({"click", "3053", "--frame", "3090"});
  return seconds;
}

void Same(const Contents& ours, const Contents& bare, const std::string& what) {
  if (ours.members != bare.members)
    throw StepFailed(what + ": the program's archive holds " +
                     std::to_string(ours.members.size()) + " members, the bare Zip's " +
                     std::to_string(bare.members.size()) + ", or other sizes or contents");
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench("update_bench",
              "Times an add of a 10,000-file tree and a delete of 1,000 of 10,000 members\n"
              "through the program's windows, each until the main window shows the re-opened\n"
              "list, against the bare zip (and the bare zip with the bare unzip listing after).",
              QUILLARN_BIN_DIR);
  bench.Parse(argc, argv);
  const long files = bench.quick() ? 500 : 10000, deletedCount = files / 10;
  const int rounds = bench.Rounds(kRounds);
  char pattern[] = "/tmp/update-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  const std::string n = std::to_string(files), d = std::to_string(deletedCount);
  Figure& add = bench.Add("Add a " + n + "-file tree to a new archive, OK to the re-opened list",
                          "zip -qr of the tree", kAddAim);
  Figure& addFloor = bench.Add("The same add", "zip -qr, then unzip -lqq > file of its archive", 0);
  // The program names the zone for its host programs; this floor gives the bare runs the same.
  const std::vector<std::string> zone = ZoneAsTheProgramsChildren();
  const std::string named = zone.empty() ? "" : ", both with " + zone.front();
  Figure& addZoneFloor =
      bench.Add("The same add", "zip -qr, then unzip -lqq > file" + named, 0);
  Figure& del = bench.Add("Delete " + d + " of " + n + " members, Delete to the re-opened list",
                          "zip -qd of the same names", kDeleteAim);
  Figure& delFloor =
      bench.Add("The same delete", "zip -qd, then unzip -lqq > file of its archive", 0);
  Figure& delZoneFloor = bench.Add("The same delete", "zip -qd, then unzip -lqq > file" + named, 0);

  auto program = std::make_unique<Program>(root / "program", bench.bin());
  const fs::path tree = program->home() / "tree";
  std::vector<std::string> top;
  bench.Part("the tree", [&] {
    for (long i = 0; i < files; ++i) {
      char dir[32], file[48];
      std::snprintf(dir, sizeof dir, "d%02ld/sub", i % 50);
      std::snprintf(file, sizeof file, "file%05ld.txt", i);
      fs::create_directories(tree / dir);
      std::ofstream(tree / dir / file) << std::string(size_t(i % 64), 'x') << i;
    }
    for (const auto& e : fs::directory_iterator(tree)) top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
  });

  // A part whose step fails leaves the program in whatever state it found: it is ended.
  if (!bench.Part(
      "the adds",
      [&] {
        program->Start({}, program->home());
        program->Must({"wait", "--frame", "256", "--timeout", "30"});  // the open at start-up
        program->Must({"click", "2", "--frame", "256"});
        for (int round = 0; round < rounds; ++round) {
          const fs::path bare = root / "bare.zip";
          std::vector<std::string> args = {"/usr/bin/zip", "-q", "-9", "-r", bare.string(), "--"};
          args.insert(args.end(), top.begin(), top.end());
          const auto start = Clock::now();
          if (Run(args, tree.string()) != 0) throw StepFailed("the bare zip -r failed");
          const double zip = Seconds(Clock::now() - start);
          const double listing = BareListing(bare, root / "bare.txt");
          const Contents expected = ContentsOf(bare);
          fs::remove(bare);
          const auto zoneStart = Clock::now();
          if (Run(args, tree.string(), nullptr, zone) != 0)
            throw StepFailed("the bare zip -r with the zone named failed");
          const double zoneZip = Seconds(Clock::now() - zoneStart);
          const double zoneFloor = zoneZip + BareListing(bare, root / "bare.txt", zone);
          fs::remove(bare);
          const std::string name = "new" + std::to_string(round) + ".zip";
          const double ours = AddThroughWindow(*program, name, expected.totals);
          Same(ContentsOf(program->home() / name), expected, "the add");
          add.Pair(ours, zip);
          addFloor.Pair(ours, zip + listing);
          addZoneFloor.Pair(ours, zoneFloor);
          fs::remove(program->home() / name);
        }
        program->Stop();
      },
      {&add, &addFloor, &addZoneFloor}))
    program->Kill();

  if (!bench.Part(
      "the deletes",
      [&] {
        // The archive to delete from, and the last members of its order.
        const fs::path master = root / "master.zip";
        if (Run({"/usr/bin/zip", "-q", "-r", "-D", master.string(), "."}, tree.string()) != 0)
          throw StepFailed("the archive to delete from was not made");
        std::string order;
        Run({"/usr/bin/unzip", "-Z1", master.string()}, "", &order);
        const std::vector<std::string> names = Lines(order);
        if (long(names.size()) != files) throw StepFailed("the archive to delete from is short");
        const std::vector<std::string> deleted(names.end() - deletedCount, names.end());
        const Contents all = ContentsOf(master);
        long deletedBytes = 0;
        for (const std::string& name : deleted) deletedBytes += all.members.at(name).first;
        for (int round = 0; round < rounds; ++round) {
          const fs::path bare = root / "bare.zip", ours = root / "del.zip";
          fs::copy_file(master, bare, fs::copy_options::overwrite_existing);
          std::vector<std::string> args = {"/usr/bin/zip", "-q", "-d", bare.string(), "--"};
          args.insert(args.end(), deleted.begin(), deleted.end());
          const auto start = Clock::now();
          if (Run(args) != 0) throw StepFailed("the bare zip -d failed");
          const double zip = Seconds(Clock::now() - start);
          const double listing = BareListing(bare, root / "bare.txt");
          const Contents expected = ContentsOf(bare);
          fs::copy_file(master, bare, fs::copy_options::overwrite_existing);
          const auto zoneStart = Clock::now();
          if (Run(args, "", nullptr, zone) != 0)
            throw StepFailed("the bare zip -d with the zone named failed");
          const double zoneZip = Seconds(Clock::now() - zoneStart);
          const double zoneFloor = zoneZip + BareListing(bare, root / "bare.txt", zone);
          fs::remove(bare);

          fs::copy_file(master, ours, fs::copy_options::overwrite_existing);
          program->Start(ours);
          program->Must({"wait", "--frame", "3000", "--id", "3020", "--text", all.totals,
                         "--timeout", "120"});
          const double seconds =
              DeleteThroughWindow(*program, files, deletedCount, deletedBytes, expected.totals);
          program->Stop();
          Same(ContentsOf(ours), expected, "the delete");
          del.Pair(seconds, zip);
          delFloor.Pair(seconds, zip + listing);
          delZoneFloor.Pair(seconds, zoneFloor);
          fs::remove(ours);
        }
      },
      {&del, &delFloor, &delZoneFloor}))
    program->Kill();
  program.reset();
  fs::remove_all(root);
  return bench.Finish();
}
