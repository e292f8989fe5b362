// DosOpen's actions, modes and share rules; reading, writing, the file pointer, sizes;
// the handle table's duplicates and standard handles; close-on-exec descriptors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dos/handle_table.h"
#include "os2.h"
#include "os2/crt.h"
#include "os2/host.h"
#include "testsupport/temp_drives.h"

namespace fs = std::filesystem;

namespace {

constexpr ULONG kOpen = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW;
constexpr ULONG kCreate = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
constexpr ULONG kReplace = OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
// A share mode is part of each of these constants because DosOpen refuses a mode without one, as
// the "no share mode" row shows.
constexpr ULONG kRead = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;
constexpr ULONG kWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE;
constexpr ULONG kReadWrite = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;

class FileIoTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the handles are closed while the temporary drives
  // still exist.
  void TearDown() override {
    for (HFILE h : open_) DosClose(h);
  }

  std::string HostOf(const std::string& name) const { return drives_.Home(name); }
  void Put(const std::string& name, const std::string& bytes) const {
    TempDrives::Put(HostOf(name), bytes);
  }
  std::string Get(const std::string& name) const { return TempDrives::Get(HostOf(name)); }

  // DosOpen of "C:\name"; the handle is closed at the end of the test.
  APIRET Open(const std::string& name, ULONG flags, ULONG mode, HFILE& h, ULONG* action = nullptr,
              ULONG cbFile = 0, ULONG attribute = FILE_NORMAL, PEAOP2 eaop = nullptr) {
    // Size and attribute come last in this helper but ahead of the flags in DosOpen, so mind the
    // order when adding a call. Starting from 0 gives the caller a defined action even if a failed
    // open stores none.
    ULONG act = 0;
    APIRET rc = DosOpen(("C:\\" + name).c_str(), &h, &act, cbFile, attribute, flags, mode, eaop);
    // A failed open yields no handle to close, so only successes are noted for TearDown.
    if (rc == NO_ERROR) open_.push_back(h);
    if (action) *action = act;
    return rc;
  }
  APIRET Close(HFILE h) {
    // Forgotten before it is closed, because numbers are reused: a second close in TearDown could
    // hit a later file that was given the same number.
    std::erase(open_, h);
    return DosClose(h);
  }

  TempDrives drives_;
  std::vector<HFILE> open_;
};

// Gives the count written or the error as text, such as "4" or "rc 5", so one comparison checks
// both.
std::string Write(HFILE h, const std::string& text, APIRET* rcOut = nullptr) {
  ULONG done = 0;
  APIRET rc = DosWrite(h, text.data(), ULONG(text.size()), &done);
  if (rcOut) *rcOut = rc;
  return rc == NO_ERROR ? std::to_string(done) : "rc " + std::to_string(rc);
}

std::string Read(HFILE h, ULONG n) {
  std::string buf(n, '\0');
  ULONG got = 0;
  APIRET rc = DosRead(h, buf.data(), n, &got);
  // Cut to the bytes really read, so a short read gives a short string and the end of the file an
  // empty one.
  return rc == NO_ERROR ? buf.substr(0, got) : "rc " + std::to_string(rc);
}

LONGLONG SizeOf(HFILE h) {
  FILESTATUS3L st;
  // No file has a negative size, so -1 marks a failed query.
  return DosQueryFileInfo(h, FIL_STANDARDL, &st, sizeof st) == NO_ERROR ? st.cbFile : -1;
}

