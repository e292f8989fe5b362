#include "examine/two_up.h"

#include <cstring>
#include <ctime>

#include "app/trace_log.h"
#include "gui/dir.h"
#include "gui/file.h"

namespace {

constexpr LONG kLinesPerPage = 55;
constexpr LONG kRuleWidth = 80;

GuiString Escape() { return GuiChr(27); }

GuiString FontSetUp() {
  const GuiString Esc = Escape();
  return Esc + "&l3E" + Esc + "&l8.00D" + Esc + "(10U" + Esc + "9" + Esc +
         "(s0p16.67h8.5v0s0b0T";
}

// (80 - n) / 2 blanks in front of a text of length n; none from 80 characters on.
GuiString Centred(const GuiString& text) {
  const LONG length = GuiLen(text);
  return length >= kRuleWidth ? text : GuiRepeatChar(" ", (kRuleWidth - length) / 2) + text;
}

// The file name with its extension taken from the name alone, so that a dot in a
// directory ("W.123\README") gives "README." and not a piece of the path.
GuiString TitleName(const GuiString& input) {
  const GuiString name = GuiPathFileName(input);
  const LONG dot = GuiLen(GuiPathBaseName(input));
  const GuiString extension = dot < GuiLen(name) ? GuiMid(name, dot + 1, GuiLen(name)) : "";
  return GuiPathBaseName(input) + "." + extension;
}

// The current local time as "%x %X %p" of the program's locale.
GuiString CurrentDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[69] = {};
  std::strftime(buffer, sizeof buffer, "%x %X %p", &local);
  return GuiString(buffer);
}

// Output lines end in CR LF: the runtime writes the LF, the CR goes in front of it.
void PrintLine(GuiFile* out, const GuiString& text) { GuiFilePrintLine(out, text + "\r"); }

}  // namespace

LONG TwoUp(const GuiString& input, const GuiString& output) {
  return TwoUp(input, output, CurrentDateText());
}

LONG TwoUp(const GuiString& input, const GuiString& output, const GuiString& dateText) {
  TracedRoutine routine("TwoUp");
  const GuiString Esc = Escape();
  LogCall(input, output);

  const GuiString font = FontSetUp();
  const GuiString jobSetUp = Esc + "E" + Esc + "&l2A" + Esc + "&l1O" + Esc + "&l0L" + font;
  const GuiString leftSetUp =
      font + Esc + "&a 1.000L" + Esc + "&a 82.00M" + Esc + "&a 1.000C" + Esc + "&a 1.000R";
  const GuiString rightSetUp =
      font + Esc + "&a 93.00L" + Esc + "&a175.00M" + Esc + "&a 93.00C" + Esc + "&a 1.000R";
  const GuiString rule = GuiRepeatChar("_", kRuleWidth);
  // The header's LF is stored as CR LF like every line end; its inner CR stays alone.
  const GuiString header =
      Centred(TitleName(input) + " - " + dateText) + "\r" + rule + "\r\n";
  const GuiString footerRule = Esc + "&a" + GuiStr(LONG(kLinesPerPage + 3)) + "R" + rule;

  GuiFile* in = nullptr;
  GuiFile* out = nullptr;
  if (GuiFileOpen(input, GuiFileModeRead | GuiFileModeText, &in) != GuiFileOk) in = nullptr;
  if (GuiFileOpen(output, GuiFileModeAppend | GuiFileModeText, &out) != GuiFileOk)
    out = nullptr;

  LONG page = 1;
  LONG lineCount = 0;
  // The text after a form feed, printed before the next input line. It is kept whole:
  // the rest of a long line after its form feed is printed, not cut.
  GuiString leftOver = "";

  const auto closePage = [&] {
    PrintLine(out, footerRule);
    PrintLine(out, Centred("Page " + GuiStr(page)) + (page % 2 == 0 ? "\f" : ""));
    ++page;
    lineCount = 0;
  };

  while (in != nullptr) {
    GuiString line;
    if (GuiLen(leftOver) > 0) {
      line = leftOver;
    } else {
      line = GuiFileLineInput(in);
      if (line.isNothing()) break;
      const LONG length = GuiLen(line);
      if (length > 0 && line.text()[length - 1] == '\r') line = GuiLeft(line, length - 1);
    }

    const bool firstOfPage = lineCount == 0;
    GuiString text;
    const char* formFeed = std::strchr(line.text(), '\f');
    if (formFeed != nullptr) {
      const LONG before = LONG(formFeed - line.text());
      text = GuiLeft(line, before);
      leftOver = GuiString(formFeed + 1);
      lineCount = kLinesPerPage;
    } else {
      text = line;
      leftOver = "";
      ++lineCount;
    }

    if (firstOfPage) {
      if (page == 1)
        PrintLine(out, jobSetUp + leftSetUp + header);
      else
        PrintLine(out, (page % 2 == 1 ? leftSetUp : rightSetUp) + header);
    }
    PrintLine(out, text);
    if (lineCount == kLinesPerPage) closePage();
  }
  if (lineCount > 0) closePage();

  if (in != nullptr) GuiFileClose(in);
  if (out != nullptr) GuiFileClose(out);
  return 0;
}
