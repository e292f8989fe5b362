// DosFindFirst/DosFindNext/DosFindClose: OS/2's wildcard and attribute rules, "." and
// "..", several entries per call, names OS/2 cannot carry, links, handles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "os2.h"
#include "testsupport/temp_drives.h"

namespace {

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"README", "notes.txt", "Archive.ZIP", "a.b.c", "a", "ab", "abc", ".profile"})
      TempDrives::Put(drives_.Home(name), "x");
    std::filesystem::create_directories(drives_.Home("Sub/d"));
    TempDrives::Put(drives_.Home("Sub/f"), "f");
    TempDrives::Put(drives_.Home("Sub/.hid"), "h");
    TempDrives::Put(drives_.Home("Sub/ro"), "r");
    chmod(drives_.Home("Sub/ro").c_str(), 0444);
  }

  // Every name a search finds, in order, "rc N" when it fails at once.
  static std::string Find(const std::string& spec, ULONG attributes, ULONG perCall = 3) {
    std::vector<unsigned char> buf(4096);
    HDIR h = HDIR_CREATE;
    ULONG count = perCall;
    APIRET rc = DosFindFirst(spec.c_str(), &h, attributes, buf.data(), ULONG(buf.size()), &count,
                             FIL_STANDARD);
    if (rc != NO_ERROR) return "rc " + std::to_string(rc);
    std::string names;
    while (rc == NO_ERROR) {
      size_t offset = 0;
      for (ULONG i = 0; i < count; ++i) {
        FILEFINDBUF3 entry;
        std::memcpy(&entry, buf.data() + offset, std::min(sizeof entry, buf.size() - offset));
        names += (names.empty() ? "" : " ") + std::string(entry.achName, entry.cchName);
        offset += entry.oNextEntryOffset;
      }
      count = perCall;
      rc = DosFindNext(h, buf.data(), ULONG(buf.size()), &count);
    }
    EXPECT_EQ(rc, ULONG(ERROR_NO_MORE_FILES));
    EXPECT_EQ(DosFindClose(h), ULONG(NO_ERROR));
    return names;
  }

  TempDrives drives_;
};

TEST_F(FindTest, WildcardRules) {
  struct Case {
    const char* spec;
    const char* names;
  };
  const Case cases[] = {
      {"*", "a a.b.c ab abc Archive.ZIP notes.txt README"},
      {"*.*", "a a.b.c ab abc Archive.ZIP notes.txt README"},  // also names without a dot
      {"*.", "a ab abc README"},                               // only names without an extension
      {"a?", "a ab"},                                          // "?" may match nothing at the end
      {"ab?", "ab abc"},
      {"a?.b.c", "a.b.c"},  // ... and nothing in front of a "."
      {"??", "a ab"},
      {"a*c", "a.b.c abc"},
      {"*.TXT", "notes.txt"},
      {"*.zip", "Archive.ZIP"},
      {"readme", "README"},  // one name, found without regard to case
      {"C:\\readme.", "README"},
      {"C:/*.b.*", "a.b.c"},
      {"nothing*", "rc 18"},
      {"C:\\nowhere\\*", "rc 3"},
      {"Q:\\*", "rc 15"},
      {"a|b*", "rc 123"},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.spec, FILE_NORMAL), c.names) << c.spec;
}

