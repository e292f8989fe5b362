// The user and the system profile: where they are, how HINI_PROFILE reads both, and the
// "PM_National" values that the host locale gives the user profile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "os2.h"
#include "os2/host.h"
#include "prf/tests/prf_test_util.h"

// The C library keeps the search list that it builds from LOCPATH for each locale it
// loads; that memory is not the layer's to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace os2::prf {
namespace {

using namespace std::string_literals;

// The profiles of the process are opened once; every test here shares them.
class UserProfile : public ::testing::Test {
 protected:
  // The variables must be set before the first call that touches a profile, because the process
  // does not look for its profiles again. Hence the set-up is for the suite and not for each test.
  static void SetUpTestSuite() {
    home_.emplace("prf-test");
    ::setenv("USER_INI", home_->Host("user/OS2.INI").c_str(), 1);
    ::setenv("SYSTEM_INI", "C:\\system\\OS2SYS.INI", 1);  // an OS/2 name serves too
    ::setenv("LC_ALL", "C", 1);
  }
  // Ends the temporary home when the suite is done, not at some point during the destruction of
  // static objects.
  static void TearDownTestSuite() { home_.reset(); }

  // An answer of 0 means that there is no such key. A stored empty text still counts its NUL, so
  // it comes back as "" and not as "<missing>".
  static std::string Text(HINI hini, const char* app, const char* key) {
    char buf[64];
    if (PrfQueryProfileString(hini, app, key, nullptr, buf, sizeof buf) == 0) return "<missing>";
    return buf;
  }

  // Asks for the size first and then reads that many bytes, so NULs inside the value are kept. A
  // null key gives the list of keys, and a null app the list of applications.
  static std::string Data(HINI hini, const char* app, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, app, key, &size)) return "<missing>";
    // Filled with '?' so that a byte the query does not write shows up in the comparison.
    std::string value(size, '?');
    EXPECT_TRUE(PrfQueryProfileData(hini, app, key, value.data(), &size));
    return value;
  }

  // An optional, so that the directory is made in the set-up and not when the program loads.
  static inline std::optional<testsupport::TempHome> home_;
};

TEST_F(UserProfile, ProfilesAreMadeWithTheirDirectoriesOnFirstUse) {
  EXPECT_TRUE(
      PrfWriteProfileString(HINI_USERPROFILE, "Quillarn", "InstallationDirectory", "C:\\Apps\\Q"));
  EXPECT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "LPT1", "lp"));
  // The file is read while the profile is still open: a write must be on disk by the time it
  // returns.
  const std::string user = test::ReadHostFile(home_->Host("user/OS2.INI"));
  EXPECT_NE(user.find("[Quillarn]\nInstallationDirectory=C:\\Apps\\Q\n"), std::string::npos)
      << user;
  // SYSTEM_INI was given as C:\system\OS2SYS.INI, which lies in the same temporary home.
  EXPECT_TRUE(std::filesystem::exists(home_->Host("system/OS2SYS.INI")));
  EXPECT_EQ(Text(HINI_USER, "Quillarn", "InstallationDirectory"), "C:\\Apps\\Q");
  EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));  // the system's own profiles stay open

  // A private handle on the same file shares its content.
  const HINI h = PrfOpenProfile(NULLHANDLE, "C:\\user\\os2.ini");
  // The name is in lower case while the file is OS2.INI, so this also needs names to be matched
  // without regard to case.
  ASSERT_NE(h, NULLHANDLE);
  EXPECT_TRUE(PrfWriteProfileString(h, "Quillarn", "Through a handle", "1"));
  EXPECT_EQ(Text(HINI_USERPROFILE, "Quillarn", "Through a handle"), "1");
  // A null key removes the whole application, and the handle opened earlier must see that too.
  EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Quillarn", nullptr, nullptr));
  EXPECT_EQ(Data(h, "Quillarn", nullptr), "<missing>");
  PrfCloseProfile(h);
}

TEST_F(UserProfile, ProfileReadsTheUserThenTheSystemAndWritesTheUser) {
  // The same key gets a different value in each profile, so the answer shows which one was asked
  // first.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Both", "same", "user"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Both", "same", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "Both", "system only", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "System", "k", "v"));
  EXPECT_EQ(Text(HINI_PROFILE, "Both", "same"), "user");
  EXPECT_EQ(Text(HINI_PROFILE, "Both", "system only"), "system");
  // The application exists but the key is in neither profile, so the default comes back.
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "System", "missing", 7), 7);
  // The user's keys come first, then those only the system has. "same" is in both but listed once,
  // and one more NUL ends the list.
  EXPECT_EQ(Data(HINI_PROFILE, "Both", nullptr), "same\0system only\0\0"s);
  const std::string apps = Data(HINI_PROFILE, nullptr, nullptr);
  // The NULs on both sides make this match a whole name and not a part of a longer one.
  EXPECT_NE(apps.find("\0System\0"s), std::string::npos);
  EXPECT_EQ(apps.find("Both"), apps.rfind("Both"));  // listed once

  // A write through HINI_PROFILE goes to the user profile alone.
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Written", "k", "v"));
  EXPECT_EQ(Text(HINI_USERPROFILE, "Written", "k"), "v");
  EXPECT_EQ(Text(HINI_SYSTEMPROFILE, "Written", "k"), "<missing>");
}

