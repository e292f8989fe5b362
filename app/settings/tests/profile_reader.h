// A settings file read back key for key through the layer's profile functions.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "os2.h"

namespace settings_test {

using Profile = std::map<std::string, std::map<std::string, std::string>>;

// Names separated by NULs, as the profile lists applications and keys.
inline std::vector<std::string> Names(const std::string& block) {
  std::vector<std::string> out;
  for (size_t at = 0; at < block.size() && block[at] != '\0';) {
    const size_t end = block.find('\0', at);
    out.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Every key of the profile with its stored bytes (a text without its final NUL).
inline Profile ReadProfile(const std::string& os2Name) {
  Profile out;
  const HINI ini = PrfOpenProfile(0, os2Name.c_str());
  if (ini == NULLHANDLE) return out;
  std::string block(65536, '\0');
  PrfQueryProfileString(ini, nullptr, nullptr, nullptr, block.data(), ULONG(block.size()));
  for (const std::string& app : Names(block)) {
    std::string keys(65536, '\0');
    PrfQueryProfileString(ini, app.c_str(), nullptr, nullptr, keys.data(), ULONG(keys.size()));
    for (const std::string& key : Names(keys)) {
      ULONG size = 0;
      PrfQueryProfileSize(ini, app.c_str(), key.c_str(), &size);
      std::string value(size, '\0');
      PrfQueryProfileData(ini, app.c_str(), key.c_str(), value.data(), &size);
      if (!value.empty() && value.back() == '\0' && key != "SettingsBits") value.pop_back();
      out[app][key] = value;
    }
  }
  PrfCloseProfile(ini);
  return out;
}

}  // namespace settings_test