TEST_F(FindTest, AttributeRulesAndDotEntries) {
  struct Case {
    const char* spec;
    ULONG attributes;
    const char* names;
  };
  const Case cases[] = {
      {"Sub\\*", FILE_NORMAL, "f ro"},  // read-only files are always found
      {"Sub\\*.*", FILE_READONLY | FILE_ARCHIVED, "f ro"},
      {"Sub\\*", FILE_HIDDEN, ".hid f ro"},
      {"Sub\\*", FILE_DIRECTORY, ". .. d f ro"},
      {"Sub\\*", FILE_DIRECTORY | FILE_HIDDEN, ". .. .hid d f ro"},
      {"Sub\\*", FILE_DIRECTORY | MUST_HAVE_DIRECTORY, ". .. d"},
      {"Sub\\*", MUST_HAVE_READONLY, "ro"},
      {"Sub\\*", FILE_HIDDEN | MUST_HAVE_HIDDEN, ".hid"},
      {"Sub\\*", FILE_ARCHIVED | MUST_HAVE_ARCHIVED, "f ro"},
      {"Sub\\*", FILE_SYSTEM | MUST_HAVE_SYSTEM, "rc 18"},  // the system bit is never set
      {"Sub\\d", FILE_NORMAL, "rc 18"},                     // a directory asked for by name
      {"Sub\\D", FILE_DIRECTORY, "d"},
      {"C:\\*", FILE_DIRECTORY | MUST_HAVE_DIRECTORY, "Sub"},  // no "." or ".." at a drive root
      {"*", FILE_HIDDEN | MUST_HAVE_HIDDEN, ".profile"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Find(c.spec, c.attributes), c.names) << c.spec << " " << c.attributes;
}

TEST_F(FindTest, SeveralEntriesPerCallAreAlignedAndChained) {
  std::vector<unsigned char> buf(4096, 0xEE);
  HDIR h = HDIR_CREATE;
  ULONG count = 100;
  ASSERT_EQ(
      DosFindFirst("C:\\*", &h, FILE_NORMAL, buf.data(), ULONG(buf.size()), &count, FIL_STANDARD),
      ULONG(NO_ERROR));
  EXPECT_EQ(count, 7u);
  size_t offset = 0;
  for (ULONG i = 0; i < count; ++i) {
    FILEFINDBUF3 entry;
    std::memcpy(&entry, buf.data() + offset, sizeof entry);
    EXPECT_EQ(entry.achName[entry.cchName], '\0');
    EXPECT_EQ(std::strlen(entry.achName), entry.cchName);
    EXPECT_EQ(entry.attrFile, ULONG(FILE_ARCHIVED));
    if (i + 1 < count) {
      EXPECT_EQ(entry.oNextEntryOffset % 4, 0u);
      EXPECT_GE(entry.oNextEntryOffset, offsetof(FILEFINDBUF3, achName) + entry.cchName + 1);
    } else {
      EXPECT_EQ(entry.oNextEntryOffset, 0u);
    }
    offset += entry.oNextEntryOffset;
  }
  EXPECT_EQ(DosFindClose(h), ULONG(NO_ERROR));

  // A buffer that holds one entry gives one, and the next call goes on from there; one
  // that holds none answers ERROR_BUFFER_OVERFLOW and leaves no handle.
  const ULONG oneEntry = ULONG(offsetof(FILEFINDBUF3, achName) + 2);  // "a" and its NUL
  h = HDIR_CREATE;
  count = 5;
  ASSERT_EQ(DosFindFirst("C:\\a*", &h, FILE_NORMAL, buf.data(), oneEntry, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(reinterpret_cast<FILEFINDBUF3*>(buf.data())->achName, "a");
  count = 5;
  EXPECT_EQ(DosFindNext(h, buf.data(), oneEntry, &count),
            ULONG(ERROR_BUFFER_OVERFLOW));  // "a.b.c" is longer
  count = 5;
  ASSERT_EQ(DosFindNext(h, buf.data(), ULONG(buf.size()), &count), ULONG(NO_ERROR));
  EXPECT_EQ(count, 4u);  // a.b.c, ab, abc, Archive.ZIP: none was lost
  EXPECT_EQ(DosFindClose(h), ULONG(NO_ERROR));

  h = HDIR_CREATE;
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\*", &h, FILE_NORMAL, buf.data(), oneEntry - 1, &count, FIL_STANDARD),
            ULONG(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(h, HDIR_CREATE);
}

TEST_F(FindTest, LargeFileSizes) {
  const std::string big = drives_.Home("big");
  int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse
  close(fd);
  unsigned char buf[512];
  HDIR h = HDIR_SYSTEM;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("big", &h, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARDL),
            ULONG(NO_ERROR));
  FILEFINDBUF3L wide;
  std::memcpy(&wide, buf, sizeof wide);
  EXPECT_EQ(wide.cbFile, 5LL << 30);
  EXPECT_STREQ(wide.achName, "big");
  count = 1;
  ASSERT_EQ(DosFindFirst("big", &h, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  FILEFINDBUF3 narrow;
  std::memcpy(&narrow, buf, sizeof narrow);
  EXPECT_EQ(narrow.cbFile, 0xFFFFFFFFu);  // saturated, not cut to its low bits
  EXPECT_EQ(DosFindClose(HDIR_SYSTEM), ULONG(NO_ERROR));
}

// A character OS/2 names cannot hold stands as a private-use character, and the name found
// leads back to the file; only a name too long in that form is left out.
TEST_F(FindTest, HostNamesStandInTheirDriveForm) {
  TempDrives::Put(drives_.Home("back\\slash"), "1");
  TempDrives::Put(drives_.Home("tab\tname"), "22");
  TempDrives::Put(drives_.Home("colon:*"), "333");
  TempDrives::Put(drives_.Home(std::string(85, '\\') + "n"), "x");
  EXPECT_EQ(Find("*", FILE_NORMAL),
            "a a.b.c ab abc Archive.ZIP back\xEF\x81\x9Cslash colon\xEF\x80\xBA\xEF\x80\xAA "
            "notes.txt README tab\xEF\x80\x89name");
  EXPECT_EQ(Find("colon*", FILE_NORMAL), "colon\xEF\x80\xBA\xEF\x80\xAA");
  EXPECT_EQ(Find("a\xEF\x80\xAA", FILE_NORMAL), "rc 18");  // the one for "*" is no wildcard
  for (const auto& [name, size] : std::vector<std::pair<std::string, ULONG>>{
           {"back\xEF\x81\x9Cslash", 1}, {"tab\xEF\x80\x89name", 2}, {"colon\xEF\x80\xBA\xEF\x80\xAA", 3}}) {
    FILESTATUS3 status{};
    ASSERT_EQ(DosQueryPathInfo(name.c_str(), FIL_STANDARD, &status, sizeof status),
              ULONG(NO_ERROR))
        << name;
    EXPECT_EQ(status.cbFile, size) << name;
  }  // The one left out is named, in its drive form, by what reports such names.
  std::vector<std::string> tooLong;
  ASSERT_EQ(Os2NamesTooLong(".", tooLong), ULONG(NO_ERROR));
  std::string backslashes;
  for (int i = 0; i < 85; ++i) backslashes += "\xEF\x81\x9C";
  EXPECT_EQ(tooLong, std::vector<std::string>{backslashes + "n"});
}

TEST_F(FindTest, LinksAreReportedAsWhatTheyPointTo) {
  std::filesystem::create_directories(drives_.Home("L"));
  ASSERT_EQ(symlink("../Sub", drives_.Home("L/todir").c_str()), 0);
  ASSERT_EQ(symlink("../Sub/ro", drives_.Home("L/tofile").c_str()), 0);
  ASSERT_EQ(symlink("missing", drives_.Home("L/dangling").c_str()), 0);
  EXPECT_EQ(Find("L\\*", FILE_NORMAL), "dangling tofile");
  EXPECT_EQ(Find("L\\*", FILE_DIRECTORY | MUST_HAVE_DIRECTORY), ". .. todir");
  EXPECT_EQ(Find("L\\*", MUST_HAVE_READONLY), "tofile");

  unsigned char buf[512];
  HDIR h = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("L\\dangling", &h, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  FILEFINDBUF3 entry;
  std::memcpy(&entry, buf, sizeof entry);
  EXPECT_EQ(entry.attrFile, ULONG(FILE_ARCHIVED));
  EXPECT_EQ(entry.cbFile, 0u);
  DosFindClose(h);
}

TEST_F(FindTest, Handles) {
  unsigned char buf[512];
  ULONG count = 1;
  HDIR h = HDIR_CREATE;
  EXPECT_EQ(DosFindFirst("nothing*", &h, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(ERROR_NO_MORE_FILES));
  EXPECT_EQ(h, HDIR_CREATE);  // nothing found: no handle

  // Two searches at once keep their own places; a handle given again starts over.
  HDIR first = HDIR_CREATE, second = HDIR_CREATE;
  ASSERT_EQ(DosFindFirst("a*", &first, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  count = 1;
  ASSERT_EQ(DosFindFirst("*.txt", &second, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  EXPECT_NE(first, second);
  count = 1;
  ASSERT_EQ(DosFindNext(first, buf, sizeof buf, &count), ULONG(NO_ERROR));
  EXPECT_STREQ(reinterpret_cast<FILEFINDBUF3*>(buf)->achName, "a.b.c");
  count = 1;
  EXPECT_EQ(DosFindNext(second, buf, sizeof buf, &count), ULONG(ERROR_NO_MORE_FILES));
  count = 1;
  EXPECT_EQ(DosFindNext(second, buf, sizeof buf, &count),
            ULONG(ERROR_NO_MORE_FILES));  // still open
  HDIR reused = first;
  count = 1;
  ASSERT_EQ(DosFindFirst("Arch*", &reused, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(NO_ERROR));
  EXPECT_EQ(reused, first);
  count = 1;
  EXPECT_EQ(DosFindNext(first, buf, sizeof buf, &count), ULONG(ERROR_NO_MORE_FILES));
  EXPECT_EQ(DosFindClose(first), ULONG(NO_ERROR));
  EXPECT_EQ(DosFindClose(second), ULONG(NO_ERROR));
  EXPECT_EQ(DosFindClose(second), ULONG(ERROR_INVALID_HANDLE));
  count = 1;
  EXPECT_EQ(DosFindNext(second, buf, sizeof buf, &count), ULONG(ERROR_INVALID_HANDLE));
  HDIR never = 0x4321;
  EXPECT_EQ(DosFindFirst("*", &never, FILE_NORMAL, buf, sizeof buf, &count, FIL_STANDARD),
            ULONG(ERROR_INVALID_HANDLE));
  h = HDIR_CREATE;
  EXPECT_EQ(DosFindFirst("*", &h, FILE_NORMAL, buf, sizeof buf, &count, 7),
            ULONG(ERROR_INVALID_LEVEL));
}

}  // namespace
