// DosQueryPathInfo and DosSetPathInfo: attributes and dates as the layer maps them from
// the host, and full names; the identity of the file a name reaches.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "os2.h"
#include "os2/host.h"
#include "testsupport/temp_drives.h"

namespace {

// Runs the path calls against real files in a temporary directory tree and compares their answers
// with what the host itself reports. SetUp builds the tree through host paths from drives_.Home,
// while the tests reach the same files through OS/2 names, so the name mapping is exercised along
// with each result. Changes go both ways: some tests alter the host file and query it through the
// layer, others set through the layer and read back with stat. The helpers turn records, stamps
// and return codes into values that compare directly.
class PathInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(drives_.Home("Sub/deeper"));
    // Each file holds the four bytes of "data", which the size checks in the tests count on.
    for (const char* name : {"file", "ro", ".hidden", "Sub/x"})
      TempDrives::Put(drives_.Home(name), "data");
    // The write bits go after the content is in place, since a file without them may refuse the
    // write.
    chmod(drives_.Home("ro").c_str(), 0444);
  }

  // A failed query is recorded without ending the test, and the caller then goes on with a zeroed
  // record.
  static FILESTATUS3 Query(const char* name) {
    FILESTATUS3 fs{};
    EXPECT_EQ(DosQueryPathInfo(name, FIL_STANDARD, &fs, sizeof fs), ULONG(NO_ERROR)) << name;
    return fs;
  }
  // An error comes back as text such as "rc 15", so one expected string can stand for either
  // outcome. The size is what the call is told, and it must not exceed the real buffer.
  static std::string FullName(const char* name, ULONG size = CCHMAXPATH) {
    char buf[CCHMAXPATH + 10];
    APIRET rc = DosQueryPathInfo(name, FIL_QUERYFULLNAME, buf, size);
    return rc == NO_ERROR ? std::string(buf) : "rc " + std::to_string(rc);
  }
  // The local time as a host time.
  static time_t Local(int year, int month, int day, int hours, int minutes, int seconds) {
    struct tm tm = {};
    // struct tm counts years from 1900 and months from 0, so April 1995 becomes 95 and 3.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hours;
    tm.tm_min = minutes;
    tm.tm_sec = seconds;
    // Lets mktime work out whether daylight saving time applies on that date; a fixed 0 could
    // shift summer times by an hour.
    tm.tm_isdst = -1;
    return mktime(&tm);
  }
  // Years are stored from 1980 and seconds in pairs, so year 15 and twosecs 13 print as 1995 and
  // 26. An all-zero date gives "zero" whatever the time fields hold.
  static std::string Date(FDATE d, FTIME t) {
    char text[40];
    std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", d.year + 1980, d.month, d.day, t.hours,
                  t.minutes, t.twosecs * 2);
    return d.year == 0 && d.month == 0 && d.day == 0 ? "zero" : text;
  }
  // The assertion leaves just this helper when it fails; the calling test carries on with the
  // failure recorded.
  void SetHostTimes(const std::string& path, timespec access, timespec write) {
    const timespec times[2] = {access, write};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  TempDrives drives_{"D:=@"};
};

