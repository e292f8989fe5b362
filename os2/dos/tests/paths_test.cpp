// Drive table, name translation both ways, current drive and directories, the kept
// directory listings, DosError.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "dos/dir_listings.h"
#include "dos/path_names.h"
#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_.emplace("paths-test");
    root_ = folder_->path();
    // HOME is reached through a symbolic link, as it often is on real systems.
    fs::create_directories(root_ + "/home/Sub");
    fs::create_directories(root_ + "/data/dir");
    fs::create_symlink(root_ + "/home", root_ + "/homelink");
    home_ = root_ + "/homelink";
    data_ = root_ + "/data";
    std::ofstream(root_ + "/home/x") << "x";
    std::ofstream(root_ + "/home/Sub/ReadMe.TXT") << "readme";
    fs::create_directories(root_ + "/home/Sub/Deep");
    std::ofstream(root_ + "/home/Sub/Deep/Leaf.Txt") << "leaf";
    std::ofstream(root_ + "/home/Sub/plain") << "a file, not a directory";
    fs::create_directory_symlink("Deep", root_ + "/home/Sub/Link");
    std::ofstream(data_ + "/dir/file") << "file";
  }
  static void TearDownTestSuite() { folder_.reset(); }

  void SetUp() override { UseDrives("D:=" + data_ + ";E:=/nowhere;e:="); }

  // Sets the environment and reloads the table from C:'s root.
  static void UseDrives(const std::string& drives) {
    ASSERT_TRUE(testsupport::UseHome(home_, drives));
  }

  static std::string Host(const char* name, bool forCreate = false) {
    std::string host;
    APIRET rc = Os2HostPath(name, host, forCreate);
    return rc == NO_ERROR ? host : "rc " + std::to_string(rc);
  }
  static std::string Os2(const std::string& host) {
    std::string name;
    return Os2PathFromHost(host, name) ? name : "(none)";
  }

  static inline std::optional<testsupport::TempDir> folder_;
  static std::string root_, home_, data_;
};
std::string PathsTest::root_, PathsTest::home_, PathsTest::data_;

std::string Rc(APIRET rc) { return "rc " + std::to_string(rc); }

TEST_F(PathsTest, NamesMapToHostPaths) {
  struct Case {
    const char* name;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\x", home_ + "/x"},
      {"c:/x", home_ + "/x"},
      {"C:\\Sub/ReadMe.TXT", home_ + "/Sub/ReadMe.TXT"},
      {"C:/Sub\\\\ReadMe.TXT", home_ + "/Sub/ReadMe.TXT"},
      {"C:\\", home_},
      {"Z:\\etc\\hosts", "/etc/hosts"},
      {"Z:\\", "/"},
      {"D:\\dir\\file", data_ + "/dir/file"},
      {"D:", data_},
      {"D:dir", data_ + "/dir"},
      {"\\x", home_ + "/x"},
      {"x", home_ + "/x"},
      {".", home_},
      {"Sub\\.\\ReadMe.TXT", home_ + "/Sub/ReadMe.TXT"},
      {"C:\\..\\..\\x", home_ + "/x"},
      {"..", home_},
      {"C:\\missing\\..\\x", home_ + "/x"},
      {"Q:\\x", Rc(ERROR_INVALID_DRIVE)},
      {"E:\\", Rc(ERROR_INVALID_DRIVE)},
      {"C:\\missing", Rc(ERROR_FILE_NOT_FOUND)},
      {"C:\\missing\\x", Rc(ERROR_PATH_NOT_FOUND)},
      {"C:\\x\\y", Rc(ERROR_PATH_NOT_FOUND)},
      {"", Rc(ERROR_PATH_NOT_FOUND)},
      {"\\\\server\\share\\x", Rc(ERROR_PATH_NOT_FOUND)},
      {"//server/share", Rc(ERROR_PATH_NOT_FOUND)},
  };
  for (const auto& c : cases) EXPECT_EQ(Host(c.name), c.host) << c.name;
}

