// The demonstration program started for a test with its automation socket in a
// temporary directory of the test's own, and pmctl runs against it.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "testsupport/child_process.h"
#include "testsupport/json_lines.h"
#include "testsupport/temp_home.h"

namespace pmctl_test {

using Fields = std::map<std::string, std::string>;

class DemoSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("pmctl-test");
    dir_ = folder_->path();
    socket_ = dir_ + "/pm.sock";
  }
  void TearDown() override {
    demo_.reset();
    folder_.reset();
  }

  // The environment of the demonstration program (the headless screen unless display
  // names an X display).
  std::vector<std::string> DemoEnvironment(const std::string& display = "") {
    std::map<std::string, std::string> env = {
        {"PM_AUTOMATION", socket_}, {"HOME", dir_}, {"OS2_DRIVES", "C:=" + dir_}};
    if (display.empty()) {
      env["PM_SCREEN"] = "headless";
      return Environment(env);
    }
    env["DISPLAY"] = display;
    env["PM_SCREEN"] = "desktop";  // one host window holds the desktop
    return Environment(env, {"PM_SCREEN_SIZE"});
  }

  // Starts the program (its error output to a file of the test) and waits until its
  // dialog shows: pmctl's wait also waits for the socket to appear.
  void StartDemo(const std::string& display = "") {
    SpawnDemo(display);
    ASSERT_GT(demo_->pid(), 0);
    Result r = Pmctl({"wait", "--frame", "200", "--timeout", "20"});
    ASSERT_EQ(r.code, 0) << r.err << DemoErrors();
  }

  void SpawnDemo(const std::string& display = "") {
    const int err = open(DemoErrorsPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    demo_ = std::make_unique<Child>(Spawn({PMDEMO_PATH}, DemoEnvironment(display), -1, err));
    close(err);
  }
  std::string DemoErrorsPath() const { return dir_ + "/demo.err"; }
  std::string DemoErrors() const {
    std::ifstream in(DemoErrorsPath());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  Result Pmctl(std::vector<std::string> args) {
    args.insert(args.begin(), {PMCTL_PATH, "--socket", socket_});
    return RunProgram(args, Environment({}));
  }

  // The window of the demonstration's dialog with that id, from "pmctl windows".
  std::optional<Fields> DialogItem(int id) {
    Result r = Pmctl({"windows"});
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
      auto fields = JsonReader(line).Object();
      if (fields && (*fields)["id"] == std::to_string(id) && (*fields)["class"] != "WC_FRAME") {
        return fields;
      }
    }
    return std::nullopt;
  }

  // Waits until the status text of the dialog reads text.
  bool StatusBecomes(const std::string& text) {
    return Pmctl({"wait", "--frame", "200", "--id", "206", "--text", text, "--timeout", "10"})
               .code == 0;
  }

  std::optional<testsupport::TempDir> folder_;
  std::string dir_;
  std::string socket_;
  std::unique_ptr<Child> demo_;
};

}  // namespace pmctl_test