TEST_F(PathInfoTest, AttributesFollowTheHost) {
  struct Case {
    const char* name;
    ULONG attributes;
  };
  const Case cases[] = {
      {"file", FILE_ARCHIVED},
      {"C:\\RO", FILE_ARCHIVED | FILE_READONLY},  // no owner write bit
      {".hidden", FILE_ARCHIVED | FILE_HIDDEN},
      {"Sub", FILE_ARCHIVED | FILE_DIRECTORY},
      {"Sub\\.", FILE_ARCHIVED | FILE_DIRECTORY},  // "." is no hidden name
      {"C:\\", FILE_ARCHIVED | FILE_DIRECTORY},
      {"D:\\home\\.hidden", FILE_ARCHIVED | FILE_HIDDEN},
  };
  for (const auto& c : cases) EXPECT_EQ(Query(c.name).attrFile, c.attributes) << c.name;
  EXPECT_EQ(Query("file").cbFile, 4u);

  FILESTATUS3 fs;
  EXPECT_EQ(DosQueryPathInfo("missing", FIL_STANDARD, &fs, sizeof fs), ULONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(DosQueryPathInfo("missing\\x", FIL_STANDARD, &fs, sizeof fs),
            ULONG(ERROR_PATH_NOT_FOUND));
  // One byte short of the record is already refused.
  EXPECT_EQ(DosQueryPathInfo("file", FIL_STANDARD, &fs, sizeof fs - 1),
            ULONG(ERROR_BUFFER_OVERFLOW));
  EXPECT_EQ(DosQueryPathInfo("file", 99, &fs, sizeof fs), ULONG(ERROR_INVALID_LEVEL));
  EXPECT_EQ(DosQueryPathInfo("fi*", FIL_STANDARD, &fs, sizeof fs), ULONG(ERROR_INVALID_NAME));
}

TEST_F(PathInfoTest, SettingAttributesTouchesOnlyTheWriteBit) {
  // Starting from a queried record sends the file's own dates back with the new attributes.
  FILESTATUS3 fs = Query("file");
  fs.attrFile = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM;
  ASSERT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, 0), ULONG(NO_ERROR));
  struct stat st;
  ASSERT_EQ(stat(drives_.Home("file").c_str(), &st), 0);
  // The mask covers owner, group and others: read-only must clear all three write bits.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(Query("file").attrFile,
            ULONG(FILE_ARCHIVED | FILE_READONLY));  // hidden and system did nothing

  fs.attrFile = FILE_NORMAL;
  ASSERT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, DSPI_WRTTHRU), ULONG(NO_ERROR));
  ASSERT_EQ(stat(drives_.Home("file").c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);
  EXPECT_EQ(Query("file").attrFile, ULONG(FILE_ARCHIVED));

  // A short buffer gives a different error here than in DosQueryPathInfo, which answers
  // ERROR_BUFFER_OVERFLOW.
  EXPECT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs - 1, 0),
            ULONG(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(DosSetPathInfo("file", FIL_QUERYFULLNAME, &fs, sizeof fs, 0),
            ULONG(ERROR_INVALID_LEVEL));
  EXPECT_EQ(DosSetPathInfo("missing", FIL_STANDARD, &fs, sizeof fs, 0),
            ULONG(ERROR_FILE_NOT_FOUND));
}

TEST_F(PathInfoTest, DatesAreLocalOs2Stamps) {
  const std::string file = drives_.Home("file");
  SetHostTimes(file, {Local(1996, 12, 31, 23, 59, 58), 0}, {Local(1995, 4, 10, 16, 51, 27), 0});
  FILESTATUS3 fs = Query("file");
  EXPECT_EQ(Date(fs.fdateLastWrite, fs.ftimeLastWrite), "1995-4-10 16:51:26");  // two-second steps
  EXPECT_EQ(Date(fs.fdateLastAccess, fs.ftimeLastAccess), "1996-12-31 23:59:58");

  // Creation is the birth time where the file system keeps one, else the last write.
  struct statx sx;
  ASSERT_EQ(statx(AT_FDCWD, file.c_str(), 0, STATX_BTIME, &sx), 0);
  FILESTATUS3L wide;
  ASSERT_EQ(DosQueryPathInfo("file", FIL_STANDARDL, &wide, sizeof wide), ULONG(NO_ERROR));
  // statx can succeed without supplying a birth time; the returned mask tells whether the field
  // was filled.
  if (sx.stx_mask & STATX_BTIME) {
    struct tm tm;
    const time_t birth = time_t(sx.stx_btime.tv_sec);
    localtime_r(&birth, &tm);
    // tm_year counts from 1900 and the OS/2 year from 1980, so 2024 is 124 in one and 44 in the
    // other.
    EXPECT_EQ(wide.fdateCreation.year, tm.tm_year - 80);
    EXPECT_EQ(wide.ftimeCreation.minutes, tm.tm_min);
  } else {
    EXPECT_EQ(Date(wide.fdateCreation, wide.ftimeCreation), "1995-4-10 16:51:26");
  }
  EXPECT_EQ(wide.cbFile, 4);

  // The write time is second 0 of the host's epoch, which falls in 1969 or 1970 depending on the
  // time zone, so it is before 1980 either way.
  SetHostTimes(file, {Local(1979, 12, 31, 12, 0, 0), 0}, {0, 0});  // before 1980
  fs = Query("file");
  EXPECT_EQ(Date(fs.fdateLastWrite, fs.ftimeLastWrite), "zero");
  EXPECT_EQ(Date(fs.fdateLastAccess, fs.ftimeLastAccess), "zero");
  // Checked separately because Date ignores the time once the date is zero.
  EXPECT_EQ(fs.ftimeLastWrite.hours, 0);
}