TEST_F(PathsTest, RelativeNamesUseEachDrivesCurrentDirectory) {
  ASSERT_EQ(DosSetCurrentDir("D:\\DIR"), NO_ERROR);  // another drive: C: stays current
  ASSERT_EQ(DosSetCurrentDir("Sub"), NO_ERROR);
  EXPECT_EQ(Host("D:file"), data_ + "/dir/file");
  EXPECT_EQ(Host("D:..\\dir\\file"), data_ + "/dir/file");
  EXPECT_EQ(Host("ReadMe.TXT"), home_ + "/Sub/ReadMe.TXT");
  EXPECT_EQ(Host("..\\x"), home_ + "/x");
  EXPECT_EQ(Host("\\x"), home_ + "/x");

  ASSERT_EQ(DosSetDefaultDisk(4), NO_ERROR);
  EXPECT_EQ(Host("file"), data_ + "/dir/file");
  EXPECT_EQ(Host("\\dir"), data_ + "/dir");
  EXPECT_EQ(Host("C:ReadMe.TXT"), home_ + "/Sub/ReadMe.TXT");
  // The host working directory follows the current drive and its directory.
  EXPECT_EQ(fs::current_path(), fs::path(data_ + "/dir"));
}

TEST_F(PathsTest, ComponentsAreFoundWithoutRegardToCase) {
  EXPECT_EQ(Host("c:\\sub\\readme.txt"), home_ + "/Sub/ReadMe.TXT");
  EXPECT_EQ(Host("C:\\SUB\\README.TXT", true), home_ + "/Sub/ReadMe.TXT");
  EXPECT_EQ(Host("c:\\sub\\NewFile.Txt", true), home_ + "/Sub/NewFile.Txt");
  EXPECT_EQ(Host("c:\\sub\\NewDir\\x", true), Rc(ERROR_PATH_NOT_FOUND));
  // A file opened under another case is the same file.
  HFILE h = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("c:\\sub\\readme.txt", &h, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr),
            NO_ERROR);
  char buf[16] = {};
  ULONG got = 0;
  EXPECT_EQ(DosRead(h, buf, sizeof buf, &got), NO_ERROR);
  EXPECT_EQ(std::string(buf, got), "readme");
  EXPECT_EQ(DosClose(h), NO_ERROR);
}

// Names three and more levels deep: directories on the way spelled as they stand, in
// another case, missing, a file, or a link, each with a leaf in its own case or another.
TEST_F(PathsTest, DeepNamesAreFoundWithoutRegardToCaseAtEveryLevel) {
  const std::string deep = home_ + "/Sub/Deep/Leaf.Txt";
  const struct {
    const char* name;
    bool forCreate;
    std::string host;
  } cases[] = {
      {"c:\\Sub\\Deep\\Leaf.Txt", false, deep},
      {"c:\\Sub\\Deep\\LEAF.TXT", false, deep},
      {"c:\\SUB\\deep\\leaf.txt", false, deep},
      {"c:\\Sub\\DEEP\\Leaf.Txt", false, deep},
      {"c:\\Sub\\Link\\leaf.txt", false, home_ + "/Sub/Link/Leaf.Txt"},
      {"c:\\Sub\\Deep\\New.Txt", true, home_ + "/Sub/Deep/New.Txt"},
      {"c:\\sub\\deep\\New.Txt", true, home_ + "/Sub/Deep/New.Txt"},
      {"c:\\Sub\\Deep\\New.Txt", false, Rc(ERROR_FILE_NOT_FOUND)},
      {"c:\\Sub\\Nowhere\\x.txt", true, Rc(ERROR_PATH_NOT_FOUND)},
      {"c:\\Sub\\plain\\x.txt", true, Rc(ERROR_PATH_NOT_FOUND)},
      {"c:\\Sub\\PLAIN\\x.txt", false, Rc(ERROR_PATH_NOT_FOUND)},
      {"c:\\Sub\\Deep\\Leaf.Txt\\x", false, Rc(ERROR_PATH_NOT_FOUND)},
  };
  for (const auto& c : cases) EXPECT_EQ(Host(c.name, c.forCreate), c.host) << c.name;
}