TEST_F(FileIoTest, ActionsAndModes) {
  // The action is compared only when the row expects NO_ERROR. The file's text afterwards is
  // checked for refused opens as well, to show that they changed nothing.
  struct Case {
    const char* what;
    bool exists;
    ULONG flags, mode, cbFile;
    APIRET rc;
    ULONG action;
    const char* after;  // the file's text afterwards, nullptr when it must not exist
  };
  const Case cases[] = {
      {"open missing", false, kOpen, kRead, 0, ERROR_OPEN_FAILED, 0, nullptr},
      {"create missing", false, kCreate, kWrite, 0, NO_ERROR, FILE_CREATED, ""},
      {"create with size", false, kCreate, kReadWrite, 5, NO_ERROR, FILE_CREATED, "\0\0\0\0\0"},
      {"create read-only access", false, kCreate, kRead, 0, NO_ERROR, FILE_CREATED, ""},
      {"open existing", true, kOpen, kReadWrite, 0, NO_ERROR, FILE_EXISTED, "old"},
      {"size ignored when opened", true, kCreate, kRead, 9, NO_ERROR, FILE_EXISTED, "old"},
      {"replace existing", true, kReplace, kWrite, 0, NO_ERROR, FILE_TRUNCATED, ""},
      {"replace with size", true, kReplace, kReadWrite, 2, NO_ERROR, FILE_TRUNCATED, "\0\0"},
      {"replace for reading", true, OPEN_ACTION_REPLACE_IF_EXISTS, kRead, 0, NO_ERROR,
       FILE_TRUNCATED, ""},
      {"fail if exists", true, OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW, kWrite, 0,
       ERROR_OPEN_FAILED, 0, "old"},
      {"no action", true, 0, kRead, 0, ERROR_INVALID_PARAMETER, 0, "old"},
      {"bad exists action", true, 0x0003, kRead, 0, ERROR_INVALID_PARAMETER, 0, "old"},
      {"bad new action", false, 0x0021, kRead, 0, ERROR_INVALID_PARAMETER, 0, nullptr},
      {"bad access", true, kOpen, 0x0003 | OPEN_SHARE_DENYNONE, 0, ERROR_INVALID_ACCESS, 0, "old"},
      {"no share mode", true, kOpen, OPEN_ACCESS_READONLY, 0, ERROR_INVALID_ACCESS, 0, "old"},
      {"reserved mode bit", true, kOpen, kRead | 0x0008, 0, ERROR_INVALID_PARAMETER, 0, "old"},
      {"direct drive open", true, kOpen, kRead | OPEN_FLAGS_DASD, 0, ERROR_ACCESS_DENIED, 0, "old"},
      {"other flags kept", true, kOpen,
       kReadWrite | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_RANDOM | OPEN_FLAGS_FAIL_ON_ERROR |
           OPEN_FLAGS_WRITE_THROUGH | OPEN_FLAGS_NO_CACHE,
       0, NO_ERROR, FILE_EXISTED, "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a known state. Removing a file that is not there is no error.
    fs::remove(HostOf("f"));
    if (c.exists) Put("f", "old");
    HFILE h = 0;
    ULONG action = 0;
    EXPECT_EQ(Open("f", c.flags, c.mode, h, &action, c.cbFile), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(action, c.action);
      EXPECT_EQ(Close(h), NO_ERROR);
    }
    // Text made of NULs cannot be measured with strlen, so a created or truncated file takes its
    // length from cbFile: "create with size" expects five zero bytes. An opened file ignores
    // cbFile, so the row with 9 still expects the three bytes of "old".
    if (c.after)
      EXPECT_EQ(
          Get("f"),
          std::string(c.after, c.cbFile && c.action != FILE_EXISTED ? c.cbFile : strlen(c.after)));
    else
      EXPECT_FALSE(fs::exists(HostOf("f")));
  }
}

TEST_F(FileIoTest, RefusedNames) {
  fs::create_directory(HostOf("sub"));
  Put("ro", "keep");
  // With no write bit left, both opening for writing and replacing must be refused, the latter
  // even though it asks for read access only.
  fs::permissions(HostOf("ro"), fs::perms::owner_read | fs::perms::group_read);
  HFILE h = 0;
  EXPECT_EQ(Open("sub", kOpen, kRead, h), ERROR_ACCESS_DENIED);  // a directory
  EXPECT_EQ(Open("ro", kOpen, kWrite, h), ERROR_ACCESS_DENIED);  // read-only, even for root
  EXPECT_EQ(Open("ro", kReplace, kRead, h), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Get("ro"), "keep");
  EXPECT_EQ(Open("ro", kOpen, kRead, h), NO_ERROR);
  // Creating a file does not create the directory it should lie in.
  EXPECT_EQ(Open("missing\\f", kCreate, kWrite, h), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Open("bad|name", kCreate, kWrite, h), ERROR_INVALID_NAME);
  ULONG action = 0;
  EXPECT_EQ(DosOpen("Q:\\f", &h, &action, 0, 0, kCreate, kWrite, nullptr), ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosOpen(nullptr, &h, &action, 0, 0, kCreate, kWrite, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Open("f", kCreate, kWrite, h, nullptr, 0, FILE_DIRECTORY), ERROR_INVALID_PARAMETER);
}

TEST_F(FileIoTest, ReadOnlyAttributeCreatesWithoutWriteBits) {
  HFILE h = 0;
  ASSERT_EQ(Open("ro", kCreate, kReadWrite, h, nullptr, 0, FILE_READONLY | FILE_ARCHIVED),
            NO_ERROR);
  EXPECT_EQ(Write(h, "data"), "4");  // the handle that made it may write
  EXPECT_EQ(fs::status(HostOf("ro")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  FILESTATUS3 st;
  ASSERT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &st, sizeof st), NO_ERROR);
  EXPECT_EQ(st.attrFile, ULONG(FILE_READONLY | FILE_ARCHIVED));
  EXPECT_EQ(st.cbFile, 4u);
  HFILE again = 0;
  // The first handle is still open but denies nothing, so this refusal comes from the read-only
  // attribute and not from a share conflict.
  EXPECT_EQ(Open("ro", kOpen, kWrite, again), ERROR_ACCESS_DENIED);
}

TEST_F(FileIoTest, ShareModesAmongOpenHandles) {
  struct Case {
    ULONG first, second;
    bool shares;
  };
  constexpr ULONG R = OPEN_ACCESS_READONLY, W = OPEN_ACCESS_WRITEONLY, RW = OPEN_ACCESS_READWRITE;
  constexpr ULONG none = OPEN_SHARE_DENYNONE, dr = OPEN_SHARE_DENYREAD, dw = OPEN_SHARE_DENYWRITE,
                  drw = OPEN_SHARE_DENYREADWRITE;
  // Two opens share the file only if neither one's access is denied by the other, whichever came
  // first. W|dr then W|none passes, since the first denies reading and the second only writes.
  // RW|dw then R|dr fails, since the second denies the reading that the first already has.
  const Case cases[] = {
      {R | none, RW | none, true}, {R | drw, R | none, false}, {R | none, R | drw, false},
      {R | dw, R | dw, true},      {R | dw, W | none, false},  {W | none, R | dw, false},
      {W | dr, W | none, true},    {W | dr, R | none, false},  {R | none, W | dr, false},
      {RW | none, R | dr, false},  {RW | dw, R | dr, false},   {R | dw, R | none, true},
  };
  Put("f", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
    HFILE a = 0, b = 0;
    ASSERT_EQ(Open("f", kOpen, c.first, a), NO_ERROR);
    // The second open spells the name in upper case, so the conflict must be found by file and not
    // by spelling.
    EXPECT_EQ(Open("F", kOpen, c.second, b), c.shares ? NO_ERROR : ERROR_SHARING_VIOLATION);
    if (c.shares) Close(b);
    Close(a);
  }

  // A refused replace truncates nothing; the lock lasts until every duplicate is closed.
  HFILE a = 0, b = 0, dup = os2::kNewHandle;
  ASSERT_EQ(Open("f", kOpen, R | drw, a), NO_ERROR);
  // The share check has to come before the truncation, or the refused open would already have
  // emptied the file.
  EXPECT_EQ(Open("f", kReplace, W | none, b), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(Get("f"), "old");
  ASSERT_EQ(DosDupHandle(a, &dup), NO_ERROR);
  open_.push_back(dup);
  Close(a);
  EXPECT_EQ(Open("f", kOpen, R | none, b), ERROR_SHARING_VIOLATION);
  Close(dup);
  EXPECT_EQ(Open("f", kOpen, R | none, b), NO_ERROR);
}

TEST_F(FileIoTest, ReadWriteSeekAndSize) {
  HFILE h = 0;
  ASSERT_EQ(Open("f", kCreate, kReadWrite, h), NO_ERROR);
  EXPECT_EQ(Write(h, "hello world"), "11");
  ULONG pos = 99;
  // The text has 11 bytes, so position 6 starts "world", and reading it leaves the pointer at 11.
  // Five back from the end is 6 again, and two back from there is 4. Another five back would be
  // -1, which is refused.
  ASSERT_EQ(DosSetFilePtr(h, 6, FILE_BEGIN, &pos), NO_ERROR);
  EXPECT_EQ(pos, 6u);
  EXPECT_EQ(Read(h, 100), "world");
  EXPECT_EQ(Read(h, 100), "");  // at the end: no error, nothing read
  ASSERT_EQ(DosSetFilePtr(h, -5, FILE_END, &pos), NO_ERROR);
  EXPECT_EQ(pos, 6u);
  ASSERT_EQ(DosSetFilePtr(h, -2, FILE_CURRENT, &pos), NO_ERROR);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(DosSetFilePtr(h, -5, FILE_CURRENT, &pos), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(DosSetFilePtr(h, -1, FILE_BEGIN, &pos), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(DosSetFilePtr(h, 0, 3, &pos), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(Read(h, 3), "o w");  // the refused moves left the pointer at 4

  // The pointer stands at 7, beyond the new end, and shrinking the file is still allowed. Growing
  // it to 8 later must bring back zero bytes, not the old text.
  EXPECT_EQ(DosSetFileSize(h, 5), NO_ERROR);
  EXPECT_EQ(SizeOf(h), 5);
  FILESTATUS3 st;
  EXPECT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &st, sizeof st), NO_ERROR);
  EXPECT_EQ(st.cbFile, 5u);
  EXPECT_EQ(st.attrFile, ULONG(FILE_ARCHIVED));
  // One byte less than the structure is too little. No part of it is expected in return.
  EXPECT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &st, sizeof st - 1), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryFileInfo(h, 7, &st, sizeof st), ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosSetFileSize(h, 8), NO_ERROR);
  EXPECT_EQ(Get("f"), std::string("hello\0\0\0", 8));
  EXPECT_EQ(DosResetBuffer(h), NO_ERROR);

  HFILE ro = 0, wo = 0;
  ASSERT_EQ(Open("f", kOpen, kRead, ro), NO_ERROR);
  ASSERT_EQ(Open("f", kOpen, kWrite, wo), NO_ERROR);
  // Access is a property of the handle: h may still write the same file while ro may not.
  EXPECT_EQ(Write(ro, "x"), "rc " + std::to_string(ERROR_ACCESS_DENIED));
  EXPECT_EQ(DosSetFileSize(ro, 1), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read(wo, 1), "rc " + std::to_string(ERROR_ACCESS_DENIED));

  ASSERT_EQ(Close(h), NO_ERROR);
  // Calls DosClose directly, since the helper has already forgotten h. The calls below check that
  // a closed number is refused by the others too.
  EXPECT_EQ(DosClose(h), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Read(h, 1), "rc " + std::to_string(ERROR_INVALID_HANDLE));
  EXPECT_EQ(Write(h, "x"), "rc " + std::to_string(ERROR_INVALID_HANDLE));
  EXPECT_EQ(DosSetFilePtr(h, 0, FILE_BEGIN, &pos), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &st, sizeof st), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(12345), ERROR_INVALID_HANDLE);
}

TEST_F(FileIoTest, DiskFullAndTheNullDevice) {
  HFILE full = 0;
  ULONG action = 0;
  ASSERT_EQ(DosOpen("Z:\\dev\\full", &full, &action, 0, 0, kOpen, kWrite, nullptr), NO_ERROR);
  open_.push_back(full);
  APIRET rc = NO_ERROR;
  Write(full, "data", &rc);
  EXPECT_EQ(rc, ERROR_DISK_FULL);

  HFILE nul = 0;
  ASSERT_EQ(DosOpen("nul", &nul, &action, 0, 0, kCreate, kReadWrite, nullptr), NO_ERROR);
  open_.push_back(nul);
  // The flags allow creation, but the device counts as already there.
  EXPECT_EQ(action, ULONG(FILE_EXISTED));
  EXPECT_EQ(Write(nul, "gone"), "4");
  EXPECT_EQ(Read(nul, 4), "");
}

// The process's real standard output is a file of the test's own while the body runs;
// what reached it is shown afterwards, so no report of a failure is lost.
class RealStdout {
 public:
  explicit RealStdout(std::string path) : path_(std::move(path)) {
    // Text still buffered belongs to the old output, so it is flushed before descriptor 1 changes
    // its target.
    fflush(stdout);
    saved_ = dup(1);
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    close(fd);
  }
  ~RealStdout() {
    // The order matters: flush into the file while descriptor 1 still reaches it, put the old
    // output back, and only then copy the captured text out.
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    std::ifstream captured(path_, std::ios::binary);
    std::cout << captured.rdbuf() << std::flush;
  }

 private:
  std::string path_;
  int saved_;
};

TEST_F(FileIoTest, DupOntoStandardOutputLeavesTheRealOneAlone) {
  RealStdout real(HostOf("real-stdout"));
  // The inode behind descriptor 1 is compared before and after, which shows whether the host's own
  // standard output was replaced.
  struct stat before;
  ASSERT_EQ(fstat(1, &before), 0);

  // kNewHandle asks DosDupHandle for a free number, while the 1 in one names the handle to be
  // replaced.
  HFILE file = 0, saved = os2::kNewHandle, one = 1;
  ASSERT_EQ(Open("redirected", kCreate, kWrite, file), NO_ERROR);
  ASSERT_EQ(DosDupHandle(1, &saved), NO_ERROR);
  open_.push_back(saved);
  // Numbers 0 to 2 are the standard handles, so a new one must lie above them.
  EXPECT_GT(saved, 2u);
  ASSERT_EQ(DosDupHandle(file, &one), NO_ERROR);
  EXPECT_EQ(one, 1u);
  EXPECT_EQ(Write(1, "via one;"), "8");
  EXPECT_EQ(Write(file, "via file;"), "9");  // duplicates share the file pointer
  // Both handles reach one host descriptor, and it is not descriptor 1: the redirection takes
  // place in the handle table alone.
  EXPECT_EQ(os2::HostDescriptorOf(1), os2::HostDescriptorOf(file));
  EXPECT_NE(os2::HostDescriptorOf(1), 1);

  struct stat after;
  ASSERT_EQ(fstat(1, &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Get("redirected"), "via one;via file;");
  EXPECT_EQ(Get("real-stdout"), "");

  // Putting the saved handle back restores what handle 1 reaches.
  ASSERT_EQ(DosDupHandle(saved, &one), NO_ERROR);
  // Handle 1 reaches host descriptor 1 again, so the next write lands in the file that RealStdout
  // put there.
  EXPECT_EQ(os2::HostDescriptorOf(1), 1);
  EXPECT_EQ(Write(1, "real"), "4");
  EXPECT_EQ(Get("real-stdout"), "real");

  HFILE same = file;
  EXPECT_EQ(DosDupHandle(file, &same), NO_ERROR);
  EXPECT_EQ(Write(file, "!"), "1");  // a dup onto itself closes nothing
  // The first number past the valid range, so the request fails instead of enlarging the table.
  HFILE far = os2::kHandleLimit;
  EXPECT_EQ(DosDupHandle(file, &far), ERROR_INVALID_TARGET_HANDLE);
  HFILE target = os2::kNewHandle;
  EXPECT_EQ(DosDupHandle(4321, &target), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosDupHandle(file, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(FileIoTest, ClosedNumbersAreReusedLowestFirst) {
  HFILE a = 0, b = 0, c = 0;
  ASSERT_EQ(Open("a", kCreate, kWrite, a), NO_ERROR);
  ASSERT_EQ(Open("b", kCreate, kWrite, b), NO_ERROR);
  EXPECT_GT(a, 2u);
  EXPECT_EQ(b, a + 1);
  Close(a);
  ASSERT_EQ(Open("c", kCreate, kWrite, c), NO_ERROR);
  // The number freed by a is lower than any unused one above b, so it is handed out first.
  EXPECT_EQ(c, a);
}

// Whether every descriptor of the process open on this host file is close-on-exec,
// read from /proc/self/fdinfo; also answers how many there are.
size_t CloseOnExecDescriptors(const std::string& host, bool& allCloseOnExec) {
  // Stays true when nothing matches, so callers must check the count as well.
  allCloseOnExec = true;
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    // A descriptor can vanish between the listing and this call. With an error code the call
    // returns an empty path instead of throwing, and the entry is skipped.
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) != fs::path(host)) continue;
    ++count;
    // The flags line is written in octal, hence base 8 when it is parsed and tested for O_CLOEXEC.
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string line;
    while (std::getline(info, line))
      if (line.rfind("flags:", 0) == 0)
        allCloseOnExec &= (std::stoul(line.substr(6), nullptr, 8) & O_CLOEXEC) != 0;
  }
  return count;
}

TEST_F(FileIoTest, DescriptorsAreCloseOnExec) {
  HFILE h = 0, dup = os2::kNewHandle;
  ASSERT_EQ(Open("f", kCreate, kReadWrite, h), NO_ERROR);
  ASSERT_EQ(DosDupHandle(h, &dup), NO_ERROR);
  open_.push_back(dup);
  bool closeOnExec = false;
  // Two handles but one descriptor, because a duplicate shares it. The path is made canonical
  // because the links under /proc show resolved names.
  EXPECT_EQ(CloseOnExecDescriptors(fs::canonical(HostOf("f")), closeOnExec), 1u);
  EXPECT_TRUE(closeOnExec);
  EXPECT_TRUE(fcntl(os2::HostDescriptorOf(h), F_GETFD) & FD_CLOEXEC);

  FILE* stream = crt::fopen("C:\\g", "w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(CloseOnExecDescriptors(fs::canonical(HostOf("g")), closeOnExec), 1u);
  EXPECT_TRUE(closeOnExec);
  // The stream is not in the handle table, so fclose closes it and TearDown knows nothing of it.
  fclose(stream);
}

TEST_F(FileIoTest, ThreadsShareTheTable) {
  // Each thread opens, duplicates, writes and closes its own file while the others do
  // the same and the drive table is read again.
  constexpr int kThreads = 4, kRounds = 200;
  std::vector<std::thread> threads;
  // One counter for each thread, so no two threads write the same element. They are read only
  // after the joins.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::string name = "C:\\t" + std::to_string(t);
      for (int i = 0; i < kRounds; ++i) {
        HFILE h = 0, dup = os2::kNewHandle;
        ULONG action = 0, done = 0;
        // The chain stops at the first call that fails and counts the round as one failure. The
        // write goes through the duplicate after the original is closed, so the file must stay
        // open until the last handle goes. The deny-write mode also makes the next round's open
        // fail if a close left its lock behind.
        if (DosOpen(name.c_str(), &h, &action, 0, 0, kCreate,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, nullptr) != NO_ERROR ||
            DosDupHandle(h, &dup) != NO_ERROR || DosClose(h) != NO_ERROR ||
            DosSetFilePtr(dup, 0, FILE_END, &done) != NO_ERROR ||
            DosWrite(dup, "x", 1, &done) != NO_ERROR || DosClose(dup) != NO_ERROR)
          ++failures[t];
      }
    });
  // Runs while the workers are resolving their names, so a reload must not disturb opens in
  // progress.
  for (int i = 0; i < 20; ++i) Os2ReloadDriveTable();
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(failures[t], 0);
    // Each round seeks to the end and adds one byte, so 200 rounds leave 200 letters. A lost or
    // misplaced write would show in the text.
    EXPECT_EQ(Get("t" + std::to_string(t)), std::string(kRounds, 'x'));
  }
}

