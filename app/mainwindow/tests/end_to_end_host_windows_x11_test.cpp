// Quillarn's windows on a host desktop of the test's own, as a user meets them: the built
// program under a private X server with a real window manager (and without one), its
// windows looked at with the host's own tools (xwininfo, xprop), clicks and keys made by
// xdotool, and screenshots taken by the host, kept beside the test program.
#include <unistd.h>

#include <regex>

#include "testsupport/host_desktop.h"
#include "testsupport/quillarn_session.h"
// Last: Xlib's macros would clash with the headers above.
#include "host_folder.h"

using namespace quillarn_test;
using testsupport::HostDesktop;
using testsupport::HostWindow;

namespace {

constexpr int kMain = 3000, kList = 3014, kSelection = 3031, kExit = 3007, kUnZipButton = 3001;
constexpr int kUnZip = 3032, kOutputPath = 3052, kPopupMenu = 2025, kTitleBar = 32771;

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
    environment_["PM_SCREEN"] = "x11";  // a host window for each top-level window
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
    // Clicks at root points reach the window once the host shows it there.
    ASSERT_TRUE(HostFollows(kMain));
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
  // A click there. Without --sync: xdotool then waits long for a pointer that is already
  // there, and the server keeps the move before the click anyway.
  Result ClickAt(long px, long py) {
    const std::vector<std::string> at = RootPoint(px, py);
    return host_->Xdotool({"mousemove", at[0], at[1], "click", "1"});
  }
  // The point a few pels below the top edge of the list, on its first line.
  std::pair<long, long> FirstLine() {
    const std::optional<Fields> list = Control(kMain, kList);
    if (!list) return {-1, -1};
    return {std::stol(list->at("x")) + std::stol(list->at("cx")) / 3,
            std::stol(list->at("y")) + std::stol(list->at("cy")) - 8};
  }

  static long N(const Fields& w, const char* field) { return std::stol(w.at(field)); }
  // The middle of a window in desktop points.
  static std::pair<long, long> Middle(const Fields& w) {
    return {N(w, "x") + N(w, "cx") / 2, N(w, "y") + N(w, "cy") / 2};
  }

