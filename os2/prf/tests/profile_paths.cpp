// Where the user and the system profile are when no variable names them: under
// $XDG_CONFIG_HOME, else under $HOME/.config. Each case runs in a child process, since a
// process opens its profiles once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "os2.h"
#include "prf/tests/prf_test_util.h"

namespace os2::prf {
namespace {

// Writes to both profiles in a child with the given XDG_CONFIG_HOME (none: unset) and
// answers whether the two files are then found in expectedDir/os2.
bool ProfilesLandIn(const char* xdgConfigHome, const std::string& expectedDir) {
  const pid_t child = test::StartChild([&] {
    ::unsetenv("USER_INI");
    ::unsetenv("SYSTEM_INI");
    if (xdgConfigHome)
      ::setenv("XDG_CONFIG_HOME", xdgConfigHome, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    return PrfWriteProfileString(HINI_USERPROFILE, "User", "k", "v") &&
           PrfWriteProfileString(HINI_SYSTEMPROFILE, "System", "k", "v");
  });
  if (test::WaitChild(child) != 0) return false;
  const std::string user = test::ReadHostFile(expectedDir + "/os2/OS2.INI");
  const std::string system = test::ReadHostFile(expectedDir + "/os2/OS2SYS.INI");
  return user.find("[User]\nk=v\n") != std::string::npos &&
         system.find("[System]\nk=v\n") != std::string::npos;
}

TEST(ProfilePaths, UnderXdgConfigHomeElseHomeConfig) {
  testsupport::TempHome home("prf-test");
  const std::string config = home.Host("config");
  EXPECT_TRUE(ProfilesLandIn(config.c_str(), config));
  EXPECT_TRUE(ProfilesLandIn(nullptr, home.Host(".config")));
  EXPECT_TRUE(ProfilesLandIn("relative/ignored", home.Host(".config")));
}

}  // namespace
}  // namespace os2::prf
