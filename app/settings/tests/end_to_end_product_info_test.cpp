// The product information window as a user meets it: the built program driven through
// pmctl shows the versions of the program, its language library and the real UnZip and
// Zip; its web button pings with a ping of the test's own (no network here), asks for the
// browser when it must, and starts a browser of the test's own detached, which records
// its arguments and outlives the window and the program.
#include <signal.h>
#include <sys/stat.h>

#include <fstream>

#include "settings_session.h"

using namespace settings_test;

namespace {

constexpr int kInfo = 3056, kBrowser = 3240;
constexpr const char* kAddress = "https://quillarn.example.org/";

class ProductInfoEndToEnd : public SettingsSession {
 protected:
  void SetUp() override {
    SettingsSession::SetUp();
    // The ping beside the program answers as pingCode() says and records each call.
    const std::filesystem::path ping = programDir() / "ping.exe";
    std::filesystem::remove(ping);
    Script(ping, "echo \"$@\" >> '" + (dir_ / "ping.log").string() + "'\nexit $(cat '" +
                     PingCodeFile().string() + "')\n");
    SetPingCode(0);
    // The browser records its arguments and its process, and stays a while.
    Script(BrowserPath(), "echo \"$@\" > '" + (dir_ / "browser.args").string() + "'\necho $$ > '" +
                              (dir_ / "browser.pid").string() + "'\nsleep 30\n");
  }
  void TearDown() override {
    if (const pid_t pid = BrowserPid(); pid > 0) kill(pid, SIGKILL);
    SettingsSession::TearDown();
  }

  static void Script(const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  std::filesystem::path PingCodeFile() const { return dir_ / "ping.code"; }
  void SetPingCode(int code) { std::ofstream(PingCodeFile()) << code; }
  std::filesystem::path BrowserPath() const { return dir_ / "browser"; }
  std::vector<std::string> Pings() {
    std::vector<std::string> out;
    std::ifstream in(dir_ / "ping.log");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  pid_t BrowserPid() const {
    std::ifstream in(dir_ / "browser.pid");
    pid_t pid = 0;
    in >> pid;
    return pid;
  }
  std::string BrowserArgs() const {
    std::ifstream in(dir_ / "browser.args");
    std::string line;
    std::getline(in, line);
    return line;
  }
  bool BrowserRuns() const {
    const pid_t pid = BrowserPid();
    return pid > 0 && kill(pid, 0) == 0;
  }

  void OpenInfo() {
    Click(kMain, 3006);
    ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kInfo), "--timeout", "20"}).code, 0)
        << Output();
  }
  void CloseInfo() {
    Click(kInfo, 3053);
    ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kInfo); }));
  }
  void AwaitBrowserQuestion() {
    ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kBrowser), "--timeout", "20"}).code, 0)
        << Output();
  }
  std::string BrowserQuestionTitle() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kBrowser) &&
          w.at("visible") == "true")
        return w.at("text");
    return "<none>";
  }
};

// The versions as the program, its library and the real archivers give them.
TEST_F(ProductInfoEndToEnd, ShowsTheVersionsOfTheProgramItsLibraryAndTheArchivers) {
  SeedSettings();
  Start({});
  // The window shows the Zip version as it stands when it opens: "Unk" until the
  // detection at start-up has ended, so it is opened again until then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    OpenInfo();
    if (Text(kInfo, 3074) != "Unk, Unk" || std::chrono::steady_clock::now() > end) break;
    CloseInfo();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_NO_FATAL_FAILURE(Screenshot("product-info"));
  EXPECT_EQ(Text(kInfo, 3058), "Vel Quillarn(TM)");
  EXPECT_EQ(Text(kInfo, 3070), "2.5.0");
  EXPECT_EQ(Text(kInfo, 3073), "2.5.0, 2024-06-01");
  EXPECT_EQ(Text(kInfo, 3033), "6.00 (UnZip), 20 April 2009");
  EXPECT_EQ(Text(kInfo, 3074), "3.0 (Zip), July 5th 2008");
  EXPECT_EQ(Text(kInfo, 3076), kAddress);
  EXPECT_EQ(Checked(kInfo, 3025), "0");
  CloseInfo();
  // Opened again from the pop-up menu's item.
  Do({"key", "Alt+R"});
  ASSERT_EQ(Pmctl({"wait", "--frame", std::to_string(kInfo), "--timeout", "20"}).code, 0);
  CloseInfo();
}

