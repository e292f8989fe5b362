// Splits arbitrary parameter texts as a session's command line. Every argument, quoted
// back by the C runtime's rules, must split again into exactly itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dos/sessions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text ends at its first NUL, as a PgmInputs string does.
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string text(raw.substr(0, raw.find('\0')));
  auto args = os2::SplitParameters(text);
  std::string joined;
  for (const std::string& arg : args) joined += os2::QuoteParameter(arg) + " ";
  if (os2::SplitParameters(joined) != args) std::abort();
  return 0;
}
