// The os2hc program: a good source becomes a library file that reads back; a bad one
// prints its file and line, exits with 1 and leaves no output behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "help_file.h"
#include "testsupport/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class HelpProgram : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::string& text) {
    temp_.Put(name, text);
    return dir_ / name;
  }
  // Runs os2hc; the exit code, with its standard error in *err.
  int Run(const std::string& args, std::string* err) {
    const fs::path errFile = dir_ / "stderr.txt";
    const std::string command = std::string(OS2HC_PATH) + " " + args + " 2>" + errFile.string();
    const int status = std::system(command.c_str());
    std::ifstream in(errFile);
    std::ostringstream text;
    text << in.rdbuf();
    *err = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const testsupport::TempDir temp_{"hc_program"};
  const fs::path dir_ = temp_.path();
};

TEST_F(HelpProgram, CompilesSourceIntoReadableLibrary) {
  const fs::path out = dir_ / "out.hlp";
  std::string err;
  ASSERT_EQ(Run(std::string(HC_TEST_DATA) + "/sample.ipf -o " + out.string(), &err), 0) << err;
  std::ifstream in(out, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const auto doc = os2help::Deserialize(bytes.str());
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->title, "Sample Help");
  EXPECT_TRUE(doc->FindByRes(600));
}

TEST_F(HelpProgram, BadSourceLeavesNoOutput) {
  const fs::path src = Write("bad.ipf", ":userdoc.\n:h1 res=1.A\n:ul.\n:euserdoc.\n");
  const fs::path out = Write("out.hlp", "old");
  std::string err;
  EXPECT_EQ(Run(src.string() + " -o " + out.string(), &err), 1);
  EXPECT_NE(err.find(src.string() + ":4: error:"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(Run(src.string(), &err), 2);
  EXPECT_EQ(Run((dir_ / "missing.ipf").string() + " -o " + out.string(), &err), 1);
  EXPECT_NE(err.find("cannot read"), std::string::npos);
}

}  // namespace
