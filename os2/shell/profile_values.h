// Text values of the user and the system profile as the shell objects keep them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "os2/base.h"

namespace os2::shell {

// The value of a key as text (up to its first NUL); nothing when the key is missing.
std::optional<std::string> QueryProfileText(HINI hini, const char* app, const std::string& key);
// The keys of an application in profile order; none when it does not exist.
std::vector<std::string> QueryProfileKeys(HINI hini, const char* app);
// Writes a text value; no value deletes the key.
bool WriteProfileText(HINI hini, const char* app, const std::string& key,
                      const std::optional<std::string>& value);

}  // namespace os2::shell