  // The host window of a frame: the shown window of the host with the frame's title.
  std::optional<HostWindow> HostOf(int frame, int seconds = 10) {
    const std::string title = Title(frame);
    if (title.empty()) return std::nullopt;
    return host_->WindowWhere(
        [&](const HostWindow& w) { return w.title == title && host_->Viewable(w.id); }, seconds);
  }
  // Whether the host window lies where PM has the window, at its size.
  static ::testing::AssertionResult PlacedLike(const HostWindow& host, const Fields& pm) {
    const long top = HostDesktop::kHeight - N(pm, "y") - N(pm, "cy");
    if (host.x == N(pm, "x") && host.y == top && host.width == N(pm, "cx") &&
        host.height == N(pm, "cy"))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "host " << host.width << "x" << host.height << "+" << host.x << "+" << host.y
           << ", PM " << pm.at("cx") << "x" << pm.at("cy") << "+" << pm.at("x") << "+" << top;
  }
  // Whether the frame's host window shows where the frame is, waited for.
  ::testing::AssertionResult HostFollows(int frame) {
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no frame " << frame;
    WaitUntil(
        [&] {
          const std::optional<Fields> pm = Frame(frame);
          const std::optional<HostWindow> host = pm ? HostOf(frame, 0) : std::nullopt;
          if (!pm)
            result = ::testing::AssertionFailure() << "no frame " << frame;
          else if (!host)
            result = ::testing::AssertionFailure() << "no host window " << Title(frame);
          else if (!host_->Viewable(host->id))
            result = ::testing::AssertionFailure() << "host window " << host->id << " not shown";
          else
            result = PlacedLike(*host, *pm);
          return bool(result);
        },
        10);
    return result;
  }
  // The size hints' minimum and maximum ("" when not set), as "CX by CY".
  std::pair<std::string, std::string> SizeLimits(const HostWindow& w) {
    const std::string hints = host_->Property(w.id, "WM_NORMAL_HINTS");
    static const std::regex minimum(R"(minimum size: (\d+ by \d+))"),
        maximum(R"(maximum size: (\d+ by \d+))");
    std::smatch low, high;
    return {std::regex_search(hints, low, minimum) ? low[1].str() : "",
            std::regex_search(hints, high, maximum) ? high[1].str() : ""};
  }
  // Whether the host keeps the window at its size: its minimum and maximum are that size.
  bool FixedSize(const HostWindow& w) {
    const std::string size = std::to_string(w.width) + " by " + std::to_string(w.height);
    return SizeLimits(w) == std::pair{size, size};
  }
  // Whether the host lets the frame's window be sized: no maximum, or one above the minimum.
  bool Sizable(int frame) {
    const std::optional<HostWindow> w = HostOf(frame, 0);
    if (!w) return false;
    const auto [low, high] = SizeLimits(*w);
    return high.empty() || high != low;
  }
  // The host window at the place and size of a PM window that has no title (a menu).
  std::optional<HostWindow> HostAt(const Fields& pm, int seconds = 10) {
    return host_->WindowWhere(
        [&](const HostWindow& w) { return PlacedLike(w, pm) && host_->Viewable(w.id); }, seconds);
  }
  // The showing menu window with that id.
  std::optional<Fields> Menu(int id) {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_MENU" && w.at("id") == std::to_string(id) &&
          w.at("visible") == "true")
        return w;
    return std::nullopt;
  }
  // A right click made by xdotool opens the main window's pop-up menu: on its background
  // (between Help and Exit), or, with the buttons hidden, on its list.
  std::optional<Fields> OpenPopupMenu() {
    const std::optional<Fields> help = Control(kMain, 3026), exit = Control(kMain, kExit);
    if (!help || !exit) return std::nullopt;
    std::vector<std::string> at = RootPoint((N(*help, "x") + N(*help, "cx") + N(*exit, "x")) / 2,
                                            N(*exit, "y") + N(*exit, "cy") / 2);
    if (exit->at("visible") != "true") {
      const auto [x, y] = Middle(*Control(kMain, kList));
      at = RootPoint(x, y);
    }
    host_->Xdotool({"mousemove", at[0], at[1], "click", "3"});
    std::optional<Fields> menu;
    WaitUntil([&] { return (menu = Menu(kPopupMenu)).has_value(); }, 10);
    return menu;
  }

  // A click made by xdotool on the UnZip button, once the open's end enables it; the UnZip
  // window shows.
  void ClickUnZipButton() {
    ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kUnZipButton, "enabled") == "true"; }, 20));
    const auto [x, y] = Middle(*Control(kMain, kUnZipButton));
    ASSERT_EQ(ClickAt(x, y).code, 0);
    ASSERT_TRUE(Shows(kUnZip, 20)) << Output();
  }

  // The host's screenshot, kept in a folder beside the test program; its path.
  std::filesystem::path Screenshot(const std::string& name) {
    const std::filesystem::path png =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "host_screenshots" /
        (name + ".png");
    EXPECT_TRUE(host_->Screenshot(png)) << name;
    std::ifstream in(png, std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n") << png;
    return png;
  }

  // Exit pressed; the program ends within the time-out.
  void ExitByButton() {
    ASSERT_EQ(Pmctl({"click", std::to_string(kExit), "--frame", std::to_string(kMain)}).code, 0);
    EXPECT_EQ(Exit(), 0) << Output();
  }

  // Escape from the host closes the UnZip window; then Exit ends the program.
  void CloseUnZipByEscapeAndExit() {
    ASSERT_EQ(host_->Xdotool({"key", "Escape"}).code, 0);
    EXPECT_TRUE(Gone(kUnZip)) << Pmctl({"windows"}).out;
    ExitByButton();
  }

  std::unique_ptr<HostDesktop> host_;
  std::filesystem::path archive_;
};

