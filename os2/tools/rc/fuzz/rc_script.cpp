// Resource scripts of any content: the compiler answers with resources or one error,
// never a crash. Includes and images come from a small in-memory file set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "compiler.h"
#include "emitter.h"

namespace {

// Runs arbitrary bytes through the compiler as a resource script and, when that gives no error,
// through EmitSource. The reader serves a small set of files from memory and reports any other
// path as absent, so the script's text decides which of them are opened. Results are dropped; a
// run succeeds by returning.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
    0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x77, 0xCD, 0x72, 0xB6, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

const char kDefs[] =
    "#define WS_VISIBLE 0x80000000L\n"
    "#define WC_BUTTON ((PSZ)0xffff0003L)\n"
    "#define ID 5\n"
    "#define TEXT \"text\"\n"
    "#define TWICE ID ID\n"
    "int Declaration(void);\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  rc::CompileOptions options;
  options.scriptPath = "/f/fuzz.rc";
  options.includeDirs = {"/inc"};
  options.reader = [&](const std::string& path) -> std::optional<std::string> {
    // The second name lets a script include its own text again.
    if (path == "/f/fuzz.rc" || path == "/f/again.rc") return script;
    // The length is passed explicitly because the image holds zero bytes.
    if (path == "/f/a.png") return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng);
    if (path == "/inc/defs.h" || path == "/f/defs.h") return std::string(kDefs);
    return std::nullopt;
  };
  rc::CompileResult result = rc::Compile(options);
  // The parity of the input size picks the library or the program form, so both get exercised.
  if (!result.error) rc::EmitSource(result.resources, size % 2 == 1, options.scriptPath);
  return 0;
}
