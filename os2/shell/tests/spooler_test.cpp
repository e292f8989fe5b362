// The spooler's printer and port tables in the system profile, and printing to file
// ports and to print queues (a recording stand-in for lp on PATH, and a private
// scheduler with queues of its own).
#include "shell/spooler.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <thread>

#include "os2/errors.h"
#include "os2/host.h"
#include "os2/prf.h"
#include "testsupport/print_scheduler.h"
#include "testsupport/temp_drives.h"

namespace {

// The tests share one profile and one home, so what a test writes would leak into the next. SetUp
// therefore puts PATH and LP_EXIT back, drops the recordings and empties both spooler tables
// before each test.
class SpoolerTest : public ::testing::Test {
 protected:
  // One home and one system profile for the whole program: the layer opens the system
  // profile once per process.
  static void SetUpTestSuite() {
    // The optional puts off making the drives until the suite starts and lets TearDownTestSuite
    // end them at a chosen moment, not at program exit.
    drives_.emplace("", "os2-spooler-test");
    root_ = drives_->root();
    std::filesystem::create_directories(root_ + "/bin");
    // A PATH of this directory alone has no lp in it, for the case where the program cannot be
    // found.
    std::filesystem::create_directories(root_ + "/empty");
    ::setenv("SYSTEM_INI", (root_ + "/OS2SYS.INI").c_str(), 1);
    ::setenv("USER_INI", (root_ + "/OS2.INI").c_str(), 1);
    TempDrives::Put(root_ + "/bin/lp",
                    "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$LP_LOG.args\"\ncat > \"$LP_LOG.data\"\n"
                    "exit ${LP_EXIT:-0}\n");
    ::chmod((root_ + "/bin/lp").c_str(), 0755);
    savedPath_ = ::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("LP_LOG", (root_ + "/lp").c_str(), 1);
    // No scheduler answers there: the host has no print queues unless a test starts one.
    ::setenv("CUPS_SERVER", (root_ + "/no-scheduler.sock").c_str(), 1);
  }
  static void TearDownTestSuite() { drives_.reset(); }
  void SetUp() override {
    ::setenv("PATH", (root_ + "/bin:" + savedPath_).c_str(), 1);
    ::unsetenv("LP_EXIT");
    // With the old recordings gone, a missing lp.args proves that lp did not run in this test.
    std::filesystem::remove(root_ + "/lp.args");
    std::filesystem::remove(root_ + "/lp.data");
    // A null key deletes the whole section, which brings back the built-in port table.
    PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PORT", nullptr, nullptr);
    PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", nullptr, nullptr);
  }

  // The length is passed on its own, so NUL bytes in a job do not end it early.
  static APIRET Print(const std::string& port, const std::string& bytes) {
    return Os2PrintBytes(port, bytes.data(), bytes.size());
  }

