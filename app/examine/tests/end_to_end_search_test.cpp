// The archive search as a user meets it: the built program's search window driven through
// pmctl over a prepared tree that a drive of its own shows; the found lines are read back
// from the window exactly, the archive opened lands in the main window, and a deleted one
// is gone from the disk.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

namespace fs = std::filesystem;

constexpr int kMain = 3000, kSearch = 3130, kDrives = 3131, kFound = 3132, kHeading = 3138;
constexpr int kProgress = 3077, kQuestion = 6, kYes = 6, kOpenDialog = 256;

class SearchEndToEnd : public QuillarnSession {
 protected:
  fs::path tree() const { return dir_ / "tree"; }

  // A file whose last write is the local time given.
  void File(const std::string& relative, const std::string& bytes, int year, int month, int day,
            int hour, int minute) {
    const fs::path path = tree() / relative;
    fs::create_directories(path.parent_path());
    if (!bytes.empty() || !fs::exists(path)) std::ofstream(path, std::ios::binary) << bytes;
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
    tm.tm_hour = hour, tm.tm_min = minute, tm.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // The program with D: on the tree, the day-first date with full stops, as this user or
  // through runAs (setpriv and its arguments) with a home and runtime folder of its own;
  // on the archive named, else on none.
  void StartOnTree(const std::vector<std::string>& runAs = {}, const fs::path& user = {},
                   const std::string& archive = "") {
    const fs::path home = user.empty() ? this->home() : user / "home";
    const fs::path profile = home / ".config" / "os2" / "OS2.INI";
    if (!fs::exists(profile)) WriteNational(profile);
    std::vector<std::string> argv = runAs;
    argv.push_back((programDir() / "Quillarn").string());
    if (!archive.empty()) argv.push_back(archive);
    std::map<std::string, std::string> env = {{"PM_AUTOMATION", socket_.string()},
                                              {"HOME", home.string()},
                                              {"TMPDIR", temporary_.string()},
                                              {"OS2_DRIVES", "D:=" + tree().string()},
                                              {"PM_SCREEN", "headless"}};
    if (!user.empty()) {
      env["XDG_RUNTIME_DIR"] = (user / "run").string();
      env["TMPDIR"] = (user / "tmp").string();
    }
    const int out = open(OutputPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    program_ = std::make_unique<Child>(pmctl_test::Spawn(
        argv, pmctl_test::Environment(env, {"USER_INI", "SYSTEM_INI", "XDG_CONFIG_HOME"}), out,
        out));
    close(out);
    ASSERT_EQ(Pmctl({"wait", "--frame", "3000", "--timeout", "30"}).code, 0) << Output();
    if (!archive.empty()) return;
    // Without an archive to open the program asks for one first.
    ASSERT_TRUE(Shows(kOpenDialog, 20)) << Output();
    Do({"click", "2", "--frame", std::to_string(kOpenDialog)});
    ASSERT_TRUE(Gone(kOpenDialog));
  }
  // "PM_National" of the user profile in the layer's text form.
  static void WriteNational(const fs::path& profile) {
    fs::create_directories(profile.parent_path());
    std::ofstream(profile) << "# OS/2 profile, text form 1\n[PM_National]\niDate=1\nsDate=.\n";
  }

  bool Gone(int frame, int tenths = 300) {
    for (int i = 0; i < tenths; ++i) {
      bool showing = false;
      for (const Fields& w : Windows())
        showing = showing || (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(frame) &&
                              w.at("visible") == "true");
      if (!showing) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Until the search window's Search button is enabled again: the thread has ended.
  bool Idle(int tenths = 300) {
    for (int i = 0; i < tenths; ++i) {
      if (Field(kSearch, 1, "enabled") == "true") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void SelectDrive(const std::string& drive) {
    const std::vector<std::string> drives = Items(kSearch, kDrives);
    const auto at = std::find(drives.begin(), drives.end(), drive);
    ASSERT_NE(at, drives.end()) << Field(kSearch, kDrives, "items");
    Do({"select", std::to_string(kDrives), std::to_string(at - drives.begin()), "--frame",
        std::to_string(kSearch)});
  }
  void OpenSearchWindow() {
    Do({"click", "3008", "--frame", std::to_string(kMain)});
    ASSERT_TRUE(Shows(kSearch, 10)) << Output();
  }
  // A search through the window: Search pressed, the progress window gone, the thread ended.
  void Search() {
    Do({"click", "1", "--frame", std::to_string(kSearch)});
    ASSERT_TRUE(Idle()) << Output();
    ASSERT_TRUE(Gone(kProgress));
  }
};

TEST_F(SearchEndToEnd, FindsSortsOpensAndDeletes) {
  fs::create_directories(tree());
  const std::string zipped = (dir_ / "hello.txt").string();
  std::ofstream(zipped) << "hello";
  ASSERT_EQ(pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-j", (tree() / "Root.ZIP").string(),
                                    zipped},
                                   pmctl_test::Environment({}))
                .code,
            0);
  File("Root.ZIP", "", 2001, 2, 3, 4, 5);
  File("a/nested.zip", std::string(12, 'n'), 2003, 4, 5, 16, 7);
  File("a/b/deep.Zip", std::string(7, 'd'), 1999, 12, 31, 23, 59);
  File("with blank/x y.zip", "xy", 2000, 1, 1, 9, 0);
  File("\xC3\xBC/\xC3\xA4.zip", "u", 2002, 6, 7, 8, 9);
  File("a/readme.txt", "not an archive", 2002, 6, 7, 8, 9);
  fs::create_directory_symlink("..", tree() / "a" / "up");
  const std::string rootSize = std::to_string(fs::file_size(tree() / "Root.ZIP"));
  const std::string rootLine = "03.02.01   4:05   " + std::string(8 - rootSize.size(), ' ') +
                               rootSize + "  D:\\Root.ZIP";
  const std::string nested = "05.04.03  16:07         12  D:\\a\\nested.zip";
  const std::string deep = "31.12.99  23:59          7  D:\\a\\b\\deep.Zip";
  const std::string blank = "01.01.00   9:00          2  D:\\with blank\\x y.zip";
  const std::string umlaut = "07.06.02   8:09          1  D:\\\xC3\xBC\\\xC3\xA4.zip";

  StartOnTree();
  OpenSearchWindow();
  EXPECT_EQ(Field(kSearch, 3139, "enabled"), "false");  // Resort
  SelectDrive("D:");
  Search();
  EXPECT_EQ(Field(kSearch, kHeading, "text"), "5 .Zip files found");
  // name+date+path ascending: the names, case aside.
  EXPECT_EQ(Items(kSearch, kFound),
            (std::vector<std::string>{deep, nested, rootLine, blank, umlaut}));

  // Each key order both ways, re-sorted from the lines found without a new walk: a file
  // added meanwhile does not show.
  File("late.zip", "late", 2004, 1, 1, 1, 1);
  const struct {
    int radio;
    std::vector<std::string> ascending;
  } orders[] = {
      {3134, {rootLine, nested, deep, blank, umlaut}},   // path+name+date
      {3135, {deep, blank, rootLine, umlaut, nested}},   // date+name+path
      {3133, {deep, nested, rootLine, blank, umlaut}},   // name+date+path
  };
  for (const auto& o : orders) {
    Do({"click", std::to_string(o.radio), "--frame", std::to_string(kSearch)});
    for (bool ascending : {false, true}) {
      Do({"click", "3141", "--frame", std::to_string(kSearch)});  // Ascending toggles
      Do({"click", "3139", "--frame", std::to_string(kSearch)});
      ASSERT_TRUE(Idle()) << Output();
      std::vector<std::string> expected = o.ascending;
      if (!ascending) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(Items(kSearch, kFound), expected) << o.radio << " " << ascending;
    }
  }

  // Open: the archive becomes the main window's.
  Do({"select", std::to_string(kFound), "2", "--frame", std::to_string(kSearch)});
  Do({"click", "3005", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(5 bytes in 1 files/dirs)", 30)) << Output();
  EXPECT_EQ(Items(kMain, 3014).size(), 1u);

  // Delete another archive: gone from the disk and the list; the main window keeps its own.
  Do({"select", std::to_string(kFound), "3", "--frame", std::to_string(kSearch)});
  Do({"click", "3113", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Shows(kQuestion, 10));
  Do({"click", std::to_string(kYes), "--frame", std::to_string(kQuestion)});
  ASSERT_TRUE(Gone(kQuestion));
  EXPECT_FALSE(fs::exists(tree() / "with blank" / "x y.zip"));
  EXPECT_EQ(Items(kSearch, kFound), (std::vector<std::string>{deep, nested, rootLine, umlaut}));
  EXPECT_EQ(Field(kMain, 3020, "text"), "(5 bytes in 1 files/dirs)");

  // Delete the archive the main window shows: the main window is emptied.
  Do({"select", std::to_string(kFound), "2", "--frame", std::to_string(kSearch)});
  Do({"click", "3113", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Shows(kQuestion, 10));
  Do({"click", std::to_string(kYes), "--frame", std::to_string(kQuestion)});
  ASSERT_TRUE(Gone(kQuestion));
  EXPECT_FALSE(fs::exists(tree() / "Root.ZIP"));
  ASSERT_TRUE(TextBecomes(kMain, 3020, "", 10));
  EXPECT_TRUE(Items(kMain, 3014).empty());
  EXPECT_EQ(Items(kSearch, kFound), (std::vector<std::string>{deep, nested, umlaut}));

  // Cancel closes the idle window; the main window's Search is offered again.
  Do({"click", "2", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Gone(kSearch));
  EXPECT_EQ(Field(kMain, 3008, "enabled"), "true");
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The walk enters no link to a folder (here one out of the drive) and none of the kernel's
// own file systems (here /dev, bound into the tree with the tmpfs below it that holds an
// archive).
TEST_F(SearchEndToEnd, NoLinkNorKernelFileSystemIsEntered) {
  File("real/found.zip", "f", 2005, 5, 5, 5, 5);
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "away.zip") << "a";
  fs::create_directory_symlink(outside, tree() / "out");
  struct Unbind {
    fs::path at, shm;
    ~Unbind() {
      if (!shm.empty()) fs::remove(shm);
      if (!at.empty()) ::umount2(at.c_str(), MNT_DETACH);
    }
  } unbind;
  const fs::path devices = tree() / "devices";
  fs::create_directories(devices);
  const fs::path shm = "/dev/shm/quillarn-search-" + std::to_string(getpid()) + ".zip";
  const bool bound = fs::is_directory("/dev/shm") &&
                     ::mount("/dev", devices.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
  if (bound) {
    unbind.at = devices;
    std::ofstream(shm) << "s";
    unbind.shm = shm;
    ASSERT_TRUE(fs::exists(devices / "shm" / shm.filename()));
  }

  StartOnTree();
  OpenSearchWindow();
  SelectDrive("D:");
  Search();
  EXPECT_EQ(Items(kSearch, kFound),
            (std::vector<std::string>{"05.05.05   5:05          1  D:\\real\\found.zip"}));
  Do({"click", "2", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Gone(kSearch));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
  if (!bound) GTEST_SKIP() << "/dev could not be bound into the tree (needs root)";
}

// A found archive whose name holds a character that drive paths cannot hold: the list
// shows it in its private stand-in and Open opens the file itself.
TEST_F(SearchEndToEnd, AFoundNameWithAHostOnlyCharacterOpens) {
  fs::create_directories(tree());
  std::ofstream(dir_ / "hello.txt") << "hello";
  ASSERT_EQ(pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-j", (tree() / "q\"uote.zip").string(),
                                    (dir_ / "hello.txt").string()},
                                   pmctl_test::Environment({}))
                .code,
            0);
  StartOnTree();
  OpenSearchWindow();
  SelectDrive("D:");
  Search();
  const std::vector<std::string> found = Items(kSearch, kFound);
  ASSERT_EQ(found.size(), 1u);
  // U+F022, the private character that stands for the double quote.
  EXPECT_TRUE(found[0].ends_with("D:\\q\xEF\x80\xA2uote.zip")) << found[0];
  Do({"select", std::to_string(kFound), "0", "--frame", std::to_string(kSearch)});
  Do({"click", "3005", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(5 bytes in 1 files/dirs)", 30)) << Output();
  EXPECT_FALSE(FrameShows(5));
  Do({"click", "2", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Gone(kSearch));
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The main window lists an archive by another name, through a linked folder; the search
// finds it by its own: deleted from the search window, it is gone from the main window too.
TEST_F(SearchEndToEnd, TheListedArchiveDeletedThroughALinkedFolderLeavesTheMainWindow) {
  const fs::path real = tree() / "real";
  fs::create_directories(real);
  std::ofstream(dir_ / "hello.txt") << "hello";
  ASSERT_EQ(pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-j", (real / "pack.zip").string(),
                                    (dir_ / "hello.txt").string()},
                                   pmctl_test::Environment({}))
                .code,
            0);
  fs::create_directory_symlink(real, dir_ / "linked");
  StartOnTree({}, {}, DrivePath(dir_ / "linked" / "pack.zip"));
  ASSERT_TRUE(TextBecomes(kMain, 3020, "(5 bytes in 1 files/dirs)", 30)) << Output();

  OpenSearchWindow();
  SelectDrive("D:");
  Search();
  const std::vector<std::string> found = Items(kSearch, kFound);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("D:\\real\\pack.zip"), std::string::npos) << found[0];
  Do({"select", std::to_string(kFound), "0", "--frame", std::to_string(kSearch)});
  Do({"click", "3113", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Shows(kQuestion, 10));
  Do({"click", std::to_string(kYes), "--frame", std::to_string(kQuestion)});
  ASSERT_TRUE(Gone(kQuestion));
  EXPECT_FALSE(fs::exists(real / "pack.zip"));
  ASSERT_TRUE(TextBecomes(kMain, 3020, "", 10)) << Field(kMain, 3020, "text");
  EXPECT_TRUE(Items(kMain, 3014).empty());
  EXPECT_EQ(Field(kMain, 3017, "enabled"), "false");
}

// As a user who may not enter every folder: a folder the user cannot read is passed over;
// Cancel stops a search of the whole host drive while it walks, with an empty list.
TEST_F(SearchEndToEnd, AnUnreadableFolderIsPassedOverAndCancelStopsAtOnce) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  File("open/seen.zip", "s", 2005, 5, 5, 5, 5);
  File("locked/hidden.zip", "h", 2005, 5, 5, 5, 5);
  ASSERT_EQ(chmod((tree() / "locked").c_str(), 0), 0);
  const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
  ASSERT_TRUE(user);
  WriteNational(user->home() / ".config" / "os2" / "OS2.INI");
  user->Give(user->home() / ".config");
  StartOnTree(user->RunAs(), user->folder);

  OpenSearchWindow();
  SelectDrive("D:");
  Search();
  EXPECT_EQ(Items(kSearch, kFound),
            (std::vector<std::string>{"05.05.05   5:05          1  D:\\open\\seen.zip"}));

  // The whole host from its root: far more walking than a click takes.
  SelectDrive("Z:");
  Do({"click", "1", "--frame", std::to_string(kSearch)});
  // The progress window's Cancel (the options show it by default), once the walk of the
  // drive is under way: the window of the found list, hidden meanwhile, says so.
  ASSERT_TRUE(Shows(kProgress, 5));
  ASSERT_TRUE(WaitUntil([&] {
    for (const Fields& w : Windows())
      if (w.at("id") == std::to_string(kFound) && w.count("items") &&
          w.at("items") == "[\"Searching drive Z:\"]")
        return true;
    return false;
  })) << Pmctl({"windows"}).out;
  Do({"click", "3054", "--frame", std::to_string(kProgress)});
  ASSERT_TRUE(Idle()) << Output();
  ASSERT_TRUE(Gone(kProgress));
  // A stopped search counts nothing: the heading of a finished one would.
  EXPECT_EQ(Field(kSearch, kHeading, "text"), ".Zip files found");
  EXPECT_TRUE(Items(kSearch, kFound).empty());
  EXPECT_EQ(Field(kSearch, 3139, "enabled"), "false");
  Do({"click", "2", "--frame", std::to_string(kSearch)});
  ASSERT_TRUE(Gone(kSearch)) << Pmctl({"windows"}).out;
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
