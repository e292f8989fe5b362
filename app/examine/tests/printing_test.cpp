/*
 * Checks the printer table, the port and work file names of printing, and the date text against
 * fixed expectations. The table cases run without a real profile: Shown feeds PrinterTable from
 * memory and flattens its entries to strings. The date test changes the process's time zone and
 * removes it again at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "examine/print_window.h"

namespace {

struct TableCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> printers;  // key, value in profile order
  std::vector<std::string> shown;                             // "PORT, model"
};

// The tab-joined keys carry the profile order; the map, which sorts by key, serves only the lookup
// of values.
std::vector<std::string> Shown(const TableCase& c) {
  std::string keys;
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : c.printers) {
    keys += (keys.empty() ? "" : "\t") + key;
    values[key] = value;
  }
  std::vector<std::string> out;
  for (const PrinterEntry& e : PrinterTable(keys, [&](const std::string& k) { return values[k]; }))
    out.push_back(e.port + ", " + e.model);
  return out;
}

// Printers on other ports still use up one of the six places: key 7 on LPT1 is left out although
// only keys 2 and 4 are shown. PRN stands in only when there are keys but none on LPT or COM.
TEST(PrinterTableTest, PortsOfTheFirstSixKeysSortedByPort) {
  const TableCase cases[] = {
      {"no printer", {}, {}},
      {"models, unknown without a dot, sorted",
       {{"A", "lpt1;IBMNULL;LPT1Q"}, {"B", "COM2;PSCRIPT.Apple LaserWriter;Q2"}},
       {"COM2, Apple LaserWriter", "LPT1, unknown"}},
      {"two on one port keep their order",
       {{"A", "LPT1;D.First;"}, {"B", "LPT1;D.Second;"}},
       {"LPT1, First", "LPT1, Second"}},
      {"none on LPT or COM",
       {{"A", "FILE;D.x;"}, {"B", "\\\\net\\q;D.y;"}, {"C", "USB1;D.z;"}},
       {"PRN, Default printer"}},
      {"one printer on another port", {{"A", "FILE;D.x;"}}, {"PRN, Default printer"}},
      {"only the first six keys",
       {{"1", "FILE;D.a;"}, {"2", "LPT2;D.b;"}, {"3", "FILE;D.c;"}, {"4", "COM1;D.d;"},
        {"5", "FILE;D.e;"}, {"6", "FILE;D.f;"}, {"7", "LPT1;D.g;"}},
       {"COM1, d", "LPT2, b"}},
  };
  for (const TableCase& c : cases) EXPECT_EQ(Shown(c), c.shown) << c.name;
}

// Only a dot in the file name starts an extension, and only the last one: "a.b.txt" keeps "a.b".
TEST(PrinterTableTest, PortsOfTheButtonTextsAndTwoUpWorkFiles) {
  EXPECT_EQ(PortOfPrinterText("PRN, Default printer"), "PRN");
  EXPECT_EQ(PortOfPrinterText("LPT1, HP LaserJet"), "LPT1");
  EXPECT_EQ(TwoUpWorkFile("C:\\W\\READ.ME"), GuiString("C:\\W\\READ.~xx"));
  EXPECT_EQ(TwoUpWorkFile("C:\\W\\README"), GuiString("C:\\W\\README.~xx"));
  EXPECT_EQ(TwoUpWorkFile("C:\\W.123\\README"), GuiString("C:\\W.123\\README.~xx"));
  EXPECT_EQ(TwoUpWorkFile("C:\\W\\a.b.txt"), GuiString("C:\\W\\a.b.~xx"));
}

TEST(DateTimeTest, GivenTimesAreNormalisedAndZeroIsNow) {
  setenv("TZ", "UTC", 1);
  tzset();
  // 31 February 2026 is 3 March; 25:00 the next day's 1 o'clock.
  EXPECT_EQ(DateTime(2026, 2, 31, 25, 0, 0), GuiString("03/04/26 01:00:00 AM"));
  EXPECT_EQ(DateTime(2026, 12, 24, 18, 40, 5), GuiString("12/24/26 18:40:05 PM"));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[69];
  std::strftime(expected, sizeof expected, "%x %X %p", &local);
  const GuiString current = DateTime(0, 0, 0, 0, 0, 0);
  // Only the date's eight characters are compared, as the seconds may move on between the two
  // clock readings.
  EXPECT_EQ(std::string(current.text()).substr(0, 8), std::string(expected).substr(0, 8));
  unsetenv("TZ");
  tzset();
}

}  // namespace
