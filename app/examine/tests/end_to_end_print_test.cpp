// Printing as a user meets it: the built program on an archive made by the real Zip,
// members selected in the main list, the print window driven through pmctl; the bytes
// that reach the printer port's file, or the device of a queue of a private print
// scheduler, are the members' bytes, or their two-up stream.
#include <unistd.h>

#include <map>
#include <thread>

#include "gui/string.h"
#include "examine/two_up.h"
#include "testsupport/print_scheduler.h"
#include "testsupport/quillarn_session.h"
#include "testsupport/wait.h"
#include "testsupport/processes.h"

using namespace quillarn_test;

namespace {

namespace fs = std::filesystem;

constexpr int kMain = 3000, kList = 3014, kPrint = 3080, kPrintList = 3081, kInfo = 5;
constexpr int kQuestion = 6, kNo = 7, kProgress = 3077, kProgressCancel = 3054;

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
  // The two-up stream of the test's a.txt, with the title's date read back from the
  // printed stream.
  std::string TwoUpOfLines(const std::string& printed) {
    const size_t from = printed.find("a.txt - ") + 8, to = printed.find('\r', from);
    if (from < 8 || to == std::string::npos) return "<no title in the stream>";
    const fs::path input = dir_ / "a.txt", stream = dir_ / "expected.pcl";
    std::ofstream(input, std::ios::binary) << Lines(60);
    fs::remove(stream);
    TwoUp(DrivePath(input).c_str(), DrivePath(stream).c_str(),
          printed.substr(from, to - from).c_str());
    return FileBytes(stream);
  }
  // The file once it has grown to size bytes (a scheduler prints a moment after lp).
  static std::string Arrived(const fs::path& file, size_t size) {
    testsupport::WaitUntil(
        [&] {
          std::error_code missing;
          const auto bytes = fs::file_size(file, missing);
          return !missing && bytes >= size;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(20));
    return FileBytes(file);
  }
  // The processes other than the program (and its guard, a copy of it) whose command
  // line names the test's folder: the program's children (UnZip, Print.com) while they run.
  std::vector<std::string> Children() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator("/proc")) {
      const std::string pid = e.path().filename().string();
      if (pid.find_first_not_of("0123456789") != std::string::npos ||
          pid == std::to_string(program_->pid()) || pid == std::to_string(getpid()))
        continue;
      std::string line = testsupport::CommandLineOf(pid);
      std::replace(line.begin(), line.end(), '\0', ' ');
      const bool program = line.rfind((programDir() / "Quillarn").string() + " ", 0) == 0;
      if (!program && line.find(dir_.string()) != std::string::npos) out.push_back(line);
    }
    return out;
  }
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
  EXPECT_EQ(printed, TwoUpOfLines(printed));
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

// With no printer in the system profile the window offers the host's print queues, here
// those of a private scheduler, and the jobs arrive at the chosen queue's device.
TEST_F(PrintEndToEnd, TheHostsQueuesPrintThroughItsScheduler) {
  print_test::PrintScheduler scheduler;
  if (!scheduler.Start(dir_ / "cups", {"office", "lab"}))
    GTEST_SKIP() << "no private print scheduler, the file port tests carry the checks: "
                 << scheduler.Why();
  environment_["CUPS_SERVER"] = scheduler.Server();
  Start({DrivePath(MakeArchive())});
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(613 bytes in 4 files/dirs)", 30)) << Output();
  PrintWindowFor({"a.txt", "x y.txt"});
  EXPECT_EQ(Field(kPrint, 3084, "text"), "LPT1, office");
  EXPECT_EQ(Field(kPrint, 3085, "text"), "LPT2, lab");
  EXPECT_EQ(Field(kPrint, 3086, "visible"), "false");
  const std::map<std::string, std::string> bytes = {{"a.txt", Lines(60)},
                                                    {"x y.txt", std::string("\x1b(s3B\f\x01", 6)}};
  std::string expected;
  for (const std::string& line : Items(kPrint, kPrintList)) expected += bytes.at(line.substr(28));
  Do({"click", "3085", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_EQ(Arrived(scheduler.Device("lab"), expected.size()), expected) << scheduler.Log();
  EXPECT_NE(Ini().find("Printer Port=LPT2"), std::string::npos) << Ini();

  // Two-up on the default queue: the PCL stream arrives unchanged.
  PrintWindowFor({"a.txt"});
  Do({"click", "3084", "--frame", std::to_string(kPrint)});
  Do({"click", "3083", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  const std::string stream = TwoUpOfLines(Arrived(scheduler.Device("office"), 1));
  EXPECT_EQ(Arrived(scheduler.Device("office"), stream.size()), stream) << scheduler.Log();
  EXPECT_EQ(FileBytes(scheduler.Device("lab")), expected);
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// Cancel in the progress window while UnZip extracts a large member: the run stops, the
// window closes, no child is left, nothing half printed arrives, the archive stays, and
// the next print works.
TEST_F(PrintEndToEnd, CancelStopsThePrintAndLosesNothing) {
  WriteSystemProfile();
  const fs::path archive = MakeArchive();
  const fs::path big = dir_ / "big" / "big.txt";
  fs::create_directories(big.parent_path());
  std::ofstream(big).close();
  fs::resize_file(big, 512u << 20);  // sparse: zeros that take no disk
  const Result zip =
      pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-1", "-j", archive.string(), big.string()},
                             pmctl_test::Environment({}));
  ASSERT_EQ(zip.code, 0) << zip.err;
  fs::remove(big);
  const std::string before = FileBytes(archive);
  Start({DrivePath(archive)});
  ASSERT_TRUE(testsupport::WaitUntil([&] { return Items(kMain, kList).size() == 5; },
                                     std::chrono::seconds(30), std::chrono::milliseconds(100)))
      << Output();
  PrintWindowFor({"big.txt", "a.txt", "x y.txt"});
  const std::vector<std::string> order = Items(kPrint, kPrintList);
  Do({"click", "3085", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Shows(kProgress, 20)) << Output();
  const bool extracting = testsupport::WaitUntil([&] {
    for (const std::string& child : Children())
      if (child.find("big.txt") != std::string::npos) return true;
    return false;
  });
  ASSERT_TRUE(extracting) << "UnZip never ran on big.txt";
  Do({"click", std::to_string(kProgressCancel), "--frame", std::to_string(kProgress)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_TRUE(Gone(kProgress));
  EXPECT_EQ(Children(), std::vector<std::string>{});
  // What printed before the large member, whole; nothing of it or after it.
  std::string printedBefore;
  for (const std::string& line : order) {
    if (line.substr(28) == "big.txt") break;
    printedBefore += line.substr(28) == "a.txt" ? Lines(60) : std::string("\x1b(s3B\f\x01", 6);
  }
  EXPECT_EQ(fs::exists(device()) ? FileBytes(device()) : "", printedBefore);
  EXPECT_TRUE(FileBytes(archive) == before);

  PrintWindowFor({"a.txt"});
  Do({"click", "3085", "--frame", std::to_string(kPrint)});
  Do({"click", "3003", "--frame", std::to_string(kPrint)});
  ASSERT_TRUE(Gone(kPrint)) << Output();
  EXPECT_EQ(FileBytes(device()), printedBefore + Lines(60));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