TEST_F(FileIoTest, NewFileTakesTheExtendedAttributesGiven) {
  // Tries a user attribute on the home directory first, because not every file system accepts
  // them.
  if (setxattr(drives_.Home().c_str(), "user.probe", "1", 1, 0) != 0) GTEST_SKIP() << "no user xattrs here";
  // One FEA2 ".SUBJECT" holding EAT_ASCII "hi".
  alignas(4) unsigned char list[64] = {};
  const char name[] = ".SUBJECT";
  const unsigned char value[] = {0xFD, 0xFF, 2, 0, 'h', 'i'};
  // The list is zeroed, so the entry's offset to the next one is 0, which marks it as the last.
  FEA2* fea = reinterpret_cast<FEA2LIST*>(list)->list;
  fea->cbName = BYTE(strlen(name));
  fea->cbValue = sizeof value;
  memcpy(fea->szName, name, sizeof name);
  // The name's 8 characters are counted in cbName without the NUL, but the NUL is stored, so the
  // value begins 9 bytes after the start of the name.
  memcpy(fea->szName + sizeof name, value, sizeof value);
  // 4 bytes for the length field itself, 8 for the fixed part of the entry, 9 for the name with
  // its NUL and 6 for the value make 27.
  reinterpret_cast<FEA2LIST*>(list)->cbList = ULONG(4 + 8 + sizeof name + sizeof value);
  EAOP2 op{nullptr, reinterpret_cast<FEA2LIST*>(list), 0};

  HFILE h = 0;
  ASSERT_EQ(Open("with-ea", kCreate, kWrite, h, nullptr, 0, FILE_NORMAL, &op), NO_ERROR);
  char got[16];
  // The host name is the prefix "user." followed by the attribute's own name, which begins with a
  // dot, hence the two dots.
  ASSERT_EQ(getxattr(HostOf("with-ea").c_str(), "user..SUBJECT", got, sizeof got),
            ssize_t(sizeof value));
  EXPECT_EQ(memcmp(got, value, sizeof value), 0);

  // After the 4-byte length field, 9 leaves 5 bytes, fewer than the 8 of an entry's fixed part.
  // The open must fail without leaving a new file behind.
  reinterpret_cast<FEA2LIST*>(list)->cbList = 9;  // cuts the entry short
  EXPECT_EQ(Open("bad-ea", kCreate, kWrite, h, nullptr, 0, FILE_NORMAL, &op),
            ERROR_EA_LIST_INCONSISTENT);
  EXPECT_FALSE(fs::exists(HostOf("bad-ea")));
}

