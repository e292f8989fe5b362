// Directory, drive, attribute and path statements on a temporary drive C:.
#include "gui/dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "testsupport/drive_test.h"

namespace fs = std::filesystem;

namespace {

// Keeps nothing and the empty text apart: one shows as (Nothing), the other as two quotes.
// Comparing these forms therefore catches a mix-up of the two.
std::string Shown(const GuiString& s) {
  return s.isNothing() ? "(Nothing)" : std::string("\"") + s.text() + "\"";
}

bool OwnerMayWrite(const std::string& hostPath) {
  return (fs::status(hostPath).permissions() & fs::perms::owner_write) != fs::perms::none;
}

class GuiDirTest : public DriveTest {
 protected:
  // Runs one whole search: GuiDir opens it and gives the first name, and GuiDirNext gives the
  // others until it returns nothing. The names are sorted because the order of a directory's
  // entries is not fixed.
  std::vector<std::string> Search(const char* pattern, USHORT bits) {
    std::vector<std::string> names;
    GuiDirSearch* search = nullptr;
    for (GuiString name = GuiDir(pattern, bits, &search); !name.isNothing();
         name = GuiDirNext(search))
      names.push_back(name.text());
    // The handle must be null exactly when no name was found. The two calls below then get that
    // null as well and have to accept it.
    EXPECT_EQ(search == nullptr, names.empty()) << pattern;
    EXPECT_TRUE(GuiDirNext(search).isNothing());  // the end stays the end
    GuiDirClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  // Takes the write permission from owner, group and others and leaves the remaining permissions
  // alone.
  void MakeReadOnly(const std::string& relative) {
    fs::permissions(Host(relative),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
};

TEST_F(GuiDirTest, SearchFiltersByAttributes) {
  fs::create_directories(Host("d/sub"));
  WriteHostFile("d/a.txt", "a");
  WriteHostFile("d/b", "b");
  WriteHostFile("d/.hidden", "h");
  WriteHostFile("d/ro.txt", "r");
  MakeReadOnly("d/ro.txt");

  using Names = std::vector<std::string>;
  // With bits 0 a search finds plain files, read-only ones included, but no hidden files or
  // directories. With bits set, an entry must have at least one of them, so hidden and directory
  // together give both kinds. A leading dot makes a name hidden, "*.*" also matches a name without
  // a dot, and neither letter case nor the kind of slash matters. A missing directory gives an
  // empty list, just like a pattern without a match.
  struct Case {
    const char* pattern;
    USHORT bits;
    Names names;
  };
  const Case cases[] = {
      {"C:\\d\\*.*", 0, {"a.txt", "b", "ro.txt"}},  // files only, hidden left out
      {"C:\\d\\*", GuiAttrDirectory, {".", "..", "sub"}},
      {"C:\\d\\*", GuiAttrHidden, {".hidden"}},
      {"C:\\d\\*", GuiAttrHidden | GuiAttrDirectory, {".", "..", ".hidden", "sub"}},
      {"C:\\d\\*", GuiAttrReadOnly, {"ro.txt"}},
      {"c:/D/*.TXT", 0, {"a.txt", "ro.txt"}},
      {"C:\\d\\none*", 0, {}},
      {"C:\\nowhere\\*", 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Search(c.pattern, c.bits), c.names) << c.pattern << " " << c.bits;
}

TEST_F(GuiDirTest, KillClearsProtectionAndLeavesLinkTargetsAlone) {
  WriteHostFile(".secret", "s");
  MakeReadOnly(".secret");
  EXPECT_EQ(GuiKill("C:\\.secret"), GuiFileOk);
  EXPECT_FALSE(HostExists(".secret"));
  EXPECT_EQ(GuiKill("C:\\.secret"), GuiFileNotFound);

  fs::create_directories(Host("outside"));
  WriteHostFile("outside/target", "t");
  // The target is read-only so that a GuiKill which cleared the protection through the link would
  // show in the last check of this test.
  MakeReadOnly("outside/target");
  fs::create_symlink(Host("outside/target"), Host(".link"));
  EXPECT_EQ(GuiKill("C:\\.link"), GuiFileOk);
  EXPECT_FALSE(HostExists(".link"));
  EXPECT_EQ(ReadHostFile("outside/target"), "t");
  EXPECT_FALSE(OwnerMayWrite(Host("outside/target")));
}

TEST_F(GuiDirTest, MakeDirectories) {
  WriteHostFile("file", "f");
  EXPECT_EQ(GuiMkDir("C:\\new"), GuiFileOk);
  EXPECT_TRUE(fs::is_directory(Host("new")));
  // Making a directory that exists succeeds, but a file of that name is an error.
  EXPECT_EQ(GuiMkDir("C:\\new"), GuiFileOk);
  EXPECT_EQ(GuiMkDir("C:\\file"), GuiFileWrongKind);

  // A variable is needed because GuiMkDirPath changes its argument: the check below expects the
  // slashes turned into backslashes.
  GuiString path = "C:/x/y";
  EXPECT_EQ(GuiMkDirPath(path), GuiFileOk);
  EXPECT_STREQ(path.text(), "C:\\x\\y");
  EXPECT_TRUE(fs::is_directory(Host("x/y")));
  EXPECT_EQ(GuiMkDirPath(path), GuiFileOk);  // existing levels are passed

  GuiString relative = "r\\s\\t";  // against the current directory, C:\ here
  EXPECT_EQ(GuiMkDirPath(relative), GuiFileOk);
  EXPECT_TRUE(fs::is_directory(Host("r/s/t")));

  GuiString throughFile = "C:\\file\\sub\\deeper";  // a level that is a file stops the walk
  EXPECT_EQ(GuiMkDirPath(throughFile), GuiFileWrongKind);
  EXPECT_FALSE(HostExists("file/sub"));
}

TEST_F(GuiDirTest, RemoveTreeTakesEverythingInsideAndNothingOutside) {
  fs::create_directories(Host("tree/sub/deep"));
  WriteHostFile("tree/ro.txt", "r");
  MakeReadOnly("tree/ro.txt");
  WriteHostFile("tree/.hidden", "h");
  WriteHostFile("tree/sub/deep/f", "f");
  fs::create_directories(Host("outside/inner"));
  WriteHostFile("outside/keep.txt", "keep");
  WriteHostFile("outside/ro.txt", "ro");
  MakeReadOnly("outside/ro.txt");
  // The three links lead to a directory, to a read-only file and to nowhere. Each must go as a
  // link, without entering its target or changing the target's permissions.
  fs::create_directory_symlink(Host("outside"), Host("tree/dirlink"));
  fs::create_symlink(Host("outside/ro.txt"), Host("tree/sub/filelink"));
  fs::create_symlink(Host("nowhere"), Host("tree/dangling"));

  EXPECT_EQ(GuiRmDirTree("C:\\tree"), GuiFileOk);
  EXPECT_FALSE(HostExists("tree"));
  EXPECT_EQ(ReadHostFile("outside/keep.txt"), "keep");
  EXPECT_TRUE(fs::is_directory(Host("outside/inner")));
  EXPECT_EQ(ReadHostFile("outside/ro.txt"), "ro");
  EXPECT_FALSE(OwnerMayWrite(Host("outside/ro.txt")));

  // A link given as the directory is removed as a link.
  fs::create_directory_symlink(Host("outside"), Host("link"));
  // The trailing backslash must not make the call follow the link and empty the directory behind
  // it.
  EXPECT_EQ(GuiRmDirTree("C:\\link\\"), GuiFileOk);
  EXPECT_FALSE(HostExists("link"));
  EXPECT_EQ(ReadHostFile("outside/keep.txt"), "keep");

  EXPECT_NE(GuiRmDirTree("C:\\missing"), GuiFileOk);
  fs::create_directories(Host("empty"));
  EXPECT_EQ(GuiRmDir("C:\\empty"), GuiFileOk);
  // GuiRmDir takes empty directories only; this one still holds the files checked above.
  EXPECT_EQ(GuiRmDir("C:\\outside"), GuiFileOtherError);  // not empty
}

// A tree deeper than a name can reach (paths far over 259 characters), with folders that
// may be neither read nor entered, names OS/2 cannot carry and links at every depth.
TEST_F(GuiDirTest, RemoveTreeTakesATreeDeeperThanANameReaches) {
  fs::create_directories(Host("outside"));
  WriteHostFile("outside/keep.txt", "keep");
  std::string level = "tree";
  // Each level adds a folder and a file. Levels 0, 40, 80 and 120 also get a name with a
  // backslash, which OS/2 reads as a separator, a name with a line break and a link leading
  // outside.
  for (int depth = 0; depth < 150; ++depth) {
    level += "/level-" + std::to_string(depth);
    fs::create_directories(Host(level));
    WriteHostFile(level + "/file.txt", std::to_string(depth));
    if (depth % 40 == 0) {
      WriteHostFile(level + "/back\\slash", "b");
      WriteHostFile(level + "/new\nline", "n");
      fs::create_directory_symlink(Host("outside"), Host(level + "/out"));
    }
  }
  // Proves that the tree is as deep as the test needs: 150 names of at least 8 characters, slash
  // included, pass 1000.
  ASSERT_GT(Host(level).size(), 1000u);
  fs::create_directories(Host("tree/closed/inner"));
  WriteHostFile("tree/closed/inner/f", "f");
  // The inner folder must be closed first, because it can no longer be reached once the outer one
  // is closed.
  fs::permissions(Host("tree/closed/inner"), fs::perms::none);
  fs::permissions(Host("tree/closed"), fs::perms::none);

  EXPECT_EQ(GuiRmDirTree("C:\\tree"), GuiFileOk);
  EXPECT_FALSE(HostExists("tree"));
  EXPECT_EQ(ReadHostFile("outside/keep.txt"), "keep");
  EXPECT_EQ(GuiRmDirTree("C:\\"), GuiFileAccessDenied);  // a drive's root is never removed
  EXPECT_EQ(ReadHostFile("outside/keep.txt"), "keep");
}

TEST_F(GuiDirTest, PathSplitters) {
  // The values also index the names array below, so both must keep the same order.
  enum Fn { Drive, Directory, FileName, BaseName, Extension };
  struct Case {
    Fn fn;
    GuiString path;
    GuiString expected;
  };
  // A path without a dot has the extension nothing, while the file name of an empty path is the
  // empty text. Drive and Directory complete a relative name from the current directory first, so
  // "f.txt" gives "C:" and "\". The drive letter comes back in upper case, and the base name loses
  // only its last extension.
  const Case cases[] = {
      {FileName, "C:\\a\\b.txt", "b.txt"},
      {BaseName, "C:\\a\\b.txt", "b"},
      {Extension, "C:\\a\\b.txt", "txt"},
      {Extension, "C:\\a.d\\b", "d\\b"},
      {Extension, "C:\\a\\b", GuiString()},
      {FileName, "", ""},
      {FileName, "C:name", "name"},
      {FileName, "dir/name", "name"},
      {FileName, "plain", "plain"},
      {BaseName, "C:\\a\\b.tar.gz", "b.tar"},
      {BaseName, "C:\\a\\noext", "noext"},
      {Directory, "C:\\a\\b\\f.txt", "\\a\\b\\"},
      {Directory, "C:\\f.txt", "\\"},
      {Directory, "C:/a\\b\\f.txt", "/a\\b\\"},  // mixed separators
      {Directory, "f.txt", "\\"},                // full name from the current directory, C:\ here
      {Drive, "c:\\a", "C:"},
      {Drive, "d:", "D:"},
      {Drive, "f.txt", "C:"},
      {Drive, GuiString(), GuiString()},
  };
  const char* names[] = {"GuiPathDrive", "GuiPathDirectory", "GuiPathFileName", "GuiPathBaseName",
                         "GuiPathExtension"};
  for (const Case& c : cases) {
    GuiString got;
    switch (c.fn) {
      case Drive:
        got = GuiPathDrive(c.path);
        break;
      case Directory:
        got = GuiPathDirectory(c.path);
        break;
      case FileName:
        got = GuiPathFileName(c.path);
        break;
      case BaseName:
        got = GuiPathBaseName(c.path);
        break;
      case Extension:
        got = GuiPathExtension(c.path);
        break;
    }
    // Compares the shown forms, so a result of nothing does not pass for an empty text.
    EXPECT_EQ(Shown(got), Shown(c.expected)) << names[c.fn] << "(" << Shown(c.path) << ")";
  }
  EXPECT_STREQ(GuiQueryFullName("sub\\..\\x.txt").text(), "C:\\x.txt");
}

TEST_F(GuiDirTest, CurrentDriveAndDirectory) {
  EXPECT_STREQ(GuiCurDrive().text(), "C:");
  EXPECT_STREQ(GuiCurDir("c:").text(), "C:\\");
  fs::create_directories(Host("Sub/deeper"));
  // The directory is found in spite of the lower case, and the check below expects the spelling on
  // the disk, "Sub".
  EXPECT_EQ(GuiChDir("C:", "C:\\sub\\deeper"), GuiFileOk);
  EXPECT_STREQ(GuiCurDir("c:").text(), "C:\\Sub\\deeper");
  EXPECT_STREQ(GuiQueryFullName("x").text(), "C:\\Sub\\deeper\\x");
  EXPECT_EQ(GuiChDir("C:", "C:\\nowhere"), GuiFilePathNotFound);
  // Only the drive in the argument counts. The answer also proves that the failed change above
  // left the current directory as it was.
  EXPECT_STREQ(GuiCurDir("C:\\anything").text(), "C:\\Sub\\deeper");

  EXPECT_TRUE(GuiCurDir("q:").isNothing());  // no such drive
  EXPECT_TRUE(GuiCurDir("").isNothing());
  EXPECT_NE(GuiChDrive("q:"), GuiFileOk);
  EXPECT_NE(GuiChDrive("1"), GuiFileOk);
  // Here too the rest of the path is ignored and just the letter selects the drive.
  EXPECT_EQ(GuiChDrive("z:\\whatever"), GuiFileOk);
  EXPECT_STREQ(GuiCurDrive().text(), "Z:");
}

TEST_F(GuiDirTest, DriveListNamesEveryDriveInOrder) {
  fs::create_directories(Host("a"));
  fs::create_directories(Host("d"));
  // The drives are given out of order, and the list must come back sorted. Z: has an empty path
  // and is left out, while C: appears without being named here.
  UseDrives("D:=" + Host("d") + ";A:=" + Host("a") + ";Z:=");
  EXPECT_STREQ(GuiDriveList().text(), "ACD");
}

TEST_F(GuiDirTest, DriveStatementsSwitchHardErrorsOff) {
  fs::create_directories(Host("d"));
  GuiString path = "C:\\p\\q";
  GuiDirSearch* search = nullptr;
  GuiFile* file = nullptr;
  // The results are ignored, since each statement is run only for its effect on the hard error
  // setting.
  const std::function<void()> statements[] = {
      [&] { GuiFileOpen("C:\\none", 0, &file); },
      [&] { GuiDir("C:\\*", 2, &search); },
      [&] { GuiMkDir("C:\\m"); },
      [&] { GuiMkDirPath(path); },
      [&] { GuiRmDir("C:\\m"); },
      [&] { GuiRmDirTree("C:\\p"); },
      [&] { GuiChDrive("C:"); },
      [&] { GuiChDir("C:", "C:\\d"); },
  };
  for (size_t i = 0; i < std::size(statements); ++i) {
    // Switched on again before each statement, or the first one would hide a later statement that
    // does not switch it off.
    DosError(FERR_ENABLEHARDERR);
    statements[i]();
    EXPECT_EQ(Os2QueryHardErrorSetting(), FERR_DISABLEHARDERR) << "statement " << i;
  }
  // The GuiDir statement above left a search open, which has to be closed here.
  GuiDirClose(search);
}

TEST_F(GuiDirTest, AttributesReadAndReplaced) {
  WriteHostFile("f.txt", "f");
  using namespace std::chrono;
  // An odd second plus a half cannot be held in file times that count in steps of two seconds, so
  // a GuiSetAttr that wrote the time back in that form would change the stamp.
  const auto stamp = file_clock::from_sys(sys_seconds(seconds(1000000001))) + milliseconds(500);
  fs::last_write_time(Host("f.txt"), stamp);

  USHORT bits = 0;
  EXPECT_EQ(GuiGetAttr("C:\\f.txt", &bits), GuiFileOk);
  EXPECT_EQ(bits, GuiAttrArchive);
  // The directory bit is passed on purpose, to see that the call succeeds and drops it.
  EXPECT_EQ(GuiSetAttr("C:\\f.txt", GuiAttrReadOnly | GuiAttrArchive | GuiAttrDirectory),
            GuiFileOk);
  EXPECT_FALSE(OwnerMayWrite(Host("f.txt")));
  EXPECT_EQ(GuiGetAttr("C:\\f.txt", &bits), GuiFileOk);
  EXPECT_EQ(bits, GuiAttrReadOnly | GuiAttrArchive);  // the directory bit is not settable
  EXPECT_EQ(GuiSetAttr("C:\\f.txt", GuiAttrArchive), GuiFileOk);
  EXPECT_TRUE(OwnerMayWrite(Host("f.txt")));
  EXPECT_EQ(fs::last_write_time(Host("f.txt")), stamp);  // only the attributes changed

  fs::create_directories(Host("dir"));
  EXPECT_EQ(GuiGetAttr("C:\\dir", &bits), GuiFileOk);
  EXPECT_NE(bits & GuiAttrDirectory, 0);
  // Clearing all attributes of a directory succeeds, but it still reports the directory bit
  // afterwards.
  EXPECT_EQ(GuiSetAttr("C:\\dir", 0), GuiFileOk);
  EXPECT_EQ(GuiGetAttr("C:\\dir", &bits), GuiFileOk);
  EXPECT_NE(bits & GuiAttrDirectory, 0);

  EXPECT_EQ(GuiGetAttr("C:\\missing", &bits), GuiFileNotFound);
  EXPECT_EQ(GuiSetAttr("C:\\missing", 0), GuiFileNotFound);
}

}  // namespace
