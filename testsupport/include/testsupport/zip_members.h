// An archive's members as an independent reader sees them: Python's zipfile gives each
// member's stored name and data, byte for byte (UnZip's own listing shows a control
// character as "^" and a letter, so it cannot tell such a name from another).
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport/host_run.h"

namespace testsupport {

namespace zip_members_detail {

inline std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Names as stored: UTF-8 when the member says so, else the bytes as they stand, which
// zipfile reads as code page 437 and which that code page gives back.
constexpr const char* kScript =
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1]) as z:\n"
    "  for i in z.infolist():\n"
    "    raw = i.filename.encode('utf-8' if i.flag_bits & 0x800 else 'cp437')\n"
    "    data = b'' if i.filename.endswith('/') else z.read(i)\n"
    "    print(raw.hex(), data.hex())\n";

}  // namespace zip_members_detail

// Stored name to data (a folder: its name ending in "/", data ""); empty when the archive
// cannot be read.
inline std::map<std::string, std::string> ZipMembers(const std::filesystem::path& archive) {
  using namespace zip_members_detail;
  char out[] = "/tmp/zip-members-XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return {};
  close(fd);
  std::map<std::string, std::string> members;
  if (RunHost({"python3", "-c", kScript, archive.string()}, "/", "/dev/null", out) == 0) {
    FILE* in = std::fopen(out, "r");
    char name[4096], data[1 << 16];
    while (in && std::fscanf(in, "%4095s", name) == 1) {
      // A member without data prints nothing after its name but the line end.
      const int c = std::fgetc(in);
      data[0] = '\0';
      if (c == ' ' && std::fscanf(in, "%65535[0-9a-f]", data) != 1) data[0] = '\0';
      members[FromHex(name)] = FromHex(data);
    }
    if (in) std::fclose(in);
  }
  std::remove(out);
  return members;
}

}  // namespace testsupport
