// Setup strings of the desktop objects: "KEY=value;KEY=value;".
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace os2::shell {

// Keys upper-cased, values as written (blanks kept); a later key replaces an earlier
// one; empty pairs are skipped. Nothing when a pair has no "=" or an empty key.
std::optional<std::map<std::string, std::string>> ParseSetupString(std::string_view text);

}  // namespace os2::shell
