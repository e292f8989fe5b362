// The main window on an archive of many members made by the real Zip, driven through pmctl
// as fast as it takes commands: All followed at once by a sort key, and a second sort key
// while the first sort runs, and a short archive opened right after the long list. The
// buttons, the count and the list end as they should.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>

#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kTotals = 3020, kAll = 3022, kNone = 3023, kCount = 3028;
constexpr int kList = 3014, kActivity = 3030, kSelection = 3031;
constexpr int kMembers = 10000;
constexpr int kFolders = 10;

class BigList : public QuillarnSession {
 protected:
  // Members "dN/mNNNNN.txt" of one byte each; the numbers are spread over the folders so
  // that the archive's order (the folders' own), the name order and the path order differ.
  void StartOnBigArchive() {
    const std::filesystem::path src = dir_ / "src";
    for (int f = 0; f < kFolders; ++f) std::filesystem::create_directories(src / Folder(f));
    for (int i = 0; i < kMembers; ++i) {
      const std::string path = (src / Member(i)).string();
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      ASSERT_GE(fd, 0) << path;
      ASSERT_EQ(write(fd, "x", 1), 1);
      close(fd);
    }
    const std::filesystem::path archive = dir_ / "big.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/bin/sh", "-c", "cd \"$0\" && exec /usr/bin/zip -q -0 -D -r \"$1\" .", src.string(),
         archive.string()},
        pmctl_test::Environment({}));
    ASSERT_EQ(zip.code, 0) << zip.err;
    std::filesystem::remove_all(src);
    Start({DrivePath(archive)});
    const std::string totals =
        "(" + std::to_string(kMembers) + " bytes in " + std::to_string(kMembers) + " files/dirs)";
    ASSERT_TRUE(TextBecomes(kMain, kTotals, totals, 60)) << Field(kMain, kTotals, "text");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(kAll); })) << Output();
    archiveOrder_ = Names();
    ASSERT_EQ(archiveOrder_.size(), size_t(kMembers));
  }
  static std::string Folder(int f) { return "d" + std::to_string(f); }
  static std::string Member(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%05d.txt", (i * 7919) % kMembers);
    return Folder(i % kFolders) + "/" + name;
  }

  // The commands run one right after the other by a single pmctl, each as tab-separated
  // arguments, as fast as the program takes them.
  void AtOnce(const std::vector<std::vector<std::string>>& commands) {
    const std::filesystem::path file = dir_ / "commands.txt";
    {
      std::ofstream out(file);
      for (const auto& command : commands) {
        for (size_t i = 0; i < command.size(); ++i) out << (i ? "\t" : "") << command[i];
        out << "\n";
      }
    }
    const Result r =
        pmctl_test::RunProgram({"/bin/sh", "-c", "exec \"$0\" --socket \"$1\" --stdin < \"$2\"",
                                PMCTL_PATH, socket_.string(), file.string()},
                               pmctl_test::Environment({}));
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    // Each answer is "CODE LENGTH", a line end and LENGTH bytes of text.
    std::istringstream answers(r.out);
    for (size_t n = 0; n < commands.size(); ++n) {
      int code = -1;
      size_t length = 0;
      answers >> code >> length;
      answers.ignore(1 + length);
      EXPECT_EQ(code, 0) << commands[n][0] << ": " << r.out;
    }
  }

  // The main window's controls by id, from one listing of the windows.
  std::map<int, Fields> Controls() {
    std::map<int, Fields> out;
    for (Fields& w : Windows())
      if (w.at("class") != "WC_FRAME") out.emplace(std::stoi(w.at("id")), std::move(w));
    return out;
  }
  static std::string Of(const std::map<int, Fields>& controls, int id, const char* key) {
    const auto w = controls.find(id);
    return w != controls.end() && w->second.count(key) ? w->second.at(key) : "<none>";
  }
  bool Enabled(int id) { return Of(Controls(), id, "enabled") == "true"; }
  // The member paths in the order the list shows them (the name column starts at 28).
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const std::string& raw : pmctl_test::JsonReader(Of(Controls(), kList, "items"))
                                      .Elements()
                                      .value_or(std::vector<std::string>{})) {
      const std::string line = pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v");
      names.push_back(line.size() > 28 ? line.substr(28) : line);
    }
    return names;
  }
  // The archive's members in name order (all names differ) and in path order.
  std::vector<std::string> ByName() const {
    std::vector<std::string> out = archiveOrder_;
    const auto name = [](const std::string& p) { return p.substr(p.find('/') + 1); };
    std::sort(out.begin(), out.end(),
              [&](const std::string& a, const std::string& b) { return name(a) < name(b); });
    return out;
  }
  std::vector<std::string> ByPath() const {
    std::vector<std::string> out = archiveOrder_;
    std::sort(out.begin(), out.end());
    return out;
  }

  // Once the sort has ended: All usable again, None not (the refill leaves nothing selected),
  // and no count under the list or in status field 2.
  bool Settled() {
    const std::map<int, Fields> c = Controls();
    return Of(c, kAll, "enabled") == "true" && Of(c, kNone, "enabled") == "false" &&
           Of(c, kCount, "text").empty() && Of(c, kSelection, "text").empty() &&
           Of(c, kActivity, "text") == "Sorting big.zip done";
  }
  std::string Shown() {
    const std::map<int, Fields> c = Controls();
    return "All " + Of(c, kAll, "enabled") + ", None " + Of(c, kNone, "enabled") + ", count \"" +
           Of(c, kCount, "text") + "\", field 2 \"" + Of(c, kSelection, "text") +
           "\", activity \"" + Of(c, kActivity, "text") + "\"";
  }

  std::vector<std::string> archiveOrder_;
};

