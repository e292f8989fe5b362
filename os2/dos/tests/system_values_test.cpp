// System values, date and time, country information from the host locale, beep.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <string>

#include "dos/country.h"
#include "testsupport/temp_drives.h"
#include "os2.h"
#include "os2/host.h"

// The host's newlocale keeps the list it makes of LOCPATH.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

TEST(SysInfo, AnswersEveryValueInOneCall) {
  TempDrives drives;  // C: home, Z: the host root
  ULONG v[QSV_MAX] = {};
  ASSERT_EQ(DosQuerySysInfo(1, QSV_MAX, v, sizeof v), NO_ERROR);
  // The range asked for starts at 1, so the value of index n lands in slot n - 1.
  auto at = [&](ULONG index) { return v[index - 1]; };
  EXPECT_EQ(at(QSV_MAX_PATH_LENGTH), 260u);
  EXPECT_EQ(at(QSV_MAX_COMP_LENGTH), 255u);
  // The answer counts drives from A as 1, so Z is 26.
  EXPECT_EQ(at(QSV_BOOT_DRIVE), 26u) << "Z: holds /";
  EXPECT_EQ(at(QSV_VERSION_MAJOR), 20u);
  EXPECT_EQ(at(QSV_VERSION_MINOR), 45u);
  EXPECT_EQ(at(QSV_PAGE_SIZE), ULONG(sysconf(_SC_PAGESIZE)));
  unsigned long long now = (unsigned long long)time(nullptr);
  // The high half is widened before the shift, since a shift by 32 would not fit in a 32-bit
  // ULONG.
  unsigned long long answered = (unsigned long long)at(QSV_TIME_HIGH) << 32 | at(QSV_TIME_LOW);
  // The clock is read after the call, so the answer can be at most equal to it; the next check
  // leaves two seconds for a slow run.
  EXPECT_LE(answered, now);
  EXPECT_GE(answered + 2, now);
  EXPECT_GT(at(QSV_TOTPHYSMEM), 0u);
  EXPECT_GT(at(QSV_TIMER_INTERVAL), 0u);
  EXPECT_EQ(at(QSV_FOREGROUND_PROCESS), ULONG(getpid()));

  // The difference of two unsigned reads stays right even if the 32-bit counter wraps between
  // them. The lower bound is the sleep itself; the upper one catches a count in a finer unit, yet
  // leaves room for a busy machine.
  ULONG before = 0, after = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &before, sizeof before), NO_ERROR);
  DosSleep(20);
  ASSERT_EQ(DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &after, sizeof after), NO_ERROR);
  EXPECT_GE(after - before, 20u);
  EXPECT_LT(after - before, 5000u);
}

TEST(SysInfo, BootDriveFollowsTheDriveOfTheRoot) {
  TempDrives drives("Y:=/;Z:=");
  ULONG boot = 0;
  ASSERT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &boot, sizeof boot), NO_ERROR);
  // Y is the 25th letter: the answer follows whichever drive is mapped to the root and is not
  // fixed at Z.
  EXPECT_EQ(boot, 25u);
}

