// Strings of the program (module 0) and of a resource library loaded with WinLoadLibrary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os2.h"

namespace {

// Loads strings from the program and from a resource library and checks the text, the returned
// length and the error. The helper fills its buffer with '#' before the call and returns the text
// up to the first NUL, so a missing terminator or an untouched buffer shows up as wrong text. The
// library tests depend on the order of loads and deletes, because a module stays usable until each
// load has been matched by a delete.
std::string Load(HMODULE hmod, ULONG id, LONG cchMax, LONG* length) {
  std::string buffer(size_t(cchMax > 0 ? cchMax : 1), '#');
  *length = WinLoadString(0, hmod, id, cchMax, buffer.data());
  return buffer.c_str();
}

TEST(WinLoadString, ProgramStringsAreCutToTheBufferWithTheirNul) {
  // cchMax includes the NUL but the returned length does not: with 5, string 2 gives "0123" and
  // length 4, and with 1 there is room for the NUL alone.
  const struct {
    ULONG id;
    LONG cchMax;
    const char* text;
  } cases[] = {
      {1, 100, "Program string"},
      {2, 11, "0123456789"},  // exactly fits with its NUL
      {2, 5, "0123"},
      {2, 1, ""},
      {3, 10, ""},  // an empty string is found but has no characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " cchMax " << c.cchMax);
    LONG length = -1;
    EXPECT_EQ(Load(0, c.id, c.cchMax, &length), c.text);
    EXPECT_EQ(length, LONG(std::strlen(c.text)));
  }
}

TEST(WinLoadString, MissingStringsAndBadBuffersAnswerZero) {
  // The old text tells a buffer that was emptied from one that was not touched: a missing string
  // still writes a NUL.
  char buffer[8] = "junk";
  EXPECT_EQ(WinLoadString(0, 0, 999, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_RESOURCE_NOT_FOUND);
  // Only the library holds string 7.
  std::strcpy(buffer, "junk");
  EXPECT_EQ(WinLoadString(0, 0, 7, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");

  std::strcpy(buffer, "junk");
  EXPECT_EQ(WinLoadString(0, 0, 1, 0, buffer), 0);
  EXPECT_STREQ(buffer, "junk") << "a zero-sized buffer is not written";
  EXPECT_EQ(WinLoadString(0, 0, 1, -5, buffer), 0);
  EXPECT_EQ(WinLoadString(0, 0, 1, 10, nullptr), 0);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INVALID_PARAMETER);
}

TEST(WinLoadLibrary, StringsComeFromTheLibraryUntilItIsDeleted) {
  HMODULE lib = WinLoadLibrary(0, "PMTEST");
  ASSERT_NE(lib, NULLHANDLE);
  // Case and extension make no difference to which module is found, and this second load counts,
  // so two deletes are needed below.
  HMODULE same = WinLoadLibrary(0, "pmtest.dll");
  EXPECT_EQ(same, lib) << "one file gives one module";
  LONG length = 0;
  EXPECT_EQ(Load(lib, 1, 64, &length), "Library string");
  EXPECT_EQ(Load(lib, 7, 64, &length), "only in the library");
  EXPECT_EQ(length, 19);
  EXPECT_EQ(Load(lib, 2, 64, &length), "") << "the program's string 2 is not the library's";
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Load(0, 1, 64, &length), "Program string");

  // The first delete takes back one of the two loads; both variables hold the same handle.
  EXPECT_TRUE(WinDeleteLibrary(0, same));
  EXPECT_EQ(Load(lib, 1, 64, &length), "Library string") << "still loaded once";
  EXPECT_TRUE(WinDeleteLibrary(0, lib));
  EXPECT_EQ(Load(lib, 1, 64, &length), "") << "a deleted library has no strings";
  EXPECT_EQ(length, 0);
  // The count has reached zero, so a further delete is refused.
  EXPECT_FALSE(WinDeleteLibrary(0, lib));
}

TEST(WinLoadLibrary, MissingLibrariesAndNamesFail) {
  EXPECT_EQ(WinLoadLibrary(0, "NOSUCHLIB"), NULLHANDLE);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadLibrary(0, ""), NULLHANDLE);
  EXPECT_EQ(WinLoadLibrary(0, nullptr), NULLHANDLE);
  EXPECT_FALSE(WinDeleteLibrary(0, NULLHANDLE));
}

}  // namespace
