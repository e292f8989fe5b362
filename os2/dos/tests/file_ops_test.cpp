// DosDelete, DosMove, DosCopy, DosCreateDir and DosDeleteDir: their flags and refusals,
// links never followed by a delete, copies that keep attributes, dates and xattrs and
// never leave half a target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "os2.h"
#include "testsupport/temp_drives.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from the small tree built here and calls the Dos functions with OS/2 names on
// drive C:. Results are then read back through host paths, so a wrong return code and a wrong
// effect on disk show up separately. Inside a test the calls share that tree, and later
// expectations often rest on what earlier calls left behind.
class FileOpsTest : public ::testing::Test {
 protected:
  // The mode change comes last because the file must be written before it turns read-only.
  void SetUp() override {
    fs::create_directories(drives_.Home("dir/sub"));
    TempDrives::Put(drives_.Home("file"), "data");
    TempDrives::Put(drives_.Home("ro"), "read-only");
    chmod(drives_.Home("ro").c_str(), 0444);
  }
  std::string Home(const std::string& rel = "") const { return drives_.Home(rel); }
  // The names in a host directory, sorted, for "nothing else was left".
  static std::vector<std::string> Listing(const std::string& dir) {
    // A directory iterator gives no fixed order, hence the sort. It also yields names that start
    // with a dot, so a hidden temporary would be noticed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The size is passed explicitly, so values may hold NUL bytes. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  static void SetXattr(const std::string& path, const std::string& name, const std::string& value) {
    ASSERT_EQ(setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0);
  }

  TempDrives drives_{"D:=" + std::string(fs::exists("/dev/shm") ? "/dev/shm" : "/tmp")};
};

