// The environment that ctest gives every test program: each sanitizer's options reach it,
// so that a report of undefined behaviour comes with its stack as an address report does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

TEST(TestEnvironment, EachSanitizerGetsItsOptions) {
  if (Variable("ASAN_OPTIONS").find("allow_user_segv_handler=1") == std::string::npos)
    GTEST_SKIP() << "not run by ctest, which gives the options";
  EXPECT_NE(Variable("UBSAN_OPTIONS").find("print_stacktrace=1"), std::string::npos)
      << "UBSAN_OPTIONS=" << Variable("UBSAN_OPTIONS");
}

}  // namespace
