// An archive replaced under the main window (another archive renamed over it) while the
// window lists it: each command that reads or changes the archive for the user says so and
// lists the new archive instead of acting on it. The built program, driven through pmctl,
// on archives made by the real Zip; the replacement is read back byte for byte.
#include <cstdio>
#include <string>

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
  // An archive of two members named after the tag, with a comment.
  std::filesystem::path MakeArchive(const std::string& tag) {
    return ZipWithComment(tag + ".zip", {tag + "-1.txt", tag + "-2.txt"}, "Comment of " + tag);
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
  WriteFilePrinterProfile();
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

  // The archive listed again is the one the commands act on: Delete now deletes its member;
  // and the program's own change is no other program's: the next command acts at once.
  const std::string last = "new" + std::to_string(round);
  Do({"select", std::to_string(kList), "0", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, 3017, "enabled") == "true"; }));
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(3121, 10)) << Output();
  Do({"click", "1", "--frame", "3121"});
  CloseCommentViewer();
  ASSERT_TRUE(WaitUntil([&] { return Listed() == std::vector<std::string>{last + "-2.txt"}; }))
      << Output();
  EXPECT_EQ(Members(archive), std::vector<std::string>{last + "-2.txt"});
  Do({"click", "3001", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(3032, 10)) << Output();
  EXPECT_FALSE(FrameShows(kMessageBox));
  Do({"key", "Esc"});
  ASSERT_TRUE(Gone(3032));
}

}  // namespace
