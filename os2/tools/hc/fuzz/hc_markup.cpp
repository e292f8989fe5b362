// Any bytes as a help source: the compiler answers a document or an error, never
// crashes; a document read back from its binary form is the same document; and the
// bytes as a library file are refused or read whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "markup_compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const hc::CompileResult result = hc::CompileHelp(bytes, "fuzz.ipf");
  if (result.document) {
    const auto back = os2help::Deserialize(os2help::Serialize(*result.document));
    if (!back || !(*back == *result.document)) std::abort();
  }
  (void)os2help::Deserialize(bytes);
  return 0;
}
