// The profile calls on private profiles: values byte for byte, the string, number, size
// and data rules, listing and deletion, shared handles, damaged and changed files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "os2/host.h"
#include "prf/tests/prf_test_util.h"

namespace os2::prf {
namespace {

using namespace std::string_literals;

class ProfileCalls : public ::testing::Test {
 protected:
  HINI Open(const char* name = "C:\\test.ini") { return PrfOpenProfile(NULLHANDLE, name); }

  static void WriteData(HINI hini, const std::string& app, const std::string& key,
                        const std::string& value) {
    ASSERT_TRUE(
        PrfWriteProfileData(hini, app.c_str(), key.c_str(), value.data(), ULONG(value.size())))
        << app << "/" << key;
  }

  // The whole value, or "<missing>".
  static std::string Data(HINI hini, const char* app, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, app, key, &size)) return "<missing>";
    std::string value(size, '?');
    ULONG got = size;
    EXPECT_TRUE(PrfQueryProfileData(hini, app, key, value.data(), &got));
    EXPECT_EQ(got, size);
    return value;
  }

  testsupport::TempHome home_{"prf-test"};
};

// Values that a profile must keep exactly, stored as data (and as strings where they are).
struct Stored {
  std::string app, key, value;
};

std::vector<Stored> TrickyValues() {
  std::string mebibyte(1 << 20, '\0');
  for (std::size_t i = 0; i < mebibyte.size(); ++i) mebibyte[i] = char(i * 7 + i / 251);
  return {
      {"Settings", "SettingsBits", "\xEF\x69\x26\x02"s},
      {"Settings", "With NULs", "\0a\0\0b\0"s},
      {"Settings", "Large", mebibyte},
      {"Text", "Trailing blanks", "value   \0"s},
      {"Text", "Empty", "\0"s},
      {"Text", "Path", "C:\\x41\\Quillarn\\\0"s},
      {"Names with blanks", "key = with [brackets] and # marks", "v\0"s},
      {"[App]", "=", "\xFF\xFE\0"s},
      {"a=b", "[x", "line\nbreak\0"s},
  };
}

TEST_F(ProfileCalls, ValuesStayExactAcrossHandlesAndReopening) {
  const HINI first = Open();
  ASSERT_NE(first, NULLHANDLE);
  const HINI second = Open("c:\\TEST.INI");  // the same file, by another spelling
  ASSERT_NE(second, NULLHANDLE);
  EXPECT_NE(first, second);
  for (const Stored& s : TrickyValues()) WriteData(first, s.app, s.key, s.value);
  ASSERT_TRUE(PrfWriteProfileString(second, "Text", "Written as a string", "ends with a blank "));

  auto expectAll = [](HINI hini, const char* where) {
    for (const Stored& s : TrickyValues())
      EXPECT_EQ(Data(hini, s.app.c_str(), s.key.c_str()), s.value) << where << ": " << s.key;
    EXPECT_EQ(Data(hini, "Text", "Written as a string"), "ends with a blank \0"s) << where;
    EXPECT_EQ(Data(hini, "Text", "Missing"), "<missing>") << where;
  };
  expectAll(first, "first handle");
  expectAll(second, "second handle");
  EXPECT_TRUE(PrfCloseProfile(first));
  EXPECT_TRUE(PrfCloseProfile(second));
  EXPECT_FALSE(PrfCloseProfile(second));

  const HINI again = Open();
  ASSERT_NE(again, NULLHANDLE);
  expectAll(again, "reopened");
  EXPECT_TRUE(PrfCloseProfile(again));
}

TEST_F(ProfileCalls, QueryProfileString) {
  const HINI h = Open();
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "Text", "hello"));
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "Empty", ""));
  WriteData(h, "App", "Binary", "\x01\x02");
  char buf[16];
  const struct {
    const char* key;
    const char* deflt;
    ULONG size;
    ULONG answer;
    std::string text;
  } cases[] = {
      {"Text", nullptr, 16, 6, "hello"},
      {"Text", "other", 16, 6, "hello"},
      {"Text", nullptr, 4, 4, "hel"},  // cut, and still ends in NUL
      {"Text", nullptr, 1, 1, ""},
      {"Empty", "dflt", 16, 1, ""},  // an empty value is not a missing one
      {"Binary", nullptr, 16, 3, "\x01\x02"},
      {"Missing", "dflt", 16, 5, "dflt"},
      {"Missing", "default", 4, 4, "def"},
      {"Missing", nullptr, 16, 0, "unchanged"},
  };
  for (const auto& c : cases) {
    std::strcpy(buf, "unchanged");
    EXPECT_EQ(PrfQueryProfileString(h, "App", c.key, c.deflt, buf, c.size), c.answer) << c.key;
    EXPECT_EQ(std::string(buf), c.text) << c.key << " in " << c.size;
  }
  EXPECT_EQ(PrfQueryProfileString(h, "App", "Text", nullptr, buf, 0), 0u);
  EXPECT_EQ(PrfQueryProfileString(NULLHANDLE + 12345, "App", "Text", "d", buf, 16), 0u);
}