TEST(SysInfo, RefusesBadRangesAndShortBuffers) {
  // Three slots put the size check right at its edge: indexes 1 to 4 need one slot more than there
  // is, 1 to 3 fill the buffer exactly. The calls before these fail on the range or the pointer: a
  // start below 1, an end past QSV_MAX, a start above the end, a null buffer.
  ULONG v[3];
  EXPECT_EQ(DosQuerySysInfo(0, 1, v, sizeof v), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(1, QSV_MAX + 1, v, sizeof v), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(3, 2, v, sizeof v), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(1, 1, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(1, 4, v, sizeof v), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQuerySysInfo(1, 3, v, sizeof v), NO_ERROR);
}

TEST(DateTime, IsLocalTimeWithTheZoneInMinutesWest) {
  setenv("TZ", "EST5EDT", 1);
  // The C library takes up a changed TZ for localtime_r reliably only after tzset.
  tzset();
  DATETIME dt{};
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // struct tm counts years from 1900 and months from 0, while DATETIME holds the calendar numbers.
  EXPECT_EQ(dt.year, local.tm_year + 1900);
  EXPECT_EQ(dt.month, local.tm_mon + 1);
  EXPECT_EQ(dt.day, local.tm_mday);
  EXPECT_EQ(dt.weekday, local.tm_wday);
  // Five hours west are 300 minutes; daylight time moves the clock one hour east, which leaves
  // 240. The choice lets the test pass in summer and winter.
  EXPECT_EQ(dt.timezone, local.tm_isdst ? 240 : 300);
  EXPECT_LT(dt.hundredths, 100);
  // POSIX zone strings count hours west as positive, so "UTC-2" lies two hours east and the
  // expected offset is -120.
  setenv("TZ", "UTC-2", 1);
  tzset();
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.timezone, -120);
  EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

// Builds the input of CountryFromLocale by hand, so the translation can be checked without any of
// these locales being installed. The three "is C" flags are off, which marks each category as
// coming from a real locale, and the codeset is the same for every row, hence the one code page
// expected below.
os2::LocaleFacts Facts(const char* territory, const char* date, const char* time,
                       const char* decimal, const char* thousands, const char* currency,
                       bool precedes = true) {
  os2::LocaleFacts f;
  f.territory = territory;
  f.codeset = "UTF-8";
  f.timeIsC = f.numericIsC = f.monetaryIsC = false;
  f.dateFormat = date;
  f.timeFormat = time;
  f.decimal = decimal;
  f.thousands = thousands;
  f.currency = currency;
  f.currencyPrecedes = precedes;
  return f;
}

TEST(Country, TranslatesTheLocaleFacts) {
  struct Case {
    os2::LocaleFacts facts;
    // The date order is 0 for month first, 1 for day first and 2 for year first. The "ZZ" row
    // shows that an unknown territory gets country 1, and that the shorthand "%D" counts as
    // month/day/year.
    ULONG country, dateOrder;
    // In the Japanese row the text between the fields is not taken over; "-" and ":" are expected
    // in its place.
    const char *dateSep, *timeSep;
    // This is 0 for the formats with a 12-hour clock, "%r" and "%I", and 1 for "%T" and "%H".
    UCHAR clock24;
    // The Swedish row gives a no-break space, two bytes in UTF-8, and expects a plain blank. The
    // Finnish row keeps an empty thousands separator empty.
    const char *decimal, *thousands, *currency;
  } cases[] = {
      {Facts("US", "%m/%d/%Y", "%r", ".", ",", "$"), 1, 0, "/", ":", 0, ".", ",", "$"},
      {Facts("DE", "%d.%m.%Y", "%T", ",", ".", "€", false), 49, 1, ".", ":", 1, ",", ".", "€"},
      {Facts("SE", "%Y-%m-%d", "%H:%M:%S", ",", "\u00a0", "kr", false), 46, 2, "-", ":", 1, ",",
       " ", "kr"},
      {Facts("JP", "%Y年%m月%d日", "%H時%M分%S秒", ".", ",", "￥"), 81, 2, "-", ":", 1, ".", ",",
       "￥"},
      {Facts("GB", "%d/%m/%y", "%H:%M:%S", ".", ",", "£"), 44, 1, "/", ":", 1, ".", ",", "£"},
      {Facts("FI", "%d.%m.%Y", "%H.%M.%S", ",", "", "€"), 358, 1, ".", ".", 1, ",", "", "€"},
      {Facts("ZZ", "%D", "%I:%M:%S %p", ".", ",", "CHF"), 1, 0, "/", ":", 0, ".", ",", "CHF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facts.territory);
    COUNTRYINFO info = os2::CountryFromLocale(c.facts);
    EXPECT_EQ(info.country, c.country);
    EXPECT_EQ(info.codepage, 1208u);
    EXPECT_EQ(info.fsDateFmt, c.dateOrder);
    EXPECT_STREQ(info.szDateSeparator, c.dateSep);
    EXPECT_STREQ(info.szTimeSeparator, c.timeSep);
    EXPECT_EQ(info.fsTimeFmt, c.clock24);
    EXPECT_STREQ(info.szDecimal, c.decimal);
    EXPECT_STREQ(info.szThousandsSeparator, c.thousands);
    EXPECT_STREQ(info.szCurrency, c.currency);
    // The data separator stands between numbers in a list, so it must differ from the decimal
    // sign: with a decimal comma it becomes a semicolon.
    EXPECT_STREQ(info.szDataSeparator, std::string(c.decimal) == "," ? ";" : ",");
  }
}

TEST(Country, TheCLocaleAnswersTheUnitedStatesForm) {
  for (const char* name : {"C", "C.UTF-8", "POSIX"}) {
    SCOPED_TRACE(name);
    // LC_ALL overrides LANG and every single category, so the settings of the machine that runs
    // the test have no say.
    setenv("LC_ALL", name, 1);
    COUNTRYINFO info{};
    Os2HostCountry(&info);
    EXPECT_EQ(info.country, 1u);
    // Only the name with a UTF-8 codeset gives 1208; the plain names give 437.
    EXPECT_EQ(info.codepage, std::string(name) == "C.UTF-8" ? 1208u : 437u);
    EXPECT_EQ(info.fsDateFmt, 0u);
    EXPECT_STREQ(info.szDateSeparator, "/");
    EXPECT_STREQ(info.szTimeSeparator, ":");
    EXPECT_EQ(info.fsTimeFmt, 0);
    EXPECT_STREQ(info.szDecimal, ".");
    // The C locale itself has no thousands separator and no currency sign, so this comma and the
    // dollar sign must come from the United States defaults.
    EXPECT_STREQ(info.szThousandsSeparator, ",");
    EXPECT_STREQ(info.szCurrency, "$");
    EXPECT_EQ(info.cDecimalPlace, 2);
  }
  unsetenv("LC_ALL");
}

TEST(Country, FollowsTheHostLocale) {
  const testsupport::TempDir locales("country-test");
  const std::string dir = locales.path();
  // The slash in the output name makes localedef write a directory there instead of adding to the
  // system's locale archive. Its last part must equal the name given to LC_ALL, because that is
  // what the C library looks up under LOCPATH.
  const std::string build = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(build.c_str()) != 0) GTEST_SKIP() << "no locale sources to build de_DE";
  setenv("LOCPATH", dir.c_str(), 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  // Country 0 with code page 0 asks for the current country, here the one of the host locale.
  COUNTRYCODE cc{0, 0};
  COUNTRYINFO info{};
  ULONG got = 0;
  ASSERT_EQ(DosQueryCtryInfo(sizeof info, &cc, &info, &got), NO_ERROR);
  EXPECT_EQ(info.country, 49u);
  EXPECT_EQ(info.codepage, 1208u);
  EXPECT_EQ(info.fsDateFmt, 1u);
  EXPECT_STREQ(info.szDateSeparator, ".");
  EXPECT_STREQ(info.szTimeSeparator, ":");
  EXPECT_EQ(info.fsTimeFmt, 1);
  EXPECT_STREQ(info.szDecimal, ",");
  EXPECT_STREQ(info.szThousandsSeparator, ".");
  EXPECT_STREQ(info.szCurrency, "€");
  EXPECT_EQ(info.fsCurrencyFmt, 3) << "after the amount, with a blank";
  EXPECT_STREQ(info.szDataSeparator, ";");

  // LC_ALL has to go first, or it would hide both LANG and LC_TIME.
  unsetenv("LC_ALL");
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_TIME", "C", 1);  // one category of its own
  ASSERT_EQ(DosQueryCtryInfo(sizeof info, &cc, &info, &got), NO_ERROR);
  // The date falls back to month first through LC_TIME, while the decimal comma still comes from
  // LANG: each category is looked up by itself.
  EXPECT_EQ(info.fsDateFmt, 0u);
  EXPECT_STREQ(info.szDecimal, ",");
  unsetenv("LC_TIME");
  unsetenv("LANG");
  unsetenv("LOCPATH");
}

TEST(Country, QueryCopiesWhatFitsOfTheFortyFourBytes) {
  setenv("LC_ALL", "C", 1);
  ASSERT_EQ(sizeof(COUNTRYINFO), 44u);
  COUNTRYCODE cc{0, 0};
  COUNTRYINFO info;
  // The fill pattern makes bytes that the call leaves alone recognisable.
  std::memset(&info, 0x5A, sizeof info);
  ULONG got = 0;
  ASSERT_EQ(DosQueryCtryInfo(8, &cc, &info, &got), NO_ERROR);
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(info.country, 1u);
  // Country and code page take four bytes each and use up the 8, so this field must still hold the
  // pattern.
  EXPECT_EQ(info.fsDateFmt, 0x5A5A5A5Au) << "nothing past the 8 bytes";
  // The length claims more than the structure holds. The call must stop at 44 bytes, or it would
  // write past info, and it reports the bytes copied, not the length given.
  ASSERT_EQ(DosQueryCtryInfo(100, &cc, &info, &got), NO_ERROR);
  EXPECT_EQ(got, 44u);
  // Under the C locale the country is 1, so asking for 49 by number is refused, while 1 is
  // accepted just as 0 is.
  cc.country = 49;
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, &cc, &info, &got), ERROR_NLS_NO_CTRY_CODE);
  cc.country = 1;
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, &cc, &info, &got), NO_ERROR);
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, nullptr, &info, &got), ERROR_INVALID_PARAMETER);
  unsetenv("LC_ALL");
}

// The hook is a plain function pointer without a context argument, so what it receives has to be
// kept in globals.
ULONG g_freq = 0, g_dur = 0;
void Record(ULONG freq, ULONG dur) {
  g_freq = freq;
  g_dur = dur;
}

TEST(Beep, GoesThroughTheHook) {
  PFNBEEPHOOK previous = Os2SetBeepHook(Record);
  EXPECT_NE(previous, nullptr);
  EXPECT_EQ(DosBeep(2000, 100), NO_ERROR);
  EXPECT_EQ(g_freq, 2000u);
  EXPECT_EQ(g_dur, 100u);
  // Cleared so that the check after the two refused calls can tell that neither reached the hook.
  g_freq = 0;
  // 0x24 is 36 and 0x8000 is 32768, a value below and a value above the accepted frequencies.
  EXPECT_EQ(DosBeep(0x24, 10), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(DosBeep(0x8000, 10), ERROR_INVALID_FREQUENCY);
  EXPECT_EQ(g_freq, 0u);
  // Setting a hook returns the one it replaces, so this line both puts the first hook back and
  // proves that Record was in place.
  EXPECT_EQ(Os2SetBeepHook(previous), Record);
}

}  // namespace