TEST_F(BigList, AllWithASortKeyAtOnceEndsWithTheButtonsBackAndNoCount) {
  StartOnBigArchive();
  const std::vector<std::string> byName = ByName(), byPath = ByPath();
  const struct {
    const char* key;
    const std::vector<std::string>& order;
  } sorts[] = {{"Alt+Shift+N", byName},
               {"Alt+Shift+O", archiveOrder_},
               {"Alt+Shift+P", byPath},
               {"Alt+Shift+N", byName}};
  for (const auto& sort : sorts) {
    AtOnce({{"click", std::to_string(kAll), "--frame", std::to_string(kMain)}, {"key", sort.key}});
    // Each key's order differs from the one before, so the list shows that this sort ran.
    EXPECT_TRUE(WaitUntil([&] { return Names() == sort.order; }, 30)) << sort.key;
    EXPECT_TRUE(WaitUntil([&] { return Settled(); }, 10)) << sort.key << ": " << Shown();
  }
}

// A sort key pressed while a sort runs moves the check mark only: one sort fills the list,
// each member once, in the order of one of the two keys. The first pair comes right after
// the open, when the sort still has to read the lines from the list.
TEST_F(BigList, ASortKeyWhileASortRunsStartsNoSecondSort) {
  StartOnBigArchive();
  const std::vector<std::string> byName = ByName(), byPath = ByPath();
  const char* pairs[][2] = {{"Alt+Shift+N", "Alt+Shift+P"},
                            {"Alt+Shift+P", "Alt+Shift+N"},
                            {"Alt+Shift+N", "Alt+Shift+P"}};
  for (const auto& pair : pairs) {
    AtOnce({{"key", pair[0]}, {"key", pair[1]}});
    std::vector<std::string> names;
    EXPECT_TRUE(WaitUntil(
        [&] {
          names = Names();
          return names == byName || names == byPath;
        },
        30))
        << pair[0] << " then " << pair[1] << ": " << names.size() << " lines, first \""
        << (names.empty() ? "" : names[0]) << "\"";
    EXPECT_TRUE(WaitUntil([&] { return Settled(); }, 10)) << pair[0] << ": " << Shown();
    // The archive's order again, as the start of the next pair.
    AtOnce({{"key", "Alt+Shift+O"}});
    ASSERT_TRUE(WaitUntil([&] { return Names() == archiveOrder_ && Settled(); }, 30)) << Shown();
  }
}

// A short archive opened right after the long list, in one batch of commands as fast as
// the program takes them: the list shows its two lines alone (never the line shown while
// an archive is read, which the open asks for as it starts the listing), with its totals.
// The long list opened after it shows whole again.
TEST_F(BigList, AShortArchiveOpenedAfterTheLongListShowsItsOwnLinesAlone) {
  StartOnBigArchive();
  const std::filesystem::path src = dir_ / "small", small = dir_ / "small.zip";
  std::filesystem::create_directories(src);
  for (const char* name : {"a.txt", "b.txt"}) std::ofstream(src / name) << "x";
  const Result zip = pmctl_test::RunProgram(
      {"/bin/sh", "-c", "cd \"$0\" && exec /usr/bin/zip -q -D \"$1\" a.txt b.txt", src.string(),
       small.string()},
      pmctl_test::Environment({}));
  ASSERT_EQ(zip.code, 0) << zip.err;
  const auto open = [&](const std::filesystem::path& archive) {
    AtOnce({{"click", "1", "--frame", std::to_string(kMain)},
            {"wait", "--frame", "256", "--text", "Open Archive", "--timeout", "20"},
            {"click", "258", "--frame", "256"},
            {"key", "End"},
            {"key", "Shift+Home"},
            {"type", DrivePath(archive)},
            {"key", "Enter"}});
  };
  const std::string bigTotals =
      "(" + std::to_string(kMembers) + " bytes in " + std::to_string(kMembers) + " files/dirs)";
  for (int round = 0; round < 3; ++round) {
    open(small);
    ASSERT_TRUE(TextBecomes(kMain, kTotals, "(2 bytes in 2 files/dirs)", 30))
        << round << ": " << Field(kMain, kTotals, "text");
    ASSERT_TRUE(WaitUntil([&] { return Enabled(kAll); })) << round << ": " << Shown();
    Do({"idle"});  // a request still queued behind the open's end would be handled by now
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"})) << round;
    open(dir_ / "big.zip");
    ASSERT_TRUE(TextBecomes(kMain, kTotals, bigTotals, 60)) << round;
    ASSERT_TRUE(WaitUntil([&] { return Enabled(kAll); })) << round << ": " << Shown();
    EXPECT_EQ(Names(), archiveOrder_) << round;
  }
}

}  // namespace
