// Feeds arbitrary bytes to the profile reader. Whatever it accepts must be written and
// read back to the same profile, and written again to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "prf/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace os2::prf;
  const auto profile = ReadProfileText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!profile) return 0;
  for (const ProfileApp& app : profile->Apps()) {
    if (!IsProfileName(app.name) || app.keys.empty()) __builtin_trap();
    for (const ProfileKey& key : app.keys)
      if (!IsProfileName(key.name)) __builtin_trap();
  }
  const std::string written = WriteProfileText(*profile);
  const auto again = ReadProfileText(written);
  if (!again || !(*again == *profile)) __builtin_trap();
  if (WriteProfileText(*again) != written) __builtin_trap();
  return 0;
}
