// Profile statements on a private profile file of a temporary drive C:.
#include "gui/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/drive_test.h"

namespace {

// Gives each test an open profile handle, closed again before the drive beneath it goes away.
class GuiProfileTest : public DriveTest {
 protected:
  void SetUp() override {
    // The base class goes first because the profile file lives on the drive it prepares.
    DriveTest::SetUp();
    profile_ = GuiProfileOpen("C:\\test.ini");
    ASSERT_NE(profile_, NULLHANDLE);
  }

  void TearDown() override {
    // TearDown also runs when SetUp failed at its assertion, so there may be no handle to close.
    if (profile_ != NULLHANDLE) GuiProfileClose(profile_);
    DriveTest::TearDown();
  }

  // Writes exactly the bytes of the string, embedded NULs included, and adds no terminator. That
  // lets a test store lists that end in unusual ways.
  void Store(const char* app, const char* key, const std::string& bytes) {
    ASSERT_TRUE(PrfWriteProfileData(profile_, app, key, bytes.data(), ULONG(bytes.size())));
  }

  // Asks only for the size, so a key is found whatever its data looks like.
  bool KeyExists(const char* app, const char* key) {
    ULONG size = 0;
    return PrfQueryProfileSize(profile_, app, key, &size) != 0;
  }

  HINI profile_ = NULLHANDLE;
};

TEST_F(GuiProfileTest, ReadListFillsAtMostTheAskedElements) {
  // The length is given because a string built from the bare literal would stop after "one". The
  // five texts with their NULs take 24 bytes, and the closing empty text makes 25.
  Store("App", "Five", std::string("one\0two\0three\0four\0five\0\0", 25));
  GuiString texts[5] = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(GuiProfileReadList(profile_, "App", "Five", texts, 3), 0);
  EXPECT_STREQ(texts[0].text(), "one");
  EXPECT_STREQ(texts[1].text(), "two");
  EXPECT_STREQ(texts[2].text(), "three");
  // Elements past the asked count keep their old values, even though the profile holds more texts.
  EXPECT_STREQ(texts[3].text(), "d");
  EXPECT_STREQ(texts[4].text(), "e");
}

TEST_F(GuiProfileTest, ReadListStopsAtAnEmptyTextOrTheEndOfTheData) {
  struct Case {
    std::string data;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {std::string("x\0\0y\0", 5), "x", "keep"},  // an empty text ends the list
      {std::string("ab\0cd", 5), "ab", "cd"},     // the last text has no NUL of its own
      {"abc", "abc", "keep"},                     // a single text stored without its NUL
      {std::string("\0z\0", 3), "keep", "keep"},  // no texts at all: still 0
  };
  for (const Case& c : cases) {
    Store("App", "List", c.data);
    // Filled afresh for each case, so "keep" proves that the call left the element alone.
    GuiString texts[2] = {"keep", "keep"};
    EXPECT_EQ(GuiProfileReadList(profile_, "App", "List", texts, 2), 0);
    EXPECT_STREQ(texts[0].text(), c.first);
    EXPECT_STREQ(texts[1].text(), c.second);
  }
}

TEST_F(GuiProfileTest, ReadListRefusesWithoutReadingWhatIsNotThere) {
  Store("App", "Key", std::string("v\0", 2));
  GuiString texts[1] = {"keep"};
  EXPECT_EQ(GuiProfileReadList(profile_, "App", "Missing", texts, 1), -1);
  EXPECT_EQ(GuiProfileReadList(profile_, "None", "Key", texts, 1), -1);
  EXPECT_EQ(GuiProfileReadList(profile_, "App", "Key", texts, 0), -1);
  EXPECT_EQ(GuiProfileReadList(profile_, GuiString(), "Key", texts, 1), -1);
  EXPECT_EQ(GuiProfileReadList(profile_, "App", GuiString(), texts, 1), -1);
  EXPECT_EQ(GuiProfileReadList(profile_, "App", "Key", nullptr, 1), -1);
  // None of the six refused calls may touch the array, so a caller can preset defaults and keep
  // them on -1.
  EXPECT_STREQ(texts[0].text(), "keep");
}

TEST_F(GuiProfileTest, WriteDataAndDeleteKey) {
  const ULONG bits = 0x12345678;
  EXPECT_EQ(GuiProfileWriteData(profile_, "Settings", "SettingsBits", &bits, 4, 1), 0);
  ULONG read = 0;
  // Goes in as the room available and comes back as the number of bytes read.
  ULONG size = sizeof read;
  EXPECT_TRUE(PrfQueryProfileData(profile_, "Settings", "SettingsBits", &read, &size));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(read, bits);

  const USHORT words[3] = {1, 2, 3};
  // Element size and count are multiplied: 2 bytes times 3 elements stores 6.
  EXPECT_EQ(GuiProfileWriteData(profile_, "Settings", "Words", words, 2, 3), 0);
  EXPECT_TRUE(PrfQueryProfileSize(profile_, "Settings", "Words", &size));
  EXPECT_EQ(size, 6u);

  EXPECT_EQ(GuiProfileWriteData(profile_, "Settings", "Zero", &bits, 4, 0), -1);
  EXPECT_EQ(GuiProfileWriteData(profile_, "Settings", "Zero", &bits, 0, 1), -1);
  EXPECT_EQ(GuiProfileWriteData(profile_, "Settings", "Zero", nullptr, 4, 1), -1);
  EXPECT_EQ(GuiProfileWriteData(profile_, GuiString(), "Zero", &bits, 4, 1), -1);
  // One check covers the refusals above that name this key: a zero count, a zero size or null data
  // must not leave even an empty entry.
  EXPECT_FALSE(KeyExists("Settings", "Zero"));

  EXPECT_EQ(GuiProfileDeleteKey(profile_, "Settings", "SettingsBits"), 0);
  EXPECT_FALSE(KeyExists("Settings", "SettingsBits"));
  EXPECT_TRUE(KeyExists("Settings", "Words"));
  EXPECT_EQ(GuiProfileDeleteKey(profile_, "Settings", GuiString()), -1);
  EXPECT_TRUE(KeyExists("Settings", "Words"));  // a missing key never deletes the application
}

TEST_F(GuiProfileTest, KeysAreJoinedByTabs) {
  EXPECT_TRUE(PrfWriteProfileString(profile_, "One", "Only", "1"));
  EXPECT_STREQ(GuiProfileKeys(profile_, "One").text(), "Only");
  EXPECT_TRUE(PrfWriteProfileString(profile_, "Two", "A", "1"));
  EXPECT_TRUE(PrfWriteProfileString(profile_, "Two", "B key", "2"));
  // The second key contains a blank, which shows that a tab, not a blank, separates the names.
  EXPECT_STREQ(GuiProfileKeys(profile_, "Two").text(), "A\tB key");
  // An application that does not exist gives nothing rather than an empty text.
  EXPECT_TRUE(GuiProfileKeys(profile_, "Missing").isNothing());
  EXPECT_TRUE(GuiProfileKeys(profile_, GuiString()).isNothing());
}

TEST_F(GuiProfileTest, ValuesOutliveTheHandle) {
  const ULONG value = 7;
  EXPECT_EQ(GuiProfileWriteData(profile_, "App", "Key", &value, 4, 1), 0);
  // Closing reports success with a nonzero value, unlike the read, write and delete calls, which
  // return 0.
  EXPECT_NE(GuiProfileClose(profile_), 0);
  // Stored back in the fixture so that TearDown closes the new handle and not the one already
  // closed.
  profile_ = GuiProfileOpen("C:\\test.ini");
  ASSERT_NE(profile_, NULLHANDLE);
  EXPECT_TRUE(KeyExists("App", "Key"));
  EXPECT_EQ(GuiProfileOpen(GuiString()), NULLHANDLE);
}

}  // namespace