TEST_F(ProfileCalls, QueryProfileInt) {
  const HINI h = Open();
  const struct {
    const char* text;
    LONG value;
  } cases[] = {{"42", 42},
               {"  -7 apples", -7},
               {"+3", 3},
               {"abc", 0},
               {"", 0},
               {"2.5.0", 2},
               {"99999999999", INT32_MAX},
               {"-99999999999", INT32_MIN}};
  for (const auto& c : cases) {
    ASSERT_TRUE(PrfWriteProfileString(h, "Numbers", "n", c.text));
    EXPECT_EQ(PrfQueryProfileInt(h, "Numbers", "n", 1234), c.value) << c.text;
  }
  EXPECT_EQ(PrfQueryProfileInt(h, "Numbers", "missing", 1234), 1234);
  EXPECT_EQ(PrfQueryProfileInt(h, "Missing", "n", -5), -5);
}

TEST_F(ProfileCalls, QueryProfileDataAndSize) {
  const HINI h = Open();
  WriteData(h, "App", "Word", "\x01\x00\x02\x03"s);
  char buf[8] = {};
  ULONG len = sizeof buf;
  EXPECT_TRUE(PrfQueryProfileData(h, "App", "Word", buf, &len));
  EXPECT_EQ(std::string(buf, len), "\x01\x00\x02\x03"s);

  std::memset(buf, 'x', sizeof buf);
  len = 3;  // too short: what fits is copied, and the answer says it is not all
  EXPECT_FALSE(PrfQueryProfileData(h, "App", "Word", buf, &len));
  EXPECT_EQ(len, 3u);
  EXPECT_EQ(std::string(buf, 4), "\x01\x00\x02x"s);

  len = sizeof buf;
  EXPECT_FALSE(PrfQueryProfileData(h, "App", "Missing", buf, &len));
  EXPECT_EQ(len, 0u);
  ULONG size = 99;
  EXPECT_FALSE(PrfQueryProfileSize(h, "App", "Missing", &size));
  EXPECT_FALSE(PrfQueryProfileSize(h, "Missing", nullptr, &size));
  EXPECT_FALSE(PrfQueryProfileSize(h, "App", "Word", nullptr));
}

TEST_F(ProfileCalls, ListsApplicationsAndKeysInTheOrderStored) {
  const HINI h = Open();
  ULONG size = 99;
  EXPECT_TRUE(PrfQueryProfileSize(h, nullptr, nullptr, &size));
  EXPECT_EQ(size, 0u);  // an empty profile lists nothing

  for (const char* key : {"B", "A", "C"}) ASSERT_TRUE(PrfWriteProfileString(h, "Zeta", key, "1"));
  ASSERT_TRUE(PrfWriteProfileString(h, "Alpha", "only", "1"));
  ASSERT_TRUE(PrfWriteProfileString(h, "Zeta", "A", "new value keeps the place"));
  ASSERT_TRUE(PrfWriteProfileString(h, "Zeta", "B", nullptr));
  ASSERT_TRUE(PrfWriteProfileString(h, "Zeta", "B", "back at the end"));

  EXPECT_EQ(Data(h, nullptr, nullptr), "Zeta\0Alpha\0\0"s);
  EXPECT_EQ(Data(h, "Zeta", nullptr), "A\0C\0B\0\0"s);
  EXPECT_EQ(Data(h, "Alpha", nullptr), "only\0\0"s);
  EXPECT_EQ(Data(h, "Missing", nullptr), "<missing>");

  char buf[16];
  EXPECT_EQ(PrfQueryProfileString(h, "Zeta", nullptr, "dflt", buf, sizeof buf), 7u);
  EXPECT_EQ(std::string(buf, 7), "A\0C\0B\0\0"s);
  // A short buffer takes the whole names that fit and stays a well-formed list.
  EXPECT_EQ(PrfQueryProfileString(h, "Zeta", nullptr, nullptr, buf, 5), 5u);
  EXPECT_EQ(std::string(buf, 5), "A\0C\0\0"s);
  EXPECT_EQ(PrfQueryProfileString(h, "Missing", nullptr, nullptr, buf, sizeof buf), 0u);
}

