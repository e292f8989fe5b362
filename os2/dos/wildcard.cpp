#include "dos/wildcard.h"

#include <algorithm>
#include <vector>

#include "dos/path_names.h"

namespace os2 {

bool HasWildcards(std::string_view pattern) {
  return std::any_of(pattern.begin(), pattern.end(), IsWildcard);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // A final "." asks for a name without an extension; it then matches the name's end.
  if (pattern.size() > 1 && pattern.back() == '.' &&
      pattern.find_first_not_of('.') != pattern.npos) {
    if (name.find('.') != name.npos) return false;
    while (!pattern.empty() && pattern.back() == '.') pattern.remove_suffix(1);
  }
  const size_t m = pattern.size(), n = name.size();
  // onlyWildcards[i]: pattern[i..] holds nothing but "*" and "?".
  std::vector<bool> onlyWildcards(m + 1, true);
  for (size_t i = m; i-- > 0;) onlyWildcards[i] = onlyWildcards[i + 1] && IsWildcard(pattern[i]);

  // next[j] / cur[j]: pattern[i + 1..] / pattern[i..] matches name[j..]; rows from the end.
  std::vector<char> next(n + 1, 0), cur(n + 1, 0);
  next[n] = 1;
  for (size_t i = m; i-- > 0;) {
    const char p = pattern[i];
    for (size_t j = n + 1; j-- > 0;) {
      const bool atEnd = j == n;
      bool ok = false;
      switch (p) {
        case '*':
          ok = next[j] || (!atEnd && cur[j + 1]);
          break;
        case '?':
          ok = (!atEnd && next[j + 1]) || ((atEnd || name[j] == '.') && next[j]);
          break;
        case '.':
          ok = atEnd ? onlyWildcards[i + 1] : name[j] == '.' && next[j + 1];
          break;
        default:
          ok = !atEnd && AsciiUpper(p) == AsciiUpper(name[j]) && next[j + 1];
          break;
      }
      cur[j] = ok;
    }
    std::swap(cur, next);
  }
  return next[0];
}

}  // namespace os2
