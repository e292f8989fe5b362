/*
 * Checks how the text an archiver prints when it lists an archive becomes the fixed-width lines,
 * sizes and totals of the main list. Some tests make archives with the host's zip and unzip,
 * others write the listing text by hand to fix its columns. Whole files go through ReadMainListing
 * by their drive-form name, while Convert sends a single line through MainListLineFromListing;
 * both take a ListingFormat saying how to read the line and how to show its date. The suite shares
 * one user profile, named by USER_INI before the first test runs.
 */
#include "archiver/listing.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/drive_test.h"
#include "testsupport/host_run.h"
#include "app/globals.h"
#include "app/utilities.h"
#include "os2.h"

namespace {

// Shows a GuiString that is Nothing as a visible marker, so a failed comparison tells it from an
// empty text.
std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

class ListingTest : public DriveTest {
 protected:
  // One user profile for the tests of the listing: the layer opens it once.
  static void SetUpTestSuite() {
    profileDirectory.emplace("listing-profile");
    // Has to be set before anything reads the profile, because a later change would not reach a
    // profile that is already open.
    setenv("USER_INI", (profileDirectory->path() + "/user.ini").c_str(), 1);
  }
  static void TearDownTestSuite() { profileDirectory.reset(); }
  // An optional, so the directory is made in the suite's set-up and released in its tear-down, not
  // during static initialization and program exit.
  static inline std::optional<testsupport::TempDir> profileDirectory;

  void SetUp() override { DriveTest::SetUp(); }

  // Runs a host program in the test directory, its standard output into a file.
  int RunHost(std::vector<std::string> args, const std::string& outputFile = "/dev/null") {
    return testsupport::RunHost(std::move(args), root_, "/dev/null", outputFile);
  }

  // A file with the given bytes and the local last-write time 1998-12-31 14:07.
  void WriteDatedFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
    WriteHostFile(relative, bytes);
    // Comes after the write, which would otherwise set the time to now.
    SetDate(relative);
  }

  // Also used alone for directories, whose time changes whenever an entry is made in them, so date
  // them after their files are written. The assertion leaves only this helper, not the calling
  // test.
  void SetDate(const std::string& relative) {
    // tm_year counts from 1900 and tm_mon from 0, so 98 and 11 mean December 1998. With tm_isdst
    // at -1, mktime itself works out whether daylight saving applies, and the local time stays
    // 14:07 in any zone.
    std::tm stamp{};
    stamp.tm_year = 98;
    stamp.tm_mon = 11;
    stamp.tm_mday = 31;
    stamp.tm_hour = 14;
    stamp.tm_min = 7;
    stamp.tm_isdst = -1;
    const utimbuf times{std::mktime(&stamp), std::mktime(&stamp)};
    ASSERT_EQ(::utime(Host(relative).c_str(), &times), 0);
  }

  // userOrder and separator shape the date that is shown; country is the order in which the date
  // stands in the listing. Its default 2 is year first, as in the 1998-12-31 style of the listings
  // used with version 6.00.
  static ListingFormat Format(LONG userOrder, const char* separator, bool pkzip = false,
                              const char* version = "6.00 (UnZip)", LONG country = 2) {
    ListingFormat format;
    format.pkzip = pkzip;
    format.unzipVersion = version;
    format.countryDateFormat = country;
    format.userDateOrder = userOrder;
    format.dateSeparator = separator;
    return format;
  }

  // A refused line becomes a marker text, so tables of cases can expect a refusal like any other
  // result.
  static std::string Convert(const std::string& line, const ListingFormat& format) {
    MainListLine out;
    if (!MainListLineFromListing(line.c_str(), format, out)) return "<skipped>";
    return Text(out.text);
  }
};

