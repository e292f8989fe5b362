// ErrorMessage: the details box alone without an error file; with one, the question, the
// error output joined line by line, and the details, each skipped by a No; the help
// library selected before every box; the error file left as it was.
#include "app/error_report.h"

#include <fstream>
#include <sstream>

#include "app/window_placement.h"
#include "gui/help.h"
#include "testsupport/runtime_fixture.h"
#include "qlnls_texts.h"

namespace {

using coretest::Answer;
using coretest::RunAnswering;
using coretest::SeenBox;

// The details line is put together from the Error globals set here and the result code given to
// ErrorMessage. SetUp names the error file but does not create it: a test that wants the question
// and the output must call WriteErrorFile before Report.
class ErrorMessageTest : public coretest::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    LoadBuiltLanguageLibrary();
    ErrorProgram = "unzip.exe";
    ErrorActivity = "*build list of files*";
    ErrorAction = "Open";
    ErrorOrigin = "Main";
    ErrorFile = "C:\\~error.tmp";
  }

  void WriteErrorFile(const std::string& text) {
    // Binary mode keeps "\n" and "\r\n" as given, which the joining and the unchanged-file check
    // depend on.
    std::ofstream(Host("~error.tmp"), std::ios::binary) << text;
  }
  std::string ErrorFileText() {
    std::ifstream in(Host("~error.tmp"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static std::string Text(LONG number) { return WLS(number).text(); }

  // The details box of a result 3 of the Open of the main window.
  static SeenBox Details(const std::string& caption) {
    // The 3 is the result passed by Report. The caption is a parameter because it differs when the
    // details follow the error output.
    return {5, caption, "#11",
            "unzip.exe, 3, *build list of files*, Open, Main, 2.5.0\r\n" + Text(TXT_ERROR_REPORT_NOTE_THE_LINE) + "\r\n" +
                Text(TXT_ERROR_REPORT_SEE_THE_HELP)};
  }
  static SeenBox Question() { return {6, Text(TXT_ERROR_REPORT_CAPTION), "#12", "unzip.exe\r\n" + Text(TXT_ERROR_REPORT_SHOW_OUTPUT)}; }
  static SeenBox Output(const std::string& joined) {
    return {6, "Error Message", "#12", joined + "\r\n" + Text(TXT_ERROR_REPORT_SHOW_DETAILS)};
  }

  // Returns the boxes in the order shown, so comparing the whole vector also catches a box too
  // many. No report may post a quit.
  std::vector<SeenBox> Report(const std::vector<Answer>& answers) {
    GuiWindowRef owner;
    const coretest::Answered answered = RunAnswering([&] { ErrorMessage(owner, 3); }, answers);
    EXPECT_FALSE(answered.quitPosted);
    return answered.boxes;
  }
};

TEST_F(ErrorMessageTest, WithoutAnErrorFileOnlyTheDetails) {
  // If the language library gave no text, expected and shown captions could both be empty and
  // still match.
  ASSERT_FALSE(Text(TXT_ERROR_REPORT_CAPTION).empty());
  // Another help library is selected first, so finding Quillarn.hlp afterwards proves that the
  // report selected it.
  GuiSetHelpLibrary("Other.hlp", 0);
  EXPECT_EQ(Report({{5, "OK"}}), std::vector<SeenBox>{Details(Text(TXT_ERROR_REPORT_CAPTION))});
  EXPECT_STREQ(GuiGetApp().currentHelpLibrary, "Quillarn.hlp");
  EXPECT_STREQ(CurrentRoutine.value().text(), "");
}

TEST_F(ErrorMessageTest, ErrorOutputJoinedLineByLineThenTheDetails) {
  // Each line loses its outer blanks and line end and gains one trailing blank; the empty line
  // vanishes. The rest is joined by "\r\n", giving "zipfile is damaged \r\nsecond line ".
  const std::string file = "zipfile is damaged\n\n   second line  \r\n";
  WriteErrorFile(file);
  const std::vector<SeenBox> seen = Report({{6, "Yes"}, {6, "Yes"}, {5, "OK"}});
  const std::vector<SeenBox> expected = {Question(), Output("zipfile is damaged \r\nsecond line "),
                                         Details(Text(TXT_ERROR_REPORT_DETAILS_CAPTION))};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ErrorFileText(), file);
}

TEST_F(ErrorMessageTest, NoEndsTheReport) {
  WriteErrorFile("bad\n");
  const struct {
    const char* name;
    std::vector<Answer> answers;
    std::vector<SeenBox> seen;
  } cases[] = {
      {"no to the question", {{6, "No"}}, {Question()}},
      {"no to the output", {{6, "Yes"}, {6, "No"}}, {Question(), Output("bad ")}},
  };
  // Both rows read the one file written above, so the second relies on the first report leaving it
  // in place.
  for (const auto& c : cases) EXPECT_EQ(Report(c.answers), c.seen) << c.name;
}

}  // namespace
