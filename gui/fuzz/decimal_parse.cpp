// Feeds arbitrary text to the decimal parser and the arithmetic on what it reads. Besides
// finding crashes it checks that a number's text reads back as the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/decimal.h"
#include "gui/diagnostics.h"
#include "gui/runtime_error.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int reports = 0;

void Silence() {
  static bool done = false;
  if (!done) {
    GuiSetRuntimeErrorReporter([](const char*, const char*) { ++reports; });
    GuiSetDiagnosticSink([](const char*) {});
    done = true;
  }
}

int Sign(LONG value) { return (value > 0) - (value < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Silence();
  reports = 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t split = text.find('|');
  std::string first = text.substr(0, split);
  std::string second = split == std::string::npos ? std::string("1.5") : text.substr(split + 1);

  GuiDecimal a = GuiDecimalParse(first.c_str());
  GuiDecimal b = GuiDecimalParse(second.c_str());

  GuiHeapText shown(GuiDecimalText(a));
  if (shown) {
    GuiDecimal again = GuiDecimalParse(shown.get());
    Check(GuiDecimalCompare(a, again) == 0);
    GuiHeapText shownAgain(GuiDecimalText(again));
    Check(shownAgain && std::strcmp(shown.get(), shownAgain.get()) == 0);
  }

  GuiDecimal sum = GuiDecimalAdd(a, b);
  GuiDecimal difference = GuiDecimalSub(sum, b);
  if (reports == 0)  // digits beyond the limit give zero after a report
    Check(GuiDecimalCompare(difference, a) == 0);
  Check(Sign(GuiDecimalCompare(a, b)) == -Sign(GuiDecimalCompare(b, a)));

  GuiDecimal rounded = a;
  GuiDecimalRound(rounded, size % 7);
  (void)GuiDecimalToLong(rounded);
  (void)GuiDecimalToInt(a);
  (void)GuiDecimalToDouble(a);
  return 0;
}
