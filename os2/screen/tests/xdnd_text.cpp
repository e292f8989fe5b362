// File URI lists and the code page conversions of host text.
#include "../x11/xdnd_text.h"

#include <gtest/gtest.h>

namespace {

using namespace os2screen;

// Five of the eleven lines survive. The comment, the other host, the http scheme, the escaped NUL,
// the relative path and the empty line give nothing.
TEST(XdndText, UriListGivesLocalPathsOnly) {
  const std::string list =
      "# a comment\r\n"
      "file:///tmp/a%20b.txt\r\n"
      "file://localhost/srv/x\n"
      "file://thishost/home/y%C3%A9\r\n"
      "file://otherhost/z\r\n"
      "http://example.invalid/w\r\n"
      "file:/rel%2\r\n"
      "file:///nul%00name\r\n"
      "file:relative\r\n"
      "\r\n"
      "FILE:///upper?query#frag";
  // A bare LF ends a line as CRLF does, the scheme matches in either case, the broken escape %2
  // stays as written, and query and fragment are cut off.
  const std::vector<std::string> want = {"/tmp/a b.txt", "/srv/x", "/home/y\xC3\xA9", "/rel%2",
                                         "/upper"};
  EXPECT_EQ(ParseUriList(list, "thishost"), want);
}

// The slash stays while space, percent, # and ? and the bytes beyond ASCII are escaped. With no
// host in the URI, an empty local name is enough to read it back.
TEST(XdndText, FileUriRoundTrips) {
  const std::string path = "/tmp/a b/%c\xC3\xA9#?.txt";
  const std::string uri = FileUri(path);
  EXPECT_EQ(uri, "file:///tmp/a%20b/%25c%C3%A9%23%3F.txt");
  EXPECT_EQ(HostPathOfUri(uri, ""), path);
}

TEST(XdndText, HostTextReachesTheProgramsCodePage) {
  struct Case {
    std::string text;
    bool utf8;
    unsigned long codepage;
    std::string want;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x82\xAC", true, 850, "caf\xE9 ?"},  // beyond Latin-1
      {"caf\xE9", true, 850, "caf\xE9"},                     // no UTF-8 after all
      {"caf\xE9", false, 850, "caf\xE9"},                    // STRING is Latin-1
      {"caf\xC3\xA9", true, kUtf8CodePage, "caf\xC3\xA9"},   // UTF-8 stays
      {"caf\xE9", false, kUtf8CodePage, "caf\xC3\xA9"},      // Latin-1 to UTF-8
      {"\xED\xA0\x80x", true, 850, "\xED\xA0\x80x"},         // a surrogate is no UTF-8
  };
  // The bytes at fault are printed through c.text, since the cases share one line.
  for (const Case& c : cases)
    EXPECT_EQ(HostTextToProgram(c.text, c.utf8, c.codepage), c.want) << c.text;
}

TEST(XdndText, ProgramTextReachesTheHost) {
  EXPECT_EQ(ProgramTextToUtf8("caf\xE9", 850), "caf\xC3\xA9");
  EXPECT_EQ(ProgramTextToLatin1("caf\xE9", 850), "caf\xE9");
  EXPECT_EQ(ProgramTextToUtf8("caf\xC3\xA9", kUtf8CodePage), "caf\xC3\xA9");
  EXPECT_EQ(ProgramTextToUtf8("caf\xE9", kUtf8CodePage), "caf\xC3\xA9");  // not UTF-8
  // The three bytes of one character give a single question mark, not three.
  EXPECT_EQ(ProgramTextToLatin1("\xE2\x82\xAC", kUtf8CodePage), "?");
}

}  // namespace