// The window manager runs and the program shows on its desktop as a window of the host
// with the main window's title, and it ends by its Exit button.
TEST_F(HostWindowsSession, StartsUnderAWindowManagerAndEnds) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::optional<HostWindow> window = HostOf(kMain);
  ASSERT_TRUE(window) << Title(kMain) << "\n" << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_TRUE(host_->Viewable(window->id));
  Screenshot("host_windows_start");
  const std::string title = Title(kMain);
  ExitByButton();
  EXPECT_FALSE(host_->WindowTitled(title, 0));
}

// With no window manager nothing waits for one: the program starts, takes clicks made by
// xdotool on a line of its list and on its UnZip button, and ends.
TEST_F(HostWindowsSession, WithoutAWindowManagerStartClickAndExitDoNotHang) {
  StartOn(HostDesktop::Manager::Absent);
  const auto [x, y] = FirstLine();
  ASSERT_EQ(ClickAt(x, y).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == "[0]"; }, 20))
      << Field(kMain, kList, "selected");
  EXPECT_EQ(Field(kMain, kSelection, "text").rfind("1 selected, ", 0), 0u)
      << Field(kMain, kSelection, "text");
  // The windows are the host's at PM's places, a dialog opened by a click too.
  EXPECT_TRUE(HostFollows(kMain));
  ClickUnZipButton();
  EXPECT_TRUE(HostFollows(kUnZip));
  Screenshot("host_windows_no_manager");
  CloseUnZipByEscapeAndExit();
}

// The X server ending under the program (the user's session ends) asks it to end as a
// closed screen does: it ends by itself, cleanly.
TEST_F(HostWindowsSession, WhenItsXServerGoesTheProgramEndsCleanly) {
  StartOn(HostDesktop::Manager::Absent);
  host_->EndServer();
  EXPECT_EQ(Exit(std::chrono::seconds(30)), 0) << Output();
  EXPECT_NE(Output().find("the display is gone"), std::string::npos) << Output();
}