TEST_F(PathInfoTest, SettingDates) {
  const std::string file = drives_.Home("file");
  SetHostTimes(file, {Local(2010, 1, 1, 0, 0, 0), 0}, {Local(2011, 1, 1, 0, 0, 0), 0});
  FILESTATUS3 fs{};
  // The fields run day, month, year: 3 February 2001.
  fs.fdateLastWrite = FDATE{3, 2, 2001 - 1980};
  // The fields run two-second units, minutes, hours, so the leading 3 means six seconds.
  fs.ftimeLastWrite = FTIME{3, 5, 4};  // 04:05:06
  fs.fdateCreation = FDATE{1, 1, 1};   // ignored
  ASSERT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, 0), ULONG(NO_ERROR));
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, Local(2001, 2, 3, 4, 5, 6));
  EXPECT_EQ(st.st_atime, Local(2010, 1, 1, 0, 0, 0));  // a zero date leaves it

  fs.fdateLastAccess = FDATE{31, 4, 20};  // 31 April
  EXPECT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, 0),
            ULONG(ERROR_INVALID_PARAMETER));
  fs.fdateLastAccess = FDATE{1, 13, 20};
  // A valid attribute change accompanies the bad month, so the write-bit check below would expose
  // a call that applied attributes before validating dates.
  fs.attrFile = FILE_READONLY;
  EXPECT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, 0),
            ULONG(ERROR_INVALID_PARAMETER));
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_atime, Local(2010, 1, 1, 0, 0, 0));
  EXPECT_NE(st.st_mode & S_IWUSR, 0u);  // nothing changed

  // Query, change the attributes, set: the stamps keep their sub-second part.
  SetHostTimes(file, {Local(2012, 5, 6, 7, 8, 9), 123456789},
               {Local(2013, 5, 6, 7, 8, 9), 987654321});
  // The record cannot hold odd seconds or nanoseconds: 07:08:09.987654321 reads as 07:08:08.
  // Writing the returned stamps out literally would therefore lose the fractions checked below.
  fs = Query("file");
  fs.attrFile |= FILE_READONLY;
  ASSERT_EQ(DosSetPathInfo("file", FIL_STANDARD, &fs, sizeof fs, 0), ULONG(NO_ERROR));
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_nsec, 987654321);
  EXPECT_EQ(st.st_atim.tv_nsec, 123456789);
}