// Byte-range locks keep the handles of one process apart as they keep processes apart; a
// lock ends with its handle.
TEST_F(FileIoTest, FileLocksConflictBetweenHandlesAndEndWithTheirHandle) {
  Put("locked", "0123456789");
  HFILE holder = 0, other = 0;
  ASSERT_EQ(Open("locked", kOpen, kReadWrite, holder), NO_ERROR);
  ASSERT_EQ(Open("locked", kOpen, kReadWrite, other), NO_ERROR);
  // Offset and length: head covers bytes 0 to 3, tail 6 to 9 and all 0 to 9, so all overlaps both
  // while head and tail do not touch.
  FILELOCK head{0, 4}, tail{6, 4}, all{0, 10};
  ASSERT_EQ(DosSetFileLocks(holder, nullptr, &head, 0, 0), NO_ERROR);
  EXPECT_EQ(DosSetFileLocks(other, nullptr, &all, 0, 0), ERROR_LOCK_VIOLATION);
  // A shared lock is refused too, since head is held exclusively.
  EXPECT_EQ(DosSetFileLocks(other, nullptr, &all, 0, LOCK_SHARED), ERROR_LOCK_VIOLATION);
  EXPECT_EQ(DosSetFileLocks(other, nullptr, &tail, 0, 0), NO_ERROR) << "ranges apart";
  const auto start = std::chrono::steady_clock::now();
  // With a timeout the call keeps trying for the 100 milliseconds before it reports the conflict.
  // The clock is read first so that the wait can be measured.
  EXPECT_EQ(DosSetFileLocks(other, nullptr, &head, 100, 0), ERROR_LOCK_VIOLATION);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  ASSERT_EQ(Close(holder), NO_ERROR);
  // Unlocks tail and locks the whole range in one call. It can succeed only because closing holder
  // released the lock on head.
  EXPECT_EQ(DosSetFileLocks(other, &tail, &all, 0, 0), NO_ERROR);
  EXPECT_EQ(DosSetFileLocks(0xFFF0, nullptr, &all, 0, 0), ERROR_INVALID_HANDLE);
  FILELOCK negative{-1, 2};
  EXPECT_EQ(DosSetFileLocks(other, nullptr, &negative, 0, 0), ERROR_INVALID_PARAMETER);
}

}  // namespace