TEST_F(ListingTest, RealListingBecomesTheMainListLines) {
  const char* names[] = {"plain.txt", "dir one/a b.txt", "[br]*?.txt",   "qu'o\"te.txt",
                         "-lead",     "ünï/ça.txt",      "dir one/sub/x"};
  // Each file holds its own path as its data, so its size is the path's length in bytes:
  // "ünï/ça.txt" has 10 characters but 13 bytes, as three letters take two bytes each in UTF-8.
  for (const char* name : names) WriteDatedFile(std::string("src/") + name, name);
  // Directories get the same date, so their lines are predictable too.
  for (const char* dir : {"src/dir one/sub", "src/dir one", "src/ünï"}) SetDate(dir);
  // The archive comment is there to show that it does not turn up among the list's lines.
  ASSERT_EQ(
      RunHost({"sh", "-c",
               "cd src && zip -qr -X ../t.zip . && cd .. && echo 'a comment' | zip -qz t.zip"}),
      0);
  // The doubled q drops the heading and the totals line, leaving member lines only.
  ASSERT_EQ(RunHost({"unzip", "-lqq", "t.zip"}, Host("listing.txt")), 0);

  MainListing listing;
  ASSERT_EQ(ReadMainListing("C:\\listing.txt", Format(kDateOrderDayMonthYear, "."), listing),
            GuiFileOk);
  std::vector<std::string> lines;
  for (const auto& line : listing.lines) lines.push_back(Text(line));
  // Zip stores members in the order the directory yields them, which is not fixed, so the lines
  // are sorted by name. The name starts at column 28: 9 for the size, 2 blanks, 8 for the date, 2
  // blanks, 5 for the time, 2 blanks. A shorter line would make substr throw.
  std::sort(lines.begin(), lines.end(),
            [](const std::string& a, const std::string& b) { return a.substr(28) < b.substr(28); });
  const std::vector<std::string> expected = {
      "        5  31.12.98  14:07  -lead",        "       10  31.12.98  14:07  [br]*?.txt",
      "        0  31.12.98  14:07  dir one/",     "       15  31.12.98  14:07  dir one/a b.txt",
      "        0  31.12.98  14:07  dir one/sub/", "       13  31.12.98  14:07  dir one/sub/x",
      "        9  31.12.98  14:07  plain.txt",    "       11  31.12.98  14:07  qu'o\"te.txt",
      "        0  31.12.98  14:07  ünï/",         "       13  31.12.98  14:07  ünï/ça.txt",
  };
  EXPECT_EQ(lines, expected);
  // The seven files hold 9 + 15 + 10 + 11 + 5 + 13 + 13 = 76 bytes; the three directories add
  // nothing to the sum but count as entries, which gives 10 below.
  EXPECT_EQ(listing.totalBytes, 76u);
  EXPECT_EQ(Text(ListingTotalsText(listing)), "(76 bytes in 10 files/dirs)");
  EXPECT_EQ(Text(ArchiveSummaryText("C:\\t.zip", listing)),
            "(" + std::to_string(std::filesystem::file_size(Host("t.zip"))) + " bytes, " +
                Text(QueryFileDateTime("C:\\t.zip")) + ")");
}

TEST_F(ListingTest, EmptyArchiveGivesNoLinesAndEmptyTotals) {
  WriteDatedFile("f", "x");
  ASSERT_EQ(RunHost({"sh", "-c", "zip -q e.zip f && zip -qd e.zip f"}), 0);
  // The exit code is left unchecked, since UnZip answers an empty archive with a warning code, not
  // 0.
  RunHost({"unzip", "-lqq", "e.zip"}, Host("listing.txt"));
  MainListing listing;
  ASSERT_EQ(ReadMainListing("C:\\listing.txt", Format(2, "-"), listing), GuiFileOk);
  EXPECT_EQ(listing.count(), 0);
  EXPECT_EQ(Text(ListingTotalsText(listing)), "");
  EXPECT_EQ(Text(ArchiveSummaryText("C:\\e.zip", listing)), "");

  // An absent file and an empty listing both leave zero lines; only the result code tells them
  // apart.
  EXPECT_EQ(ReadMainListing("C:\\absent.txt", Format(2, "-"), listing), GuiFileNotFound);
  EXPECT_EQ(listing.count(), 0);
}