TEST_F(ProfileCalls, DeletesKeysAndApplications) {
  const HINI h = Open();
  for (const char* key : {"a", "b", "c", "d"})
    ASSERT_TRUE(PrfWriteProfileString(h, "App", key, "v"));
  ASSERT_TRUE(PrfWriteProfileString(h, "Other", "k", "v"));
  const char byte = 1;
  EXPECT_TRUE(PrfWriteProfileString(h, "App", "a", nullptr));
  EXPECT_TRUE(PrfWriteProfileData(h, "App", "b", nullptr, 1));
  EXPECT_TRUE(PrfWriteProfileData(h, "App", "c", &byte, 0));
  EXPECT_TRUE(PrfWriteProfileString(h, "App", "never there", nullptr));
  EXPECT_EQ(Data(h, "App", nullptr), "d\0\0"s);
  EXPECT_TRUE(PrfWriteProfileString(h, "App", "d", nullptr));  // the last key takes the application
  EXPECT_EQ(Data(h, nullptr, nullptr), "Other\0\0"s);

  ASSERT_TRUE(PrfWriteProfileString(h, "App", "x", "v"));
  EXPECT_TRUE(PrfWriteProfileData(h, "Other", nullptr, nullptr, 0));
  EXPECT_EQ(Data(h, nullptr, nullptr), "App\0\0"s);
  PrfCloseProfile(h);
  const HINI again = Open();
  EXPECT_EQ(Data(again, nullptr, nullptr), "App\0\0"s);
  EXPECT_EQ(Data(again, "App", nullptr), "x\0\0"s);

  // Writes that name nothing are refused.
  EXPECT_FALSE(PrfWriteProfileString(again, nullptr, "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(again, "", "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString(again, "App", "", "v"));
  EXPECT_FALSE(PrfWriteProfileString(NULLHANDLE + 54321, "App", "k", "v"));
}

TEST_F(ProfileCalls, OpeningCreatesMissingFilesAndRefusesDamagedOnes) {
  const HINI created = Open("C:\\new.ini");
  EXPECT_NE(created, NULLHANDLE);
  EXPECT_TRUE(std::filesystem::exists(home_.Host("new.ini")));
  EXPECT_EQ(Open("C:\\no such dir\\x.ini"), NULLHANDLE);
  std::filesystem::create_directory(home_.Host("dir.ini"));
  EXPECT_EQ(Open("C:\\dir.ini"), NULLHANDLE);
  ASSERT_EQ(::mkfifo(home_.Host("fifo.ini").c_str(), 0600), 0);
  EXPECT_EQ(Open("C:\\fifo.ini"), NULLHANDLE);  // refused at once, not waited on

  test::WriteHostFile(home_.Host("empty.ini"), "");
  EXPECT_NE(Open("C:\\empty.ini"), NULLHANDLE);  // as the program creates its settings file

  const std::string header = "# OS/2 profile, text form 1\n";
  const std::string damaged[] = {
      "[Quillarn]\nkey=value\n",                         // no header: not this form
      std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),  // a binary file
      header + "[Quillarn]\nkey=value\n\x01\x02 garbage\n",
  };
  for (const std::string& content : damaged) {
    test::WriteHostFile(home_.Host("bad.ini"), content);
    EXPECT_EQ(Open("C:\\bad.ini"), NULLHANDLE) << content;
    EXPECT_EQ(test::ReadHostFile(home_.Host("bad.ini")), content);  // left as it was
  }
}

