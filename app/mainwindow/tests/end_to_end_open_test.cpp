// Opening archives as a user meets it: the built program started on archives of awkward
// names and contents made by the real Zip, its list and totals read through pmctl.
#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "os2.h"
#include "testsupport/quillarn_session.h"

using namespace quillarn_test;

namespace {

constexpr int kMain = 3000;
constexpr int kList = 3014;
constexpr int kTotals = 3020;
constexpr int kActivity = 3030;
constexpr int kOpen = 1, kViewButton = 3002, kAll = 3022;
constexpr int kFileDialog = 256, kFileName = 258;
constexpr int kQuestionBox = 6, kNo = 7;

// These helpers read the window state afresh at each call and return what it was at that moment. A
// test therefore waits for one sign of the new state first, such as the totals or the title, and
// reads the rest afterwards.
class OpenEndToEnd : public QuillarnSession {
 protected:
  // An archive made by the real Zip in the test's folder from files of these names and
  // texts (written under src/, which is emptied first).
  std::filesystem::path MakeArchive(const std::string& archive,
                                    const std::vector<std::pair<std::string, std::string>>& files) {
    // The folder is shared by all calls in a test, so it holds the source files of the latest
    // archive only.
    const std::filesystem::path src = dir_ / "src";
    std::filesystem::remove_all(src);
    // -D keeps directory entries out, so the totals count files alone; "--" lets a member name
    // begin with a dash.
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-X", "-D", (dir_ / archive).string(),
                                     "--"};
    for (const auto& [name, text] : files) {
      const std::filesystem::path p = src / name;
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << text;
      argv.push_back(name);
    }
    const std::filesystem::path cwd = std::filesystem::current_path();
    // Zip stores names as given, so it runs inside src to keep the folder out of them. The
    // directory belongs to the whole test process and is put back before the result is checked.
    std::filesystem::current_path(src);
    Result r = pmctl_test::RunProgram(argv, pmctl_test::Environment({}));
    std::filesystem::current_path(cwd);
    // The function returns a value, so it cannot use ASSERT here: a failed Zip marks the test as
    // failed and the path is still returned.
    EXPECT_EQ(r.code, 0) << r.err;
    return dir_ / archive;
  }

  // The Open button, the name typed into the open dialog in place of its pattern, and OK.
  void OpenThroughTheDialog(const std::filesystem::path& archive) {
    Do({"click", std::to_string(kOpen), "--frame", std::to_string(kMain)});
    const std::string dialog = std::to_string(kFileDialog);
    Do({"wait", "--frame", dialog, "--timeout", "10"});
    Do({"click", std::to_string(kFileName), "--frame", dialog});
    Do({"key", "End"});
    // The length is read once, with the cursor already at the end: a pattern of five characters
    // takes five presses.
    for (size_t i = Field(kFileName, "text", kFileDialog).size(); i > 0; --i)
      Do({"key", "Backspace"});
    Do({"type", DrivePath(archive)});
    Do({"click", "1", "--frame", dialog});
  }
  std::string Title() {
    for (const Fields& w : Windows())
      if (w.at("class") == "WC_FRAME" && w.at("id") == std::to_string(kMain)) return w.at("text");
    return "";
  }
  bool TitleShows(const std::filesystem::path& archive) {
    return WaitUntil([&] { return Title().find(DrivePath(archive)) != std::string::npos; });
  }
  std::string Field(int id, const std::string& key, int frame = kMain) {
    auto w = Control(frame, id);
    return w && w->count(key) ? w->at(key) : "<none>";
  }
  // The list's member names in the order shown (the name column starts at 28).
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const std::string items = Field(kList, "items");
    for (const std::string& raw :
         pmctl_test::JsonReader(items).Elements().value_or(std::vector<std::string>{})) {
      // An element is still raw JSON; wrapped as the value of "v" it goes through the object
      // reader, which yields the plain text. A line of 28 characters or fewer gives an empty name
      // instead of being dropped, so it still shows in a comparison.
      const std::string line = pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v");
      names.push_back(line.size() > 28 ? line.substr(28) : "");
    }
    return names;
  }
};