TEST_F(PathsTest, LimitsAndRefusedCharacters) {
  const std::string name255(255, 'n');
  const std::string name256(256, 'n');
  EXPECT_EQ(Host(("C:\\" + name255).c_str(), true), home_ + "/" + name255);
  EXPECT_EQ(Host(("C:\\" + name256).c_str(), true), Rc(ERROR_FILENAME_EXCED_RANGE));

  // 259 characters is the longest full name; the limit applies after resolution too.
  std::string dir = "C:\\" + std::string(200, 'd') + "\\";
  std::string fits = dir + std::string(259 - dir.size(), 'f');
  std::string over = fits + "g";
  EXPECT_EQ(Host(fits.c_str(), true), Rc(ERROR_PATH_NOT_FOUND));  // the directory is missing
  EXPECT_EQ(Host(over.c_str(), true), Rc(ERROR_FILENAME_EXCED_RANGE));
  ASSERT_EQ(DosSetCurrentDir("Sub"), NO_ERROR);
  EXPECT_EQ(Host(std::string(255, 'r').c_str(), true), Rc(ERROR_FILENAME_EXCED_RANGE));

  for (const char* bad : {"C:\\a*b", "a?", "a<b", "a>b", "a|b", "a\"b", "ab:c",
                          "a\x01"
                          "b",
                          "dir\x1f\\x", "1:\\x"})
    EXPECT_EQ(Host(bad, true), Rc(ERROR_INVALID_NAME)) << bad;
}

