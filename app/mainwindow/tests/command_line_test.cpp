// The command line as a table: each row's arguments read in order, then the ".zip" rule,
// and the globals they leave. Archive names are taken against drive C:, a directory of
// the test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "mainwindow/main_create.h"
#include "os2/host.h"
#include "testsupport/temp_home.h"

namespace {

struct Row {
  std::vector<const char*> arguments;
  const char* iniFileOption;  // "" is the default: no settings file named
  SHORT unZipMode;
  SHORT exceptionReport;
  SHORT zipVersion;
  const char* archive;  // "" is the default: no archive named
};

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home_.Host("work"));
    ASSERT_TRUE(home_.Enter("work"));
  }
  testsupport::TempHome home_{"quillarn-args"};
};

std::string Shown(const GuiString& text) { return text.isNothing() ? "(Nothing)" : text.text(); }

// The argument with a leading "HOME" replaced by the home folder's host path.
std::string WithHome(const std::string& argument) {
  return argument.rfind("HOME", 0) == 0 ? getenv("HOME") + argument.substr(4) : argument;
}

TEST_F(CommandLine, SwitchesAndArchiveNames) {
  const Row rows[] = {
      // /INIFILE by any prefix from /I, the value trimmed and its case kept.
      {{"/i=c:\\x.ini"}, "c:\\x.ini", 0, 0, 0, ""},
      {{"/IniFile=c:\\x.ini"}, "c:\\x.ini", 0, 0, 0, ""},
      {{"/INIFILE=  c:\\x.ini  "}, "c:\\x.ini", 0, 0, 0, ""},
      {{"/inif=E:\\Cfg\\My.ini"}, "E:\\Cfg\\My.ini", 0, 0, 0, ""},
      {{"/INIFILEX=c:\\x.ini"}, "", 0, 0, 0, ""},
      {{"/INIFILE="}, "", 0, 0, 0, ""},
      {{"/INIFILE=   "}, "", 0, 0, 0, ""},
      {{"/INIFILE"}, "", 0, 0, 0, ""},
      // The last /INIFILE with a value wins; one without a value changes nothing.
      {{"/I=a.ini", "/INI=b.ini", "/INIFILE="}, "b.ini", 0, 0, 0, ""},
      // Only the part before "=" decides which switch it is.
      {{"/u"}, "", 1, 0, 0, ""},
      {{"/UnZip=/debug"}, "", 1, 0, 0, ""},
      {{"/unzipx"}, "", 0, 0, 0, ""},
      {{"/d"}, "", 0, 1, 0, ""},
      {{"/DEBUG"}, "", 0, 1, 0, ""},
      {{"/DEBUGGER"}, "", 0, 0, 0, ""},
      {{"/z1"}, "", 0, 0, 1, ""},
      {{"/Z2"}, "", 0, 0, 2, ""},
      {{"/Z"}, "", 0, 0, 0, ""},
      {{"/Z3"}, "", 0, 0, 0, ""},
      {{"/", "/x=pack"}, "", 0, 0, 0, ""},
      // Archive names: the full name, ".zip" only when no "." stands anywhere in it.
      {{"pack"}, "", 0, 0, 0, "C:\\work\\pack.zip"},
      {{"pack.tar"}, "", 0, 0, 0, "C:\\work\\pack.tar"},
      {{"c:\\dir.v2\\pack"}, "", 0, 0, 0, "C:\\dir.v2\\pack"},
      {{"first.zip", "second"}, "", 0, 0, 0, "C:\\work\\second.zip"},
      // A "/" that does not begin the argument separates directories.
      {{"sub/pack"}, "", 0, 0, 0, "C:\\work\\sub\\pack.zip"},
      {{"C:/down/pack.zip"}, "", 0, 0, 0, "C:\\down\\pack.zip"},
      {{"/unzip", "c:\\down\\pack"}, "", 1, 0, 0, "C:\\down\\pack.zip"},
      // A host path, as a file manager hands it over, names the file of its drive path (C:
      // is the home folder, Z: the root); "/x" alone stays an unknown switch.
      {{"HOME/Downloads/pack.zip"}, "", 0, 0, 0, "C:\\Downloads\\pack.zip"},
      {{"HOME/work/../down//pack"}, "", 0, 0, 0, "C:\\down\\pack.zip"},
      {{"/usr/share/doc/pack.zip"}, "", 0, 0, 0, "Z:\\usr\\share\\doc\\pack.zip"},
      {{"/unzip", "HOME/pack"}, "", 1, 0, 0, "C:\\pack.zip"},
      {{"/pack.zip"}, "", 0, 0, 0, ""},
      // A name the system cannot make a full name of is no archive.
      {{"pack", "q:\\pack"}, "", 0, 0, 0, "(Nothing)"},
      {{"/INIFILE=e:\\cfg\\my.ini", "/d", "pack"},
       "e:\\cfg\\my.ini",
       0,
       1,
       0,
       "C:\\work\\pack.zip"},
  };
  for (const Row& row : rows) {
    AssignProgramDefaults();
    std::string label;
    for (const char* argument : row.arguments) {
      label += std::string(" [") + argument + "]";
      ReadCommandLineArgument(GuiString(WithHome(argument).c_str()));
    }
    AddZipExtension();
    SCOPED_TRACE(label);
    EXPECT_EQ(Shown(IniFileOption), row.iniFileOption);
    EXPECT_EQ(UnZipMode, row.unZipMode);
    EXPECT_EQ(ExceptionReportEnabled, row.exceptionReport);
    EXPECT_EQ(ZipVersionOption, row.zipVersion);
    EXPECT_EQ(Shown(ArchiveToOpen), row.archive);
  }
}

TEST_F(CommandLine, ArchiveNamesThatCannotBeUsedAreRefusedWithTheName) {
  const struct {
    std::vector<const char*> arguments;
    const char* refused;  // the name the message starts with; "" when none is refused
  } rows[] = {
      // A host path carries every character: the layer maps those that drive paths
      // cannot hold to private ones.
      {{"/tmp/a|b.zip"}, ""},
      {{"/tmp/back\\slash.zip"}, ""},
      {{"a|b.zip"}, "a|b.zip"},
      {{"line\nend.zip"}, "line?end.zip"},
      {{"q:\\pack.zip"}, "q:\\pack.zip"},
      {{"a|b.zip", "good.zip"}, ""},  // the last name wins
      {{"/x=pack"}, ""},                    // an unknown switch stays ignored
  };
  for (const auto& row : rows) {
    AssignProgramDefaults();
    CrLf = "\r\n";
    CommandLineArchiveRefusal = "";
    for (const char* argument : row.arguments) ReadCommandLineArgument(GuiString(argument));
    const std::string refusal = Shown(CommandLineArchiveRefusal);
    if (*row.refused) {
      EXPECT_EQ(refusal.rfind(std::string(row.refused) + "\r\n", 0), 0u) << refusal;
      EXPECT_EQ(Shown(ArchiveToOpen), "(Nothing)") << row.refused;
    } else {
      EXPECT_EQ(refusal, "") << row.arguments.back();
    }
  }
}

}  // namespace
