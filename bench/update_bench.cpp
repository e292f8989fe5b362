// Adding and deleting against the bare Zip, on the program's real road: the built program
// on the memory screen, driven through pmctl. The add makes a new archive of a 10,000-file
// tree through New and the add window, timed from OK until the main window's status field
// tells the add's end (before the re-open); the reference is the bare `zip -r` of the same
// tree at the same level. The delete removes 1,000 selected members of a 10,000-member
// archive, timed from the delete window's Delete until the archive is rewritten with its
// history entry (the thread's last step, before the re-open); the reference is the bare
// `zip -d` with the same names. The delete's whole road, until the main list shows what is
// left, is printed too. Medians of five rounds and their ratios against the aims (1.15, 1.2).
#include <sys/xattr.h>

#include <fstream>
#include <map>

#include "quillarn_driver.h"

namespace {

using namespace quillarn_bench;

constexpr int kRounds = 5;
constexpr long kFiles = 10000, kDeleted = 1000;
constexpr double kAddAim = 1.15, kDeleteAim = 1.2;

std::string Lines(const std::string& text, std::vector<std::string>& out) {
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    out.push_back(text.substr(at, end - at));
  return text;
}

// One new archive of the tree through the window: from OK until the status tells its end.
double AddThroughWindow(Program& program, const std::string& name) {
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
  const auto start = Clock::now();
  program.Pmctl({"click", "3053", "--frame", "3094"});
  program.Must({"wait", "--frame", "3000", "--id", "3030", "--text", "Added to " + name + " done",
                "--timeout", "600"});
  const double seconds = Seconds(Clock::now() - start);
  // The open that follows shows the new archive's comment attributes.
  program.Must({"wait", "--frame", "3090", "--timeout", "120"});
  program.Must({"click", "3053", "--frame", "3090"});
  return seconds;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/update-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  Program program(root / "program");
  const fs::path tree = program.home() / "tree";
  std::map<std::string, long> sizes;
  for (long i = 0; i < kFiles; ++i) {
    char dir[32], file[48];
    std::snprintf(dir, sizeof dir, "d%02ld/sub", i % 50);
    std::snprintf(file, sizeof file, "file%05ld.txt", i);
    fs::create_directories(tree / dir);
    const std::string text = std::string(size_t(i % 64), 'x') + std::to_string(i);
    std::ofstream(tree / dir / file) << text;
    sizes[std::string(dir) + "/" + file] = long(text.size());
  }
  std::vector<std::string> top;
  for (const auto& e : fs::directory_iterator(tree)) top.push_back(e.path().filename().string());
  std::sort(top.begin(), top.end());

  // The archive to delete from, and the last 1,000 members of its order.
  const fs::path master = root / "m10000.zip";
  Run({"/usr/bin/zip", "-q", "-r", "-D", master.string(), "."}, tree.string());
  std::string listing;
  Run({"/usr/bin/unzip", "-Z1", master.string()}, "", &listing);
  std::vector<std::string> names;
  Lines(listing, names);
  const std::vector<std::string> deleted(names.end() - kDeleted, names.end());
  long left = 0, deletedBytes = 0;
  for (size_t i = 0; i < names.size(); ++i)
    (i + kDeleted < names.size() ? left : deletedBytes) += sizes[names[i]];
  const std::string totals = "(" + std::to_string(left) + " bytes in " +
                             std::to_string(kFiles - kDeleted) + " files/dirs)";

  std::vector<double> addOurs, addBare, delOurs, delBare, delRoad;
  program.Start({}, program.home());
  program.Must({"wait", "--frame", "256", "--timeout", "30"});  // the open at start-up
  program.Must({"click", "2", "--frame", "256"});
  for (int round = 0; round < kRounds; ++round) {
    const fs::path bare = root / "bare.zip";
    std::vector<std::string> args = {"/usr/bin/zip", "-q", "-9", "-r", bare.string(), "--"};
    args.insert(args.end(), top.begin(), top.end());
    auto start = Clock::now();
    Run(args, tree.string());
    addBare.push_back(Seconds(Clock::now() - start));
    fs::remove(bare);
    const std::string name = "new" + std::to_string(round) + ".zip";
    addOurs.push_back(AddThroughWindow(program, name));
    fs::remove(program.home() / name);
  }
  program.Stop();

  for (int round = 0; round < kRounds; ++round) {
    const fs::path bare = root / "bare.zip", ours = root / "del.zip";
    fs::copy_file(master, bare, fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {"/usr/bin/zip", "-q", "-d", bare.string(), "--"};
    args.insert(args.end(), deleted.begin(), deleted.end());
    auto start = Clock::now();
    Run(args);
    delBare.push_back(Seconds(Clock::now() - start));
    fs::remove(bare);

    fs::copy_file(master, ours, fs::copy_options::overwrite_existing);
    program.Start(ours);
    program.Must({"wait", "--frame", "3000", "--id", "3020", "--text",
                  "(" + std::to_string(left + deletedBytes) + " bytes in " +
                      std::to_string(kFiles) + " files/dirs)",
                  "--timeout", "120"});
    // The last 1,000 rows: a click on the first and Shift+End (a thousand Ctrl+clicks
    // take long and can meet the list between two paints).
    program.Must({"select", "3014", std::to_string(kFiles - kDeleted), "--frame", "3000"});
    program.Must({"key", "Shift+End"});
    program.Must({"wait", "--frame", "3000", "--id", "3028", "--text",
                  std::to_string(kDeleted) + "\r" + std::to_string(deletedBytes), "--timeout",
                  "30"});
    program.Must({"click", "3017", "--frame", "3000"});
    program.Must({"wait", "--frame", "3121", "--timeout", "30"});
    start = Clock::now();
    program.Pmctl({"click", "1", "--frame", "3121"});
    // The history attribute is written once Zip has replaced the archive.
    for (int i = 0; i < 600000 && getxattr(ours.c_str(), "user..HISTORY", nullptr, 0) < 0; ++i)
      usleep(1000);
    delOurs.push_back(Seconds(Clock::now() - start));
    program.Must({"wait", "--frame", "3000", "--id", "3020", "--text", totals, "--timeout", "600"});
    delRoad.push_back(Seconds(Clock::now() - start));
    program.Must({"wait", "--frame", "3090", "--timeout", "120"});
    program.Must({"click", "3053", "--frame", "3090"});
    program.Stop();
    fs::remove(ours);
  }
  const double a = Median(addOurs) / Median(addBare), d = Median(delOurs) / Median(delBare);
  std::printf("Add a 10,000-file tree: ours %.3f s, bare zip -r %.3f s, ratio %.2f (aim %.2f) %s\n",
              Median(addOurs), Median(addBare), a, kAddAim, a <= kAddAim ? "met" : "MISSED");
  std::printf(
      "Delete 1,000 of 10,000 members: ours %.3f s, bare zip -d %.3f s, ratio %.2f (aim %.1f) %s\n",
      Median(delOurs), Median(delBare), d, kDeleteAim, d <= kDeleteAim ? "met" : "MISSED");
  std::printf(
      "Delete with the re-open until the list shows the 9,000 left: ours %.3f s, ratio %.2f\n",
      Median(delRoad), Median(delRoad) / Median(delBare));
  fs::remove_all(root);
  return 0;
}
