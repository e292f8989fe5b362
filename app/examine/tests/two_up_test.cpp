#include "examine/two_up.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/drive_test.h"

namespace {

// The title's date in every case, so that the stream is fixed.
const char* const Date = "12/24/26 18:40:00 PM";

std::string Lines(int count, const std::string& end = "\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + end;
  return text;
}

std::string ReadGolden(const std::string& name) {
  std::ifstream in(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
  const char* golden;
  const char* directory;  // below C:\, made before the input is written
  std::string name;
  std::string input;
};

class TwoUpTest : public DriveTest {};

// Each case's stream is compared byte for byte with its golden file. With
// TWO_UP_WRITE_GOLDEN set the streams are written as the golden files instead.
TEST_F(TwoUpTest, StreamsMatchTheirGoldenFiles) {
  const std::string longName(70, 'n');
  const Case cases[] = {
      {"empty.pcl", "", "empty.txt", ""},
      {"one_line.pcl", "", "one.txt", Lines(1)},
      {"55_lines.pcl", "", "full.txt", Lines(55)},
      {"56_lines.pcl", "", "more.txt", Lines(56)},
      {"110_lines.pcl", "", "sheet.txt", Lines(110)},
      {"111_lines.pcl", "", "sheets.txt", Lines(111)},
      // CR LF input: the CR is part of the line end, not of the text.
      {"crlf_lines.pcl", "", "dos.txt", Lines(3, "\r\n")},
      {"form_feed_in_line.pcl", "", "ff.txt", "one\nabc\fdef\nghi\n"},
      {"two_form_feeds_in_line.pcl", "", "ff2.txt", "a\fb\fc\n"},
      {"lone_form_feed_at_page_start.pcl", "", "lone.txt", Lines(55) + "\f\nafter\n"},
      {"no_extension.pcl", "W.123", "README", "text\n"},
      {"dotted_directory.pcl", "W.123", "notes.txt", "text\n"},
      {"long_title.pcl", "", longName + ".txt", "text\n"},
      {"last_line_without_end.pcl", "", "tail.txt", "first\nlast"},
      {"text_after_last_form_feed.pcl", "", "tailff.txt", "first\fafter"},
      {"controls_passed_through.pcl", "", "ctl.txt",
       "a\tb\t\tc\n\x1b(s3B bold\n\x01\x02\x7f\xe9 \r mid-CR\n" + std::string(300, 'x') + "\n"},
  };
  const bool write = std::getenv("TWO_UP_WRITE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string relative = c.name;
    std::string path = "C:\\" + c.name;
    if (*c.directory != '\0') {
      std::filesystem::create_directories(Host(c.directory));
      relative = std::string(c.directory) + "/" + c.name;
      path = std::string("C:\\") + c.directory + "\\" + c.name;
    }
    WriteHostFile(relative, c.input);
    const std::string output = std::string(c.golden) + ".out";
    EXPECT_EQ(TwoUp(path.c_str(), ("C:\\" + output).c_str(), Date), 0);
    const std::string stream = ReadHostFile(output);
    if (write) {
      std::ofstream(std::string(GOLDEN_DIR) + "/" + c.golden, std::ios::binary) << stream;
      continue;
    }
    EXPECT_EQ(stream, ReadGolden(c.golden));
  }
}

// A sheet spelled out: what the golden files hold, stated from the page layout itself.
TEST_F(TwoUpTest, OneSheetHasTheLayoutOfTwoPages) {
  WriteHostFile("s.txt", Lines(56));
  ASSERT_EQ(TwoUp("C:\\s.txt", "C:\\s.pcl", Date), 0);
  const std::string esc = "\x1b";
  const std::string font =
      esc + "&l3E" + esc + "&l8.00D" + esc + "(10U" + esc + "9" + esc + "(s0p16.67h8.5v0s0b0T";
  const std::string rule(80, '_');
  const std::string title = "s.txt - " + std::string(Date);
  const std::string header =
      std::string((80 - title.size()) / 2, ' ') + title + "\r" + rule + "\r\n\r\n";
  std::string expected = esc + "E" + esc + "&l2A" + esc + "&l1O" + esc + "&l0L" + font + font +
                         esc + "&a 1.000L" + esc + "&a 82.00M" + esc + "&a 1.000C" + esc +
                         "&a 1.000R" + header + Lines(55, "\r\n") + esc + "&a58R" + rule +
                         "\r\n" + std::string(37, ' ') + "Page 1\r\n";
  expected += font + esc + "&a 93.00L" + esc + "&a175.00M" + esc + "&a 93.00C" + esc +
              "&a 1.000R" + header + "line 56\r\n" + esc + "&a58R" + rule + "\r\n" +
              std::string(37, ' ') + "Page 2\f\r\n";
  EXPECT_EQ(ReadHostFile("s.pcl"), expected);
}

// The text after a form feed is printed whole, however long, on the next page.
TEST_F(TwoUpTest, LongTextAfterAFormFeedIsKeptWhole) {
  const std::string rest(1500, 'y');
  WriteHostFile("l.txt", "a\f" + rest + "\n");
  ASSERT_EQ(TwoUp("C:\\l.txt", "C:\\l.pcl", Date), 0);
  const std::string stream = ReadHostFile("l.pcl");
  const size_t page2 = stream.find("Page 1\r\n");
  ASSERT_NE(page2, std::string::npos);
  EXPECT_NE(stream.find("\r\n" + rest + "\r\n", page2), std::string::npos);
}

// The output is appended to; a missing input writes nothing and still answers 0; an
// output that cannot be opened is no failure.
TEST_F(TwoUpTest, AppendsAndIgnoresFilesThatDoNotOpen) {
  WriteHostFile("a.txt", "x\n");
  WriteHostFile("a.pcl", "before");
  ASSERT_EQ(TwoUp("C:\\a.txt", "C:\\a.pcl", Date), 0);
  EXPECT_EQ(ReadHostFile("a.pcl").substr(0, 7), "before\x1b");

  EXPECT_EQ(TwoUp("C:\\missing.txt", "C:\\m.pcl", Date), 0);
  EXPECT_TRUE(HostExists("m.pcl"));
  EXPECT_EQ(ReadHostFile("m.pcl"), "");

  EXPECT_EQ(TwoUp("C:\\a.txt", "C:\\no\\such\\dir\\a.pcl", Date), 0);
}

// The date of the title comes from the clock when none is given.
TEST_F(TwoUpTest, TitleCarriesTheCurrentDate) {
  WriteHostFile("d.txt", "x\n");
  ASSERT_EQ(TwoUp("C:\\d.txt", "C:\\d.pcl"), 0);
  const std::string stream = ReadHostFile("d.pcl");
  EXPECT_NE(stream.find("d.txt - "), std::string::npos);
  EXPECT_EQ(stream.find("d.txt - \r"), std::string::npos);
}

}  // namespace
