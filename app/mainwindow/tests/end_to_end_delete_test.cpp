// Deleting members as a user meets it: the built program on an archive made by the real
// Zip, members selected in the main list, the delete window confirmed through pmctl; what
// is left is read back with the real UnZip, byte for byte.
#include <sys/stat.h>

#include <set>
#include <thread>

#include "testsupport/small_drive.h"
#include "update_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000, kList = 3014, kDelete = 3121, kDeleteList = 3122, kProgress = 3077;
constexpr int kInfoBox = 5;

// Names that a pattern, an option or a trimmed name would confuse with others, and names
// with a double quote and a line end (listed as "^J") (as many as the main list shows at
// once, so that pmctl can select each).
const std::vector<std::string> kMembers = {"a",        "b",          " a ", "[ab]",
                                           "b*",       "-T -TT x",   "q\"uote x", "d\\e",
                                           "\xC3\xBC.txt", "new\nline"};

class DeleteEndToEnd : public UpdateSession {
 protected:

  // The archive of kMembers, each holding its own name, with a subject attribute.
  std::filesystem::path MakeArchive() {
    const std::filesystem::path src = dir_ / "src";
    std::filesystem::create_directories(src);
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", (dir_ / "del.zip").string(), "--"};
    for (const std::string& name : kMembers) {
      std::ofstream(src / name, std::ios::binary) << name;
      argv.push_back(name);
    }
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(src);
    const Result zip = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    std::filesystem::current_path(cwd);
    EXPECT_EQ(zip.code, 0) << zip.err;
    const std::filesystem::path archive = dir_ / "del.zip";
    SetSubject(archive);
    return archive;
  }
  static void SetSubject(const std::filesystem::path& archive) {
    const std::string subject = AsciiValue("Kept subject");
    EXPECT_EQ(setxattr(archive.c_str(), "user..SUBJECT", subject.data(), subject.size(), 0), 0);
  }
  static std::string Totals(const std::vector<std::string>& names) {
    size_t bytes = 0;
    for (const std::string& n : names) bytes += n.size();
    return "(" + std::to_string(bytes) + " bytes in " + std::to_string(names.size()) +
           " files/dirs)";
  }

  // Selects the main-list lines of these member names; answers their lines.
  std::vector<std::string> SelectMembers(const std::set<std::string>& names) {
    std::vector<std::string> args = {"select", std::to_string(kList)}, lines;
    std::string indexes;
    const std::vector<std::string> shown = Items(kMain, kList);
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i].size() > 28 && names.count(shown[i].substr(28))) {
        args.push_back(std::to_string(i));
        lines.push_back(shown[i]);
        indexes += (indexes.empty() ? "" : ",") + std::to_string(i);
      }
    }
    EXPECT_EQ(lines.size(), names.size());
    args.insert(args.end(), {"--frame", std::to_string(kMain)});
    Do(args);
    // The selection counter enables Delete once it has counted them all.
    const std::string counted = std::to_string(lines.size()) + " selected, ";
    for (int i = 0; i < 100 && (Field(kMain, 3017, "enabled") != "true" ||
                                Field(kMain, 3031, "text").rfind(counted, 0) != 0);
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Field(kMain, kList, "selected"), "[" + indexes + "]");
    EXPECT_EQ(Field(kMain, 3031, "text").rfind(counted, 0), 0u) << Field(kMain, 3031, "text");
    return lines;
  }
};

