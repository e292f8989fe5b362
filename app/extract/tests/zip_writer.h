// A stored (uncompressed) ZIP archive written byte by byte, for member names that the
// real Zip will not store (paths leaving the output folder, absolute paths).
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ziptest {

inline std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct Member {
  std::string name, data;
  std::uint32_t mode = 0100644;  // the Unix mode stored with the member
};

inline void WriteStoredZip(const std::string& path, const std::vector<Member>& members) {
  std::string out, central;
  auto u16 = [](std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  const unsigned dosTime = (12u << 11), dosDate = ((2020u - 1980u) << 9) | (6u << 5) | 1u;
  for (const Member& m : members) {
    const std::uint32_t offset = std::uint32_t(out.size()), crc = Crc32(m.data);
    u32(out, 0x04034b50);
    u16(out, 10), u16(out, 0), u16(out, 0), u16(out, dosTime), u16(out, dosDate);
    u32(out, crc), u32(out, std::uint32_t(m.data.size())), u32(out, std::uint32_t(m.data.size()));
    u16(out, unsigned(m.name.size())), u16(out, 0);
    out += m.name + m.data;
    u32(central, 0x02014b50);
    u16(central, 0x031E), u16(central, 10), u16(central, 0), u16(central, 0);
    u16(central, dosTime), u16(central, dosDate);
    u32(central, crc), u32(central, std::uint32_t(m.data.size()));
    u32(central, std::uint32_t(m.data.size()));
    u16(central, unsigned(m.name.size())), u16(central, 0), u16(central, 0), u16(central, 0);
    u16(central, 0), u32(central, m.mode << 16), u32(central, offset);
    central += m.name;
  }
  const std::uint32_t centralOffset = std::uint32_t(out.size());
  out += central;
  u32(out, 0x06054b50);
  u16(out, 0), u16(out, 0), u16(out, unsigned(members.size())), u16(out, unsigned(members.size()));
  u32(out, std::uint32_t(central.size())), u32(out, centralOffset), u16(out, 0);
  std::ofstream(path, std::ios::binary) << out;
}

}  // namespace ziptest
