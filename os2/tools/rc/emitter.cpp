// Writes each resource as a byte array and one table of them.
#include "emitter.h"

#include <cstdio>

namespace rc {
namespace {

// A file name fit for a // comment.
std::string CommentSafe(const std::string& text) {
  std::string out;
  // A line break in the name would end the // comment and turn the rest into code. Bytes from 0x80
  // up pass unchanged.
  for (unsigned char c : text) out += (c < 0x20 || c == 0x7F) ? '?' : char(c);
  return out;
}

std::string BaseName(const std::string& path) {
  // "a/b.rc" gives "b.rc"; a path without a slash is its own base name.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AppendBytes(std::string& out, const Bytes& bytes) {
  char hex[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Sixteen bytes to a line; index 0 also starts one, after the opening brace.
    if (i % 16 == 0) out += "\n   ";
    std::snprintf(hex, sizeof hex, " 0x%02X,", bytes[i]);
    out += hex;
  }
  // C++ has no arrays of length zero, so an empty resource gets one filler element, matching the
  // "[1]" that EmitSource declares.
  if (bytes.empty()) out += "0";
  out += "\n";
}

}  // namespace

std::string EmitSource(const std::vector<Resource>& resources, bool library,
                       const std::string& scriptName) {
  std::string out = "// Resources compiled by os2rc from " + CommentSafe(BaseName(scriptName)) +
                    "; generated at build time.\n#include \"os2/host.h\"\n#include "
                    "\"os2/resources.h\"\n\nnamespace {\n";
  // The index i names the array, and the table below uses the same index, so both loops must walk
  // resources in the same order.
  for (size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    std::string where =
        r.where.file ? BaseName(*r.where.file) + ":" + std::to_string(r.where.line) : std::string();
    out += "\n// " + TypeName(r.type) + " " + std::to_string(r.id) + " (" + CommentSafe(where) +
           ")\nalignas(4) const BYTE kResource" + std::to_string(i) +
           (r.bytes.empty() ? "[1]" : "[]") + " = {";
    AppendBytes(out, r.bytes);
    out += "};\n";
  }
  // With no resources there is no kResources array, so the table has a count of 0 and a null
  // pointer.
  if (resources.empty()) {
    out += "\nconst Os2ResourceTable kTable = {OS2_RESOURCE_TABLE_MAGIC, 0, nullptr};\n";
  } else {
    out += "\nconst Os2Resource kResources[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
      const Resource& r = resources[i];
      // The size comes from the bytes and not from the array, so an empty resource is listed with
      // 0 despite its filler byte.
      out += "    {" + std::to_string(r.type) + ", " + std::to_string(r.id) + ", " +
             std::to_string(r.bytes.size()) + ", kResource" + std::to_string(i) + "},\n";
    }
    out += "};\n\nconst Os2ResourceTable kTable = {OS2_RESOURCE_TABLE_MAGIC, " +
           std::to_string(resources.size()) + ", kResources};\n";
  }
  // The exported function needs external linkage, so the unnamed namespace closes before it; the
  // registrar of a program stays inside.
  if (library) {
    out +=
        "\n}  // namespace\n\nextern \"C\" __attribute__((visibility(\"default\"))) const "
        "Os2ResourceTable* os2_resource_table() {\n  return &kTable;\n}\n";
  } else {
    out += "\nconst Os2ResourceRegistrar kRegistrar(&kTable);\n\n}  // namespace\n";
  }
  return out;
}

}  // namespace rc