// The order matters: the test below joins these names and compares them with the whole key list.
const char* const kNationalKeys[] = {
    "iCountry", "iDate", "iCurrency", "iDigits", "iLzero",   "iMeasure", "iTime",     "iTLzero",
    "s1159",    "s2359", "sCurrency", "sDate",   "sDecimal", "sList",    "sThousand", "sTime"};

TEST_F(UserProfile, NationalValuesComeFromTheLocaleUntilWritten) {
  // What LC_ALL=C must give: United States conventions, even for "$", although the C locale itself
  // names no currency.
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"iCountry", "1"}, {"iDate", "0"},     {"iCurrency", "0"}, {"iDigits", "2"},
                  {"iMeasure", "1"}, {"iTime", "0"},     {"iTLzero", "0"},   {"s1159", "AM"},
                  {"s2359", "PM"},   {"sCurrency", "$"}, {"sDate", "/"},     {"sDecimal", "."},
                  {"sList", ","},    {"sThousand", ","}, {"sTime", ":"}};
  for (const auto& e : expected)
    EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", e.key), e.value) << e.key;
  EXPECT_EQ(Text(HINI_PROFILE, "PM_National", "sDate"), "/");
  EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "PM_National", "iDigits", -1), 2);
  // Only the user profile is given these values.
  EXPECT_EQ(Text(HINI_SYSTEMPROFILE, "PM_National", "iDate"), "<missing>");

  std::string keys;
  // Each name gets its NUL, which makes "iCountry\0iDate\0" and so on; the comparison adds the NUL
  // that ends the list.
  for (const char* k : kNationalKeys) keys += k + "\0"s;
  EXPECT_EQ(Data(HINI_USERPROFILE, "PM_National", nullptr), keys + '\0');
  EXPECT_NE(Data(HINI_USERPROFILE, nullptr, nullptr).find("PM_National\0"s), std::string::npos);
  // Asking for the values or listing them must not store them, or they would no longer follow the
  // locale.
  EXPECT_EQ(test::ReadHostFile(home_->Host("user/OS2.INI")).find("PM_National"), std::string::npos);

  // A value the program writes is the one answered, and goes to the file.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDate", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDate", "."));
  EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", "iDate"), "1");
  EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", "sDate"), ".");
  // A written value replaces only its own key; sTime still comes from the locale.
  EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", "sTime"), ":");
  EXPECT_NE(
      test::ReadHostFile(home_->Host("user/OS2.INI")).find("[PM_National]\niDate=1\nsDate=.\n"),
      std::string::npos);
  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_National", nullptr, &size));
  // iDate and sDate are now both in the file and among the locale's keys. The 1 is for the NUL
  // that ends the list.
  EXPECT_EQ(size, keys.size() + 1);  // each key listed once
  // Removing the application brings the locale's values back. It also matters to the German test,
  // which shares this profile: "1" and "." are just what it expects for iDate and sDate, so
  // leftovers would hide a wrong answer.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", nullptr, nullptr));
  EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", "iDate"), "0");
}

// A German locale, compiled for the test when the host has the locale sources.
TEST_F(UserProfile, NationalValuesFollowAnotherLocale) {
  const std::string dir = home_->Host("locales");
  std::filesystem::create_directories(dir);
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
  // The skip comes before the environment is changed, so it leaves LC_ALL at C.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "no locale sources to build de_DE";
  ::setenv("LOCPATH", dir.c_str(), 1);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The profile may already be open by now, so these values pass only if the locale is looked at
  // again after LC_ALL changes. s1159 is an empty text here and not a missing key.
  const struct {
    const char* key;
    const char* value;
  } expected[] = {{"iCountry", "49"}, {"iDate", "1"}, {"iTime", "1"},     {"iTLzero", "1"},
                  {"iMeasure", "0"},  {"sDate", "."}, {"sTime", ":"},     {"sDecimal", ","},
                  {"sThousand", "."}, {"sList", ";"}, {"iCurrency", "3"}, {"s1159", ""}};
  // These checks do not end the test when they fail, so the lines that restore the environment are
  // still reached.
  for (const auto& e : expected)
    EXPECT_EQ(Text(HINI_USERPROFILE, "PM_National", e.key), e.value) << e.key;
  ::setenv("LC_ALL", "C", 1);
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace os2::prf
