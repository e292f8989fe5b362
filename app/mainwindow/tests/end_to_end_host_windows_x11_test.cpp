// Quillarn's windows on a host desktop of the test's own, as a user meets them: the built
// program under a private X server with a real window manager (and without one), its
// windows looked at with the host's own tools (xwininfo, xprop), clicks and keys made by
// xdotool, and screenshots taken by the host, kept beside the test program.
#include <unistd.h>

#include <regex>

#include "testsupport/host_desktop.h"
#include "testsupport/quillarn_session.h"

using namespace quillarn_test;
using testsupport::HostDesktop;
using testsupport::HostWindow;

namespace {

constexpr int kMain = 3000, kList = 3014, kSelection = 3031, kExit = 3007;

class HostWindowsSession : public QuillarnSession {
 protected:
  void SetUp() override {
    QuillarnSession::SetUp();
    if (!HostDesktop::Installed(HostDesktop::Manager::Openbox))
      GTEST_SKIP() << "Xvfb, openbox or the host's X tools are not installed";
    for (const auto& [name, size] :
         {std::pair{"zeta.txt", 3}, std::pair{"alpha.txt", 100}, std::pair{"mid.txt", 20}})
      std::ofstream(dir_ / name) << std::string(size_t(size), 'x');
    archive_ = dir_ / "pack.zip";
    const Result zip = pmctl_test::RunProgram(
        {"/usr/bin/zip", "-q", "-j", archive_.string(), (dir_ / "zeta.txt").string(),
         (dir_ / "alpha.txt").string(), (dir_ / "mid.txt").string()},
        pmctl_test::Environment({}));
    ASSERT_EQ(zip.code, 0) << zip.err;
  }
  void TearDown() override {
    program_.reset();  // the program ends before its X server
    host_.reset();
    QuillarnSession::TearDown();
  }

  // The host desktop, with the window manager or without one, and the program started on it
  // with the archive open.
  void StartOn(HostDesktop::Manager manager) {
    host_ = std::make_unique<HostDesktop>(manager);
    ASSERT_FALSE(host_->display().empty()) << host_->problem();
    Start({DrivePath(archive_)}, host_->display());
    ASSERT_TRUE(TextBecomes(kMain, 3020, "(123 bytes in 3 files/dirs)", 30)) << Output();
  }

  std::optional<Fields> Frame(int id) {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(id) &&
          w.at("visible") == "true")
        return w;
    return std::nullopt;
  }
  // The frame's title.
  std::string Title(int frame) {
    const std::optional<Fields> f = Frame(frame);
    return f ? f->at("text") : "";
  }

  // A desktop point (from the lower left) as a point of the root window (from the upper left).
  static std::vector<std::string> RootPoint(long px, long py) {
    return {std::to_string(px), std::to_string(HostDesktop::kHeight - 1 - py)};
  }
  Result ClickAt(long px, long py) {
    const std::vector<std::string> at = RootPoint(px, py);
    return host_->Xdotool({"mousemove", "--sync", at[0], at[1], "click", "1"});
  }
  // The point a few pels below the top edge of the list, on its first line.
  std::pair<long, long> FirstLine() {
    const std::optional<Fields> list = Control(kMain, kList);
    if (!list) return {-1, -1};
    return {std::stol(list->at("x")) + std::stol(list->at("cx")) / 3,
            std::stol(list->at("y")) + std::stol(list->at("cy")) - 8};
  }

  // The host's screenshot, kept in a folder beside the test program; its path.
  std::filesystem::path Screenshot(const std::string& name) {
    const std::filesystem::path png =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "host_screenshots" /
        (name + ".png");
    EXPECT_TRUE(host_->Screenshot(png)) << name;
    EXPECT_GT(std::filesystem::exists(png) ? std::filesystem::file_size(png) : 0u, 1000u);
    return png;
  }

  // Exit pressed; the program ends within the time-out.
  void ExitByButton() {
    ASSERT_EQ(Pmctl({"click", std::to_string(kExit), "--frame", std::to_string(kMain)}).code, 0);
    EXPECT_EQ(Exit(), 0) << Output();
  }

  std::unique_ptr<HostDesktop> host_;
  std::filesystem::path archive_;
};

// The window manager runs and the program shows on its desktop as a window of the host
// named by the main window's title, and it ends by its Exit button.
TEST_F(HostWindowsSession, StartsUnderAWindowManagerAndEnds) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::string title = Title(kMain);
  ASSERT_FALSE(title.empty()) << Pmctl({"windows"}).out;
  const auto named = [&](const HostWindow& w) {
    return !w.title.empty() && title.rfind(w.title, 0) == 0;
  };
  const std::optional<HostWindow> window = host_->WindowWhere(named);
  ASSERT_TRUE(window) << title << "\n" << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_TRUE(host_->Viewable(window->id));
  Screenshot("host_windows_start");
  ExitByButton();
  EXPECT_FALSE(host_->WindowWhere(named, 0));
}

// With no window manager nothing waits for one: the program starts, takes a click made by
// xdotool on a line of its list, and ends.
TEST_F(HostWindowsSession, WithoutAWindowManagerStartClickAndExitDoNotHang) {
  StartOn(HostDesktop::Manager::None);
  const auto [x, y] = FirstLine();
  ASSERT_EQ(ClickAt(x, y).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == "[0]"; }, 20))
      << Field(kMain, kList, "selected");
  EXPECT_EQ(Field(kMain, kSelection, "text").rfind("1 selected, ", 0), 0u)
      << Field(kMain, kSelection, "text");
  Screenshot("host_windows_no_manager");
  ExitByButton();
}

}  // namespace