TEST_F(PathInfoTest, FullNames) {
  // Makes C:\Sub the base for the relative names and for a bare "c:", while D: stays at its root,
  // as "d:x" shows.
  ASSERT_EQ(DosSetCurrentDir("C:\\Sub"), ULONG(NO_ERROR));
  struct Case {
    const char* name;
    const char* full;
  };
  // The error rows are ERROR_INVALID_DRIVE (15), ERROR_INVALID_NAME (123) and ERROR_PATH_NOT_FOUND
  // (3). Wildcards pass here, though FIL_STANDARD refuses them.
  const Case cases[] = {
      {"x", "C:\\Sub\\x"},
      {"nothere\\deeper.txt", "C:\\Sub\\nothere\\deeper.txt"},  // need not exist
      {".", "C:\\Sub"},
      {"c:", "C:\\Sub"},
      {"..\\y", "C:\\y"},
      {"..\\..\\..\\y", "C:\\y"},  // never above the root
      {"c:\\a\\.\\b\\..\\c", "C:\\a\\c"},
      {"\\a/b//c/", "C:\\a\\b\\c"},
      {"d:x", "D:\\x"},
      {"D:\\", "D:\\"},
      {"*.TXT", "C:\\Sub\\*.TXT"},
      {"Q:\\x", "rc 15"},
      {"a<b", "rc 123"},
      {"", "rc 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(FullName(c.name), c.full) << c.name;

  EXPECT_EQ(FullName("x", 8), "rc 111");  // "C:\Sub\x" needs 9 bytes with its NUL
  EXPECT_EQ(FullName("x", 9), "C:\\Sub\\x");
  // Both components are short enough alone, but with "C:" the full name has 2 + 1 + 200 + 1 + 60 =
  // 264 characters, which is over the limit.
  const std::string longName = "\\" + std::string(200, 'a') + "\\" + std::string(60, 'b');
  EXPECT_EQ(FullName(longName.c_str()), "rc 206");
}

// Every name that reaches a file gives its identity; a file renamed over it has another
// one, and a write keeps the file but changes its size and date.
TEST_F(PathInfoTest, AFileKeepsItsIdentityUnderEveryNameAndLosesItToAReplacement) {
  const auto identity = [](const char* name) {
    Os2FileIdentity id;
    const APIRET rc = Os2QueryFileIdentity(name, id);
    EXPECT_EQ(rc, ULONG(NO_ERROR)) << name;
    return id;
  };
  // The two links differ in kind: "linked" leads through a symbolic link to the directory, while
  // "hard" is a second directory entry for the same file.
  ASSERT_EQ(symlink(drives_.Home("Sub").c_str(), drives_.Home("linked").c_str()), 0);
  ASSERT_EQ(link(drives_.Home("Sub/x").c_str(), drives_.Home("hard").c_str()), 0);
  const Os2FileIdentity x = identity("C:\\Sub\\x");
  EXPECT_EQ(x.size, 4u);
  for (const char* other : {"C:\\linked\\x", "c:\\SUB\\X", "C:\\hard"})
    EXPECT_EQ(identity(other), x) << other;
  // Equal content and size do not make two files the same.
  EXPECT_FALSE(identity("C:\\file").SameFileAs(x));

  // The old file still exists at this point, and lives on as "hard" after the rename, so the
  // replacement cannot have received its inode number.
  TempDrives::Put(drives_.Home("replacement"), "data");
  ASSERT_EQ(rename(drives_.Home("replacement").c_str(), drives_.Home("Sub/x").c_str()), 0);
  const Os2FileIdentity replaced = identity("C:\\Sub\\x");
  EXPECT_FALSE(replaced.SameFileAs(x));
  EXPECT_EQ(replaced.size, x.size);

  // Changes the times without replacing the file: SameFileAs must still hold, while full
  // comparison must differ. The 5 nanoseconds show that the fraction is kept.
  SetHostTimes(drives_.Home("Sub/x"), {1, 0}, {1000000, 5});
  const Os2FileIdentity touched = identity("C:\\Sub\\x");
  EXPECT_TRUE(touched.SameFileAs(replaced));
  EXPECT_NE(touched, replaced);
  EXPECT_EQ(touched.writtenSeconds, 1000000);
  EXPECT_EQ(touched.writtenNanoseconds, 5u);

  // symlink does not require its target to exist; the query follows the link and reports the
  // missing target as a missing file.
  ASSERT_EQ(symlink(drives_.Home("gone").c_str(), drives_.Home("dangling").c_str()), 0);
  Os2FileIdentity none;
  EXPECT_EQ(Os2QueryFileIdentity("C:\\dangling", none), ULONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Os2QueryFileIdentity("C:\\nothere", none), ULONG(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Os2QueryFileIdentity("Q:\\x", none), ULONG(ERROR_INVALID_DRIVE));
}

}  // namespace
