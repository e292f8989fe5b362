// Os2Folder: a folder's entries as DosFindFirst gives them (kinds told by the host's
// listing, links by their targets, loops of links), each entry's status on demand, the
// naming of folders within folders, and the folders a walk does not enter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os2.h"
#include "os2/host.h"
#include "testsupport/rerun_test.h"
#include "testsupport/temp_drives.h"

namespace {

// An entry as DosFindFirst gives it at FIL_STANDARDL.
struct Found {
  std::string name;
  FILEFINDBUF3L entry;
};

std::vector<Found> FindAll(const std::string& spec, ULONG attributes) {
  std::vector<Found> found;
  std::vector<unsigned char> buf(8192);
  HDIR h = HDIR_CREATE;
  ULONG count = 100;
  APIRET rc = DosFindFirst(spec.c_str(), &h, attributes, buf.data(), ULONG(buf.size()), &count,
                           FIL_STANDARDL);
  while (rc == NO_ERROR) {
    size_t offset = 0;
    for (ULONG i = 0; i < count; ++i) {
      Found f;
      std::memcpy(&f.entry, buf.data() + offset, std::min(sizeof f.entry, buf.size() - offset));
      f.name.assign(f.entry.achName, f.entry.cchName);
      if (f.name != "." && f.name != "..") found.push_back(f);
      offset += f.entry.oNextEntryOffset;
    }
    count = 100;
    rc = DosFindNext(h, buf.data(), ULONG(buf.size()), &count);
  }
  DosFindClose(h);
  return found;
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(drives_.Home("F/Dir/deep"));
    fs::create_directories(drives_.Home("F/.hidden"));
    for (const char* name : {"b.zip", "B.ZIP", "a", "C", ".dot", "tab\tname", "back\\slash"})
      TempDrives::Put(drives_.Home("F/") + name, "content");
    TempDrives::Put(drives_.Home("F/ro"), "r");
    chmod(drives_.Home("F/ro").c_str(), 0444);
    ASSERT_EQ(mkfifo(drives_.Home("F/pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("Dir", drives_.Home("F/todir").c_str()), 0);
    ASSERT_EQ(symlink("ro", drives_.Home("F/tofile").c_str()), 0);
    ASSERT_EQ(symlink("missing", drives_.Home("F/dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop2", drives_.Home("F/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", drives_.Home("F/loop2").c_str()), 0);
    ASSERT_EQ(symlink("..", drives_.Home("F/Dir/up").c_str()), 0);  // back to F
  }

  TempDrives drives_;
};

TEST_F(FolderTest, ListsWhatDosFindFirstFindsWithTheSameStatus) {
  Os2Folder folder;
  ASSERT_EQ(Os2Folder::Locate("C:\\f", folder), ULONG(NO_ERROR));  // found without regard to case
  EXPECT_EQ(folder.name(), "C:\\F\\");
  ULONGLONG volume = 0, file = 0;
  ASSERT_EQ(folder.Open(&volume, &file), ULONG(NO_ERROR));
  const ULONG cases[] = {
      FILE_NORMAL,
      FILE_DIRECTORY,
      FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM,
      FILE_DIRECTORY | MUST_HAVE_DIRECTORY,
      FILE_SYSTEM | MUST_HAVE_SYSTEM,
      FILE_HIDDEN | FILE_DIRECTORY | MUST_HAVE_HIDDEN,
      FILE_ARCHIVED | MUST_HAVE_ARCHIVED,
  };
  for (ULONG attributes : cases) {
    SCOPED_TRACE(attributes);
    const std::vector<Found> expected = FindAll("C:\\F\\*", attributes);
    std::vector<Os2FolderEntry> entries;
    ASSERT_EQ(folder.List(attributes, entries), ULONG(NO_ERROR));
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(entries[i].name, expected[i].name);
      EXPECT_EQ(entries[i].attrFile, expected[i].entry.attrFile & ~ULONG(FILE_READONLY));
      FILESTATUS3L status;
      ASSERT_EQ(folder.QueryEntry(entries[i].name, status), ULONG(NO_ERROR));
      EXPECT_EQ(status.attrFile, expected[i].entry.attrFile);
      EXPECT_EQ(status.cbFile, expected[i].entry.cbFile);
      EXPECT_EQ(status.cbFileAlloc, expected[i].entry.cbFileAlloc);
      EXPECT_EQ(std::memcmp(&status.fdateLastWrite, &expected[i].entry.fdateLastWrite, 2), 0);
      EXPECT_EQ(std::memcmp(&status.ftimeLastWrite, &expected[i].entry.ftimeLastWrite, 2), 0);
      EXPECT_EQ(std::memcmp(&status.fdateCreation, &expected[i].entry.fdateCreation, 2), 0);
    }
  }
  // The kinds as a walk sees them: the pipe is a system file, links are what they reach
  // (a dangling link and a loop of links an empty file), names hold their drive form.
  std::vector<Os2FolderEntry> entries;
  ASSERT_EQ(folder.List(FILE_DIRECTORY | FILE_HIDDEN | FILE_SYSTEM, entries), ULONG(NO_ERROR));
  std::string listed;
  for (const Os2FolderEntry& e : entries) {
    listed += e.name;
    if (e.attrFile & FILE_DIRECTORY) listed += "/";
    if (e.attrFile & FILE_SYSTEM) listed += "|";
    if (e.attrFile & FILE_HIDDEN) listed += "*";
    listed += " ";
  }
  EXPECT_EQ(listed,
            ".dot* .hidden/* a B.ZIP b.zip back\xEF\x81\x9Cslash C dangling Dir/ loop1 loop2 pipe| ro "
            "tab\xEF\x80\x89name todir/ tofile ");

  EXPECT_EQ(folder.List(MUST_HAVE_READONLY, entries), ULONG(ERROR_INVALID_PARAMETER));
  FILESTATUS3L status;
  EXPECT_EQ(folder.QueryEntry("Dir/deep", status), ULONG(ERROR_INVALID_NAME));
  EXPECT_EQ(folder.QueryEntry("gone", status), ULONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(FolderTest, FoldersWithinFoldersAndTheirIdentity) {
  Os2Folder root, f, dir, up, todir;
  ULONGLONG volume = 0, file = 0;
  std::vector<Os2FolderEntry> entries;
  EXPECT_EQ(root.List(FILE_NORMAL, entries), ULONG(ERROR_INVALID_HANDLE));  // not open
  EXPECT_EQ(root.Open(&volume, &file), ULONG(ERROR_PATH_NOT_FOUND));        // nowhere
  ASSERT_EQ(Os2Folder::Locate("C:\\", root), ULONG(NO_ERROR));
  EXPECT_EQ(root.name(), "C:\\");
  ASSERT_EQ(root.Sub("F", f), ULONG(NO_ERROR));
  ASSERT_EQ(f.Sub("Dir", dir), ULONG(NO_ERROR));
  ASSERT_EQ(dir.Sub("up", up), ULONG(NO_ERROR));
  ASSERT_EQ(f.Sub("todir", todir), ULONG(NO_ERROR));
  EXPECT_EQ(up.name(), "C:\\F\\Dir\\up\\");

  // A walk enters a folder only under its own name: a link to a folder within one, even
  // back to a parent, does not open; a located folder is reached through its links.
  ULONGLONG fVolume = 0, fFile = 0, dirVolume = 0, dirFile = 0;
  ASSERT_EQ(f.Open(&fVolume, &fFile), ULONG(NO_ERROR));
  EXPECT_EQ(up.Open(&volume, &file), ULONG(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(todir.Open(&volume, &file), ULONG(ERROR_PATH_NOT_FOUND));
  ASSERT_EQ(dir.Open(&dirVolume, &dirFile), ULONG(NO_ERROR));
  Os2Folder located;
  ASSERT_EQ(Os2Folder::Locate("C:\\F\\todir", located), ULONG(NO_ERROR));
  ASSERT_EQ(located.Open(&volume, &file), ULONG(NO_ERROR));
  EXPECT_EQ(std::make_pair(volume, file), std::make_pair(dirVolume, dirFile));
  ASSERT_EQ(dir.List(FILE_DIRECTORY, entries), ULONG(NO_ERROR));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "deep");
  EXPECT_EQ(entries[1].name, "up");
  EXPECT_EQ(entries[1].attrFile, ULONG(FILE_ARCHIVED | FILE_DIRECTORY));

  // What is no folder does not open; names OS/2 cannot give a folder are refused.
  Os2Folder other;
  ASSERT_EQ(f.Sub("ro", other), ULONG(NO_ERROR));
  EXPECT_EQ(other.Open(&volume, &file), ULONG(ERROR_PATH_NOT_FOUND));
  ASSERT_EQ(f.Sub("loop1", other), ULONG(NO_ERROR));
  EXPECT_EQ(other.Open(&volume, &file), ULONG(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(f.Sub("a*b", other), ULONG(ERROR_INVALID_NAME));
  EXPECT_EQ(f.Sub("a|b", other), ULONG(ERROR_INVALID_NAME));
  EXPECT_EQ(f.Sub("..", other), ULONG(ERROR_INVALID_NAME));
  EXPECT_EQ(f.Sub(std::string(256, 'n'), other), ULONG(ERROR_FILENAME_EXCED_RANGE));
  // "C:\F\" and a name: 259 characters with the closing "\" are the most.
  EXPECT_EQ(f.Sub(std::string(253, 'n'), other), ULONG(NO_ERROR));
  EXPECT_EQ(other.name().size(), 259u);
  std::filesystem::create_directories(drives_.Home("F/") + std::string(200, 'n'));
  ASSERT_EQ(f.Sub(std::string(200, 'n'), other), ULONG(NO_ERROR));
  Os2Folder deeper;
  EXPECT_EQ(other.Sub(std::string(54, 'm'), deeper), ULONG(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(Os2Folder::Locate("C:\\nowhere\\x", other), ULONG(ERROR_PATH_NOT_FOUND));
}

// The type of the file system mounted last at the host folder, as the mount table names
// it; "" when nothing is mounted there.
std::string MountedType(const std::string& folder) {
  std::ifstream table("/proc/self/mountinfo");
  std::string type;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string id, parent, device, root, mountPoint;
    fields >> id >> parent >> device >> root >> mountPoint;
    const size_t dash = line.find(" - ");
    if (mountPoint == folder && dash != std::string::npos)
      type = line.substr(dash + 3, line.find(' ', dash + 3) - dash - 3);
  }
  return type;
}

// The kernel's own file systems hold no files of users: a walk enters none of them, nor a
// folder below one. Each row runs where this host mounts that file system there.
TEST(Folder, TheKernelsFileSystemsAreNotEntered) {
  const struct {
    const char* folder;
    const char* mountPoint;
    const char* type;
  } kernel[] = {
      {"Z:\\proc", "/proc", "proc"},
      {"Z:\\proc\\self", "/proc", "proc"},
      {"Z:\\sys\\kernel", "/sys", "sysfs"},
      {"Z:\\dev", "/dev", "devtmpfs"},
      {"Z:\\dev\\pts", "/dev/pts", "devpts"},
      {"Z:\\sys\\fs\\cgroup", "/sys/fs/cgroup", "cgroup2"},
      {"Z:\\sys\\fs\\cgroup\\cpu", "/sys/fs/cgroup/cpu", "cgroup"},
  };
  int tried = 0;
  for (const auto& k : kernel) {
    if (MountedType(k.mountPoint) != k.type) continue;
    SCOPED_TRACE(k.folder);
    Os2Folder folder;
    ASSERT_EQ(Os2Folder::Locate(k.folder, folder), ULONG(NO_ERROR));
    ULONGLONG volume = 0, file = 0;
    EXPECT_EQ(folder.Open(&volume, &file), ULONG(ERROR_NOT_SUPPORTED));
    ++tried;
  }
  if (tried == 0) GTEST_SKIP() << "none of the kernel's file systems is mounted here";
  // The root, and a tmpfs as /dev/shm is one, are walked.
  for (const char* walked : {"Z:\\", "Z:\\dev\\shm"}) {
    Os2Folder folder;
    ULONGLONG volume = 0, file = 0;
    if (Os2Folder::Locate(walked, folder) == NO_ERROR) {
      EXPECT_EQ(folder.Open(&volume, &file), ULONG(NO_ERROR)) << walked;
    }
  }
}

TEST_F(FolderTest, AFolderThatMayNotBeReadDoesNotOpen) {
  // Root reads every folder: the test runs as a user.
  if (geteuid() == 0) return testsupport::RerunThisTestAsUser();
  Os2Folder folder;
  ASSERT_EQ(Os2Folder::Locate("C:\\F\\Dir", folder), ULONG(NO_ERROR));
  chmod(drives_.Home("F/Dir").c_str(), 0);
  ULONGLONG volume = 0, file = 0;
  EXPECT_EQ(folder.Open(&volume, &file), ULONG(ERROR_ACCESS_DENIED));
  chmod(drives_.Home("F/Dir").c_str(), 0755);
}

}  // namespace