// Read as a pattern, [ab].zip matches a.zip and b.zip but not itself. Only own.txt holds 3 bytes,
// so the totals already tell which archive was listed.
TEST_F(OpenEndToEnd, AnArchiveNamedLikeAPatternListsOnlyItself) {
  MakeArchive("a.zip", {{"from-a.txt", "a"}});
  MakeArchive("b.zip", {{"from-b.txt", "b"}});
  const auto own = MakeArchive("[ab].zip", {{"own.txt", "own"}});
  Start({DrivePath(own)});
  ASSERT_TRUE(TextBecomes(kMain, kTotals, "(3 bytes in 1 files/dirs)", 30))
      << Field(kTotals, "text") << Output();
  EXPECT_EQ(Names(), std::vector<std::string>{"own.txt"});
}

TEST_F(OpenEndToEnd, AFailedOpenAfterAGoodOneShowsNothingOfTheGoodOne) {
  const auto good = MakeArchive("good.zip", {{"one.txt", "1"}, {"two.txt", "22"}});
  const auto bad = dir_ / "bad.zip";
  std::ofstream(bad) << "this is not an archive\n";
  Start({DrivePath(good)});
  // The good listing must be up before the second open, or there would be nothing for the failure
  // to clear.
  ASSERT_TRUE(TextBecomes(kMain, kTotals, "(3 bytes in 2 files/dirs)", 30)) << Output();

  OpenThroughTheDialog(bad);
  // UnZip's failure is reported; its output is not asked for.
  Do({"wait", "--frame", std::to_string(kQuestionBox), "--timeout", "20"});
  Do({"click", std::to_string(kNo), "--frame", std::to_string(kQuestionBox)});
  ASSERT_TRUE(TitleShows(bad)) << Title() << Output();
  EXPECT_TRUE(Names().empty());
  EXPECT_EQ(Field(kTotals, "text"), "");
  EXPECT_EQ(Field(kAll, "enabled"), "false");
  EXPECT_EQ(Field(kViewButton, "enabled"), "false");
}

TEST_F(OpenEndToEnd, AListingCutShortByAFullWorkDriveIsNotShown) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const auto work = dir_ / "small";
  std::filesystem::create_directories(work);
  if (std::system(("mount -t tmpfs -o size=16k tmpfs '" + work.string() + "' 2>/dev/null").c_str()))
    GTEST_SKIP() << "tmpfs cannot be mounted here";
  // The destructor also runs when an ASSERT leaves the test early. The lazy unmount (-l) detaches
  // the drive even while a file on it is open.
  struct Unmount {
    std::string path;
    ~Unmount() { (void)std::system(("umount -l '" + path + "' 2>/dev/null").c_str()); }
  } unmount{work.string()};
  // Names such as member-0000.txt have 15 characters, so 1000 of them take 15,000 of the drive's
  // 16,384 bytes; two more bytes a line already overflow it.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "member-%04d.txt", i);
    files.emplace_back(name, "x");
  }
  const auto many = MakeArchive("many.zip", files);
  {
    // The profile is written and closed before the program starts, so the start finds the small
    // drive as its work location.
    const HINI ini = PrfOpenProfile(0, DrivePath(settingsFile()).c_str());
    ASSERT_NE(ini, NULLHANDLE);
    PrfWriteProfileString(ini, "ZIP", "Work Location", DrivePath(work).c_str());
    PrfCloseProfile(ini);
  }
  Start({DrivePath(many)});
  ASSERT_TRUE(
      WaitUntil([&] { return Field(kTotals, "text").find(" of 1000 ") != std::string::npos; }, 30))
      << Field(kTotals, "text") << Output();
  EXPECT_TRUE(Names().empty());
  EXPECT_NE(Field(kActivity, "text").find(" of 1000 "), std::string::npos)
      << Field(kActivity, "text");
  Pmctl({"key", "F3"});
  Exit();
}