// The main window and the UnZip window are windows of the host at PM's places and sizes,
// with their titles, undecorated by the host (the frames draw their own), of fixed size for a
// dialog border and sizable for a sizing border; the UnZip window is a modal dialog transient
// for the main window.
TEST_F(HostWindowsSession, TheMainWindowAndADialogAreHostWindows) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::optional<HostWindow> main = HostOf(kMain);
  ASSERT_TRUE(main) << Title(kMain) << "\n" << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_TRUE(HostFollows(kMain));
  EXPECT_TRUE(FixedSize(*main)) << host_->Property(main->id, "WM_NORMAL_HINTS");
  // xprop shows the title in quotes, a backslash doubled.
  std::string quoted = "\"";
  for (const char c : Title(kMain)) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_NE(host_->Property(main->id, "_NET_WM_NAME").find(quoted + "\""), std::string::npos)
      << host_->Property(main->id, "_NET_WM_NAME") << quoted;
  // The host is told to draw no decorations: the flags name them, and they are none.
  const std::string motif = host_->Property(main->id, "_MOTIF_WM_HINTS");
  static const std::regex hints(R"(= (0x[0-9a-f]+), 0x[0-9a-f]+, (0x[0-9a-f]+))");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(motif, m, hints)) << motif;
  EXPECT_TRUE(std::stoul(m[1], nullptr, 16) & 2) << motif;
  EXPECT_EQ(std::stoul(m[2], nullptr, 16), 0u) << motif;

  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kUnZipButton, "enabled") == "true"; }, 20));
  Do({"click", std::to_string(kUnZipButton), "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kUnZip, 20)) << Output();
  const std::optional<HostWindow> unzip = HostOf(kUnZip);
  ASSERT_TRUE(unzip) << Title(kUnZip) << "\n" << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_TRUE(HostFollows(kUnZip));
  EXPECT_TRUE(FixedSize(*unzip)) << host_->Property(unzip->id, "WM_NORMAL_HINTS");
  EXPECT_NE(host_->Property(unzip->id, "WM_TRANSIENT_FOR").find("window id # " + main->id),
            std::string::npos)
      << host_->Property(unzip->id, "WM_TRANSIENT_FOR") << " main " << main->id;
  EXPECT_NE(host_->Property(unzip->id, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
            std::string::npos);
  // It runs in a modal loop over the main window, and is modal to the host too.
  EXPECT_NE(host_->Property(unzip->id, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"),
            std::string::npos)
      << host_->Property(unzip->id, "_NET_WM_STATE");
  Screenshot("host_windows_dialog");
  Do({"click", "2", "--frame", std::to_string(kUnZip)});
  ASSERT_TRUE(Gone(kUnZip));
  EXPECT_TRUE(WaitUntil([&] { return !host_->Viewable(unzip->id); }, 10));

  // Hiding the buttons gives the main window a sizing border, and the host lets it be sized.
  ASSERT_TRUE(OpenPopupMenu()) << Pmctl({"windows"}).out;
  Do({"menu", "2065"});  // Options
  Do({"menu", "2081"});  // Hide buttons
  EXPECT_TRUE(WaitUntil([&] { return Sizable(kMain); }, 10))
      << host_->Property(main->id, "WM_NORMAL_HINTS");
  EXPECT_TRUE(HostFollows(kMain));
  Screenshot("host_windows_sizing_border");
  // The same item again brings the buttons and the fixed size back.
  ASSERT_TRUE(OpenPopupMenu()) << Pmctl({"windows"}).out;
  Do({"menu", "2065"});
  Do({"menu", "2081"});
  EXPECT_TRUE(
      WaitUntil([&] { return !Sizable(kMain) && Field(kMain, kExit, "visible") == "true"; }, 10));
  EXPECT_TRUE(HostFollows(kMain));
  ExitByButton();
}

// A move made through the window manager reaches the frame, and the place the exit stores
// with the box checked is the new one: the next start puts the window there.
TEST_F(HostWindowsSession, AMoveThroughTheWindowManagerReachesTheFrameAndItsSavedPlace) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::optional<HostWindow> main = HostOf(kMain);
  ASSERT_TRUE(main) << host_->Run({"xwininfo", "-root", "-tree"}).out;
  const Fields before = *Frame(kMain);
  const long left = 40, top = 30;
  ASSERT_EQ(
      host_->Xdotool({"windowmove", main->id, std::to_string(left), std::to_string(top)}).code, 0);
  const std::string x = std::to_string(left);
  const std::string y = std::to_string(HostDesktop::kHeight - top - N(before, "cy"));
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::optional<Fields> f = Frame(kMain);
        return f && f->at("x") == x && f->at("y") == y;
      },
      10))
      << Frame(kMain)->at("x") << "," << Frame(kMain)->at("y") << " not " << x << "," << y;
  EXPECT_EQ(Frame(kMain)->at("cx"), before.at("cx"));
  EXPECT_EQ(Frame(kMain)->at("cy"), before.at("cy"));
  EXPECT_TRUE(HostFollows(kMain));
  Screenshot("host_windows_moved");
  // The box checked, the exit stores the place.
  Do({"click", "3025", "--frame", std::to_string(kMain)});
  ASSERT_EQ(Field(kMain, 3025, "checked"), "1");
  ExitByButton();

  Start({DrivePath(archive_)}, host_->display());
  const std::optional<Fields> again = Frame(kMain);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->at("x"), x);
  EXPECT_EQ(again->at("y"), y);
  EXPECT_EQ(again->at("cx"), before.at("cx"));
  EXPECT_EQ(again->at("cy"), before.at("cy"));
  const std::optional<HostWindow> placed = HostOf(kMain);
  ASSERT_TRUE(placed);
  EXPECT_TRUE(HostFollows(kMain));
  ExitByButton();
}