TEST_F(DeleteEndToEnd, TheSelectedMembersGoAndNothingElseTheCommentsStay) {
  const auto archive = MakeArchive();
  Start({DrivePath(archive)});
  CloseCommentViewer();
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(kMembers), 30)) << Output();

  const std::set<std::string> gone = {" a ",  "[ab]",         "b*",       "-T -TT x",
                                      "q\"uote x", "d\\e", "\xC3\xBC.txt", "new^Jline"};
  const std::vector<std::string> lines = SelectMembers(gone);
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kDelete, 10)) << Output();
  // The window lists the selected lines as they stand, every one selected.
  EXPECT_EQ(Items(kDelete, kDeleteList), lines);
  EXPECT_EQ(Field(kDelete, kDeleteList, "selected"), "[0,1,2,3,4,5,6,7]");
  Do({"click", "1", "--frame", std::to_string(kDelete)});
  // The open that follows shows the attributes again, now with the history entry.
  CloseCommentViewer();
  ASSERT_TRUE(Gone(kDelete)) << Output();
  // The progress window went with the delete's end, not at a later tick: the main window
  // takes the user's next click as soon as the comments are closed.
  for (const Fields& w : Windows()) {
    if (w.at("class") != "WC_FRAME" || w.at("visible") != "true") continue;
    EXPECT_NE(w.at("id"), std::to_string(kProgress));
    if (w.at("id") == std::to_string(kMain)) {
      EXPECT_EQ(w.at("enabled"), "true");
    }
  }

  // The archive is opened again and shows what is left.
  const std::vector<std::string> kept = {"a", "b"};
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(kept), 30)) << Field(kMain, 3020, "text") << Output();
  EXPECT_EQ(Members(archive), kept);
  for (const std::string& name : kept) {
    const Result r = pmctl_test::RunProgram({"/usr/bin/unzip", "-p", archive.string(), name},
                                            pmctl_test::Environment({}));
    EXPECT_EQ(r.out, name);
  }
  // The comment attributes stay, with the history entry of the change.
  EXPECT_EQ(Attribute(archive, "user..SUBJECT"), AsciiValue("Kept subject"));
  EXPECT_NE(Attribute(archive, "user..HISTORY").find("Quillarn Change "), std::string::npos);
  EXPECT_TRUE(ZipTemporaries().empty());
}

// The selected member went meanwhile (another program's Zip deleted it): the delete does
// not run on the archive that the list no longer shows; the program says so and lists it
// again, and the archive and its attributes stay as they were.
TEST_F(DeleteEndToEnd, AMemberGoneMeanwhileIsToldAndLeavesTheArchiveAlone) {
  const auto archive = MakeArchive();
  Start({DrivePath(archive)});
  CloseCommentViewer();
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(kMembers), 30)) << Output();
  SelectMembers({"b"});
  const Result host = pmctl_test::RunProgram({"/usr/bin/zip", "-q", "-d", archive.string(), "b"},
                                             pmctl_test::Environment({}));
  ASSERT_EQ(host.code, 0) << host.err;
  SetSubject(archive);  // the host's Zip wrote a new file without it
  const std::string before = FileBytes(archive);

  Do({"key", "Alt+D"});  // the accelerator of Delete
  ASSERT_TRUE(Says("Another program changed this archive file")) << Output();
  EXPECT_FALSE(FrameShows(kDelete));
  Do({"key", "Enter"});
  CloseCommentViewer();

  std::vector<std::string> left = kMembers;
  left.erase(std::find(left.begin(), left.end(), "b"));
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(left), 30)) << Output();
  EXPECT_FALSE(FrameShows(kDelete));
  EXPECT_EQ(FileBytes(archive), before);
  EXPECT_EQ(Attribute(archive, "user..SUBJECT"), AsciiValue("Kept subject"));
  EXPECT_EQ(Attribute(archive, "user..HISTORY"), "<none>");
  EXPECT_TRUE(ZipTemporaries().empty());
  EXPECT_EQ(Field(kMain, 3017, "enabled"), "false");  // nothing selected after the open
}