TEST_F(ListingTest, ColumnRulesOfEachLayout) {
  // Listing lines in the columns of the layouts the rules were made for.
  const std::string pkzip = "     1234  Defl:N    567  54%  12-31-98 14:07  name one.txt";
  const std::string before52 = "     1234  12-31-98  14:07  name one.txt";
  // The date starts at column 11 in the older layout, but here that column holds the method and
  // the date starts at 25.
  const std::string from52 = "     1234  Defl:N   50%  12-31-98  14:07 name one.txt";
  // Guards the sample itself: a blank lost in editing would otherwise look like a failure of the
  // column rule.
  ASSERT_EQ(pkzip.substr(31, 8), "12-31-98");
  ASSERT_EQ(pkzip.substr(47), "name one.txt");
  // The version is weighed as a decimal number, so 5.12 is older than 5.2. A text without a
  // number, or an empty one, falls under the older rule. Lines that are blank, or have only nine
  // characters between their outer blanks, are skipped.
  const struct {
    std::string line;
    bool pkzip;
    const char* version;
    std::string expected;
  } cases[] = {
      {pkzip, true, "", "     1234  31.12.98  14:07  name one.txt"},
      {before52, false, "5.12 (UnZip)", "     1234  31.12.98  14:07  name one.txt"},
      {before52, false, "abc", "     1234  31.12.98  14:07  name one.txt"},
      {before52, false, "", "     1234  31.12.98  14:07  name one.txt"},
      {from52, false, "5.2", "     1234  31.12.98  14:07  name one.txt"},
      {from52, false, "5.32 (UnZip)", "     1234  31.12.98  14:07  name one.txt"},
      {"   ", false, "6.00", "<skipped>"},
      {"  123456789  ", false, "6.00", "<skipped>"},
      {"  1234 67 9  ", true, "", "<skipped>"},
  };
  for (const auto& c : cases) {
    const auto format =
        Format(kDateOrderDayMonthYear, ".", c.pkzip, c.version, kDateOrderMonthDayYear);
    EXPECT_EQ(Convert(c.line, format), c.expected) << c.line << " / " << c.version;
  }
  // The version picks the rule: the older rule cuts the newer layout elsewhere.
  const auto older = Format(kDateOrderDayMonthYear, ".", false, "5.12", kDateOrderMonthDayYear);
  EXPECT_NE(Convert(from52, older), "     1234  31.12.98  14:07  name one.txt");
}

TEST_F(ListingTest, NameColumnAndSizesWhateverTheDateSettings) {
  // The name holds a double blank and ends in a blank; both must survive, while the three blanks
  // before it become two.
  const std::string line = "  1234567  2024-02-29 23:59   folder/  name with blanks ";
  // An unknown order such as "7" falls back to year first, and only the first character of a
  // separator is used. The "%" also shows that the separator is put in as plain text, not read as
  // a format.
  const struct {
    LONG order;
    GuiString separator;
    std::string expected;
  } cases[] = {
      {kDateOrderMonthDayYear, "/", "  1234567  02/29/24  23:59  folder/  name with blanks "},
      {kDateOrderDayMonthYear, ".", "  1234567  29.02.24  23:59  folder/  name with blanks "},
      {kDateOrderYearMonthDay, "-", "  1234567  24-02-29  23:59  folder/  name with blanks "},
      // No "sDate" and no "iDate": year first, and still one separator character.
      {UserDateOrder(GuiString()), UserDateSeparator(GuiString()),
       "  1234567  24-02-29  23:59  folder/  name with blanks "},
      {UserDateOrder("7"), UserDateSeparator("%d"),
       "  1234567  24%02%29  23:59  folder/  name with blanks "},
  };
  for (const auto& c : cases) {
    ListingFormat format = Format(c.order, c.separator.text());
    EXPECT_EQ(Convert(line, format), c.expected);
  }

  // Sizes of ten and more digits keep the date and name columns; the total is exact.
  const auto format = Format(kDateOrderYearMonthDay, "-");
  // A tenth digit uses up one of the two blanks after the size, so the date stays at column 11.
  // Longer sizes are divided by 1024 until they fit, rounding down: 12345678901234 / 1048576 gives
  // 11773756M, and the largest 64-bit value gives 16777215T, just short of 16777216.
  const struct {
    std::string line, expected;
    std::uint64_t size;
  } sizes[] = {
      {"1234567890  2020-01-02 03:04   big.bin", "1234567890 20-01-02  03:04  big.bin",
       1234567890u},
      {"12345678901234  2020-01-02 03:04   huge.bin", " 11773756M 20-01-02  03:04  huge.bin",
       12345678901234u},
      {"18446744073709551615  2020-01-02 03:04   max", " 16777215T 20-01-02  03:04  max",
       18446744073709551615u},
  };
  for (const auto& s : sizes) {
    MainListLine out;
    ASSERT_TRUE(MainListLineFromListing(s.line.c_str(), format, out));
    // The number kept for the totals is the full size, even where the text shows a shortened one.
    EXPECT_EQ(out.size, s.size);
    EXPECT_EQ(Text(out.text), s.expected);
  }
}