TEST_F(PathsTest, HostPathsMapBackToDrives) {
  struct Case {
    std::string host;
    std::string os2;
  };
  std::string besideData = data_ + "x";  // a prefix of D:'s root, not a component of it
  std::string besideDataName = "Z:" + besideData;
  std::replace(besideDataName.begin(), besideDataName.end(), '/', '\\');
  const Case cases[] = {
      {home_ + "/x", "C:\\x"},
      {root_ + "/home/Sub/ReadMe.TXT", "C:\\Sub\\ReadMe.TXT"},  // the real path of C:
      {home_, "C:\\"},
      {home_ + "/", "C:\\"},
      {home_ + "/./Sub/../x", "C:\\x"},
      {"/etc/hosts", "Z:\\etc\\hosts"},
      {"/", "Z:\\"},
      {data_ + "/dir", "D:\\dir"},
      {besideData, besideDataName},
      {"relative/x", "(none)"},
      {home_ + "/back\\slash", "C:\\back\xEF\x81\x9Cslash"},
      {home_ + "/ctl\x01", "C:\\ctl\xEF\x80\x81"},
      {home_ + "/" + std::string(256, 'n'), "(none)"},
      // 85 backslashes and a letter need 256 bytes in drive form.
      {home_ + "/" + std::string(85, '\\') + "n", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Os2(c.host), c.os2) << c.host;
}

// Every host name has a drive form that OS/2 accepts, and that form leads back to exactly
// the host's bytes; the way back turns nothing into "/", NUL or "..".
TEST(HostNamesInDriveForm, RoundTripIsExact) {
  std::vector<std::string> names = {
      "plain.txt", "back\\slash", "C:\\drive\\name.txt", "q\"uote", "new\nline\r\t",
      "*?<>|:", " lead and trail ", "-lead", "[b]",
      "\xC3\xBC.txt",                 // UTF-8 kept as it is
      "bad\xFF\xFE.txt", "\xEF", "\xEF\x81", "\xEF\x81\\", "\xE2\x82\\",  // not UTF-8
      "\xEF\x80\x80\xEF\x81\x9C\xEF\x83\xBF",  // private-use characters of the host's own
      "\xEF\x81\x9C\\",                      // one of them beside the character it stands for
  };
  for (int c = 1; c < 256; ++c)
    if (c != '/') names.push_back(std::string(1, char(c)) + "x");
  for (const std::string& host : names) {
    const std::string os2 = os2::Os2NameOfHost(host);
    EXPECT_EQ(os2::CheckComponent(os2), ULONG(NO_ERROR)) << host;
    EXPECT_EQ(os2::HostNameOfOs2(os2), host) << host;
  }
  EXPECT_EQ(os2::Os2NameOfHost("a\\b"), "a\xEF\x81\x9C" "b");
  EXPECT_EQ(os2::Os2NameOfHost("plain.txt"), "plain.txt");
  for (const char* kept : {"\xEF\x80\xAF", "\xEF\x80\x80", "\xEF\x80\xAE\xEF\x80\xAE", "\xEF\x81\x81"})
    EXPECT_EQ(os2::HostNameOfOs2(kept), kept);
  EXPECT_EQ(Os2HostName("sub\\a\xEF\x81\x9C" "b/c\xEF\x80\x8A"), "sub/a\\b/c\n");
}

// The drive form reaches the host's file through every call that takes a name.
TEST_F(PathsTest, DriveFormNamesReachTheHostsFiles) {
  const std::string host = "new\nline \"and\" back\\slash";
  const std::string os2 = "C:\\" + os2::Os2NameOfHost(host);
  HFILE file = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen(os2.c_str(), &file, &action, 0, FILE_NORMAL,
                    OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
            NO_ERROR);
  DosClose(file);
  EXPECT_TRUE(fs::exists(root_ + "/home/" + host));
  EXPECT_EQ(Host(os2.c_str()), home_ + "/" + host);
  EXPECT_EQ(Os2(home_ + "/" + host), os2);
  const std::string moved = "C:\\" + os2::Os2NameOfHost("moved|");
  ASSERT_EQ(DosMove(os2.c_str(), moved.c_str()), NO_ERROR);
  EXPECT_TRUE(fs::exists(root_ + "/home/moved|"));
  ASSERT_EQ(DosDelete(moved.c_str()), NO_ERROR);
  EXPECT_FALSE(fs::exists(root_ + "/home/moved|"));
}

TEST_F(PathsTest, DrivesComeFromTheEnvironment) {
  ULONG current = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(current, 3u);
  EXPECT_EQ(map, (1u << 2) | (1u << 3) | (1u << 25));  // C:, D:, Z: (E: was removed again)

  UseDrives("Z:=;C:=" + data_);
  ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(map, 1u << 2);
  EXPECT_EQ(Os2("/etc/hosts"), "(none)");
  EXPECT_EQ(Host("C:\\dir\\file"), data_ + "/dir/file");
  EXPECT_EQ(Host("Z:\\"), Rc(ERROR_INVALID_DRIVE));
}

TEST_F(PathsTest, CurrentDriveAndDirectoryStartFromTheHostWorkingDirectory) {
  ASSERT_EQ(chdir((data_ + "/dir").c_str()), 0);
  Os2ReloadDriveTable();
  ULONG current = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(current, 4u);
  BYTE buf[CCHMAXPATH];
  ULONG cb = sizeof buf;
  ASSERT_EQ(DosQueryCurrentDir(0, buf, &cb), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "dir");
  cb = sizeof buf;
  ASSERT_EQ(DosQueryCurrentDir(3, buf, &cb), NO_ERROR);  // other drives start at their roots
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "");

  ASSERT_EQ(chdir((root_ + "/home/Sub").c_str()), 0);  // reached by the real path of C:
  Os2ReloadDriveTable();
  ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(current, 3u);
  cb = sizeof buf;
  ASSERT_EQ(DosQueryCurrentDir(0, buf, &cb), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Sub");
}

TEST_F(PathsTest, CurrentDirectoryQueriesAndRefusals) {
  ASSERT_EQ(DosSetCurrentDir("c:\\SUB"), NO_ERROR);
  ULONG cb = 0;
  EXPECT_EQ(DosQueryCurrentDir(3, nullptr, &cb), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, 4u);  // "Sub" and its NUL, in the host's spelling
  BYTE buf[4];
  cb = 3;
  EXPECT_EQ(DosQueryCurrentDir(3, buf, &cb), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, 4u);
  ASSERT_EQ(DosQueryCurrentDir(3, buf, &cb), NO_ERROR);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Sub");
  EXPECT_EQ(fs::current_path(), fs::path(root_ + "/home/Sub"));

  EXPECT_EQ(DosSetCurrentDir("C:\\missing"), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosSetCurrentDir("C:\\x"), ERROR_PATH_NOT_FOUND);  // a file
  EXPECT_EQ(DosSetCurrentDir("Q:\\"), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosQueryCurrentDir(17, buf, &cb), ERROR_INVALID_DRIVE);
  for (ULONG bad : {0u, 5u, 17u, 27u})
    EXPECT_EQ(DosSetDefaultDisk(bad), ERROR_INVALID_DRIVE) << bad;
  ULONG current = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&current, &map), NO_ERROR);
  EXPECT_EQ(current, 3u);
  cb = sizeof buf;
  ASSERT_EQ(DosQueryCurrentDir(3, buf, &cb), NO_ERROR);  // refusals changed nothing
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Sub");
}

