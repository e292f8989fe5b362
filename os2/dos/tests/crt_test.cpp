// The C runtime's streams and file functions over OS/2 names.
#include "os2/crt.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "os2/host.h"
#include "testsupport/temp_drives.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own TempDrives. Put and Get work on the host file directly, past the crt
// functions, so a test can lay down or check exact bytes without the text-mode translation it is
// testing.
class CrtTest : public ::testing::Test {
 protected:

  std::string HostOf(const std::string& name) const { return drives_.Home(name); }
  void Put(const std::string& name, const std::string& bytes) const {
    TempDrives::Put(HostOf(name), bytes);
  }
  std::string Get(const std::string& name) const { return TempDrives::Get(HostOf(name)); }

  TempDrives drives_;
};

// Every byte of a stream by fgetc.
std::string Drain(FILE* f) {
  std::string out;
  // c is an int so that a byte of 0xFF stays distinct from EOF; a char could end the loop early.
  for (int c; (c = fgetc(f)) != EOF;) out += char(c);
  return out;
}

TEST_F(CrtTest, TextModeReadsCrLfAsLf) {
  // A CR LF pair across the 4096-byte read of the stream, a lone CR, and a CR at the end.
  std::string big(4095, 'x');
  Put("t", "one\r\ntwo\nthree\r\n" + big + "\r\nlone\rcr\r\n\r\nlast\r");
  // The file was created as "t" and is opened as "T": the lookup must ignore case on a host file
  // system that does not.
  FILE* f = crt::fopen("C:\\T", "r");
  ASSERT_NE(f, nullptr);
  char line[8192];
  // Just the CR of a CR LF pair disappears. The lone CR stays inside its line, and the CR at the
  // end of the file, with no LF to follow it, is delivered as data.
  const std::string expected[] = {"one\n",      "two\n", "three\n", big + "\n",
                                  "lone\rcr\n", "\n",    "last\r"};
  for (const auto& want : expected) {
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    EXPECT_EQ(line, want);
  }
  EXPECT_EQ(fgets(line, sizeof line, f), nullptr);
  EXPECT_TRUE(feof(f));
  EXPECT_FALSE(ferror(f));
  rewind(f);  // a move starts afresh
  EXPECT_EQ(fgetc(f), 'o');
  fclose(f);

  f = crt::fopen("C:\\t", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Drain(f), Get("t"));  // binary keeps every CR
  fclose(f);
}