TEST_F(ListingTest, TotalsAreSixtyFourBitAndLongListingsAreWhole) {
  std::string text;
  for (int i = 0; i < 60000; ++i)
    text += "1000000000  2020-01-02 03:04   dir/file" + std::to_string(i) + "\n";
  // An empty line and a short one at the end must not raise the count above 60000.
  text += "\n   tiny\n";
  WriteHostFile("listing.txt", text);
  MainListing listing;
  ASSERT_EQ(ReadMainListing("C:\\listing.txt", Format(2, "-"), listing), GuiFileOk);
  ASSERT_EQ(listing.count(), 60000);
  EXPECT_EQ(Text(listing.lines[59999]), "1000000000 20-01-02  03:04  dir/file59999");
  // 60000 times 1000000000 is far beyond 32 bits, so a narrower sum would wrap.
  EXPECT_EQ(Text(ListingTotalsText(listing)), "(60000000000000 bytes in 60000 files/dirs)");
}

TEST_F(ListingTest, LineEndsAndTheCountOfTheFilesLines) {
  const std::string member = "        5  2020-01-02 03:04   a.txt";
  const std::string line = "        5  20-01-02  03:04  a.txt";
  // fileLines counts line feeds, including those of skipped lines, so a last line without one is
  // listed but not counted: the fourth case has 3 feeds and 2 listed members. A NUL cuts its line
  // short, yet the feed after it still counts; that text needs an explicit length of 6. An empty
  // file counts as properly ended.
  const struct {
    std::string text;
    std::vector<std::string> lines;
    LONGLONG fileLines;
    bool endsWithLineEnd;
  } cases[] = {
      {member + "\n" + member + "\n", {line, line}, 2, true},
      // A carriage return before the line feed is no part of the line, elsewhere it is.
      {member + "\r\n" + member + "\r\r\n", {line, line + "\r"}, 2, true},
      {member + "\n" + member + "\r", {line, line + "\r"}, 1, false},
      {member + "\n\n  short\n" + member, {line, line}, 3, false},
      {member + std::string("\0tail\n", 6), {line}, 1, true},
      {"", {}, 0, true},
  };
  for (const auto& c : cases) {
    WriteHostFile("listing.txt", c.text);
    MainListing listing;
    ASSERT_EQ(ReadMainListing("C:\\listing.txt", Format(2, "-"), listing), GuiFileOk);
    std::vector<std::string> lines;
    for (const auto& l : listing.lines) lines.push_back(Text(l));
    EXPECT_EQ(lines, c.lines) << c.text;
    EXPECT_EQ(listing.fileLines, c.fileLines) << c.text;
    EXPECT_EQ(listing.endsWithLineEnd, c.endsWithLineEnd) << c.text;
  }
}

TEST_F(ListingTest, DateSettingsComeFromTheProfileAndTheCountry) {
  COUNTRYINFO host{};
  Os2HostCountry(&host);
  // Compared with what the host reports, since the value depends on the machine's settings.
  EXPECT_EQ(QueryCountryDateFormat(), static_cast<LONG>(host.fsDateFmt));

  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDate", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDate", ".."));
  EXPECT_EQ(UserDateOrder(), kDateOrderDayMonthYear);
  // Takes the order and separator from the profile but the listing's own date order from the
  // country, so the two may differ. The ".." written above is cut to one character.
  const ListingFormat format = CurrentListingFormat();
  EXPECT_EQ(format.userDateOrder, kDateOrderDayMonthYear);
  EXPECT_EQ(Text(format.dateSeparator), ".");
  EXPECT_EQ(format.countryDateFormat, static_cast<LONG>(host.fsDateFmt));
  // The setting is matched as text, so "01" is not 1 and gives year first. Passing Nothing also
  // gives 2, although the profile holds "1" here: only the call without an argument reads the
  // profile.
  const struct {
    GuiString iDate;
    LONG order;
  } orders[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"", 2}, {"01", 2}, {GuiString(), 2}};
  for (const auto& o : orders) EXPECT_EQ(UserDateOrder(o.iDate), o.order) << Text(o.iDate);
}

}  // namespace
