// OS/2's wildcard rules for file names, without regard to case (ASCII): "*" matches any
// run of characters, dots included; "?" one character, or none at the end of the name
// or in front of a "."; a "." of the pattern also matches the end of the name when only
// wildcards follow it ("*.*" matches "README"); a pattern ending in "." matches only
// names without a dot ("*." finds names without an extension).
#pragma once
#include <string_view>

namespace os2 {

bool HasWildcards(std::string_view pattern);
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace os2
