// Quillarn under an X server of the test's own: the list of an archive made by the real
// Zip, a click made by xdotool on a list line, All and None, a sort by its accelerator, a
// move of the window by its title bar that the next start puts back, and the exit.
#include <regex>
#include <thread>

#include "testsupport/private_xvfb.h"
#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

class X11Session : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    if (!PrivateXvfb::Installed() || !ProgramOnPath("xdotool") || !ProgramOnPath("xwininfo")) {
      GTEST_SKIP() << "Xvfb, xdotool or xwininfo is not installed";
    }
    // Members stored out of name order, of sizes that tell them apart.
    for (const auto& [name, size] :
         {std::pair{"zeta.txt", 3}, std::pair{"alpha.txt", 100}, std::pair{"mid.txt", 20}}) {
      std::ofstream(dir_ / name) << std::string(size_t(size), 'x');
    }
    archive_ = dir_ / "pack.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-j", archive_.string(), (dir_ / "zeta.txt").string(),
         (dir_ / "alpha.txt").string(), (dir_ / "mid.txt").string()},
        pmctl_test::Environment({}));
    ASSERT_EQ(zip.code, 0) << zip.err;
    x_ = std::make_unique<PrivateXvfb>();
    ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
  }
  void TearDown() override {
    program_.reset();  // the program ends before its X server
    x_.reset();
    QuillarnSession::TearDown();
  }

  Result X(std::vector<std::string> args) {
    return pmctl_test::RunProgram(std::move(args),
                                  pmctl_test::Environment({{"DISPLAY", x_->display()}}));
  }

  // Where the desktop's host window lies on the X screen; false when it is not there.
  bool FindDesktop() {
    const Result tree = X({"/usr/bin/xwininfo", "-root", "-children"});
    const std::regex geometry(R"((\d+)x(\d+)\+(-?\d+)\+(-?\d+))");
    for (auto it = std::sregex_iterator(tree.out.begin(), tree.out.end(), geometry);
         it != std::sregex_iterator(); ++it) {
      if ((*it)[1] == "1024" && (*it)[2] == "768") {
        originX_ = std::stol((*it)[3]);
        originY_ = std::stol((*it)[4]);
        return true;
      }
    }
    return false;
  }
  // Desktop points count from the lower left, X from the upper left.
  std::vector<std::string> ScreenPoint(long px, long py) const {
    return {std::to_string(originX_ + px), std::to_string(originY_ + (DesktopHeight - 1 - py))};
  }
  Result ClickAt(long px, long py) {
    std::vector<std::string> args = {"/usr/bin/xdotool", "mousemove", "--sync"};
    for (const std::string& s : ScreenPoint(px, py)) args.push_back(s);
    args.insert(args.end(), {"click", "1"});
    return X(args);
  }
  // Presses the mouse button at one desktop point and lets it go at another.
  Result DragFromTo(long px, long py, long qx, long qy) {
    const auto from = ScreenPoint(px, py), to = ScreenPoint(qx, qy);
    return X({"/usr/bin/xdotool", "mousemove", "--sync", from[0], from[1], "mousedown", "1",
              "sleep", "0.3", "mousemove", "--sync", to[0], to[1], "sleep", "0.3", "mouseup", "1"});
  }

  std::optional<Fields> MainFrameWindow() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == "3000" && w.at("visible") == "true")
        return w;
    return std::nullopt;
  }
  // A point of the title bar that no control of the window covers (the top row of
  // controls reaches into it).
  std::optional<std::pair<long, long>> TitleBarGrip() {
    const std::optional<Fields> frame = MainFrameWindow();
    if (!frame) return std::nullopt;
    std::vector<Fields> children;
    std::optional<Fields> title;
    for (const Fields& w : Windows()) {
      if (w.at("parent") != frame->at("hwnd") || w.at("visible") != "true") continue;
      if (w.at("class") == "WC_TITLEBAR")
        title = w;
      else
        children.push_back(w);
    }
    if (!title) return std::nullopt;
    const auto n = [](const Fields& w, const char* f) { return std::stol(w.at(f)); };
    const auto covered = [&](long px, long py) {
      for (const Fields& c : children)
        if (px >= n(c, "x") && px < n(c, "x") + n(c, "cx") && py >= n(c, "y") &&
            py < n(c, "y") + n(c, "cy"))
          return true;
      return false;
    };
    for (long py = n(*title, "y") + n(*title, "cy") / 2; py >= n(*title, "y"); --py)
      for (long px = n(*title, "x") + 10; px < n(*title, "x") + n(*title, "cx") - 10; px += 5)
        if (!covered(px, py)) return std::pair{px, py};
    return std::nullopt;
  }
  // The list's lines once it holds count of them.
  std::optional<Fields> ListWithLines(size_t count, int seconds = 30) {
    std::optional<Fields> list;
    WaitUntil(
        [&] {
          list = Control(3000, 3014);
          return list && list->count("items") && Lines(list->at("items")).size() == count;
        },
        seconds);
    return list && list->count("items") && Lines(list->at("items")).size() == count ? list
                                                                                    : std::nullopt;
  }
  // The member names of the list's lines, in their order ("items" is a JSON array).
  static std::vector<std::string> Lines(const std::string& items) {
    std::vector<std::string> names;
    const std::regex member(R"(([a-z]+\.txt))");
    for (auto it = std::sregex_iterator(items.begin(), items.end(), member);
         it != std::sregex_iterator(); ++it)
      names.push_back((*it)[1]);
    return names;
  }
  std::vector<std::string> MemberOrder() {
    const std::optional<Fields> list = Control(3000, 3014);
    return list ? Lines(list->at("items")) : std::vector<std::string>{};
  }
  bool OrderBecomes(const std::vector<std::string>& order) {
    return WaitUntil([&] { return MemberOrder() == order; });
  }
  bool SelectionShows(const std::string& text) { return TextBecomes(3000, 3031, text, 30); }

  static constexpr long DesktopHeight = 768;
  std::unique_ptr<PrivateXvfb> x_;
  std::filesystem::path archive_;
  long originX_ = 0, originY_ = 0;
};

