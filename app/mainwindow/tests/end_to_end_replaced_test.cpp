// An archive replaced under the main window (another archive renamed over it) while the
// window lists it: each command that reads or changes the archive for the user says so and
// lists the new archive instead of acting on it. The built program, driven through pmctl,
// on archives made by the real Zip; the replacement is read back byte for byte.
#include <cstdio>
#include <string>

#include "testsupport/host_run.h"
#include "update_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kList = 3014, kMessageBox = 5;

struct Command {
  const char* name;
  std::vector<std::string> run;  // the pmctl command a user gives
  int window;                    // the frame the command opens
};

const Command kCommands[] = {
    {"Delete", {"click", "3017", "--frame", "3000"}, 3121},
    {"Delete by its key", {"key", "Alt+D"}, 3121},
    {"Add", {"click", "3018", "--frame", "3000"}, 3094},
    {"Comments", {"click", "3004", "--frame", "3000"}, kCommentViewer},
    {"View", {"click", "3002", "--frame", "3000"}, 0},
    {"Extract", {"click", "3001", "--frame", "3000"}, 3032},
    {"CheckOut", {"click", "3027", "--frame", "3000"}, 3176},
    {"Print", {"click", "3003", "--frame", "3000"}, 3080},
};

class ReplacedEndToEnd : public UpdateSession {
 protected:
  // An archive of two members named after the tag, with a comment, made beside the test.
  std::filesystem::path MakeArchive(const std::string& tag) {
    const std::filesystem::path src = dir_ / ("src-" + tag);
    std::filesystem::create_directories(src);
    const std::vector<std::string> names = {tag + "-1.txt", tag + "-2.txt"};
    for (const std::string& name : names) std::ofstream(src / name) << "member " << name;
    std::ofstream(dir_ / "comment.in") << "Comment of " << tag << "\n";
    const std::filesystem::path archive = dir_ / (tag + ".zip");
    EXPECT_EQ(testsupport::RunHost({"/usr/bin/zip", "-q", archive.string(), names[0], names[1]},
                                   src.string()),
              0);
    EXPECT_EQ(testsupport::RunHost({"/usr/bin/zip", "-q", "-z", archive.string()}, src.string(),
                                   (dir_ / "comment.in").string()),
              0);
    return archive;
  }
  void WriteSystemProfile() {
    const std::filesystem::path profile = home() / ".config" / "os2" / "OS2SYS.INI";
    std::filesystem::create_directories(profile.parent_path());
    std::ofstream(profile) << "# OS/2 profile, text form 1\n[PM_SPOOLER_PRINTER]\n"
                              "File printer=LPT2;IBMNULL.File device;\n"
                              "[PM_SPOOLER_PORT]\nLPT2=file:"
                           << DrivePath(dir_ / "lpt2.prn") << "\n";
  }
  // The member names the main list shows.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (const std::string& line : Items(kMain, kList))
      if (line.size() > 28) names.push_back(line.substr(28));
    return names;
  }
  // Waits until the list shows the archive of the tag, its comment viewer closed.
  void WaitForListingOf(const std::string& tag) {
    CloseCommentViewer();
    const std::vector<std::string> expected = {tag + "-1.txt", tag + "-2.txt"};
    ASSERT_TRUE(WaitUntil([&] { return Listed() == expected; })) << Output();
  }
  // Both lines selected, once the selection counter has enabled the commands.
  void SelectBoth() {
    Do({"select", std::to_string(kList), "0", "1", "--frame", std::to_string(kMain)});
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3017, "enabled") == "true"; }));
  }
};

TEST_F(ReplacedEndToEnd, EachCommandOnAReplacedArchiveListsItAgainInsteadOfActing) {
  WriteSystemProfile();
  const std::filesystem::path archive = MakeArchive("first");
  Start({DrivePath(archive)});
  WaitForListingOf("first");

  int round = 0;
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    SelectBoth();
    // Another program puts another archive in its place.
    const std::string tag = "new" + std::to_string(++round);
    const std::filesystem::path replacement = MakeArchive(tag);
    const std::string bytes = FileBytes(replacement);
    ASSERT_EQ(std::rename(replacement.c_str(), archive.c_str()), 0);

    Do(command.run);
    ASSERT_TRUE(Says("Another program changed this archive file")) << Output();
    EXPECT_FALSE(command.window != 0 && FrameShows(command.window));
    Do({"key", "Enter"});
    WaitForListingOf(tag);
    EXPECT_FALSE(command.window != 0 && FrameShows(command.window));
    EXPECT_FALSE(FrameShows(kMessageBox));
    EXPECT_EQ(FileBytes(archive), bytes);
  }

  // The archive listed again is the one the commands act on: Delete now deletes.
  SelectBoth();
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(3121, 10)) << Output();
  Do({"click", "2", "--frame", "3121"});
  ASSERT_TRUE(Gone(3121));
}

}  // namespace