// Host answering, browser known: no question, the browser starts detached with the address
// and outlives the window and the program; the button stays disabled meanwhile.
TEST_F(ProductInfoEndToEnd, AnAnsweringHostWithABrowserStartsItDetached) {
  SeedSettings(kStartBits, {{"Internet", "Web Browser", DrivePath(BrowserPath())}});
  Start({});
  OpenInfo();
  Click(kInfo, 3076);
  ASSERT_TRUE(WaitUntil([&] { return BrowserRuns(); }, 20)) << Output();
  EXPECT_EQ(BrowserArgs(), kAddress);
  EXPECT_EQ(Pings(), std::vector<std::string>{"quillarn.example.org 56 1"});
  EXPECT_FALSE(FrameShows(kBrowser));
  EXPECT_EQ(Field(kInfo, 3076, "enabled"), "false");
  CloseInfo();
  ExitProgram();
  EXPECT_TRUE(BrowserRuns()) << "the browser outlives the program";
}

// Host silent: every OK pings again and asks again; Cancel ends it, nothing starts, and a
// browser that can be found is kept for the run without being written.
TEST_F(ProductInfoEndToEnd, ASilentHostAsksUntilCancelAndStartsNothing) {
  SeedSettings();
  SetPingCode(1);
  Start({});
  const Profile before = ReadProfile(IniName());
  OpenInfo();
  Click(kInfo, 3076);
  AwaitBrowserQuestion();
  ASSERT_NO_FATAL_FAILURE(Screenshot("web-browser"));
  EXPECT_EQ(BrowserQuestionTitle(), "Vel Quillarn(TM) - Web Page Not Reachable");
  Retype(kBrowser, 3244, "no-such-browser");
  Click(kBrowser, 3241);
  ASSERT_TRUE(WaitUntil([&] { return Pings().size() == 2; }));
  AwaitBrowserQuestion();
  Retype(kBrowser, 3244, DrivePath(BrowserPath()));
  Click(kBrowser, 3242);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kBrowser); }));
  EXPECT_EQ(Pings().size(), 2u);
  EXPECT_TRUE(WaitUntil([&] { return Field(kInfo, 3076, "enabled") == "true"; }));
  EXPECT_FALSE(BrowserRuns());
  // The host answers now: the browser kept from Cancel starts without a question.
  SetPingCode(0);
  Click(kInfo, 3076);
  ASSERT_TRUE(WaitUntil([&] { return BrowserRuns(); }, 20)) << Output();
  EXPECT_FALSE(FrameShows(kBrowser));
  CloseInfo();
  EXPECT_EQ(ReadProfile(IniName()), before);
}

// Host answering, no browser: OK with an unknown name starts nothing and enables the button
// again; OK with a browser that exists writes it to the settings file and starts it.
TEST_F(ProductInfoEndToEnd, AnAnsweringHostWithoutABrowserAsksAndKeepsTheOneGiven) {
  SeedSettings();
  Start({});
  Profile expected = ReadProfile(IniName());
  OpenInfo();
  Click(kInfo, 3076);
  AwaitBrowserQuestion();
  EXPECT_EQ(BrowserQuestionTitle(), "Vel Quillarn(TM) - Web Browser");
  Retype(kBrowser, 3244, "no-such-browser");
  Click(kBrowser, 3241);
  ASSERT_TRUE(WaitUntil([&] { return !FrameShows(kBrowser); }));
  EXPECT_TRUE(WaitUntil([&] { return Field(kInfo, 3076, "enabled") == "true"; }));
  EXPECT_EQ(ReadProfile(IniName()), expected);
  Click(kInfo, 3076);
  AwaitBrowserQuestion();
  Retype(kBrowser, 3244, DrivePath(BrowserPath()));
  Click(kBrowser, 3241);
  ASSERT_TRUE(WaitUntil([&] { return BrowserRuns(); }, 20)) << Output();
  EXPECT_EQ(BrowserArgs(), kAddress);
  expected["Internet"]["Web Browser"] = DrivePath(BrowserPath());
  EXPECT_EQ(ReadProfile(IniName()), expected);
  CloseInfo();
}

}  // namespace