  static inline std::optional<TempDrives> drives_;
  static inline std::string root_;
  static inline std::string savedPath_;
};

TEST_F(SpoolerTest, FilePortAppendsExactlyTheBytesGiven) {
  // Written in lower case and read in upper case: port names are matched without regard to case,
  // while the path keeps its spelling.
  ASSERT_TRUE(os2::shell::WritePortDestination("lpt2", "file:C:\\Print Out.prn"));
  EXPECT_EQ(Os2PortDestination("LPT2"), "file:C:\\Print Out.prn");
  // The explicit 20 keeps the bytes after the NUL. The literal is split after \x1B because the E
  // is a hex digit too and would be read as part of the escape.
  const std::string first(
      "\x1B"
      "E\r\nline\0with NUL\xFF\n\x0C",
      20);
  const std::string second = "second job";
  // The job goes to "lpt2:" and the next to "LPT2"; both forms name the same port, and the second
  // job lands behind the first.
  EXPECT_EQ(Print("lpt2:", first), NO_ERROR);
  EXPECT_EQ(TempDrives::Get(root_ + "/home/Print Out.prn"), first);
  EXPECT_EQ(Print("LPT2", second), NO_ERROR);
  EXPECT_EQ(TempDrives::Get(root_ + "/home/Print Out.prn"), first + second);

  // A file port in a directory that does not exist loses nothing and says so.
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT3", "file:C:\\missing\\out.prn"));
  // The missing directory is no reason to refuse the entry; the error comes when a job is printed.
  EXPECT_EQ(Print("LPT3", first), ERROR_PATH_NOT_FOUND);
}

TEST_F(SpoolerTest, QueuePortRunsLpRawWithTheBytesOnItsInput) {
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT1", "queue:Office_1"));
  // More than a pipe usually holds at once, so the job arrives whole only if writing goes on while
  // lp reads.
  std::string big(300000, '\0');
  // The cast keeps the low byte: i = 37 gives 259, stored as 3. As 7 is odd, each run of 256 bytes
  // holds every byte value, NUL included.
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  EXPECT_EQ(Print("LPT1", big), NO_ERROR);
  EXPECT_EQ(TempDrives::Get(root_ + "/lp.args"), "-d\nOffice_1\n-o\nraw\n");
  EXPECT_EQ(TempDrives::Get(root_ + "/lp.data"), big);

  // An empty queue name leaves out "-d", so lp chooses its own default destination.
  ASSERT_TRUE(os2::shell::WritePortDestination("COM1", "queue:"));
  EXPECT_EQ(Print("COM1", "x"), NO_ERROR);
  EXPECT_EQ(TempDrives::Get(root_ + "/lp.args"), "-o\nraw\n");

  ::setenv("LP_EXIT", "3", 1);
  EXPECT_EQ(Print("LPT1", "refused"), ERROR_WRITE_FAULT);
  ::setenv("PATH", (root_ + "/empty").c_str(), 1);
  EXPECT_EQ(Print("LPT1", "no lp"), ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolerTest, BadDestinationsAreRefusedAndNothingRuns) {
  // A queue name that starts with a dash would reach lp looking like an option.
  EXPECT_FALSE(os2::shell::WritePortDestination("LPT1", "queue:-o"));
  EXPECT_FALSE(os2::shell::WritePortDestination("LPT1", "lpr:office"));
  EXPECT_FALSE(os2::shell::WritePortDestination("LPT1", "file:"));
  // The table now has one entry, which turns the built-in ports off, so LPT2 has no destination.
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT1", "file:C:\\lpt1.prn"));
  EXPECT_EQ(Print("LPT2", "no entry"), ERROR_INVALID_PARAMETER);
  // Entries edited by hand are checked when they are used.
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PORT", "COM1", "queue:-dother");
  // These go straight into the profile and so pass by the checks in WritePortDestination.
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PORT", "COM2", "queue:a b");
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PORT", "COM3", "printer");
  // A known prefix with an unusable queue name gives ERROR_INVALID_NAME; text without a known
  // prefix gives ERROR_INVALID_PARAMETER.
  EXPECT_EQ(Print("COM1", "x"), ERROR_INVALID_NAME);
  EXPECT_EQ(Print("COM2", "x"), ERROR_INVALID_NAME);
  EXPECT_EQ(Print("COM3", "x"), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/lp.args"));
}

TEST_F(SpoolerTest, DefaultPortTableAndPrn) {
  // With an empty table and no scheduler answering, these ports all lead to the host's default
  // queue.
  for (const char* port : {"LPT1", "lpt3", "COM4", "PRN"})
    EXPECT_EQ(Os2PortDestination(port), "queue:") << port;
  EXPECT_EQ(Os2PortDestination("LPT9"), "");
  EXPECT_EQ(Os2PortDestination(""), "");

  // Once the profile has a table, it alone counts; PRN without an entry is LPT1.
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT1", "file:C:\\prn.out"));
  EXPECT_EQ(Os2PortDestination("PRN"), "file:C:\\prn.out");
  EXPECT_EQ(Os2PortDestination("LPT2"), "");
  ASSERT_TRUE(os2::shell::WritePortDestination("PRN", "queue:text"));
  // An entry of its own takes PRN away from LPT1.
  EXPECT_EQ(Os2PortDestination("PRN"), "queue:text");
}

TEST_F(SpoolerTest, PrinterTableInTheSpoolersValueForm) {
  ASSERT_TRUE(os2::shell::WritePrinter({"Laser", "LPT1", "LASERJET", "HP LaserJet 4"}));
  ASSERT_TRUE(os2::shell::WritePrinter({"Plain", "COM2", "IBMNULL", ""}));
  // A semicolon separates the fields of the stored value, so one inside the port would shift the
  // fields after it.
  EXPECT_FALSE(os2::shell::WritePrinter({"Bad", "LPT1;X", "IBMNULL", ""}));
  EXPECT_FALSE(os2::shell::WritePrinter({"", "LPT1", "IBMNULL", ""}));
  // Two values as other programs might leave them: one without any separator, one with more fields
  // than are read.
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "Net", "\\\\SERVER\\Q");
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "Apple",
                        "COM2;PSCRIPT.Apple LaserWriter;Q2;extra");

  char value[64] = "";
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "Laser", "", value, sizeof value);
  // Driver and model share one field, joined by a dot; without a model the dot is left out too, as
  // the next value shows.
  EXPECT_STREQ(value, "LPT1;LASERJET.HP LaserJet 4;");
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "Plain", "", value, sizeof value);
  EXPECT_STREQ(value, "COM2;IBMNULL;");

  const auto printers = os2::shell::QueryPrinters();
  // The printers come back in the order they were written, which the indexes below rely on.
  ASSERT_EQ(printers.size(), 4u);
  const auto same = [](const os2::shell::Printer& p, const char* name, const char* port,
                       const char* driver, const char* model) {
    return p.name == name && p.port == port && p.driver == driver && p.model == model;
  };
  EXPECT_TRUE(same(printers[0], "Laser", "LPT1", "LASERJET", "HP LaserJet 4"));
  EXPECT_TRUE(same(printers[1], "Plain", "COM2", "IBMNULL", ""));
  // A value that does not have the expected form still yields the printer's name, with the other
  // fields empty.
  EXPECT_TRUE(same(printers[2], "Net", "", "", ""));
  EXPECT_TRUE(same(printers[3], "Apple", "COM2", "PSCRIPT", "Apple LaserWriter"));

  // The default printer only fills an empty table.
  EXPECT_TRUE(os2::shell::EnsureDefaultPrinter());
  EXPECT_EQ(os2::shell::QueryPrinters().size(), 4u);
  PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", nullptr, nullptr);
  EXPECT_TRUE(os2::shell::EnsureDefaultPrinter());
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "Printer", "", value,
                        sizeof value);
  EXPECT_STREQ(value, "LPT1;IBMNULL.Host default printer;");
}

