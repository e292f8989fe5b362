// The automation's exchange and the JSON form of a window: what travels between pmctl
// and the program must stay readable whatever a window's text holds.
#include <gtest/gtest.h>

#include "../automation.h"
#include "../automation_wire.h"

namespace {

// Pins the exact text of a window's JSON object and of the encoded requests and answers, and the
// exit code for commands with bad arguments. The JSON tests start from one fixed window record and
// change a field or two, so a difference in the output comes from that field. The functions are
// called directly, with no GUI thread or connection between the two sides.
Os2WindowInfo Window(const std::string& text) {
  Os2WindowInfo w{};
  w.hwnd = 0x80000002;
  w.parent = 0x80000001;
  w.owner = 0;
  w.className = "WC_STATIC";
  w.id = 7;
  w.text = text;
  w.visible = true;
  w.enabled = false;
  w.x = -5;
  w.y = 10;
  w.cx = 100;
  w.cy = 20;
  w.hasItems = false;
  w.checked = -1;
  return w;
}

TEST(AutomationJson, EveryTextBecomesAValidString) {
  struct Case {
    std::string text;
    std::string json;
  };
  const Case cases[] = {
      {"plain ~Text", "\"plain ~Text\""},
      {"say \"hi\" \\ now", "\"say \\\"hi\\\" \\\\ now\""},
      {"a\nb\tc\rd", "\"a\\nb\\tc\\rd\""},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},    // UTF-8 passes unchanged
      {"\xE9t\xE9", "\"\xC3\xA9t\xC3\xA9\""},            // a code-page byte as Latin-1
      {"\xE2\x82", "\"\xC3\xA2\xC2\x82\""},              // a cut sequence
      {"\xED\xA0\x80", "\"\xC3\xAD\xC2\xA0\xC2\x80\""},  // a surrogate is not UTF-8
  };
  for (const Case& c : cases) {
    const std::string json = os2pm::WindowInfoJson(Window(c.text));
    // The commas around the expected field prove that the string closes where it should and the
    // next field follows.
    EXPECT_NE(json.find(",\"text\":" + c.json + ","), std::string::npos) << json;
  }
}

TEST(AutomationJson, ListAndButtonFieldsOnlyWhereTheyBelong) {
  Os2WindowInfo w = Window("x");
  // Handles print as unsigned decimal, 0x80000002 as 2147483650, while x keeps its sign. With
  // hasItems false, checked at -1 and focus unset, those fields are absent.
  EXPECT_EQ(os2pm::WindowInfoJson(w),
            "{\"hwnd\":2147483650,\"parent\":2147483649,\"owner\":0,\"class\":\"WC_STATIC\","
            "\"id\":7,\"text\":\"x\",\"visible\":true,\"enabled\":false,\"x\":-5,\"y\":10,"
            "\"cx\":100,\"cy\":20}");
  w.hasItems = true;
  w.items = {"one", "t\"wo"};
  w.selected = {1};
  EXPECT_NE(os2pm::WindowInfoJson(w).find(",\"items\":[\"one\",\"t\\\"wo\"],\"selected\":[1]}"),
            std::string::npos);
  // Starting again from a fresh record drops the list fields, so each optional field is seen
  // directly before the closing brace.
  w = Window("x");
  w.checked = 2;
  EXPECT_NE(os2pm::WindowInfoJson(w).find(",\"checked\":2}"), std::string::npos);
  w = Window("x");
  w.focus = true;
  EXPECT_NE(os2pm::WindowInfoJson(w).find(",\"cy\":20,\"focus\":true}"), std::string::npos);
}

TEST(AutomationWire, RequestsKeepEveryArgument) {
  const std::vector<std::string> args = {"type", "", "two words", "--frame"};
  std::vector<std::string> back;
  ASSERT_TRUE(os2automation::DecodeRequest(os2automation::EncodeRequest(args), back));
  EXPECT_EQ(back, args);
  // An empty request is valid and means no arguments; the four left in back by the previous decode
  // must be gone.
  EXPECT_TRUE(os2automation::DecodeRequest("", back));
  EXPECT_TRUE(back.empty());
  // The length 11 takes in the embedded zero byte, where a plain C string would stop. The data
  // ends in "cut" with no zero after it, and is refused.
  EXPECT_FALSE(os2automation::DecodeRequest(std::string("windows\0cut", 11), back));
}

TEST(AutomationWire, AnswersCarryCodeAndText) {
  int code = -1;
  std::string text;
  ASSERT_TRUE(os2automation::DecodeAnswer(os2automation::EncodeAnswer(1, "a\nb\n"), code, text));
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "a\nb\n");
  // An answer is a decimal code, a newline, then the text. These lack the newline or the code,
  // have a code that is not a number, or go outside 0 to 255.
  for (const char* bad : {"", "0", "\nx", "x\n", "256\n", "1234\n", "-1\n"}) {
    EXPECT_FALSE(os2automation::DecodeAnswer(bad, code, text)) << bad;
  }
}

TEST(AutomationCommands, UnknownAndMalformedCommandsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{},
                                             {"nope"},
                                             {"windows", "extra"},
                                             {"key"},
                                             {"key", "Bogus"},
                                             {"screenshot"},
                                             {"click", "0"},
                                             {"click", "0x"},
                                             {"select", "5", "-1"},
                                             {"wait", "--timeout", "-1"},
                                             {"wait", "--timeout", "inf"},
                                             {"wait", "--id", "12abc"}}) {
    // The argument count tells apart failures that share a command word, and args[0] is read only
    // when there is one.
    EXPECT_EQ(os2pm::RunAutomationCommand(args).exitCode, os2pm::kAutomationUsage)
        << (args.empty() ? "" : args[0]) << " " << args.size();
  }
}

}  // namespace
