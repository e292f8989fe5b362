// Printing as a user meets it: the built program on an archive made by the real Zip,
// members selected in the main list, the print window driven through pmctl; the bytes
// that reach the printer port's file are the members' bytes, or their two-up stream.
#include <map>
#include <thread>

#include "gui/string.h"
#include "inspect/two_up.h"
#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

namespace fs = std::filesystem;

constexpr int kMain = 3000, kList = 3014, kPrint = 3080, kPrintList = 3081, kInfo = 5;
constexpr int kQuestion = 6, kNo = 7;

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\tx\n";
  return text;
}

class PrintEndToEnd : public QuillarnSession {
 protected:
  fs::path device() const { return dir_ / "lpt2.prn"; }
  // Two printers in the system profile: LPT2 prints into a file, LPT1 to a queue that
  // the host does not have.
  void WriteSystemProfile() {
    const fs::path profile = home() / ".config" / "os2" / "OS2SYS.INI";
    fs::create_directories(profile.parent_path());
    std::ofstream(profile) << "# OS/2 profile, text form 1\n[PM_SPOOLER_PRINTER]\n"
                              "File printer=LPT2;IBMNULL.File device;\n"
                              "Gone printer=LPT1;IBMNULL.Gone queue;\n"
                              "[PM_SPOOLER_PORT]\nLPT2=file:"
                           << DrivePath(device()) << "\nLPT1=queue:quillarn-no-such-queue\n";
  }
  fs::path MakeArchive() {
    const fs::path src = dir_ / "src";
    fs::create_directories(src / "src");
    fs::create_directories(src / "docs");
    std::ofstream(src / "a.txt", std::ios::binary) << Lines(60);
    std::ofstream(src / "src" / "readme.txt", std::ios::binary) << "read me\r\nsecond\n";
    std::ofstream(src / "x y.txt", std::ios::binary) << std::string("\x1b(s3B\f\x01", 6);
    const fs::path archive = dir_ / "print.zip";
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(src);
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-X", archive.string(), "a.txt", "src/readme.txt", "x y.txt",
         "docs/"},
        pmctl_test::Environment({}));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(zip.code, 0) << zip.err;
    return archive;
  }
  void Open() {
    WriteSystemProfile();
    Start({DrivePath(MakeArchive())});
    ASSERT_TRUE(TextBecomes(kMain, 3020, "(613 bytes in 4 files/dirs)", 30))
        << Field(kMain, 3020, "text") << Output();
  }
  // Selects the main-list lines of these members and opens the print window.
  void PrintWindowFor(const std::vector<std::string>& members) {
    std::vector<std::string> args = {"select", std::to_string(kList)};
    const std::vector<std::string> shown = Items(kMain, kList);
    for (const std::string& m : members)
      for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].size() > 28 && shown[i].substr(28) == m) args.push_back(std::to_string(i));
    ASSERT_EQ(args.size(), members.size() + 2);
    args.insert(args.end(), {"--frame", std::to_string(kMain)});
    Do(args);
    for (int i = 0; i < 100 && Field(kMain, 3003, "enabled") != "true"; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Do({"click", "3003", "--frame", std::to_string(kMain)});
    ASSERT_TRUE(Shows(kPrint, 10)) << Output();
  }
  std::string Ini() { return FileBytes(settingsFile()); }
};

TEST_F(PrintEndToEnd, MembersArriveAsTheyAreOrTwoUpAndThePortIsKept) {
  Open();
  PrintWindowFor({"a.txt", "src/readme.txt", "x y.txt"});
  // The printers sorted by port; the setting's LPT1 is checked.
  EXPECT_EQ(Field(kPrint, 3084, "text"), "LPT1, Gone queue");
  EXPECT_EQ(Field(kPrint, 3085, "text"), "LPT2, File device");
  EXPECT_EQ(Field(kPrint, 3086, "visible"), "false");
  EXPECT_EQ(Field(kPrint, 3084, "checked"), "1");
  EXPECT_EQ(Field(kPrint, kPrintList, "selected"), "[0,1,2]");
  // The members print in the order the window lists them.
  const std::map<std::string, std::string> bytes = {
      {"a.txt", Lines(60)},
      {"src/readme.txt", "read me\r\nsecond\n"},
      {"x y.txt", std::string("\x1b(s3B\f\x01", 6)}};
  std::string expected;
  for (const std::string& line : Items(kPrint, kPrintList)) expected += bytes.at(line.substr(28));
  Do({"click", "3085", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_EQ(FileBytes(device()), expected);
  EXPECT_NE(Ini().find("Printer Port=LPT2"), std::string::npos) << Ini();

  // Two-up: the stream of the member, its title dated when it was made.
  fs::remove(device());
  PrintWindowFor({"a.txt"});
  EXPECT_EQ(Field(kPrint, 3085, "checked"), "1");
  Do({"click", "3083", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  const std::string printed = FileBytes(device());
  const size_t from = printed.find("a.txt - ") + 8, to = printed.find('\r', from);
  ASSERT_NE(to, std::string::npos);
  const fs::path input = dir_ / "a.txt", stream = dir_ / "expected.pcl";
  std::ofstream(input, std::ios::binary) << Lines(60);
  TwoUp(DrivePath(input).c_str(), DrivePath(stream).c_str(),
        printed.substr(from, to - from).c_str());
  EXPECT_EQ(printed, FileBytes(stream));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

TEST_F(PrintEndToEnd, AGoneQueueAndAFailedExtractionAreTold) {
  Open();
  // The queue of LPT1 does not exist: the print is refused, the run goes on, the port
  // the window opened with is not stored again.
  PrintWindowFor({"a.txt"});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Shows(kInfo, 20)) << Output();
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_FALSE(fs::exists(device()));
  EXPECT_EQ(Ini().find("Printer Port="), std::string::npos) << Ini();

  // The archive is gone when the member is extracted: UnZip's error is offered, nothing
  // is printed.
  PrintWindowFor({"a.txt"});
  fs::remove(dir_ / "print.zip");
  Do({"click", "3085", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Shows(kQuestion, 20)) << Output();
  Do({"click", std::to_string(kNo), "--frame", std::to_string(kQuestion)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_FALSE(fs::exists(device()));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