// A link in a profile's place is followed only to a file of the running user's own: a link
// that leads nowhere never gets a file made at its target, and one that leads to another
// user's file (or to a folder) is refused, so that file is neither read nor rewritten.
TEST_F(ProfileCalls, LinksAreFollowedOnlyToAFileOfTheUsersOwn) {
  namespace fs = std::filesystem;
  test::WriteHostFile(home_.Host("mine.ini"), "# OS/2 profile, text form 1\n[App]\nk=v\n");
  fs::create_symlink(home_.Host("mine.ini"), home_.Host("own.ini"));
  const HINI own = Open("C:\\own.ini");
  ASSERT_NE(own, NULLHANDLE);
  EXPECT_FALSE(Os2ProfileLinkRefused("C:\\own.ini"));
  EXPECT_EQ(Data(own, "App", "k"), "v\0"s);
  ASSERT_TRUE(PrfWriteProfileString(own, "App", "k", "new"));
  PrfCloseProfile(own);
  EXPECT_TRUE(fs::is_symlink(home_.Host("own.ini")));  // the target was written, not the link
  EXPECT_NE(test::ReadHostFile(home_.Host("mine.ini")).find("k=new\n"), std::string::npos);

  // The foreign file: another user's as root, else one of root's.
  std::string foreign = "/etc/passwd";
  if (::geteuid() == 0) {
    foreign = home_.Host("theirs.ini");
    test::WriteHostFile(foreign, "# OS/2 profile, text form 1\n[App]\nk=theirs\n");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  const std::string before = test::ReadHostFile(foreign);
  fs::create_directory(home_.Host("folder"));
  const struct {
    const char* name;
    std::string target;
  } refused[] = {
      {"dangling.ini", home_.Host("gone/never.ini")},
      {"dangling2.ini", home_.Host("never.ini")},
      {"foreign.ini", foreign},
      {"folder.ini", home_.Host("folder")},
  };
  for (const auto& link : refused) {
    fs::create_symlink(link.target, home_.Host(link.name));
    const std::string name = std::string("C:\\") + link.name;
    EXPECT_TRUE(Os2ProfileLinkRefused(name.c_str())) << link.name;
    EXPECT_EQ(Open(name.c_str()), NULLHANDLE) << link.name;
    EXPECT_TRUE(fs::is_symlink(home_.Host(link.name))) << link.name;
  }
  EXPECT_FALSE(fs::exists(home_.Host("never.ini")));
  EXPECT_FALSE(fs::exists(home_.Host("gone")));
  EXPECT_EQ(test::ReadHostFile(foreign), before);
  EXPECT_FALSE(Os2ProfileLinkRefused("C:\\mine.ini"));  // no link at all
  EXPECT_FALSE(Os2ProfileLinkRefused("C:\\not there.ini"));
}

TEST_F(ProfileCalls, ReadOnlyFileRefusesWrites) {
  const HINI h = Open();
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "k", "v"));
  // Read-only is the lack of the owner's write bit, for a privileged process too.
  ASSERT_EQ(::chmod(home_.Host("test.ini").c_str(), 0444), 0);
  EXPECT_FALSE(PrfWriteProfileString(h, "App", "k", "other"));
  EXPECT_FALSE(PrfWriteProfileString(h, "App", nullptr, nullptr));
  EXPECT_EQ(Data(h, "App", "k"), "v\0"s);
  EXPECT_EQ(Data(Open(), "App", "k"), "v\0"s);
}

TEST_F(ProfileCalls, FollowsChangesMadeOnDisk) {
  const HINI h = Open();
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "mine", "1"));
  const std::string file = home_.Host("test.ini");
  const std::string text = test::ReadHostFile(file);
  EXPECT_NE(text.find("[App]\nmine=1\n"), std::string::npos) << text;

  // Another program (or a person) changes the file: reads and writes follow it.
  test::WriteHostFile(file, text + "theirs#0102\n");
  EXPECT_EQ(Data(h, "App", "theirs"), "\x01\x02");
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "later", "2"));
  EXPECT_EQ(Data(h, "App", nullptr), "mine\0theirs\0later\0\0"s);

  // A file damaged meanwhile answers what was last read, and is not written over.
  const std::string damaged = "not a profile\n";
  test::WriteHostFile(file, damaged);
  EXPECT_EQ(Data(h, "App", "mine"), "1\0"s);
  EXPECT_FALSE(PrfWriteProfileString(h, "App", "mine", "3"));
  EXPECT_EQ(test::ReadHostFile(file), damaged);

  // A file removed meanwhile is empty, and the next write makes it again.
  std::filesystem::remove(file);
  EXPECT_EQ(Data(h, "App", "mine"), "<missing>");
  ASSERT_TRUE(PrfWriteProfileString(h, "App", "new", "4"));
  EXPECT_EQ(Data(h, nullptr, nullptr), "App\0\0"s);
  EXPECT_EQ(Data(h, "App", nullptr), "new\0\0"s);
}

TEST_F(ProfileCalls, ThreadsShareOneProfile) {
  constexpr int kThreads = 8, kKeys = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      const HINI h = Open();  // each thread a handle of its own, some closed early
      const std::string app = "Thread " + std::to_string(t % 2);
      for (int k = 0; k < kKeys; ++k) {
        const std::string key = std::to_string(t) + "/" + std::to_string(k);
        EXPECT_TRUE(PrfWriteProfileString(h, app.c_str(), key.c_str(), key.c_str()));
        char buf[32];
        EXPECT_EQ(PrfQueryProfileString(h, app.c_str(), key.c_str(), nullptr, buf, sizeof buf),
                  key.size() + 1);
        ULONG size;
        EXPECT_TRUE(PrfQueryProfileSize(h, app.c_str(), nullptr, &size));
      }
      EXPECT_TRUE(PrfCloseProfile(h));
    });
  }
  for (auto& t : threads) t.join();
  const HINI h = Open();
  for (int t = 0; t < kThreads; ++t) {
    const std::string app = "Thread " + std::to_string(t % 2);
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = std::to_string(t) + "/" + std::to_string(k);
      EXPECT_EQ(Data(h, app.c_str(), key.c_str()), key + '\0');
    }
  }
}

}  // namespace
}  // namespace os2::prf