// The rows run in order on one directory: "FILE" removes "file" whatever the case, which is why
// "file" is then not found. A pattern such as "f*" is refused, not expanded.
TEST_F(FileOpsTest, DeleteRefusesDirectoriesAndReadOnlyFilesAndNeverFollowsLinks) {
  ASSERT_EQ(symlink("ro", Home("link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", Home("dangling").c_str()), 0);
  struct Case {
    const char* name;
    APIRET rc;
  };
  const Case cases[] = {
      {"FILE", NO_ERROR},          {"file", ERROR_FILE_NOT_FOUND},
      {"ro", ERROR_ACCESS_DENIED}, {"dir", ERROR_ACCESS_DENIED},
      {"link", NO_ERROR},  // the link goes, its read-only target stays
      {"dangling", NO_ERROR},      {"nodir\\file", ERROR_PATH_NOT_FOUND},
      {"f*", ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) EXPECT_EQ(DosDelete(c.name), c.rc) << c.name;
  // Both links are gone, while "ro", the target of one of them, remains with its data.
  EXPECT_EQ(Listing(Home()), (std::vector<std::string>{"dir", "ro"}));
  EXPECT_EQ(TempDrives::Get(Home("ro")), "read-only");
}

// The steps build on each other: "file" becomes dir/sub/moved, then Moved, and finally travels
// along when "dir" is renamed.
TEST_F(FileOpsTest, Move) {
  EXPECT_EQ(DosMove("file", "dir\\sub\\moved"), ULONG(NO_ERROR));
  EXPECT_EQ(TempDrives::Get(Home("dir/sub/moved")), "data");
  // Without regard to case the target already exists, but it is the source itself, so the rule
  // against existing targets must not apply.
  EXPECT_EQ(DosMove("C:\\dir\\SUB\\MOVED", "dir\\sub\\Moved"),
            ULONG(NO_ERROR));  // only the case changes
  EXPECT_EQ(Listing(Home("dir/sub")), std::vector<std::string>{"Moved"});
  EXPECT_EQ(DosMove("dir\\sub\\moved", "ro"), ULONG(ERROR_ACCESS_DENIED));  // an existing target
  EXPECT_EQ(TempDrives::Get(Home("ro")), "read-only");
  EXPECT_EQ(TempDrives::Get(Home("dir/sub/Moved")), "data");
  EXPECT_EQ(DosMove("ro", "ro2"), ULONG(NO_ERROR));  // read-only files move
  // A directory cannot go below itself; the next line shows that the same directory still moves
  // elsewhere.
  EXPECT_EQ(DosMove("dir", "dir\\sub\\inside"), ULONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosMove("dir", "renamed"), ULONG(NO_ERROR));
  EXPECT_EQ(DosMove("missing", "x"), ULONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DosMove("ro2", "nodir\\x"), ULONG(ERROR_PATH_NOT_FOUND));

  // Across drives, and across file systems on one drive.
  EXPECT_EQ(DosMove("ro2", "D:\\ro2"), ULONG(ERROR_NOT_SAME_DEVICE));
  // Both names carry the letter Z:, so comparing drive letters cannot find this case; the refusal
  // has to come from the file systems, and the source must survive it.
  if (fs::is_directory("/dev/shm")) {
    const testsupport::TempDir shm("os2-files-test", "/dev/shm");
    const std::string from = "Z:" + Home("ro2"), to = "Z:" + shm.Host("ro2");
    EXPECT_EQ(DosMove(from.c_str(), to.c_str()), ULONG(ERROR_NOT_SAME_DEVICE));
    EXPECT_TRUE(TempDrives::Exists(Home("ro2")));
  }
}

TEST_F(FileOpsTest, CopyKeepsDataAttributesDatesAndXattrs) {
  // A file's owner writes its extended attributes while the file may be written.
  chmod(Home("ro").c_str(), 0644);
  // The explicit length 6 keeps the NUL inside the value; without it the string would end after
  // three bytes.
  SetXattr(Home("ro"), "user..SUBJECT", std::string("\xFD\xFF\x02\x00hi", 6));
  chmod(Home("ro").c_str(), 0444);
  // The first entry is the access time, the second the modification time. They differ so that a
  // swap would fail the check for 1100000000 below.
  const timespec times[2] = {{1000000000, 5}, {1100000000, 7}};
  ASSERT_EQ(utimensat(AT_FDCWD, Home("ro").c_str(), times, 0), 0);
  ASSERT_EQ(DosCopy("RO", "copy", 0), ULONG(NO_ERROR));
  struct stat st;
  ASSERT_EQ(stat(Home("copy").c_str(), &st), 0);
  EXPECT_EQ(TempDrives::Get(Home("copy")), "read-only");
  // The copy must end up read-only although its data and attributes had to be written first.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(TempDrives::Xattr(Home("copy"), "user..SUBJECT"), std::string("\xFD\xFF\x02\x00hi", 6));
  EXPECT_EQ(Listing(Home()),
            (std::vector<std::string>{"copy", "dir", "file", "ro"}));  // no temporary left
}

TEST_F(FileOpsTest, CopyFlags) {
  TempDrives::Put(Home("target"), "old");
  struct Case {
    const char* from;
    const char* to;
    ULONG option;
    APIRET rc;
    const char* result;  // the target's data afterwards
  };
  // The order matters, since "target" carries over from row to row: "old" survives the refusal, is
  // replaced by "data", then grows to "dataread-only".
  const Case cases[] = {
      {"file", "target", 0, ERROR_ACCESS_DENIED, "old"},
      {"file", "target", DCPY_EXISTING, NO_ERROR, "data"},
      {"ro", "target", DCPY_APPEND, NO_ERROR, "dataread-only"},
      {"file", "new", DCPY_APPEND, NO_ERROR, "data"},  // appending to nothing makes it
      {"file", "ro", DCPY_EXISTING, ERROR_ACCESS_DENIED, "read-only"},
      {"file", "dir", DCPY_EXISTING, ERROR_ACCESS_DENIED, nullptr},
      {"missing", "x", 0, ERROR_FILE_NOT_FOUND, nullptr},
      {"file", "nodir\\x", 0, ERROR_PATH_NOT_FOUND, nullptr},
      {"file", "x", 8, ERROR_INVALID_PARAMETER, nullptr},
      {"dir", "newdir", DCPY_APPEND, ERROR_ACCESS_DENIED, nullptr},
      {"dir", "dir\\sub\\again", 0, ERROR_ACCESS_DENIED, nullptr},  // into itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosCopy(c.from, c.to, c.option), c.rc) << c.from << " " << c.to << " " << c.option;
    // A null result marks rows whose target is a directory or must not exist, so there is no data
    // to compare.
    if (c.result) {
      EXPECT_EQ(TempDrives::Get(Home(c.to)), c.result) << c.from << " " << c.to;
    }
  }
  // A refused copy must not leave an empty target behind, whether the source was missing or the
  // option was invalid.
  EXPECT_FALSE(TempDrives::Exists(Home("x")));
  EXPECT_FALSE(TempDrives::Exists(Home("newdir")));
}

TEST_F(FileOpsTest, CopyTree) {
  TempDrives::Put(Home("dir/a"), "a");
  TempDrives::Put(Home("dir/sub/b"), "b");
  SetXattr(Home("dir/sub/b"), "user.X", "xv");
  SetXattr(Home("dir/sub"), "user.D", "dv");
  ASSERT_EQ(symlink("../../file", Home("dir/sub/outside").c_str()), 0);
  ASSERT_EQ(DosCopy("dir", "copy", 0), ULONG(NO_ERROR));
  EXPECT_EQ(TempDrives::Get(Home("copy/a")), "a");
  EXPECT_EQ(TempDrives::Get(Home("copy/sub/b")), "b");
  EXPECT_EQ(TempDrives::Xattr(Home("copy/sub/b"), "user.X"), "xv");
  EXPECT_EQ(TempDrives::Xattr(Home("copy/sub"), "user.D"), "dv");
  // This looks at the entry itself; a copy that followed the link would have left a regular file
  // here.
  EXPECT_TRUE(fs::is_symlink(Home("copy/sub/outside")));  // copied as a link, not followed

  // Into an existing tree: files already there need DCPY_EXISTING.
  TempDrives::Put(Home("dir/a"), "a2");
  // The source now holds "a2" and the copy "a", so the data tells whether a file was replaced.
  EXPECT_EQ(DosCopy("dir", "copy", 0), ULONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(TempDrives::Get(Home("copy/a")), "a");
  EXPECT_EQ(DosCopy("dir", "copy", DCPY_EXISTING), ULONG(NO_ERROR));
  EXPECT_EQ(TempDrives::Get(Home("copy/a")), "a2");
}

TEST_F(FileOpsTest, CopyWhoseEasCannotBeWritten) {
  // When this returns false the test ends here without a failure. ramfs is used because it does
  // not store user extended attributes.
  if (!drives_.MountOrRerun("ramfs", "ramfs")) return;
  drives_.SetDrives("R:=@/ramfs");
  SetXattr(Home("file"), "user..SUBJECT", "s");
  EXPECT_EQ(DosCopy("C:\\file", "R:\\strict", DCPY_FAILEAS), ULONG(ERROR_EAS_NOT_SUPPORTED));
  // The strict copy fails as a whole: neither the data without its attributes nor a temporary may
  // remain.
  EXPECT_TRUE(Listing(drives_.root() + "/ramfs").empty());
  EXPECT_EQ(DosCopy("C:\\file", "R:\\lenient", 0), ULONG(NO_ERROR));
  EXPECT_EQ(TempDrives::Get(drives_.root() + "/ramfs/lenient"), "data");
  // DCPY_FAILEAS refuses only when attributes would be lost, and this tree has none.
  EXPECT_EQ(DosCopy("C:\\dir", "R:\\tree", DCPY_FAILEAS), ULONG(NO_ERROR));  // nothing to carry
}

TEST_F(FileOpsTest, CopyOntoAFullDiskKeepsTheOldTarget) {
  if (!drives_.MountOrRerun("small", "tmpfs", "size=64k")) return;
  drives_.SetDrives("S:=@/small");
  // At 256 KiB the source is four times the size of the volume, so space runs out while data is
  // being written. The old target survives only if it is not truncated beforehand.
  TempDrives::Put(Home("big"), std::string(256 * 1024, 'b'));
  TempDrives::Put(drives_.root() + "/small/target", "old");
  EXPECT_EQ(DosCopy("C:\\big", "S:\\target", DCPY_EXISTING), ULONG(ERROR_DISK_FULL));
  EXPECT_EQ(TempDrives::Get(drives_.root() + "/small/target"), "old");
  EXPECT_EQ(Listing(drives_.root() + "/small"), std::vector<std::string>{"target"});
}

TEST_F(FileOpsTest, CreateAndDeleteDirectories) {
  EXPECT_EQ(DosCreateDir("new", nullptr), ULONG(NO_ERROR));
  EXPECT_TRUE(fs::is_directory(Home("new")));
  // Names are matched without regard to case, so "NEW" collides with "new"; a plain file of that
  // name blocks creation as well.
  EXPECT_EQ(DosCreateDir("NEW", nullptr), ULONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosCreateDir("file", nullptr), ULONG(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosCreateDir("nodir\\new", nullptr), ULONG(ERROR_PATH_NOT_FOUND));

  // With EAs: written on the new directory; a list at fault makes nothing.
  // cbList, oNextEntryOffset, fEA, cbName, cbValue, "EA", NUL, the value "vw".
  std::vector<unsigned char> list = {17, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 'E', 'A', 0, 'v', 'w'};
  // The structure points into the vector's own bytes, so the later edit is seen through the same
  // op. The vector must not be resized in between.
  EAOP2 op{nullptr, reinterpret_cast<PFEA2LIST>(list.data()), 0};
  ASSERT_EQ(DosCreateDir("witheas", &op), ULONG(NO_ERROR));
  EXPECT_EQ(TempDrives::Xattr(Home("witheas"), "user.EA"), "vw");
  // Byte 10 is the low byte of cbValue. The value starts at byte 15, so a length of 40 would end
  // at 55, far beyond the 17 bytes in cbList.
  list[4 + 6] = 40;  // value length past the list
  EXPECT_EQ(DosCreateDir("bad", &op), ULONG(ERROR_EA_LIST_INCONSISTENT));
  EXPECT_FALSE(TempDrives::Exists(Home("bad")));

  TempDrives::Put(Home("new/f"), "f");
  struct Case {
    const char* name;
    APIRET rc;
  };
  // Unlike DosDelete, a missing last name gives ERROR_PATH_NOT_FOUND here, and so does a name that
  // belongs to a file.
  const Case cases[] = {
      {"new", ERROR_ACCESS_DENIED},  // not empty
      {"missing", ERROR_PATH_NOT_FOUND},
      {"nodir\\missing", ERROR_PATH_NOT_FOUND},
      {"file", ERROR_PATH_NOT_FOUND},
      {"C:\\", ERROR_ACCESS_DENIED},
      {"WITHEAS", NO_ERROR},
  };
  for (const auto& c : cases) EXPECT_EQ(DosDeleteDir(c.name), c.rc) << c.name;
  EXPECT_FALSE(TempDrives::Exists(Home("witheas")));

  // The current directory of a drive stays, even when the current drive is another.
  ASSERT_EQ(DosSetCurrentDir("C:\\dir\\sub"), ULONG(NO_ERROR));
  // Drives count from 1 for A:, so 4 selects D:. The directory is empty, which leaves its role as
  // the current directory of C: as the reason for the refusal; once C: moves to its root, the same
  // call succeeds.
  ASSERT_EQ(DosSetDefaultDisk(4), ULONG(NO_ERROR));
  EXPECT_EQ(DosDeleteDir("C:\\dir\\sub"), ULONG(ERROR_ACCESS_DENIED));
  ASSERT_EQ(DosSetCurrentDir("C:\\"), ULONG(NO_ERROR));
  EXPECT_EQ(DosDeleteDir("C:\\dir\\sub"), ULONG(NO_ERROR));
}

}  // namespace
