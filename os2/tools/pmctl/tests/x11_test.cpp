// Under a virtual X server the demonstration shows its dialog in the X11 window and
// takes a click made by xdotool on a button's place on the desktop.
#include <regex>

#include "demo_session.h"

using namespace pmctl_test;

namespace {

bool Installed(const char* program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
    if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A virtual X server on a display number it picks itself (-displayfd).
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devnull, 2);
    std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3",  "-screen", "0",
                                     "1024x768x24",   "-nolisten",  "tcp"};
    std::vector<std::string> env = Environment({});
    auto args = Pointers(argv);
    auto envp = Pointers(env);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(devnull);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (pid_ > 0 && !number.empty()) display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) Child child(pid_);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class X11Test : public DemoSession {};

TEST_F(X11Test, XdotoolClickReachesTheButton) {
  if (!Installed("Xvfb") || !Installed("xdotool") || !Installed("xwininfo")) {
    GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
  }
  VirtualDisplay x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  StartDemo(x.display());

  // The desktop is one host window: find where it lies on the X screen.
  const auto xEnv = Environment({{"DISPLAY", x.display()}});
  Result tree = RunProgram({"/usr/bin/xwininfo", "-root", "-children"}, xEnv);
  std::smatch m;
  const std::regex desktop(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
  long originX = 0, originY = 0, height = 0;
  for (auto it = std::sregex_iterator(tree.out.begin(), tree.out.end(), desktop);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1] == "1024" && (*it)[2] == "768") {
      height = 768;
      originX = std::stol((*it)[3]);
      originY = std::stol((*it)[4]);
    }
  }
  ASSERT_EQ(height, 768) << "no desktop window on the X screen:\n" << tree.out;

  auto hello = DialogItem(201);
  ASSERT_TRUE(hello);
  // Desktop coordinates count from the lower left, X from the upper left.
  const long px = std::stol((*hello)["x"]) + std::stol((*hello)["cx"]) / 2;
  const long py = std::stol((*hello)["y"]) + std::stol((*hello)["cy"]) / 2;
  const long sx = originX + px;
  const long sy = originY + (height - 1 - py);
  Result click = RunProgram({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(sx),
                             std::to_string(sy), "click", "1"},
                            xEnv);
  ASSERT_EQ(click.code, 0) << click.err;
  EXPECT_TRUE(StatusBecomes("Hello pressed 1")) << (*DialogItem(206))["text"];

  kill(demo_->pid(), SIGTERM);
  EXPECT_EQ(demo_->Exit(std::chrono::seconds(20)), 0) << DemoErrors();
}

}  // namespace
