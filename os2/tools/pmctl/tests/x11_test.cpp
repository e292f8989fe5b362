// Under a virtual X server the demonstration shows its dialog in the X11 window and
// takes a click made by xdotool on a button's place on the desktop.
#include <regex>

#include "demo_session.h"
#include "testsupport/private_xvfb.h"

using namespace pmctl_test;

namespace {

class X11Test : public DemoSession {};

TEST_F(X11Test, XdotoolClickReachesTheButton) {
  if (!PrivateXvfb::Installed() || !ProgramOnPath("xdotool") || !ProgramOnPath("xwininfo")) {
    GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
  }
  PrivateXvfb x;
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