// A directory's listing is kept once the directory has settled and read anew when an entry
// is made, renamed or removed; one that changed just now is read for every lookup.
TEST(DirectoryListings, KeepSettledListingsAndSeeEveryChange) {
  using namespace std::chrono_literals;
  const testsupport::TempDir folder("listings-test");
  const std::string dir = folder.path();
  std::ofstream(dir + "/Alpha.txt") << "a";
  os2::DirectoryListings listings(30ms);
  const auto settle = [] { std::this_thread::sleep_for(60ms); };

  EXPECT_EQ(listings.Find(dir, "ALPHA.TXT"), "Alpha.txt");
  EXPECT_EQ(listings.Find(dir, "beta.txt"), std::nullopt);
  std::ofstream(dir + "/BETA.txt") << "b";
  EXPECT_EQ(listings.Find(dir, "beta.txt"), "BETA.txt") << "a change right after a reading";
  EXPECT_EQ(listings.reads(), 3u);

  settle();
  EXPECT_EQ(listings.Find(dir, "alpha.TXT"), "Alpha.txt");
  EXPECT_EQ(listings.Find(dir, "Gamma"), std::nullopt);
  EXPECT_EQ(listings.reads(), 4u) << "the settled listing answers the second lookup";
  std::ofstream(dir + "/gamma") << "g";
  EXPECT_EQ(listings.Find(dir, "GAMMA"), "gamma");
  settle();
  EXPECT_EQ(listings.Find(dir, "GAMMA"), "gamma");
  fs::rename(dir + "/gamma", dir + "/Delta");
  EXPECT_EQ(listings.Find(dir, "GAMMA"), std::nullopt);
  EXPECT_EQ(listings.Find(dir, "delta"), "Delta");
  settle();
  EXPECT_EQ(listings.Find(dir, "delta"), "Delta");
  fs::remove(dir + "/Delta");
  EXPECT_EQ(listings.Find(dir, "delta"), std::nullopt);
  // Of names that differ only in case, the smallest in byte order.
  std::ofstream(dir + "/ALPHA.txt") << "A";
  settle();
  EXPECT_EQ(listings.Find(dir, "alpha.txt"), "ALPHA.txt");
  EXPECT_EQ(listings.Find(dir + "/none", "x"), std::nullopt);
}

TEST(HardErrorTest, SettingIsKept) {
  EXPECT_EQ(DosError(FERR_DISABLEHARDERR), NO_ERROR);
  EXPECT_EQ(Os2QueryHardErrorSetting(), static_cast<unsigned long>(FERR_DISABLEHARDERR));
  EXPECT_EQ(DosError(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION), NO_ERROR);
  EXPECT_EQ(Os2QueryHardErrorSetting(),
            static_cast<unsigned long>(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION));
  EXPECT_EQ(DosError(0x10), ERROR_INVALID_PARAMETER);
}

}  // namespace
