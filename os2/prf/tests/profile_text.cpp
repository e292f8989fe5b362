// The text form of profile files: every value comes back byte for byte, text stays
// readable, and text that is not in the form is refused with its line.
#include <gtest/gtest.h>

#include <string>

#include "prf/profile_text.h"

namespace os2::prf {
namespace {

using namespace std::string_literals;

// Writes the data as text and reads it back. If the reader refuses the text, the failure shows
// line, reason and text, and the caller gets an empty profile, so its own comparison fails instead
// of dereferencing nothing.
ProfileData RoundTrip(const ProfileData& data) {
  ProfileTextError error;
  const std::string text = WriteProfileText(data);
  auto back = ReadProfileText(text, &error);
  EXPECT_TRUE(back) << "line " << error.line << ": " << error.reason << "\n" << text;
  return back.value_or(ProfileData{});
}

TEST(ProfileText, EveryValueAndNameComesBackExactly) {
  std::string allBytes;
  // The counter is an int because an eight-bit type could not reach 256 and the loop would never
  // end.
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  // The s suffix keeps NULs inside a literal; without it the string would end at the first one. So
  // "\0"s is one byte, an empty text, while "" is no byte at all, and the two must stay distinct.
  // "every byte as text" drops the leading NUL of allBytes and adds one at the end, which leaves
  // NUL only as the terminator.
  const struct {
    std::string name;
    std::string value;
  } cases[] = {
      {"text", "C:\\Apps\\Quillarn\0"s},
      {"trailing blanks", "two blanks  \0"s},
      {"only blanks", "   \0"s},
      {"leading blank", " x\0"s},
      {"empty text", "\0"s},
      {"empty binary", ""},
      {"text without NUL", "abc"},
      {"binary with NULs", "\0\0\x01\0\xFF"s},
      {"text list", "A\0B\0\0"s},
      {"every byte", allBytes},
      {"every byte as text", allBytes.substr(1) + "\0"s},
      {"escape look-alike", "\\x41 and \\\\x42 and \\x4 and \\xZZ\\\0"s},
      {"utf-8 and broken utf-8",
       "\xC3\xA9t\xC3\xA9 \xC3 \xE2\x82 \xED\xA0\x80 \xF4\x90\x80\x80\0"s},
      {"line ends", "one\r\ntwo\nthree\r\0"s},
      {"tab at the end", "x\t\0"s},
  };
  ProfileData data;
  for (const auto& c : cases) data.Set("Values", c.name, c.value);
  // Names made of the characters that have a meaning in the form, blanks at either end, an escape
  // look-alike, and bytes that are not valid UTF-8.
  const std::string names[] = {"a b",   "a=b",    "=",     "#x",    "[x]",      "x]",   "[",   "]",
                               " lead", "trail ", "\\x3D", "t\tab", "\xC3\xA9", "\xFF", "\x01"};
  for (const std::string& n : names) {
    // Each name serves once as an application and once as a key, since the two stand in different
    // places in the text.
    data.Set(n, "k", "v\0"s);
    data.Set("Names", n, n);
  }
  const ProfileData back = RoundTrip(data);
  EXPECT_EQ(back, data);
  // The comparison above already covers these values; this loop names the one that differs.
  for (const auto& c : cases) {
    const std::string* v = back.Find("Values", c.name);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(*v, c.value) << c.name;
  }
}

TEST(ProfileText, TextValuesAreWrittenReadably) {
  ProfileData data;
  data.Set("Quillarn", "InstallationDirectory", "C:\\Apps\\Quillarn\0"s);
  data.Set("Quillarn", "Padded", "x  \0"s);
  data.Set("Quillarn", "Empty", "\0"s);
  // The last NUL is the terminator and is implied by "=". The other two are content and appear as
  // \x00, one after Apple and one after Pear.
  data.Set("Quillarn", "List", "Apple\0Pear\0\0"s);
  data.Set("Settings", "SettingsBits", "\xEF\x69\x26\x02"s);
  // Four NULs end in a NUL as a text does, yet they are expected in the "#" form, as two hex
  // digits for each byte.
  data.Set("Settings", "Zero", "\0\0\0\0"s);
  // In the application name only "]" is escaped. In the key it is the leading "[", and "=" and
  // "#", which would otherwise end the key. The valid UTF-8 letter stays as it is.
  data.Set("a=b [c]", "[k=#", "\xC3\xA9\0"s);
  EXPECT_EQ(WriteProfileText(data),
            "# OS/2 profile, text form 1\n"
            "[Quillarn]\n"
            "InstallationDirectory=C:\\Apps\\Quillarn\n"
            "Padded=x\\x20\\x20\n"
            "Empty=\n"
            "List=Apple\\x00Pear\\x00\n"
            "\n"
            "[Settings]\n"
            "SettingsBits#EF692602\n"
            "Zero#00000000\n"
            "\n"
            "[a=b [c\\x5D]\n"
            "\\x5Bk\\x3D\\x23=\xC3\xA9\n");
}

TEST(ProfileText, ReadsWhatAPersonMayWrite) {
  // Covers a byte order mark, CR LF mixed with LF, blank lines, blanks after a section's "]",
  // lower-case hex digits with blanks and tabs between them, and a raw tab in a value.
  const auto data = ReadProfileText(
      "\xEF\xBB\xBF# OS/2 profile, text form 1\r\n"
      "\r\n"
      "[App]  \r\n"
      "hex#ef 69\t26 02 \r\n"
      "tab=a\tb\r\n"
      "[Other]\n"
      "k=1\n"
      "[App]\n"
      "later=2\n"
      "tab=replaced\n");
  ASSERT_TRUE(data);
  // "[App]" is given twice, and its second part joins the first, which leaves App and Other.
  ASSERT_EQ(data->Apps().size(), 2u);
  EXPECT_EQ(*data->Find("App", "hex"), "\xEF\x69\x26\x02"s);
  EXPECT_EQ(*data->Find("App", "tab"), "replaced\0"s);
  const ProfileApp* app = data->FindApp("App");
  // The keys are hex, tab and later. The second "tab" replaces the value and adds no key.
  ASSERT_EQ(app->keys.size(), 3u);
  EXPECT_EQ(app->keys[1].name, "tab");  // a key given twice keeps its first place
  EXPECT_EQ(app->keys[2].name, "later");
}

TEST(ProfileText, EmptyTextIsAnEmptyProfile) {
  const auto empty = ReadProfileText("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->Empty());
  const auto headerOnly = ReadProfileText("# OS/2 profile, text form 1\n");
  ASSERT_TRUE(headerOnly);
  EXPECT_TRUE(headerOnly->Empty());
  // An empty profile is still written with its header, which the lines above read back as empty.
  EXPECT_EQ(WriteProfileText(ProfileData{}), "# OS/2 profile, text form 1\n");
}

// Editors that add no line end after the last line leave such files: the line is read.
TEST(ProfileText, ALastLineWithoutItsLineEndIsRead) {
  const std::string header = "# OS/2 profile, text form 1";
  EXPECT_TRUE(ReadProfileText(header)->Empty());
  // A lone CR at the very end counts as part of the line end, so the value is the same with and
  // without it.
  for (const char* end : {"", "\r"}) {
    const auto data = ReadProfileText(header + "\n[App]\nkey=value" + end);
    ASSERT_TRUE(data) << end;
    EXPECT_EQ(*data->Find("App", "key"), "value\0"s);
  }
  // The same for a value in hex, whose last digit pair ends the text.
  const auto hex = ReadProfileText(header + "\n[Settings]\nSettingsBits#EF692602");
  ASSERT_TRUE(hex);
  EXPECT_EQ(*hex->Find("Settings", "SettingsBits"), "\xEF\x69\x26\x02"s);
}

TEST(ProfileText, RefusesTextThatIsNotInTheForm) {
  const std::string header = "# OS/2 profile, text form 1\n";
  const struct {
    std::string text;
    std::size_t line;
  } cases[] = {
      {"garbage\n", 1},
      {"\x7F"
       "ELF\x02\x01\x01\0\0\0"s,
       1},
      {"# OS/2 profile, text form 2\n", 1},
      {"# OS/2 profile, text fo", 1},  // the header cut short
      {header + "[App]\nkey=value\n[Ap", 4},
      {header + "key=value\n", 2},
      {header + "[App]\nno separator\n", 3},
      {header + "[App\n", 2},
      {header + "[App] x\n", 2},
      {header + "[]\n", 2},
      {header + "[App]\n=value\n", 3},
      {header + "[App]\n\\x00=value\n", 3},
      {header + "[App]\nk#0G\n", 3},
      {header + "[App]\nk#ABC\n", 3},
      {header + "[App]\nk=a\x01z\n", 3},
      {header + "[App]\nk=a\0z\n"s, 3},
  };
  // Each refusal must give both the line and some reason; the wording of the reason is left open.
  for (const auto& c : cases) {
    ProfileTextError error;
    EXPECT_FALSE(ReadProfileText(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_FALSE(error.reason.empty());
  }
}

}  // namespace
}  // namespace os2::prf
