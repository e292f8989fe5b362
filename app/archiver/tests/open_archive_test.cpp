// Opening archives made by the real Zip and listed by the real UnZip, and by a stand-in
// PKZIP whose view output is the "archive" file itself. The real pipe readers serve the
// pipes.
#include "archiver/open_archive.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/startup.h"
#include "archiver/ea_comments.h"
#include "archiver/pipe_readers.h"
#include "archiver/run_prog.h"
#include "archiver/sort_listing.h"
#include "os2/host.h"
#include "testsupport/running_readers.h"
#include "testsupport/temp_home.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const GuiString& value) { return value.isNothing() ? "<Nothing>" : value.text(); }

std::vector<LONG> reported;
void RecordReport(LONG result) { reported.push_back(result); }

class OpenArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.emplace("open-archive-test");
    root_ = home_->path();
    for (const char* dir : {"work", "arch", "bin"}) fs::create_directories(root_ + "/" + dir);
    ASSERT_TRUE(home_->Enter());
    fs::copy_file(FAKE_PKZIP_VIEW, root_ + "/bin/PKZIP25");
    WorkDirectory = "C:\\work";
    ErrorFile = "C:\\work\\~error.tmp";
    OutputFile = "C:\\work\\~output.tmp";
    ListingFile = "C:\\work\\~queue.tmp";
    CommentsFile = "C:\\work\\~comment.tmp";
    ProgramDirectory = "C:\\bin\\";
    CommittedSettings.UnZipProgram = "Z:\\usr\\bin\\unzip";
    CommittedSettings.MinimumOkUnZipError = 2;
    CommittedSettings.DefaultZipLocation = "C:\\arch";
    CrLf = "\r\n";
    ArchiveComment = "";
    ArchiveEAText = "";
    HasComment = 0;
    UnZipMode = 0;
    InstanceNumber = 3;
    reported.clear();
    OpenErrorReporter = RecordReport;
    ASSERT_TRUE(readers_.Start());
  }
  void TearDown() override {
    readers_.Stop();
    OpenErrorReporter = nullptr;
    home_.reset();
  }

  void Put(const std::string& rel, const std::string& text) const { home_->Put(rel, text); }
  std::string Get(const std::string& rel) const { return home_->Get(rel); }
  // Runs the real zip in arch/ (a shell-free argument vector).
  void Zip(const std::vector<std::string>& args, const std::string& input = "") const {
    std::string command = "cd '" + root_ + "/arch' && ";
    if (!input.empty()) command += "printf '" + input + "' | ";
    command += "zip -q";
    for (const auto& a : args) command += " '" + a + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void Open(const char* name) {
    ArchiveToOpen = name;
    ASSERT_EQ(MainOpen(), MainOpenResult::Started);
  }

  std::optional<testsupport::TempHome> home_;
  std::string root_;
  RunningReaders readers_;
};