TEST_F(CrtTest, ScanningAndPrinting) {
  Put("chars", "a,b,c\r\n");
  FILE* f = crt::fopen("c:\\chars", "rt");
  ASSERT_NE(f, nullptr);
  char got[3];
  // The third read takes 'c' and then fails to match the comma against the line end. The
  // conversion still counts, so the result is 1 and the line end stays in the stream.
  for (char& c : got) ASSERT_EQ(fscanf(f, "%c,", &c), 1);
  EXPECT_EQ(std::string(got, 3), "abc");
  char c = 0;
  // Picks up the line end left behind above: the file's CR LF must reach fscanf as a single '\n',
  // after which the next read meets EOF.
  EXPECT_EQ(fscanf(f, "%c,", &c), 1);
  EXPECT_EQ(c, '\n');
  EXPECT_EQ(fscanf(f, "%c,", &c), EOF);
  fclose(f);

  f = crt::fopen("C:\\Out.txt", "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "%s\n%d\n", "line", 42);
  fclose(f);
  EXPECT_EQ(Get("Out.txt"), "line\n42\n");  // LF only; the new name keeps its case
}

TEST_F(CrtTest, OpenModes) {
  struct Case {
    const char* mode;
    const char* write;  // written after the open (nullptr: nothing)
    const char* read;   // read from the start afterwards
    const char* after;  // the file's bytes at the end
  };
  // "r+" overwrites in place, so "old\n" becomes "Nld\n"; "w" drops the old bytes and "a" keeps
  // them. The "ab" row shows that a written CR LF is stored unchanged.
  const Case cases[] = {
      {"r", nullptr, "old\n", "old\n"},
      {"r+", "N", "Nld\n", "Nld\n"},
      {"rb+", "N", "Nld\n", "Nld\n"},
      {"w", "new", nullptr, "new"},
      {"w+", "new", "new", "new"},
      {"a", "more", nullptr, "old\nmore"},
      {"a+", "more", "old\nmore", "old\nmore"},
      {"ab", "\r\n", nullptr, "old\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Restores the same four bytes before each row, since the previous row may have changed or
    // truncated the file.
    Put("f", "old\n");
    FILE* f = crt::fopen("C:\\F", c.mode);
    ASSERT_NE(f, nullptr);
    if (c.write) fputs(c.write, f);
    if (c.read) {
      // C requires a seek or flush between writing and reading on an update stream; it also moves
      // the "a+" stream back to the old bytes.
      fseek(f, 0, SEEK_SET);
      EXPECT_EQ(Drain(f), c.read);
    }
    // Closing comes before the check of the host file because written bytes may still sit in the
    // stream's buffer.
    EXPECT_EQ(fclose(f), 0);
    EXPECT_EQ(Get("f"), c.after);
  }
}

TEST_F(CrtTest, FailuresSetErrno) {
  struct Case {
    const char* name;
    const char* mode;
    int err;
  };
  fs::create_directory(HostOf("dir"));
  // A missing file, a missing directory, an unmapped drive and a wildcard all give ENOENT. A
  // malformed mode or a null argument gives EINVAL.
  const Case cases[] = {
      {"C:\\missing", "r", ENOENT}, {"C:\\missing\\f", "w", ENOENT}, {"Q:\\f", "w", ENOENT},
      {"C:\\f", "x", EINVAL},       {"C:\\f", "rbt", EINVAL},        {"C:\\f", "r++", EINVAL},
      {"C:\\dir", "w", EISDIR},     {nullptr, "r", EINVAL},          {"C:\\f", nullptr, EINVAL},
      {"C:\\a*b", "w", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // Cleared for each row so that an error left by the previous one cannot satisfy the check.
    errno = 0;
    EXPECT_EQ(crt::fopen(c.name, c.mode), nullptr);
    EXPECT_EQ(errno, c.err);
  }
  errno = 0;
  // 256 characters is one more than the 255 bytes Linux allows in a file name.
  EXPECT_EQ(crt::fopen(("C:\\" + std::string(256, 'n')).c_str(), "w"), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
}

TEST_F(CrtTest, FileFunctions) {
  Put("Name.txt", "12345");
  EXPECT_EQ(crt::mkdir("C:\\Sub"), 0);
  EXPECT_EQ(crt::mkdir("c:\\SUB"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(fs::is_directory(HostOf("Sub")));

  crt::Stat st{};
  ASSERT_EQ(crt::stat("c:\\name.TXT", &st), 0);
  EXPECT_TRUE(st.isRegular);
  EXPECT_EQ(st.size, 5);
  // The link's target is relative, so it resolves beside the link. stat must follow it and report
  // the directory, while lstat reports the link itself.
  fs::create_symlink("Sub", HostOf("link"));
  ASSERT_EQ(crt::stat("C:\\link", &st), 0);
  EXPECT_TRUE(st.isDirectory);
  EXPECT_FALSE(st.isLink);
  ASSERT_EQ(crt::lstat("C:\\link", &st), 0);
  EXPECT_TRUE(st.isLink);
  EXPECT_EQ(crt::stat("C:\\none", &st), -1);
  EXPECT_EQ(errno, ENOENT);

  // The mode is a set of bits: 0 asks for existence, 2 for writing, 4 for reading and 6 for both.
  // The execute bit, 1, is refused with EINVAL below.
  EXPECT_EQ(crt::access("C:\\name.txt", 0), 0);
  EXPECT_EQ(crt::access("C:\\name.txt", 6), 0);
  fs::permissions(HostOf("Name.txt"), fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(crt::access("C:\\name.txt", 2), -1);  // read-only, whoever asks
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(crt::access("C:\\name.txt", 4), 0);
  EXPECT_EQ(crt::access("C:\\none", 0), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(crt::access("C:\\name.txt", 1), -1);
  EXPECT_EQ(errno, EINVAL);

  // The directory is found as "sub" although it is stored as "Sub", while the new file name is
  // stored exactly as given.
  EXPECT_EQ(crt::rename("C:\\name.txt", "C:\\sub\\Moved.txt"), 0);
  EXPECT_EQ(Get("Sub/Moved.txt"), "12345");
  // Without regard to case, source and target name the same file, so that file must not count as
  // an existing target in the way.
  EXPECT_EQ(crt::rename("C:\\sub\\moved.txt", "C:\\sub\\MOVED.TXT"), 0);  // a change of case only
  EXPECT_TRUE(fs::exists(HostOf("Sub/MOVED.TXT")));
  EXPECT_FALSE(fs::exists(HostOf("Sub/Moved.txt")));
  EXPECT_EQ(crt::rename("C:\\none", "C:\\other"), -1);
  EXPECT_EQ(errno, ENOENT);

  // The directory still holds the renamed file, so this must fail; the same call succeeds once the
  // file is removed.
  EXPECT_EQ(crt::rmdir("C:\\Sub"), -1);
  EXPECT_EQ(errno, ENOTEMPTY);
  EXPECT_EQ(crt::remove("c:\\sub\\moved.txt"), 0);
  EXPECT_EQ(crt::rmdir("C:\\sub"), 0);
  EXPECT_FALSE(fs::exists(HostOf("Sub")));
  EXPECT_EQ(crt::remove("C:\\none"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(CrtTest, FlushallWritesEveryStream) {
  // Streams opened before the test count too, so the result is used as a baseline and just the
  // difference is checked.
  int before = crt::flushall();
  FILE* a = crt::fopen("C:\\a", "w");
  FILE* b = crt::fopen("C:\\b", "wb");
  ASSERT_TRUE(a && b);
  fputs("text", a);
  fputs("bytes", b);
  EXPECT_EQ(crt::flushall(), before + 2);
  // Read from the host while both streams are still open, so the bytes can have arrived through
  // flushall and not through fclose.
  EXPECT_EQ(Get("a"), "text");
  EXPECT_EQ(Get("b"), "bytes");
  fclose(a);
  fclose(b);
  EXPECT_EQ(crt::flushall(), before);
}

}  // namespace