// A drag of the title bar, made by xdotool, is handed to the window manager, which moves the
// window, and the frame follows; without a window manager the frame's own title bar moves it
// the same way.
TEST_F(HostWindowsSession, ATitleBarDragMovesTheWindowWithAWindowManagerAndWithout) {
  for (const HostDesktop::Manager manager :
       {HostDesktop::Manager::Openbox, HostDesktop::Manager::Absent}) {
    const bool managed = manager == HostDesktop::Manager::Openbox;
    SCOPED_TRACE(managed ? "openbox" : "no window manager");
    StartOn(manager);
    const Fields before = *Frame(kMain);
    const std::optional<Fields> bar = Control(kMain, kTitleBar);
    ASSERT_TRUE(bar);
    const std::vector<std::string> grip =
        RootPoint(N(*bar, "x") + N(*bar, "cx") * 3 / 4, N(*bar, "y") + N(*bar, "cy") / 2);
    const long gx = std::stol(grip[0]), gy = std::stol(grip[1]);
    std::vector<std::string> drag = {"mousemove", grip[0], grip[1], "mousedown", "1"};
    for (const long step : {10, 30, 60})
      drag.insert(drag.end(), {"sleep", "0.2", "mousemove", std::to_string(gx - step),
                               std::to_string(gy + step * 2 / 3)});
    drag.insert(drag.end(), {"sleep", "0.2", "mouseup", "1"});
    ASSERT_EQ(host_->Xdotool(drag).code, 0);
    const std::string x = std::to_string(N(before, "x") - 60);
    const std::string y = std::to_string(N(before, "y") - 40);
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::optional<Fields> f = Frame(kMain);
          return f && f->at("x") == x && f->at("y") == y;
        },
        10))
        << Frame(kMain)->at("x") << "," << Frame(kMain)->at("y") << " not " << x << "," << y;
    EXPECT_TRUE(HostFollows(kMain));
    ExitByButton();
    host_.reset();
  }
}

// Minimizing through the window manager iconifies the host window and minimizes the frame;
// activating it again restores both, at the frame's old place and size.
TEST_F(HostWindowsSession, MinimizeAndRestoreThroughTheWindowManagerReachTheFrame) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::optional<HostWindow> main = HostOf(kMain);
  ASSERT_TRUE(main) << host_->Run({"xwininfo", "-root", "-tree"}).out;
  const Fields before = *Frame(kMain);
  const auto minimized = [&] {
    const std::optional<Fields> f = Frame(kMain);
    return !f || N(*f, "cx") < N(before, "cx") || Field(kMain, kList, "visible") != "true";
  };
  const std::string title = Title(kMain);
  ASSERT_EQ(host_->Xdotool({"windowminimize", main->id}).code, 0);
  EXPECT_TRUE(WaitUntil(minimized, 10)) << Pmctl({"windows"}).out;
  // The host window is iconified, not withdrawn: the task bar keeps it.
  const auto iconic = [&](const HostWindow& w) {
    return w.title == title &&
           host_->Property(w.id, "WM_STATE").find("Iconic") != std::string::npos;
  };
  const std::optional<HostWindow> icon = host_->WindowWhere(iconic);
  ASSERT_TRUE(icon) << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_FALSE(host_->Viewable(icon->id));
  Screenshot("host_windows_minimized");

  ASSERT_EQ(host_->Xdotool({"windowactivate", icon->id}).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return !minimized(); }, 10)) << Pmctl({"windows"}).out;
  EXPECT_TRUE(WaitUntil([&] { return host_->Viewable(icon->id); }, 10));
  const std::optional<Fields> after = Frame(kMain);
  ASSERT_TRUE(after);
  for (const char* field : {"x", "y", "cx", "cy"}) EXPECT_EQ(after->at(field), before.at(field));
  EXPECT_TRUE(HostFollows(kMain));
  ExitByButton();
}