TEST_F(SpoolerTest, HostQueuesStandInForAnEmptyPrinterTable) {
  print_test::PrintScheduler scheduler;
  if (!scheduler.Start(root_ + "/cups", {"office", "annex", "lab"}))
    GTEST_SKIP() << "no private print scheduler: " << scheduler.Why();
  ::setenv("PATH", savedPath_.c_str(), 1);
  ::setenv("CUPS_SERVER", scheduler.Server().c_str(), 1);
  // An instance of a queue is no queue of its own.
  std::filesystem::create_directories(root_ + "/home/.cups");
  TempDrives::Put(root_ + "/home/.cups/lpoptions",
                  "Dest office/duplex sides=two-sided-long-edge\n");

  const std::vector<std::string> queues = os2::shell::HostPrintQueues();
  // The order is the one given to Start, not alphabetical, and the port numbers below follow from
  // it.
  EXPECT_EQ(queues, (std::vector<std::string>{"office", "annex", "lab"})) << scheduler.Log();
  char names[256] = {};
  const ULONG size = PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", nullptr, "",
                                           names, sizeof names);
  // A null key asks for the key names, each ended by a NUL and the list by one more: 7 + 6 + 4 + 1
  // = 18 bytes.
  EXPECT_EQ(std::string(names, size), std::string("office\0annex\0lab\0\0", 18));
  char value[64] = "";
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER_PRINTER", "annex", "", value, sizeof value);
  // The second queue gets the second port, and its name stands in the model's place.
  EXPECT_STREQ(value, "LPT2;IBMNULL.annex;");
  EXPECT_EQ(os2::shell::QueryPrinters().size(), 3u);
  EXPECT_EQ(Os2PortDestination("LPT1"), "queue:office");
  EXPECT_EQ(Os2PortDestination("PRN"), "queue:office");
  EXPECT_EQ(Os2PortDestination("LPT3"), "queue:lab");
  // Three queues take LPT1 to LPT3; a port beyond them keeps the default destination.
  EXPECT_EQ(Os2PortDestination("COM4"), "queue:");

  // A job on a queue's port arrives at that queue's device as it was sent.
  std::string job(70000, '\0');
  // The i / 256 term shifts each block of 256 bytes by one: byte 0 is 0 but byte 256 is 1. A lost
  // or swapped neighbouring block thus shows up in the comparison.
  for (size_t i = 0; i < job.size(); ++i) job[i] = char(i * 13 + i / 256);
  ASSERT_EQ(Print("LPT3", job), NO_ERROR);
  const std::string device = scheduler.Device("lab").string();
  // Print can return before the scheduler has delivered the job, so this waits up to 200 times 50
  // ms, ten seconds, for the full length.
  for (int i = 0; i < 200 && TempDrives::Get(device).size() < job.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(TempDrives::Get(device), job) << scheduler.Log();

  // The profile's own port entries come first; once it names a printer, the host's go.
  ASSERT_TRUE(os2::shell::WritePortDestination("LPT2", "file:C:\\lpt2.prn"));
  EXPECT_EQ(Os2PortDestination("LPT2"), "file:C:\\lpt2.prn");
  EXPECT_EQ(Os2PortDestination("LPT1"), "queue:office");
  ASSERT_TRUE(os2::shell::WritePrinter({"Own", "LPT2", "IBMNULL", ""}));
  // One printer of the profile's own replaces all three host queues, and LPT1, which had its
  // destination from them, is left with none.
  ASSERT_EQ(os2::shell::QueryPrinters().size(), 1u);
  EXPECT_EQ(Os2PortDestination("LPT1"), "");
}

}  // namespace
