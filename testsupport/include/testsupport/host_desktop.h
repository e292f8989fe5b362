// A host desktop of the test's own: a private X server with a small window manager on it
// (openbox, reading a configuration of its own, never the user's) or without one, and the
// host's tools run against that display, each bounded in time: xwininfo, xprop, xdotool,
// and a screenshot by xwd. The window manager ends before its server, both with the object.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/child_process.h"
#include "testsupport/host_run.h"
#include "testsupport/private_xvfb.h"
#include "testsupport/temp_home.h"
#include "testsupport/wait.h"

namespace testsupport {

// A window as `xwininfo -root -tree` lists it: its id ("0x400005"), its title, its size and
// its place on the root.
struct HostWindow {
  std::string id;
  std::string title;
  long width = 0, height = 0, x = 0, y = 0;
};

class HostDesktop {
 public:
  enum class Manager { Absent, Openbox };

  // Whether the server, the tools and (when one is asked for) the window manager are there.
  static bool Installed(Manager manager) {
    for (const char* program :
         {"Xvfb", "xwininfo", "xprop", "xdotool", "xwd", "xwdtopnm", "pnmtopng", "timeout"})
      if (!ProgramOnPath(program)) return false;
    return manager == Manager::Absent || ProgramOnPath("openbox");
  }

  // Tried up to three times: with many servers starting at once, a window manager now and
  // then cannot open the display it was given.
  explicit HostDesktop(Manager manager = Manager::Openbox) : folder_("host-desktop") {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
      End();
      xvfb_ = std::make_unique<PrivateXvfb>();
      if (xvfb_->display().empty()) {
        problem_ = "Xvfb did not start";
        continue;
      }
      if (manager == Manager::Openbox && !StartOpenbox()) continue;
      display_ = xvfb_->display();
    }
  }
  ~HostDesktop() { End(); }
  HostDesktop(const HostDesktop&) = delete;
  HostDesktop& operator=(const HostDesktop&) = delete;

  // The display once it is ready (with its window manager running); empty when not, and
  // problem() says why.
  const std::string& display() const { return display_; }
  const std::string& problem() const { return problem_; }
  // The root window's size.
  static constexpr long kWidth = 1024, kHeight = 768;

  // The window manager and the server end under their programs, as when the user's X
  // session ends.
  void EndServer() { End(); }

  // A host program by its name, against this display, ended after seconds.
  pmctl_test::Result Run(std::vector<std::string> args, int seconds = 20) const {
    args.insert(args.begin(), {"/usr/bin/timeout", "--kill-after=2", std::to_string(seconds)});
    return pmctl_test::RunProgram(
        args, pmctl_test::Environment({{"DISPLAY", xvfb_ ? xvfb_->display() : ""}}));
  }
  pmctl_test::Result Xdotool(std::vector<std::string> args) const {
    args.insert(args.begin(), "xdotool");
    return Run(args);
  }
  // xprop's lines for one property of a window ("" when it has none).
  std::string Property(const std::string& id, const std::string& property) const {
    const pmctl_test::Result r = Run({"xprop", "-id", id, property});
    return r.code == 0 && r.out.find("not found") == std::string::npos ? r.out : "";
  }
  // xwininfo's description of a window (its map state, override redirect, geometry).
  std::string Info(const std::string& id) const { return Run({"xwininfo", "-id", id}).out; }
  bool Viewable(const std::string& id) const {
    return Info(id).find("Map State: IsViewable") != std::string::npos;
  }

