// Host files dropped onto the main list as a user drops them from a file manager: the built
// program under an X server of the test's own, a drag of the test's own speaking the X
// drag-and-drop protocol onto the main window's host window, and the real Zip adding what was
// dropped; the archive is read back with the real UnZip and compared with what the bare zip
// makes of the same files.
#include "testsupport/private_xvfb.h"
#include "update_session.h"
// Last: Xlib's macros would clash with the headers above.
#include "xdnd_fixture.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kList = 3014;
constexpr long kDesktopHeight = 768;

class DropEndToEnd : public UpdateSession {
 protected:
  void SetUp() override {
    UpdateSession::SetUp();
    if (!PrivateXvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    x_ = std::make_unique<PrivateXvfb>();
    ASSERT_FALSE(x_->display().empty()) << "Xvfb did not start";
    environment_["PM_SCREEN"] = "x11";  // the main window a host window of its own
  }
  void TearDown() override {
    program_.reset();  // the program ends before its X server
    x_.reset();
    UpdateSession::TearDown();
  }
  std::unique_ptr<PrivateXvfb> x_;
};

// A dropped file keeps its path from the drive's root; a dropped folder is added with its
// subfolders from its parent. The originals stay where they were.
TEST_F(DropEndToEnd, DroppedFilesAndFoldersAreAddedToTheArchive) {
  const std::filesystem::path in = dir_ / "in";
  std::filesystem::create_directories(in / "sub" / "deep");
  std::ofstream(in / "f x.txt") << "dropped file";
  std::ofstream(in / "sub" / "[ab]") << "in the folder";
  std::ofstream(in / "sub" / "deep" / "g.txt") << "deeper";
  std::ofstream(dir_ / "a.txt") << "first";
  BareZip(dir_, {}, dir_ / "pack.zip", {"a.txt"});
  Start({DrivePath(dir_ / "pack.zip")}, x_->display());
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(5 bytes in 1 files/dirs)", 30)) << Output();

  const std::string uris =
      "file://" + (in / "f%20x.txt").string() + "\r\nfile://" + (in / "sub").string() + "\r\n";
  xdndtest::UriDropSource source(x_->display(), uris);
  ASSERT_NE(source.display(), nullptr);
  // The drop goes to the main window's host window, named by its title; desktop and root
  // points differ only in where their y counts from.
  std::string title;
  for (const Fields& w : Windows())
    if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain)) title = w.at("text");
  ::Window main = 0;
  ASSERT_TRUE(xdndtest::WaitFor([&] {
    return (main = x11probe::FindTitled(source.display(), title)) != 0;
  })) << title;
  const std::optional<Fields> list = Control(kMain, kList);
  ASSERT_TRUE(list.has_value());
  const long px = std::stol(list->at("x")) + std::stol(list->at("cx")) / 2;
  const long py = std::stol(list->at("y")) + std::stol(list->at("cy")) / 2;
  source.Offer(main, px, kDesktopHeight - 1 - py);
  ASSERT_TRUE(xdndtest::WaitFor([&] { return source.status != -1; })) << Output();
  EXPECT_EQ(source.status, 1);
  source.Drop(main);
  ASSERT_TRUE(xdndtest::WaitFor([&] { return source.finished != -1; })) << Output();
  source.Stop();
  EXPECT_EQ(source.finished, 1);

  // The open that follows the add shows the attributes with the history entry.
  CloseCommentViewer();
  const std::filesystem::path bare = dir_ / "bare.zip";
  BareZip(dir_, {}, bare, {"a.txt"});
  BareZip("/", {"-9"}, bare, {(in / "f x.txt").string().substr(1)});
  BareZip(in, {"-9", "-r"}, bare, {"sub/[ab]", "sub/deep"});
  EXPECT_EQ(Members(dir_ / "pack.zip"), Members(bare));
  EXPECT_EQ(Extracted(dir_ / "pack.zip"), Extracted(bare));
  EXPECT_EQ(FileBytes(in / "f x.txt"), "dropped file");
  EXPECT_EQ(FileBytes(in / "sub" / "[ab]"), "in the folder");
  EXPECT_TRUE(ZipTemporaries().empty());
  // The main window shows again after a minimize while processing.
  ASSERT_EQ(Pmctl({"wait", "--frame", "3000", "--id", "3007", "--timeout", "10"}).code, 0)
      << Pmctl({"windows"}).out;
  EXPECT_EQ(Field(kMain, 3007, "enabled"), "true");
}

}  // namespace