TEST_F(OpenArchiveTest, AnArchiveWithACommentFillsBothFiles) {
  Put("arch/one.txt", "1");
  Put("arch/two.txt", "22");
  Zip({"plain.zip", "one.txt", "two.txt"});
  Zip({"-z", "plain.zip"}, "line one\\nline two\\n");
  // No "." and missing: ".zip" is added.
  Open("C:\\arch\\plain");
  EXPECT_EQ(Text(CurrentArchive), "C:\\arch\\plain.zip");
  EXPECT_EQ(CommentsNeeded, 1);
  EXPECT_EQ(EACommentsNeeded, 1);

  EXPECT_EQ(MainOpenBuild(), 0);
  EXPECT_EQ(Text(CurrentZipDirectory), "C:\\arch\\");
  EXPECT_EQ(Text(ArchiveComment), "line one\r\nline two\r\n");
  EXPECT_EQ(HasComment, 1);
  EXPECT_EQ(CommentsNeeded | ListingNeeded | EACommentsNeeded, 0);
  const std::string listing = Get("work/~queue.tmp");
  EXPECT_NE(listing.find("one.txt\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("two.txt\n"), std::string::npos) << listing;
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2) << listing;
  EXPECT_TRUE(reported.empty());
}

TEST_F(OpenArchiveTest, ResultsOfPlainEmptyCorruptAndMissingArchives) {
  Put("arch/one.txt", "1");
  Zip({"plain.zip", "one.txt"});
  Zip({"empty.zip", "one.txt"});
  Zip({"-d", "empty.zip", "one.txt"});
  Put("arch/corrupt.zip", "this is not an archive\n");
  Put("arch/gone.zip", "");
  // One cut in its end record, and one whose central directory is broken behind a sound end
  // record: no comment run is made for that one, and its listing run fails.
  const std::string plain = Get("arch/plain.zip");
  Put("arch/cut.zip", plain.substr(0, plain.size() - 12));
  std::string broken = plain;
  broken[plain.find("PK\x01\x02")] = 'X';
  Put("arch/broken.zip", broken);
  const struct {
    const char* name;
    std::vector<LONG> reports;  // UnZip's own results, as reported
    LONG uiModeResult;          // MainOpenBuild in UnZip mode
    bool listed, doubted;
  } cases[] = {
      {"C:\\arch\\plain.zip", {}, 0, true, false},
      {"C:\\arch\\empty.zip", {}, 0, true, false},  // -lqq answers 1 (a warning): not reported
      {"C:\\arch\\corrupt.zip", {9}, -1, false, false},
      {"C:\\arch\\gone.zip", {9}, -1, false, false},  // removed after the open's check
      {"C:\\arch\\cut.zip", {9}, -1, false, false},
      {"C:\\arch\\broken.zip", {3}, 0, true, true},
  };
  for (const auto& c : cases) {
    reported.clear();
    Put("work/~queue.tmp", "old listing\n");
    Open(c.name);
    if (std::string(c.name).find("gone") != std::string::npos) fs::remove(root_ + "/arch/gone.zip");
    UnZipMode = 1;
    EXPECT_EQ(MainOpenBuild(), c.uiModeResult) << c.name;
    UnZipMode = 0;
    EXPECT_EQ(reported, c.reports) << c.name;
    EXPECT_EQ(HasComment, 0) << c.name;
    // The listing file is made anew by the run; without a run no listing file is left, so
    // the last archive's list is never taken for this one's.
    EXPECT_NE(Get("work/~queue.tmp"), "old listing\n") << c.name;
    EXPECT_EQ(fs::exists(root_ + "/work/~queue.tmp"), c.listed) << c.name;
    EXPECT_EQ(GuiLen(ListingDoubt) > 0, c.doubted) << c.name;
    if (!c.reports.empty() && !c.doubted) {
      EXPECT_NE(Get("work/~error.tmp").find("find"), std::string::npos) << c.name;
    }
  }
}

TEST_F(OpenArchiveTest, TheListingReadWhileUnZipWritesItIsTheWholeFile) {
  // Long enough that UnZip writes it in many pieces, which end inside lines.
  fs::create_directories(root_ + "/arch/many");
  for (int i = 0; i < 3000; ++i)
    Put("arch/many/member-with-a-longer-name-" + std::to_string(i) + ".txt", std::to_string(i));
  Zip({"-r", "many.zip", "many"});
  Open("C:\\arch\\many.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  ASSERT_TRUE(BuiltListingRead);
  MainListing whole;
  ASSERT_EQ(ReadMainListing(ListingFile, CurrentListingFormat(), whole), GuiFileOk);
  EXPECT_EQ(BuiltListing.count(), 3001);
  EXPECT_EQ(BuiltListing.fileLines, 3001);
  EXPECT_TRUE(BuiltListing.endsWithLineEnd);
  EXPECT_EQ(BuiltListing.totalBytes, whole.totalBytes);
  ASSERT_EQ(BuiltListing.count(), whole.count());
  for (LONG i = 0; i < whole.count(); ++i)
    ASSERT_EQ(Text(BuiltListing.lines[size_t(i)]), Text(whole.lines[size_t(i)])) << i;
  EXPECT_EQ(Text(ListingDoubt), "");
}

TEST_F(OpenArchiveTest, NameRules) {
  Put("arch/x.zip", "");
  Put("arch/noext", "");
  ArchiveToOpen = "C:\\arch\\missing.arc";  // a "." : never extended
  EXPECT_EQ(MainOpen(), MainOpenResult::ArchiveMissing);
  EXPECT_EQ(Text(ArchiveToOpen), "");
  ArchiveToOpen = "C:\\arch\\nothere";
  EXPECT_EQ(MainOpen(), MainOpenResult::ArchiveMissing);
  Open("C:\\arch\\noext");  // exists as it stands
  EXPECT_EQ(Text(CurrentArchive), "C:\\arch\\noext");
  Open("C:\\arch\\x");
  EXPECT_EQ(Text(CurrentArchive), "C:\\arch\\x.zip");

  // The open dialog's answer, and the extension it leaves for the next dialog.
  CurrentZipDirectory = "C:\\arch";
  MainOpenChosenArchive("C:\\arch\\x.ARC");
  EXPECT_EQ(MainOpen(), MainOpenResult::ArchiveMissing);
  EXPECT_EQ(Text(MainOpenDialogName()), "C:\\arch\\*.ARC");
  MainOpenChosenArchive("C:\\arch\\noext");
  EXPECT_EQ(MainOpen(), MainOpenResult::Started);
  EXPECT_EQ(Text(MainOpenDialogName()), "C:\\arch\\*.");
  MainOpenChosenArchive(GuiString());
  EXPECT_EQ(MainOpen(), MainOpenResult::Cancelled);
  EXPECT_EQ(MainOpen(), MainOpenResult::Cancelled);  // nothing chosen again

  CommittedSettings.UnZipProgram = "C:\\bin\\nounzip.exe";
  ArchiveToOpen = "C:\\arch\\x.zip";
  EXPECT_EQ(MainOpen(), MainOpenResult::UnZipProgramMissing);

  const struct {
    const char* in;
    const char* fixed;
  } dirs[] = {{"", ""}, {"C:", "C:"}, {"C:\\a", "C:\\a\\"}, {"C:\\a\\", "C:\\a\\"}};
  for (const auto& d : dirs) EXPECT_EQ(Text(FixedUpDirectory(d.in)), d.fixed);
  EXPECT_EQ(Text(DriveRootOf("D:\\x\\y")), "D:\\");
}

TEST_F(OpenArchiveTest, TheChooserAndTheSavedLinesRuleAreTheProgramsRoad) {
  Put("arch/x.zip", "");
  SavedLinesValid = 1;
  const ArchiveChooser chooser = [] { return GuiString("C:\\arch\\x"); };
  GuiString checked;
  EXPECT_EQ(MainOpen(chooser, &checked), MainOpenResult::Started);
  EXPECT_EQ(Text(checked), "C:\\arch\\x.zip");
  EXPECT_EQ(Text(DefaultExtension), "<Nothing>");  // the chosen name has none
  EXPECT_EQ(SavedLinesValid, 0);  // no search window is active

  // While the search window is active, its results stay kept.
  SavedLinesValid = 1;
  ActiveFrame.window = SearchFrame.window = 77;
  ArchiveToOpen = "C:\\arch\\gone.zip";
  EXPECT_EQ(MainOpen(chooser, &checked), MainOpenResult::ArchiveMissing);
  EXPECT_EQ(Text(checked), "C:\\arch\\gone.zip");
  EXPECT_EQ(SavedLinesValid, 1);
  ActiveFrame.window = SearchFrame.window = 0;
}

TEST_F(OpenArchiveTest, AListingCutShortByAFullDiskIsDoubted) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string small = root_ + "/small";
  fs::create_directories(small);
  if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + small + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "tmpfs cannot be mounted here";
  struct Unmount {
    std::string path;
    ~Unmount() { (void)std::system(("umount '" + path + "' 2>/dev/null").c_str()); }
  } unmount{small};
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "member-%04d.txt", i);
    Put(std::string("arch/") + name, "x");
    names.push_back(name);
  }
  names.insert(names.begin(), "many.zip");
  Zip(names);
  ListingFile = "C:\\small\\~queue.tmp";
  Open("C:\\arch\\many.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  const std::string doubt = Text(ListingDoubt);
  EXPECT_NE(doubt.find(" 1000 "), std::string::npos) << doubt;  // "N of 1000 members"
  EXPECT_TRUE(reported.empty());  // UnZip itself says nothing and ends with 0
  ListingFile = "C:\\work\\~queue.tmp";

  // The same archive listed whole is not doubted.
  Open("C:\\arch\\many.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  EXPECT_EQ(Text(ListingDoubt), "");
}

TEST_F(OpenArchiveTest, AFifoNamedLikeAnArchiveIsNeverOpened) {
  ASSERT_EQ(mkfifo((root_ + "/arch/pipe.zip").c_str(), 0600), 0);
  ArchiveToOpen = "C:\\arch\\pipe.zip";
  GuiString checked;
  EXPECT_EQ(MainOpen(nullptr, &checked), MainOpenResult::NotAFile);
  EXPECT_EQ(Text(checked), "C:\\arch\\pipe.zip");
}

TEST_F(OpenArchiveTest, AnArchiveNamedLikeAnOptionIsStillAnArchive) {
  Put("arch/one.txt", "1");
  Zip({"./-v.zip", "one.txt"});
  // The open makes the root of the default location's drive current: the name is C:\-v.zip.
  fs::rename(root_ + "/arch/-v.zip", root_ + "/-v.zip");
  Open("-v.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  EXPECT_NE(Get("work/~queue.tmp").find("one.txt"), std::string::npos);
  EXPECT_TRUE(reported.empty());
}

TEST_F(OpenArchiveTest, ANameHoldingAQuoteNeverReachesTheArchiver) {
  Put("arch/one.txt", "1");
  Zip({"plain.zip", "one.txt"});
  // Quoted as a whole, this host name would give UnZip the option -d; a quote is no
  // character of a drive-form name, so the open finds no such archive.
  fs::copy_file(root_ + "/arch/plain.zip", root_ + "/x\" -d \"y.zip");
  ArchiveToOpen = "x\" -d \"y.zip";
  EXPECT_EQ(MainOpen(), MainOpenResult::ArchiveMissing);
}

const char* const PKZIPView =
    "PKZIP(R)  FAST!  Create/Update Utility  Version 2.50\n"
    "Viewing .ZIP: C:\\ARCH\\P.ZIP - first piece\n"
    "second piece\n"
    " Length  Method   Size  Ratio   Date    Time    CRC-32  Attr  Name\n"
    " ------  ------   ----- -----   ----    ----   -------- ----  ----\n"
    "    100  DeflatN     50  50.0% 03-07-1999 10:00 12345678 --w-  a.txt\n"
    "    200  Stored     200   0.0% 03-07-1999 10:00 12345678 --w-  b.txt\n"
    " ------          ------ -----                                 ----\n"
    "    300             250  17%                                     2\n";

TEST_F(OpenArchiveTest, APKZIPOpenIsOneViewRun) {
  CommittedSettings.UnZipProgram = "C:\\bin\\PKZIP25";
  Put("arch/p.zip", PKZIPView);
  Open("C:\\arch\\p.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  EXPECT_EQ(Get("arch/p.zip.runs"), "run\n");
  EXPECT_EQ(Text(ArchiveComment), "first piecesecond piece");
  EXPECT_EQ(HasComment, 1);
  EXPECT_EQ(Get("work/~queue.tmp"),
            "    100  DeflatN     50  50.0% 03-07-1999 10:00 12345678 --w-  a.txt\n"
            "    200  Stored     200   0.0% 03-07-1999 10:00 12345678 --w-  b.txt\n");
  EXPECT_FALSE(fs::exists(root_ + "/work/~queue.tm"));

  // UnZip mode goes on to the list with PKZIP too.
  UnZipMode = 1;
  Open("C:\\arch\\p.zip");
  EXPECT_EQ(MainOpenBuild(), 0);
  UnZipMode = 0;

  // The listing run alone fills the comment as well.
  Open("C:\\arch\\p.zip");
  CommentsNeeded = 1;
  EXPECT_EQ(CreateFileListFile(ListingFile), 0);
  EXPECT_EQ(CommentsNeeded, 0);
  EXPECT_EQ(Text(ArchiveComment), "first piecesecond piece");
}

TEST_F(OpenArchiveTest, CommentOutputsOfBothFlavours) {
  const struct {
    const char* program;
    const char* output;
    const char* comment;
  } cases[] = {
      {"Z:\\usr\\bin\\unzip", "Archive:  C:\\x.zip\n\n\\000\nfirst\n\nlast",
       "first\r\n\r\nlast\r\n"},
      {"Z:\\usr\\bin\\unzip", "Archive:  C:\\x.zip\n\n\n", ""},
      {"C:\\bin\\PKZIP25", "Viewing .ZIP: C:\\X.ZIP\nonly this\n Length  Method\n", "only this"},
      {"C:\\bin\\PKZIP25", "no viewing line\n", ""},
  };
  for (const auto& c : cases) {
    CommittedSettings.UnZipProgram = c.program;
    Put("work/~comment.tmp", c.output);
    EXPECT_EQ(Text(readCommentsFromFile(CommentsFile)), c.comment) << c.output;
  }
  EXPECT_EQ(Text(readCommentsFromFile("C:\\work\\absent.tmp")), "");
}

TEST_F(OpenArchiveTest, TheEndRecordsCommentLength) {
  Put("arch/one.txt", "1");
  Zip({"plain.zip", "one.txt"});
  Zip({"commented.zip", "one.txt"});
  Zip({"-z", "commented.zip"}, "a comment\\n");
  Zip({"-fz", "wide.zip", "one.txt"});  // 64-bit end records, the entry count in both
  const std::string plain = Get("arch/plain.zip"), wide = Get("arch/wide.zip");
  // A comment that holds an end record's signature, which is not the archive's record.
  const std::string signature = "PK\x05\x06" + std::string(18, '\0');
  std::string inner = plain;
  inner[inner.size() - 2] = char(signature.size() + 1);
  Put("arch/inner.zip", inner + signature + "!");
  // The entry count only in the 64-bit record, found through its locator, and the same
  // with the locator broken.
  std::string counted = wide;
  counted.replace(counted.size() - 22 + 8, 4, "\xFF\xFF\xFF\xFF");
  Put("arch/counted.zip", counted);
  std::string lost = counted;
  lost[lost.size() - 22 - 20] = 'X';
  Put("arch/lost.zip", lost);
  std::string overlong = plain;
  overlong[overlong.size() - 2] = 5;
  Put("arch/overlong.zip", overlong + "abc");
  Put("arch/cut.zip", plain.substr(0, plain.size() - 1));
  Put("arch/trailing.zip", plain + "junk");
  Put("arch/text.zip", "this is not an archive\n");
  Put("arch/nothing.zip", "");
  const struct {
    const char* name;
    LONG length;
  } cases[] = {
      {"plain.zip", 0},     {"commented.zip", 9}, {"inner.zip", 23},    {"wide.zip", 0},
      {"counted.zip", 0},   {"lost.zip", -1},     {"overlong.zip", -1}, {"cut.zip", -1},
      {"trailing.zip", -1}, {"text.zip", -1},     {"nothing.zip", -1},  {"absent.zip", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ArchiveCommentLength(GuiString("C:\\arch\\") + c.name), c.length) << c.name;
    // Where no comment is given, the real UnZip lists none and answers 0, so no run is lost.
    if (c.length != 0) continue;
    const std::string out = root_ + "/work/z.txt";
    EXPECT_EQ(std::system(("unzip -z '" + root_ + "/arch/" + c.name + "' >" + out).c_str()), 0);
    EXPECT_EQ(Get("work/z.txt"), "Archive:  " + root_ + "/arch/" + c.name + "\n") << c.name;
  }
}

TEST_F(OpenArchiveTest, NoCommentRunForAnArchiveWhoseEndRecordHasNone) {
  Put("arch/one.txt", "1");
  Zip({"plain.zip", "one.txt"});
  Put("work/~comment.tmp", "the last archive's comment\n");
  ArchiveComment = "the last archive's comment";
  CurrentArchive = "C:\\arch\\plain.zip";
  CommentsNeeded = 1;
  EXPECT_EQ(CreateCommentsFile(CommentsFile), 0);
  EXPECT_FALSE(fs::exists(root_ + "/work/~comment.tmp"));  // deleted, and no run made it
  EXPECT_EQ(Text(ArchiveComment), "");
  EXPECT_EQ(CommentsNeeded, 0);

  // A comment that ends the archive is run for and read.
  Zip({"-z", "plain.zip"}, "at the end");
  CommentsNeeded = 1;
  EXPECT_EQ(CreateCommentsFile(CommentsFile), 0);
  EXPECT_EQ(Text(ArchiveComment), "at the end\r\n");
  EXPECT_EQ(HasComment, 1);
}

TEST_F(OpenArchiveTest, CommentsPresentFromEitherKind) {
  Put("arch/one.txt", "1");
  Zip({"plain.zip", "one.txt"});
  const std::string host = root_ + "/arch/plain.zip";
  const std::string subject = std::string("\xFD\xFF\x02\x00hi", 6);
  ASSERT_EQ(setxattr(host.c_str(), "user..SUBJECT", subject.data(), subject.size(), 0), 0);
  Open("C:\\arch\\plain.zip");
  EXPECT_EQ(ExtractAndSetCommentsPresent(), 0);
  EXPECT_EQ(Text(ArchiveEAText), "Subject:  hi\r\n\r\n");
  EXPECT_EQ(Text(ArchiveComment), "");
  EXPECT_EQ(HasComment, 1);

  // Nothing needed: no run, and a kept archive comment still counts.
  removexattr(host.c_str(), "user..SUBJECT");
  ArchiveEAText = "";
  ArchiveComment = "kept";
  fs::remove(host);
  EXPECT_EQ(ExtractAndSetCommentsPresent(), 0);
  EXPECT_EQ(HasComment, 1);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