// An archive of stored members written byte by byte, since Zip makes no member without a
// name; the prefix stands for a self-extractor's stub before the archive.
void WriteStoredZip(const std::filesystem::path& path,
                    const std::vector<std::pair<std::string, std::string>>& members,
                    const std::string& prefix = "") {
  const auto crc32 = [](const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
      crc ^= c;
      // The bracket is all ones when the low bit is set and zero otherwise, so the polynomial is
      // applied only for a set bit. Empty data ends as 0 after the final complement.
      for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
  };
  std::string out = prefix, directory;
  const auto put = [](std::string& to, std::uint32_t value, int bytes) {
    // Low byte first: 0x04034b50 becomes 50 4B 03 04, "PK" and two numbers.
    for (int i = 0; i < bytes; ++i) to += static_cast<char>(value >> 8 * i & 0xFF);
  };
  for (const auto& [name, data] : members) {
    // Offsets count from the archive's start, not the file's: behind a stub of 1500 bytes the
    // first member still has offset 0. With "a.txt" holding "hello" the next one is at 30 + 5 + 5
    // = 40.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size() - prefix.size());
    const std::uint32_t crc = crc32(data), size = static_cast<std::uint32_t>(data.size());
    put(out, 0x04034b50, 4);
    // Method 0 means stored, hence the two equal sizes below. The date 0x21 is 1 January 1980, the
    // earliest the format can hold.
    put(out, 10, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0x21, 2);
    put(out, crc, 4), put(out, size, 4), put(out, size, 4);
    put(out, static_cast<std::uint32_t>(name.size()), 2), put(out, 0, 2);
    out += name + data;
    put(directory, 0x02014b50, 4);
    // The high byte 3 marks a Unix host, which gives the file mode in the upper half of the
    // external attributes its meaning.
    put(directory, 0x031E, 2), put(directory, 10, 2), put(directory, 0, 2), put(directory, 0, 2);
    put(directory, 0, 2), put(directory, 0x21, 2);
    put(directory, crc, 4), put(directory, size, 4), put(directory, size, 4);
    put(directory, static_cast<std::uint32_t>(name.size()), 2);
    for (int i = 0; i < 4; ++i) put(directory, 0, 2);  // extra, comment, disk, internal
    put(directory, 0100644u << 16, 4), put(directory, offset, 4);
    directory += name;
  }
  // Taken before the directory is appended, since the end record needs the place where it begins.
  const std::uint32_t directoryAt = static_cast<std::uint32_t>(out.size() - prefix.size());
  out += directory;
  put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2);
  put(out, static_cast<std::uint32_t>(members.size()), 2);
  put(out, static_cast<std::uint32_t>(members.size()), 2);
  put(out, static_cast<std::uint32_t>(directory.size()), 4), put(out, directoryAt, 4);
  put(out, 0, 2);
  std::ofstream(path, std::ios::binary) << out;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// UnZip lists a member without a name under the name of the one before it and extracts its
// data over that member's file: such an archive is refused with a box, and left as it is.
TEST_F(OpenEndToEnd, AnArchiveWithAMemberWithoutANameIsRefusedWithAMessage) {
  const std::string stub(1500, '\x7f');
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;
    std::string prefix;
  } cases[] = {
      {"between two members", {{"a.txt", "hello"}, {"", "nameless"}, {"b.txt", "bb"}}, ""},
      {"first", {{"", "nameless"}, {"a.txt", "hello"}}, ""},
      {"after a stub", {{"a.txt", "hello"}, {"", "nameless"}}, stub},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto archive = dir_ / "nameless.zip";
    WriteStoredZip(archive, c.members, c.prefix);
    // Read before the start, so that any write by the program shows in the later comparison.
    const std::string before = Bytes(archive);
    Start({DrivePath(archive)});
    Do({"wait", "--frame", "5", "--text", "Name Not Usable", "--timeout", "20"});
    bool said = false;
    for (const Fields& w : Windows())
      said = said || (w.count("text") && w.at("text").find("has no name") != std::string::npos);
    EXPECT_TRUE(said) << "the box says why";
    Do({"click", "1", "--frame", "5"});
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Bytes(archive), before);
    Do({"key", "F3"});
    ASSERT_TRUE(Exit()) << Output();
  }
  // The same writer's archive with every member named is opened and listed.
  const auto named = dir_ / "named.zip";
  // The nameless data now has a name, behind the same stub, so the refusals above come from the
  // missing name and not from the hand-made format. The sizes add up to 5 + 8 + 2 = 15.
  WriteStoredZip(named, {{"a.txt", "hello"}, {"c.txt", "nameless"}, {"b.txt", "bb"}}, stub);
  Start({DrivePath(named)});
  ASSERT_TRUE(TextBecomes(kMain, kTotals, "(15 bytes in 3 files/dirs)", 30))
      << Field(kTotals, "text") << Output();
  // The names are expected in the order written, c.txt before b.txt, not sorted.
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "c.txt", "b.txt"}));
  Do({"key", "F3"});
  EXPECT_TRUE(Exit());
}

}  // namespace
