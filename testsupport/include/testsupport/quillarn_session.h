// The built program started for a test as a user starts it: a private copy of its
// directory (the settings file lives beside the program), a private HOME, the automation
// socket in the test's own directory, and pmctl runs against it. On the memory screen,
// or on an X display when one is named.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "testsupport/child_process.h"
#include "testsupport/json_lines.h"
#include "testsupport/temp_home.h"
#include "testsupport/unprivileged_user.h"
#include "testsupport/wait.h"

namespace quillarn_test {

using pmctl_test::Child;
using pmctl_test::Result;
using Fields = std::map<std::string, std::string>;

class QuillarnSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("quillarn-e2e");
    dir_ = folder_->path();
    socket_ = dir_ / "pm.sock";
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(programDir());
    temporary_ = dir_ / "tmp";
    std::filesystem::create_directories(temporary_);
    // The program's directory without the build's own settings file. Files are linked
    // where the file system allows (the program never writes them), else copied, so that
    // many tests at once do not fill the disk with copies of large programs.
    for (const auto& entry : std::filesystem::directory_iterator(QUILLARN_BIN_DIR)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || entry.path().extension() == ".ini" ||
          name.find("_test") != std::string::npos)  // test programs built beside it
        continue;
      const std::filesystem::path to = programDir() / entry.path().filename();
      std::error_code linkError;
      std::filesystem::create_hard_link(entry.path(), to, linkError);
      if (linkError) std::filesystem::copy_file(entry.path(), to);
    }
  }
  void TearDown() override {
    program_.reset();
    folder_.reset();
  }

  std::filesystem::path home() const { return dir_ / "home"; }
  std::filesystem::path programDir() const { return dir_ / "bin"; }
  std::filesystem::path settingsFile() const { return programDir() / "Quillarn.ini"; }
  // The user profile, where window positions are kept: under the private HOME.
  std::filesystem::path userProfile() const { return home() / ".config" / "os2" / "OS2.INI"; }

  // A host path in the program's drive form: Z: is the host's root.
  static std::string DrivePath(const std::filesystem::path& host) {
    std::string out = "Z:" + host.string();
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
  }

  // Starts the program with these arguments (its output to a file of the test) and waits
  // until the main window shows; display names an X display, else the memory screen.
  void Start(const std::vector<std::string>& args, const std::string& display = "") {
    Spawn(args, display);
    ASSERT_GT(program_->pid(), 0);
    Result r = Pmctl({"wait", "--frame", "3000", "--timeout", "30"});
    ASSERT_EQ(r.code, 0) << r.err << Output();
  }
  void Spawn(const std::vector<std::string>& args, const std::string& display = "") {
    // The temporary folder, where the work folders go, is the test's own too.
    std::map<std::string, std::string> env = {{"PM_AUTOMATION", socket_.string()},
                                              {"HOME", home().string()},
                                              {"TMPDIR", temporary_.string()}};
    for (const auto& [name, value] : environment_) env[name] = value;
    // The profiles follow the private HOME, never a profile named by the test's own setting.
    std::vector<std::string> removed = {"OS2_DRIVES", "USER_INI", "SYSTEM_INI", "XDG_CONFIG_HOME"};
    if (display.empty()) {
      env["PM_SCREEN"] = "headless";
    } else {
      env["DISPLAY"] = display;
      // One host window holds the desktop, unless the test asks for another screen.
      if (!environment_.count("PM_SCREEN")) env["PM_SCREEN"] = "desktop";
      removed.push_back("PM_SCREEN_SIZE");
    }
    std::vector<std::string> argv = runProgramAs_;
    argv.push_back((programDir() / "Quillarn").string());
    argv.insert(argv.end(), args.begin(), args.end());
    const int out = open(OutputPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    program_ = std::make_unique<Child>(
        pmctl_test::Spawn(argv, pmctl_test::Environment(env, removed), out, out));
    close(out);
  }
  // From now on the program and pmctl run as the user nobody, with a home, a runtime and a
  // temporary folder of that user's below dir_/user and the socket there: answers the user,
  // nothing (with a test failure) where the host has no such user. Needs root.
  std::optional<testsupport::UnprivilegedUser> RunAsUnprivilegedUser() {
    std::optional<testsupport::UnprivilegedUser> user =
        testsupport::MakeUnprivilegedUser(dir_ / "user");
    if (!user) return user;
    socket_ = user->folder / "pm.sock";
    pmctlRunAs_ = user->RunAs();
    runProgramAs_ = pmctlRunAs_;
    environment_ = user->Environment();
    return user;
  }
  // The exit code once the program has ended within the time-out.
  std::optional<int> Exit(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    return program_->Exit(timeout);
  }

  std::string OutputPath() const { return (dir_ / "program.out").string(); }
  std::string Output() const {
    std::ifstream in(OutputPath());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  Result Pmctl(std::vector<std::string> args) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_.string()});
    // The automation socket answers only its own user: pmctl runs as the program's user.
    args.insert(args.begin(), pmctlRunAs_.begin(), pmctlRunAs_.end());
    return pmctl_test::RunProgram(args, pmctl_test::Environment({}));
  }

  // Every window as "pmctl windows" lists it.
  std::vector<Fields> Windows() {
    std::vector<Fields> out;
    std::istringstream lines(Pmctl({"windows"}).out);
    std::string line;
    while (std::getline(lines, line)) {
      if (auto fields = pmctl_test::JsonReader(line).Object()) out.push_back(*fields);
    }
    return out;
  }
  // The first showing window with that id (not a frame) inside the frame with frameId.
  std::optional<Fields> Control(int frameId, int id) {
    const std::vector<Fields> all = Windows();
    std::string frameHwnd;
    for (const Fields& w : all) {
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(frameId) &&
          w.at("visible") == "true") {
        frameHwnd = w.at("hwnd");
      }
    }
    if (frameHwnd.empty()) return std::nullopt;
    for (const Fields& w : all) {
      if (w.at("id") == std::to_string(id) && w.at("class") != "WC_FRAME" &&
          Inside(all, w, frameHwnd)) {
        return w;
      }
    }
    return std::nullopt;
  }
  // A pmctl action that must succeed.
  void Do(std::vector<std::string> args) {
    Result r = Pmctl(args);
    ASSERT_EQ(r.code, 0) << [&] {
      std::string line;
      for (const std::string& a : args) line += a + " ";
      return line;
    }() << ": " << r.err << Output();
  }
  // One field of a control as "pmctl windows" lists it, "<none>" without the control.
  std::string Field(int frame, int id, const std::string& key) {
    auto w = Control(frame, id);
    return w && w->count(key) ? w->at(key) : "<none>";
  }
  // The items of a list control.
  std::vector<std::string> Items(int frame, int id) {
    std::vector<std::string> out;
    for (const std::string& raw : pmctl_test::JsonReader(Field(frame, id, "items"))
                                      .Elements()
                                      .value_or(std::vector<std::string>{}))
      out.push_back(pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v"));
    return out;
  }
  // Whether the frame with that id shows now.
  bool FrameShows(int id) {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(id) &&
          w.at("visible") == "true")
        return true;
    return false;
  }
  // Waits until the frame with that id shows.
  bool Shows(int frame, int seconds) {
    return Pmctl({"wait", "--frame", std::to_string(frame), "--timeout", std::to_string(seconds)})
               .code == 0;
  }
  // Waits until no frame with that id is left.
  bool Gone(int frame) {
    return WaitUntil([&] {
      for (const Fields& w : Windows())
        if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(frame)) return false;
      return true;
    });
  }
  // Waits until the condition about the program holds.
  static bool WaitUntil(const std::function<bool()>& done, int seconds = 30) {
    return testsupport::WaitUntil(done, std::chrono::seconds(seconds),
                                  std::chrono::milliseconds(50));
  }
  // Waits until a window of the frame with that id reads the text.
  bool TextBecomes(int frameId, int id, const std::string& text, int seconds = 10) {
    return Pmctl({"wait", "--frame", std::to_string(frameId), "--id", std::to_string(id), "--text",
                  text, "--timeout", std::to_string(seconds)})
               .code == 0;
  }

  std::optional<testsupport::TempDir> folder_;
  std::filesystem::path dir_;
  std::filesystem::path socket_;
  std::filesystem::path temporary_;
  std::unique_ptr<Child> program_;
  std::vector<std::string> pmctlRunAs_;  // e.g. setpriv and its arguments; empty: this user
  std::map<std::string, std::string> environment_;  // further variables the program gets
  std::vector<std::string> runProgramAs_;           // the program's setpriv and its arguments

 private:
  static bool Inside(const std::vector<Fields>& all, const Fields& w, const std::string& frame) {
    std::string parent = w.at("parent");
    for (size_t depth = 0; depth < all.size() && parent != "0"; ++depth) {
      if (parent == frame) return true;
      auto it = std::find_if(all.begin(), all.end(),
                             [&](const Fields& f) { return f.at("hwnd") == parent; });
      if (it == all.end()) return false;
      parent = it->at("parent");
    }
    return false;
  }
};

}  // namespace quillarn_test