TEST_F(X11Session, ListClickAllNoneSortMoveAndExit) {
  Start({DrivePath(archive_)}, x_->display());
  ASSERT_TRUE(FindDesktop()) << "no desktop window on the X screen";
  const std::optional<Fields> list = ListWithLines(3);
  ASSERT_TRUE(list) << Output();
  const std::vector<std::string> opened = MemberOrder();

  // A click a few pels below the list's top edge lands on its first line.
  const long top = std::stol(list->at("y")) + std::stol(list->at("cy"));
  ASSERT_EQ(ClickAt(std::stol(list->at("x")) + std::stol(list->at("cx")) / 3, top - 8).code, 0);
  const std::map<std::string, std::string> sizes = {
      {"alpha.txt", "100"}, {"mid.txt", "20"}, {"zeta.txt", "3"}};
  EXPECT_TRUE(SelectionShows("1 selected, " + sizes.at(opened.at(0)) + " bytes"))
      << Control(3000, 3031)->at("text");
  EXPECT_EQ(Control(3000, 3014)->at("selected"), "[0]");

  ASSERT_EQ(Pmctl({"click", "3022", "--frame", "3000"}).code, 0);
  EXPECT_TRUE(SelectionShows("3 selected, 123 bytes")) << Control(3000, 3031)->at("text");
  ASSERT_EQ(Pmctl({"click", "3023", "--frame", "3000"}).code, 0);
  EXPECT_TRUE(SelectionShows("")) << Control(3000, 3031)->at("text");
  EXPECT_EQ(Control(3000, 3014)->at("selected"), "[]");

  // Alt+Shift+O puts the archive's own order back; Alt+Shift+N sorts by name.
  ASSERT_EQ(X({"/usr/bin/xdotool", "key", "alt+shift+o"}).code, 0);
  EXPECT_TRUE(OrderBecomes({"zeta.txt", "alpha.txt", "mid.txt"}));
  ASSERT_EQ(X({"/usr/bin/xdotool", "key", "alt+shift+n"}).code, 0);
  EXPECT_TRUE(OrderBecomes({"alpha.txt", "mid.txt", "zeta.txt"}));

  // The window dragged by its title bar, kept by the checked box through the exit.
  const std::optional<std::pair<long, long>> grip = TitleBarGrip();
  ASSERT_TRUE(grip);
  const std::optional<Fields> before = MainFrameWindow();
  const auto [tx, ty] = *grip;
  ASSERT_EQ(DragFromTo(tx, ty, tx - 60, ty - 40).code, 0);
  const std::string movedX = std::to_string(std::stol(before->at("x")) - 60);
  const std::string movedY = std::to_string(std::stol(before->at("y")) - 40);
  std::optional<Fields> moved;
  WaitUntil([&] {
    moved = MainFrameWindow();
    return moved && moved->at("x") == movedX && moved->at("y") == movedY;
  });
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->at("x"), movedX);
  EXPECT_EQ(moved->at("y"), movedY);
  // The box lies under the title bar, so its mnemonic checks it.
  ASSERT_EQ(X({"/usr/bin/xdotool", "key", "alt+f"}).code, 0);
  ASSERT_EQ(X({"/usr/bin/xdotool", "key", "F3"}).code, 0);
  ASSERT_EQ(Exit(), 0) << Output();

  Start({DrivePath(archive_)}, x_->display());
  const std::optional<Fields> again = MainFrameWindow();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->at("x"), moved->at("x"));
  EXPECT_EQ(again->at("y"), moved->at("y"));
  EXPECT_EQ(again->at("cx"), before->at("cx"));
  EXPECT_EQ(again->at("cy"), before->at("cy"));
  ASSERT_EQ(Pmctl({"click", "3007", "--frame", "3000"}).code, 0);
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