// A click made by xdotool at the UnZip button's place opens the UnZip window; a click into
// its output path and the keys typed there reach that field; Escape closes the window.
TEST_F(HostWindowsSession, AClickAndKeysFromTheHostReachTheirControls) {
  StartOn(HostDesktop::Manager::Openbox);
  ClickUnZipButton();
  ASSERT_TRUE(HostOf(kUnZip)) << host_->Run({"xwininfo", "-root", "-tree"}).out;
  // The field is the combination box's top line.
  const Fields path = *Control(kUnZip, kOutputPath);
  ASSERT_EQ(ClickAt(N(path, "x") + 20, N(path, "y") + N(path, "cy") - 8).code, 0);
  ASSERT_EQ(host_->Xdotool({"key", "End", "shift+Home"}).code, 0);
  ASSERT_EQ(host_->Xdotool({"type", "--delay", "20", "typed here"}).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return Field(kUnZip, kOutputPath, "text") == "typed here"; }, 10))
      << Field(kUnZip, kOutputPath, "text");
  Screenshot("host_windows_typed");
  CloseUnZipByEscapeAndExit();
}

// Ctrl+H from the host's keyboard hides the buttons and, pressed again, brings them back.
// Ctrl is let go the second time while the host's focus is elsewhere (the window was hidden
// under the held key), so its release never reaches the program: a click on the list
// afterwards is a plain click of the extended selection (it selects that line alone), not
// a Ctrl+click.
TEST_F(HostWindowsSession, CtrlHTwiceLeavesTheListWithItsExtendedSelection) {
  StartOn(HostDesktop::Manager::Openbox);
  const auto [x, y] = FirstLine();
  ASSERT_EQ(ClickAt(x, y).code, 0);  // the keys go to the window that was clicked
  Do({"select", std::to_string(kList), "1", "--frame", std::to_string(kMain)});
  ASSERT_EQ(Field(kMain, kList, "selected"), "[1]");
  ASSERT_EQ(host_->Xdotool({"key", "ctrl+h"}).code, 0);
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kExit, "visible") == "false"; }, 10));
  ASSERT_EQ(host_->Xdotool({"keydown", "ctrl", "key", "h"}).code, 0);
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kExit, "visible") == "true"; }, 10));
  const std::string rootInfo = host_->Run({"xwininfo", "-root"}).out;
  std::smatch root;
  ASSERT_TRUE(std::regex_search(rootInfo, root, std::regex("Window id: (0x[0-9a-fA-F]+)")))
      << rootInfo;
  ASSERT_EQ(host_->Xdotool({"windowfocus", root[1].str(), "keyup", "ctrl"}).code, 0);
  ASSERT_TRUE(HostFollows(kMain));

  const auto [x2, y2] = FirstLine();
  ASSERT_EQ(ClickAt(x2, y2).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == "[0]"; }, 10))
      << Field(kMain, kList, "selected");
  ExitByButton();
}

// The main window's pop-up menu is a host window that the window manager leaves alone
// (override-redirect); Escape closes it, and so does a click elsewhere.
TEST_F(HostWindowsSession, AMenuOpensAsAPopupAndClosesByEscapeAndByAClickElsewhere) {
  StartOn(HostDesktop::Manager::Openbox);
  std::optional<Fields> menu = OpenPopupMenu();
  ASSERT_TRUE(menu) << Pmctl({"windows"}).out;
  std::optional<HostWindow> popup = HostAt(*menu);
  ASSERT_TRUE(popup) << host_->Run({"xwininfo", "-root", "-tree"}).out;
  EXPECT_NE(host_->Info(popup->id).find("Override Redirect State: yes"), std::string::npos)
      << host_->Info(popup->id);
  Screenshot("host_windows_menu");
  ASSERT_EQ(host_->Xdotool({"key", "Escape"}).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Menu(kPopupMenu); }, 10));
  EXPECT_TRUE(WaitUntil([&] { return !host_->Viewable(popup->id); }, 10));

  menu = OpenPopupMenu();
  ASSERT_TRUE(menu) << Pmctl({"windows"}).out;
  ASSERT_TRUE(popup = HostAt(*menu));
  // The root's corner lies outside every window of the program.
  ASSERT_EQ(host_->Xdotool({"mousemove", "2", "2", "click", "1"}).code, 0);
  EXPECT_TRUE(WaitUntil([&] { return !Menu(kPopupMenu); }, 10));
  EXPECT_TRUE(WaitUntil([&] { return !host_->Viewable(popup->id); }, 10));
  ExitByButton();
}