  // Every window below the root, the window manager's frames and their clients too.
  std::vector<HostWindow> Windows() const {
    std::vector<HostWindow> out;
    const std::string tree = Run({"xwininfo", "-root", "-tree"}).out;
    // '     0x400005 "Title": ("res" "Class")  800x600+0+0  +100+50'
    static const std::regex line(
        R"re(^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):.*\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$)re");
    std::istringstream lines(tree);
    std::string text;
    std::smatch m;
    while (std::getline(lines, text)) {
      if (!std::regex_match(text, m, line)) continue;
      out.push_back(
          {m[1], m[2], std::stol(m[3]), std::stol(m[4]), std::stol(m[5]), std::stol(m[6])});
    }
    return out;
  }
  // The first window that matches, waited for up to seconds.
  std::optional<HostWindow> WindowWhere(const std::function<bool(const HostWindow&)>& matches,
                                        int seconds = 10) const {
    std::optional<HostWindow> found;
    WaitUntil(
        [&] {
          for (const HostWindow& w : Windows())
            if (matches(w)) return found = w, true;
          return false;
        },
        std::chrono::seconds(seconds), std::chrono::milliseconds(50));
    return found;
  }
  std::optional<HostWindow> WindowTitled(const std::string& title, int seconds = 10) const {
    return WindowWhere([&](const HostWindow& w) { return w.title == title; }, seconds);
  }

  // The whole screen as the host shows it, written as a PNG file.
  bool Screenshot(const std::filesystem::path& png) const {
    const std::string xwd = folder_.path() + "/screen.xwd", pnm = folder_.path() + "/screen.pnm";
    if (Run({"xwd", "-root", "-silent", "-out", xwd}).code != 0) return false;
    std::filesystem::create_directories(png.parent_path());
    return RunHost({"timeout", "20", "xwdtopnm", "-quiet", xwd}, folder_.path(), "/dev/null",
                   pnm) == 0 &&
           RunHost({"timeout", "20", "pnmtopng", "-quiet", pnm}, folder_.path(), "/dev/null",
                   png) == 0;
  }

 private:
  // openbox with a configuration home of its own: no key or mouse bindings, so that every key
  // and click reaches the windows; ready once it names itself on the root.
  bool StartOpenbox() {
    const std::string config = folder_.path() + "/config";
    std::filesystem::create_directories(config + "/openbox");
    std::ofstream(config + "/openbox/rc.xml")
        << "<?xml version=\"1.0\"?>\n"
           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
           "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
           "  <placement><policy>Smart</policy></placement>\n"
           "  <desktops><number>1</number></desktops>\n"
           "  <menu><file>menu.xml</file></menu>\n"
           "</openbox_config>\n";
    std::ofstream(config + "/openbox/menu.xml")
        << "<?xml version=\"1.0\"?>\n"
           "<openbox_menu xmlns=\"http://openbox.org/3.4/menu\">\n"
           "  <menu id=\"root-menu\" label=\"Desktop\"/>\n"
           "</openbox_menu>\n";
    const std::string log = folder_.path() + "/openbox.log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    manager_ = pmctl_test::Spawn(
        {"/usr/bin/openbox", "--config-file", config + "/openbox/rc.xml"},
        pmctl_test::Environment(
            {{"DISPLAY", xvfb_->display()}, {"HOME", folder_.path()}, {"XDG_CONFIG_HOME", config}},
            {"XDG_CONFIG_DIRS", "SESSION_MANAGER"}),
        out, out);
    close(out);
    // Ready once it names itself on the root; given up when it has ended.
    bool ended = false;
    const bool ready =
        manager_ > 0 &&
        WaitUntil(
            [&] {
              ended = waitpid(manager_, nullptr, WNOHANG) == manager_;
              return ended ||
                     Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id #") !=
                         std::string::npos;
            },
            std::chrono::seconds(20), std::chrono::milliseconds(50)) &&
        !ended;
    if (ended) manager_ = -1;
    if (!ready) {
      std::ifstream in(log);
      problem_ = "openbox did not start: " +
                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return ready;
  }

  // The window manager, then its server.
  void End() {
    if (manager_ > 0) {
      kill(manager_, SIGTERM);
      if (!pmctl_test::WaitExit(manager_, std::chrono::seconds(5))) {
        kill(manager_, SIGKILL);
        waitpid(manager_, nullptr, 0);
      }
      manager_ = -1;
    }
    xvfb_.reset();
  }

  TempDir folder_;
  std::unique_ptr<PrivateXvfb> xvfb_;
  pid_t manager_ = -1;
  std::string display_;
  std::string problem_;
};

}  // namespace testsupport
