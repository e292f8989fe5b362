/*
 * Both queries share one read, size first and then data; the text query cuts the bytes at the
 * first NUL, the key query splits them at each.
 */
#include "shell/profile_values.h"

#include <cstring>

#include "os2/prf.h"

namespace os2::shell {
namespace {

std::optional<std::string> QueryBytes(HINI hini, const char* app, const char* key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(hini, app, key, &size)) return std::nullopt;
  std::string bytes(size, '\0');
  // A zero size skips the data call and gives an empty string, not nullopt, so an empty value
  // differs from a missing key.
  ULONG got = size;
  if (size && !PrfQueryProfileData(hini, app, key, bytes.data(), &got)) return std::nullopt;
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::optional<std::string> QueryProfileText(HINI hini, const char* app, const std::string& key) {
  auto bytes = QueryBytes(hini, app, key.c_str());
  if (bytes) bytes->resize(std::strlen(bytes->c_str()));
  return bytes;
}

std::vector<std::string> QueryProfileKeys(HINI hini, const char* app) {
  std::vector<std::string> keys;
  const auto list = QueryBytes(hini, app, nullptr);
  if (!list) return keys;
  for (size_t at = 0; at < list->size();) {
    // "A\0B\0\0" yields A and B; the next name would begin on the closing NUL, so end equals at
    // and the loop stops.
    const size_t end = list->find('\0', at);
    if (end == at || end == std::string::npos) break;
    keys.push_back(list->substr(at, end - at));
    at = end + 1;
  }
  return keys;
}

bool WriteProfileText(HINI hini, const char* app, const std::string& key,
                      const std::optional<std::string>& value) {
  return PrfWriteProfileString(hini, app, key.c_str(), value ? value->c_str() : nullptr) != FALSE;
}

}  // namespace os2::shell
