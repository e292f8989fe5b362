// The check that traditional ZIP encryption makes of a password: the last byte of a
// member's 12-byte encryption header, once decrypted, must match the member's CRC (or
// its time, with a data descriptor). One wrong password in 256 passes it by chance and is
// then only found out by a bad CRC, so tests that expect a wrong password to be refused
// make their archive again until it refuses theirs.
#pragma once
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zipcheck {

inline uint32_t Crc32Step(uint32_t crc, uint8_t byte) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

class Keys {
 public:
  explicit Keys(const std::string& password) {
    for (char c : password) Update(static_cast<uint8_t>(c));
  }
  uint8_t Decrypt(uint8_t c) {
    const uint32_t temp = (k2_ | 2) & 0xFFFF;
    const uint8_t plain = c ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return plain;
  }

 private:
  void Update(uint8_t c) {
    k0_ = Crc32Step(k0_, c);
    k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
    k2_ = Crc32Step(k2_, static_cast<uint8_t>(k1_ >> 24));
  }
  uint32_t k0_ = 0x12345678u, k1_ = 0x23456789u, k2_ = 0x34567890u;
};

inline uint32_t Le(const std::vector<uint8_t>& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | d[at + size_t(i)];
  return v;
}

// Whether the password passes the check of any encrypted member of the archive.
inline bool AnyMemberTakes(const std::string& archive, const std::string& password) {
  std::ifstream in(archive, std::ios::binary);
  const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
  if (d.size() < 22) return false;
  size_t end = d.size() - 22;
  while (end > 0 && Le(d, end, 4) != 0x06054b50u) --end;
  size_t entry = Le(d, end + 16, 4);
  for (uint32_t n = Le(d, end + 10, 2); n > 0 && entry + 46 <= d.size(); --n) {
    const uint32_t flags = Le(d, entry + 8, 2);
    const uint32_t check = flags & 8 ? Le(d, entry + 12, 2) >> 8 : Le(d, entry + 16, 4) >> 24;
    const size_t local = Le(d, entry + 42, 4);
    if ((flags & 1) && local + 30 <= d.size()) {
      const size_t data = local + 30 + Le(d, local + 26, 2) + Le(d, local + 28, 2);
      if (data + 12 <= d.size()) {
        Keys keys(password);
        uint8_t last = 0;
        for (size_t i = 0; i < 12; ++i) last = keys.Decrypt(d[data + i]);
        if (last == check) return true;
      }
    }
    entry += 46 + Le(d, entry + 28, 2) + Le(d, entry + 30, 2) + Le(d, entry + 32, 2);
  }
  return false;
}

}  // namespace zipcheck