// Cancel in the progress window stops the running Zip: the archive stays as it was, no
// child and no Zip temporary file are left, and the archive is opened again.
TEST_F(DeleteEndToEnd, CancelStopsTheRunningZipAndTheArchiveStays) {
  const auto archive = MakeArchive();
  RandomFile(dir_ / "src" / "big.bin", 400);
  const Result big = pmctl_test::RunProgram(
      {"/usr/bin/zip", "-q", "-0", "-j", archive.string(), (dir_ / "src" / "big.bin").string()},
      pmctl_test::Environment({}));
  ASSERT_EQ(big.code, 0) << big.err;
  std::filesystem::remove(dir_ / "src" / "big.bin");
  SetSubject(archive);
  const std::uint64_t before = FileDigest(archive);
  Start({DrivePath(archive)});
  CloseCommentViewer();
  SelectMembers({"a"});
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kDelete, 10)) << Output();
  Do({"click", "1", "--frame", std::to_string(kDelete)});
  ASSERT_TRUE(Shows(3077, 20)) << Output();
  // The Cancel comes once Zip writes its temporary file, not while its session is starting.
  ASSERT_TRUE(WaitUntil([&] { return !ProcessesOn(archive).empty() && !ZipTemporaries().empty(); }))
      << "Zip ended before the Cancel";
  Do({"click", "3054", "--frame", "3077"});
  CloseCommentViewer();
  ASSERT_TRUE(Gone(kDelete)) << Output();
  EXPECT_TRUE(ProcessesOn(archive).empty());
  EXPECT_TRUE(ZipTemporaries().empty());
  EXPECT_EQ(FileDigest(archive), before);
  EXPECT_EQ(Attribute(archive, "user..HISTORY"), "<none>");
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// The archive's own drive has no room for the new archive while a member is deleted: a box
// says so in plain words, the archive stays byte for byte and is listed as it is, and
// nothing of the run is left on the drive.
TEST_F(DeleteEndToEnd, AFullDriveIsToldAndTheArchiveStaysAsItWas) {
  testsupport::SmallDrive drive;
  const std::filesystem::path root = dir_ / "drive";
  if (const std::string why = drive.Mount(root, "1m"); !why.empty()) GTEST_SKIP() << why;
  const std::filesystem::path src = dir_ / "src";
  std::filesystem::create_directories(src);
  {
    std::ifstream random("/dev/urandom", std::ios::binary);
    std::string bytes(600 * 1024, '\0');
    random.read(bytes.data(), std::streamsize(bytes.size()));
    std::ofstream(src / "fill.bin", std::ios::binary) << bytes;
    std::ofstream(src / "a") << "a";
  }
  const std::filesystem::path archive = root / "del.zip";
  BareZip(src, {}, archive, {"fill.bin", "a"});
  const std::string before = FileBytes(archive);
  Start({DrivePath(archive)});
  const std::string totals = "(614401 bytes in 2 files/dirs)";
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  SelectMembers({"a"});
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kDelete, 10)) << Output();
  Do({"click", "1", "--frame", std::to_string(kDelete)});
  ASSERT_TRUE(Shows(kInfoBox, 30)) << Output();
  EXPECT_TRUE(Says("No space is left on the drive of this folder")) << Pmctl({"windows"}).out;
  EXPECT_TRUE(Says(DrivePath(root)));
  EXPECT_TRUE(Says("The archive is as it was."));
  Do({"key", "Enter"});
  ASSERT_TRUE(Gone(kDelete)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, totals, 30)) << Output();
  EXPECT_EQ(FileBytes(archive), before);
  EXPECT_EQ(drive.Entries(), std::vector<std::string>{"del.zip"});
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

// A user who may not write the archive nor its folder: a box says before any run that Zip
// cannot write the new archive there, and the archive stays.
TEST_F(DeleteEndToEnd, AnArchiveTheUserMayNotWriteStaysAsItWas) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  const auto archive = MakeArchive();
  ASSERT_EQ(chmod(archive.c_str(), 0444), 0);
  const std::string before = FileBytes(archive);

  ASSERT_TRUE(RunAsUnprivilegedUser());
  Spawn({DrivePath(archive)});
  CloseCommentViewer();
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(kMembers), 30)) << Output();

  SelectMembers({"a", "q\"uote x"});
  Do({"click", "3017", "--frame", std::to_string(kMain)});
  ASSERT_TRUE(Shows(kDelete, 10));
  Do({"click", "1", "--frame", std::to_string(kDelete)});
  ASSERT_TRUE(Shows(kInfoBox, 20)) << Output();
  EXPECT_TRUE(Says("this folder cannot be written")) << Pmctl({"windows"}).out;
  EXPECT_TRUE(Says(DrivePath(dir_)));
  Do({"key", "Enter"});
  CloseCommentViewer();
  ASSERT_TRUE(Gone(kDelete)) << Output();
  ASSERT_TRUE(TextBecomes(kMain, 3020, Totals(kMembers), 30)) << Output();
  EXPECT_EQ(FileBytes(archive), before);
  EXPECT_EQ(Attribute(archive, "user..SUBJECT"), AsciiValue("Kept subject"));
  EXPECT_TRUE(ZipTemporaries().empty());
  Do({"click", "3007", "--frame", std::to_string(kMain)});
  EXPECT_EQ(Exit(), 0) << Output();
}

}  // namespace