// A member dragged by the mouse (the host's right button, made by xdotool) out of the main
// window onto a host folder window is extracted there by the real UnZip, as the folder asks
// for it by direct save; the archive stays as it was, and the main window, minimized while the
// extraction runs, shows again.
TEST_F(HostWindowsSession, AMemberDraggedOntoAHostFolderWindowIsExtractedThere) {
  StartOn(HostDesktop::Manager::Openbox);
  const std::string archiveBytes = xdndtest::ReadFile(archive_.string());
  const std::filesystem::path target = dir_ / "folder";
  std::filesystem::create_directories(target);
  hostfolder::HostFolder folder(host_->display(), hostfolder::HostFolder::Form::DirectSave,
                                target.string(), 840, 300);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", folder.window());
  ASSERT_TRUE(WaitUntil([&] { return host_->Viewable(id); }, 10));
  // Where the window manager placed it: its middle must lie outside the main window.
  const std::string info = host_->Info(id);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      info, m,
      std::regex(R"(Absolute upper-left X:\s+(-?\d+)\s+Absolute upper-left Y:\s+(-?\d+))")))
      << info;
  const long fx = std::stol(m[1]) + 100, fy = std::stol(m[2]) + 100;
  const Fields main = *Frame(kMain);
  ASSERT_FALSE(fx >= N(main, "x") && fx < N(main, "x") + N(main, "cx") &&
               HostDesktop::kHeight - 1 - fy >= N(main, "y") &&
               HostDesktop::kHeight - 1 - fy < N(main, "y") + N(main, "cy"))
      << "the folder window lies over the main window: " << info;

  const auto [lx, ly] = FirstLine();
  ASSERT_EQ(ClickAt(lx, ly).code, 0);
  ASSERT_TRUE(WaitUntil([&] { return Field(kMain, kList, "selected") == "[0]"; }, 10));
  const std::vector<std::string> lines = Items(kMain, kList);
  ASSERT_FALSE(lines.empty());
  static const std::regex name(R"(([a-z]+\.txt))");
  ASSERT_TRUE(std::regex_search(lines[0], m, name)) << lines[0];
  const std::string member = m[1];

  // Pressed on the line, the pointer goes out of the main window in steps onto the folder.
  const std::vector<std::string> from = RootPoint(lx, ly);
  std::vector<std::string> drag = {"mousemove", from[0], from[1], "mousedown", "3"};
  const long rootY = std::stol(from[1]);
  for (const auto& [x, y] : {std::pair{lx + 30, rootY}, std::pair{fx - 20, fy}, std::pair{fx, fy}})
    drag.insert(drag.end(), {"sleep", "0.2", "mousemove", std::to_string(x), std::to_string(y)});
  ASSERT_EQ(host_->Xdotool(drag).code, 0);
  const bool over = WaitUntil([&] { return folder.Positioned(); }, 10);
  ASSERT_EQ(host_->Xdotool({"mouseup", "3"}).code, 0);
  ASSERT_TRUE(over) << Output();
  ASSERT_TRUE(WaitUntil([&] { return folder.Finished(); }, 30)) << Output();
  EXPECT_TRUE(folder.OfferedSave());
  EXPECT_TRUE(folder.Accepted()) << folder.Data();
  EXPECT_EQ(xdndtest::ReadFile((target / member).string()),
            xdndtest::ReadFile((dir_ / member).string()));
  EXPECT_EQ(xdndtest::ReadFile(archive_.string()), archiveBytes);
  // The main window, minimized while the extraction runs, shows again.
  EXPECT_EQ(Pmctl({"wait", "--frame", "3000", "--id", "3007", "--timeout", "20"}).code, 0)
      << Pmctl({"windows"}).out;
  EXPECT_TRUE(HostFollows(kMain));
  Screenshot("host_windows_dragged");
  ExitByButton();
}

}  // namespace
