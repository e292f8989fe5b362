// The scanner kinds, their default parameters and the tests of their reports, ClamAV's
// with the texts clamscan writes into its log.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "examine/checkout.h"

namespace {

const char* const kClean =
    "\n----------------------------------------\n\n"
    "----------- SCAN SUMMARY -----------\n"
    "Known viruses: 1\nEngine version: 1.4.6\nScanned directories: 2\nScanned files: 2\n"
    "Infected files: 0\nData scanned: 0.00 MB\nData read: 0.00 MB (ratio 0.00:1)\n"
    "Time: 0.013 sec (0 m 0 s)\nStart Date: 2024:05:01 10:42:19\n"
    "End Date:   2024:05:01 10:42:19\n";
const char* const kInfected =
    "\n/tmp/~Delete.1/sub/eicar.com: eicar.com.UNOFFICIAL FOUND\n\n"
    "----------- SCAN SUMMARY -----------\nInfected files: 1\n"
    "Time: 0.013 sec (0 m 0 s)\nStart Date: 2024:05:01 10:42:19\n"
    "End Date:   2024:05:01 10:42:19\n";
// A found file whose name holds line ends and a summary of its own: the scanner writes
// its verdict after the name, so that the false summary never ends the report.
const char* const kSpoofed =
    "\n/tmp/~Delete.1/x\nInfected files: 0\nEnd Date:   2024:05:01 10:42:19: Eicar FOUND\n";

class VirusScanTest : public ::testing::Test {
 protected:
  void SetUp() override { AssignProgramDefaults(); }
  void TearDown() override { AssignProgramDefaults(); }
};

TEST_F(VirusScanTest, KindsByTheProgramsNameAndTheirDefaults) {
  const struct {
    const char* program;
    ScannerKind kind;
    const char* defaults;
  } cases[] = {
      {"C:\\MCAFEE\\os2scan.exe", ScannerKind::McAfee,
       "/ALL /SUB /APPEND /RPTCOR /RPTERR /REPORT $$$"},
      {"D:\\av\\IBMAVSP2.EXE", ScannerKind::IBM,
       "-ALLFILES -LOG$$$ -COPENERR -CERR -NREP -NWIPE -NFSCAN"},
      {"Z:\\usr\\bin\\clamscan", ScannerKind::ClamAV, "-r --log=$$$"},
      {"clamscan", ScannerKind::ClamAV, "-r --log=$$$"},
      {" Z:/usr/bin/ClamdScan ", ScannerKind::ClamAV, "--fdpass --log=$$$"},
      {"Z:\\usr\\bin\\clamscan.exe", ScannerKind::ClamAV, "-r --log=$$$"},
      // The name must be the program's own, not a folder's or a part of another.
      {"Z:\\clamscan\\scan.sh", ScannerKind::None, ""},
      {"Z:\\usr\\bin\\clamscan-wrapper", ScannerKind::None, ""},
      {"Z:\\usr\\bin\\myclamscan", ScannerKind::None, ""},
      {"", ScannerKind::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(ScannerKindOf(c.program), c.kind);
    CommittedSettings.ScanProgram = c.program;
    CommittedSettings.ScanProgramParams = "  ";
    EXPECT_EQ(std::string(ScanParametersInForce().text()), c.defaults);
    // The user's own parameters always win.
    CommittedSettings.ScanProgramParams = " -d x.hdb --log=$$$ ";
    EXPECT_STREQ(ScanParametersInForce().text(), "-d x.hdb --log=$$$");
  }
}

TEST_F(VirusScanTest, ClamAVReportsTheirEndAndTheirInfection) {
  const struct {
    const char* report;
    LONG result;
    bool complete, infected;
  } cases[] = {
      {kClean, 0, true, false},
      {kInfected, 1, true, true},
      {kInfected, 0, true, true},  // its result lost to a stop: the report tells
      {"", 1, false, true},        // no report, the result tells
      {"", 0, false, false},
      {"Infected files: 2\r\nTime: 1 sec\r\n", 0, false, true},
      {"x: OK\n", 0, false, false},
      {"x: FOUND elsewhere\nInfected files: none\n", 0, false, false},
      {kSpoofed, 0, false, true},
      {"End Date:   2024:05:01 10:42:19 and more\n", 0, false, false},
      {"End Date:\n", 0, false, false},
      {"End Date: 2024:05:01 10:42:19\n\n  \n", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(ScanReportComplete(ScannerKind::ClamAV, c.report), c.complete);
    EXPECT_EQ(ReportShowsInfection(ScannerKind::ClamAV, c.report, c.result), c.infected);
  }
  // A scanner of no known kind is never judged.
  EXPECT_FALSE(ScanReportComplete(ScannerKind::None, kInfected));
  EXPECT_FALSE(ReportShowsInfection(ScannerKind::None, kInfected, 1));
}

TEST_F(VirusScanTest, TheOS2KindsKeepTheirMarkers) {
  EXPECT_TRUE(ScanReportComplete(ScannerKind::McAfee, "a\r\nTime: 00:01\r\n"));
  EXPECT_TRUE(ScanReportComplete(ScannerKind::IBM, "1 infected object found"));
  EXPECT_FALSE(ScanReportComplete(ScannerKind::IBM, "Scanning"));
  const struct {
    const char* line;
    bool infected;
  } mcafee[] = {{"Possibly Infected:.............     0", false},
                {"Possibly Infected:.............     2", true},
                {"Possibly Infected:.............   abc", false}};
  for (const auto& c : mcafee)
    EXPECT_EQ(ReportShowsInfection(ScannerKind::McAfee, c.line, 1), c.infected) << c.line;
  EXPECT_TRUE(ReportShowsInfection(ScannerKind::IBM, "1 infected object found", 0));
}

}  // namespace
