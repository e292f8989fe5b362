// Add requests: the lines the add window and the drop code write, and their parts as the
// add thread reads them.
#include "update/add_requests.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "gui/decimal.h"

namespace {

bool EndsWithBackslash(const GuiString& text) { return GuiRight(text, 1) == GuiString("\\"); }

LONG NumberIn(const GuiString& piece) {
  const GuiDecimal value = GuiDecimalParse(piece.isNothing() ? "" : piece.text());
  return LONG(GuiDecimalToDouble(value));
}

// Month, day and year of the entry's text, by character positions.
struct DateParts {
  GuiString month, day, year;
};
// The entry is read year first, with zero-based positions: "96/03/15" and "960315" both give month
// "03", day "15" and year "96". A slash anywhere selects the eight-character layout; nothing here
// checks the length, so AfterDateTextIsRight has to come first.
DateParts DatePartsOf(const GuiString& text) {
  const GuiString t = GuiTrim(text);
  if (GuiInStr(t, "/", 0) >= 0) return {GuiMid(t, 3, 2), GuiMid(t, 6, 2), GuiLeft(t, 2)};
  return {GuiMid(t, 2, 2), GuiMid(t, 4, 2), GuiLeft(t, 2)};
}

// Two-digit years from "80" to "99" fall in the 1900s, all others in the 2000s. The comparison is
// by characters, not by number.
GuiString Century(const GuiString& year) {
  const std::string_view y = year.view();
  const bool lastCentury = y.size() == 2 && y >= std::string_view("80") && y <= "99";
  return lastCentury ? "19" : "20";
}

}  // namespace

// "96/03/15" becomes "031596" for PKZIP and "03151996" for Info-ZIP, which gets the century
// written out.
GuiString AfterDateForZip(const GuiString& text, bool pkzip) {
  const DateParts d = DatePartsOf(text);
  if (pkzip) return d.month + d.day + d.year;
  return d.month + d.day + Century(d.year) + d.year;
}

bool AfterDateTextIsRight(const GuiString& text) {
  const GuiString t = GuiTrim(text);
  const LONG length = GuiLen(t);
  const bool slashes = GuiInStr(t, "/", 0) >= 0;
  if ((slashes && length != 8) || (!slashes && length != 6)) return false;
  const DateParts d = DatePartsOf(t);
  const LONG month = NumberIn(d.month), day = NumberIn(d.day);
  LONG last = 0;
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      last = 31;
      break;
    case 4: case 6: case 9: case 11:
      last = 30;
      break;
    // 29 February passes in every year, since the year takes no part in this check.
    case 2:
      last = 29;
      break;
    default:
      return false;
  }
  return day >= 1 && day <= last;
}

// The leading "<" is the mark by which ParseAddRequest finds where the options begin. Options are
// parted by single blanks only, because two blanks in a row end them and start the base.
GuiString AddRequestOptions(const AddOptionState& s, bool directoryRequest) {
  const bool recurse = directoryRequest && s.recurse;
  const GuiString level = GuiString(std::to_string(s.level));
  if (s.pkzip) {
    GuiString o = "<";
    if (s.freshen) o += "/add=freshen ";
    else if (!s.update) o += "/add=all ";
    if (s.update) o += "/add=update ";
    o += s.storePaths ? "/path=current " : "/path=none ";
    o += "/level=" + level + " ";
    if (s.systemHidden) o += "/attr ";
    if (recurse) o += "/recurse ";
    if (s.afterDate) o += "/after=" + AfterDateForZip(s.afterDateText, true);
    return o;
  }
  GuiString o = "<q";
  if (s.freshen) o += "f";
  if (s.update) o += "u";
  if (!s.storePaths) o += "j";
  o += level;
  if (s.systemHidden) o += "S";
  if (s.grow) o += "g";
  if (recurse) o += "r";
  // The date must stay last: "t" takes it as a separate argument, and InfoZipRunOptions looks for
  // a "t" just before the first blank. A full text reads "<qu9rt 03151996".
  if (s.afterDate) o += "t " + AfterDateForZip(s.afterDateText, false);
  return o;
}

GuiString AddRequestLine(const GuiString& spec, const GuiString& options, const GuiString& base) {
  return spec + " " + options + "  " + base;
}

bool FileRequestPlace(const GuiString& fileName, const GuiString& addDirectory,
                      const std::vector<GuiString>& parts, LONG depth, bool storePaths,
                      bool storeSelectedDir, LONG selectedTreeLine, AddRequestPlace& place) {
  if (!storePaths) {
    place = {AddSpecOfName(fileName), addDirectory};
    return true;
  }
  const LONG n = storeSelectedDir ? 1 : selectedTreeLine + 1;
  if (n > depth || n < 1 || n > LONG(parts.size())) return false;
  GuiString base;
  for (LONG k = 0; k < n; ++k) {
    base += parts[size_t(k)];
    if (!EndsWithBackslash(base)) base += "\\";
  }
  // The base is cut off by its length alone, so addDirectory must begin with the same levels and
  // end with a backslash.
  const GuiString full = addDirectory + fileName;
  place = {AddSpecOfName(GuiMid(full, GuiLen(base), GuiLen(full))), base};
  return true;
}

TreeLineParts TreeLineOf(const GuiString& treeLine, LONG index, size_t depth) {
  const std::string_view line = treeLine.view();
  TreeLineParts out;
  // A tree line is indented by one character for each level, so the depth is also the number of
  // characters to drop. Taking the smallest of the three keeps both the cut and the later walk
  // over parts in range.
  out.depth = std::min({index < 0 ? size_t(0) : size_t(index), depth, line.size()});
  out.name = GuiString(std::string(line.substr(out.depth)));
  return out;
}

std::vector<DirectoryRequest> DirectoryRequests(const GuiString& treeLine, LONG index,
                                                const std::vector<GuiString>& parts,
                                                bool storePaths, bool storeSelectedDir,
                                                bool noFiles) {
  const TreeLineParts line = TreeLineOf(treeLine, index, parts.size());
  GuiString parent;
  // The first part is joined without a backslash because a root such as "C:\" brings its own.
  for (size_t k = 1; k <= line.depth; ++k) parent += k == 1 ? parts[k - 1] : parts[k - 1] + "\\";
  GuiString name = line.name;
  if (!EndsWithBackslash(parent)) parent += "\\";
  // Only a line at depth 0 leaves the parent empty before the backslash is added. The line is then
  // the root itself: its name becomes the base and no name remains to store.
  if (parent == GuiString("\\")) {
    parent = name;
    name = "";
  }
  const GuiString spec = AddSpecOfName(name);
  std::vector<DirectoryRequest> out;
  if (storePaths && storeSelectedDir && !noFiles) {
    if (GuiLen(name) > 0) out.push_back({spec, parent, true});
    out.push_back({spec + "\\*", parent, false});
  } else if (storePaths && storeSelectedDir) {
    out.push_back({GuiLen(spec) > 0 ? spec : GuiString("*"), parent, false});
  } else {
    out.push_back({"*", parent + name, false});
  }
  return out;
}

bool ParseAddRequest(const GuiString& line, AddRequest& request) {
  if (line.isNothing() || GuiLen(line) < 5) return false;
  const LONG p = GuiInStr(line, "<", 0);
  if (p < 0) return false;
  request.spec = GuiTrim(GuiLeft(line, p));
  const GuiString rest = GuiMid(line, p + 1, 999);
  const LONG q = GuiInStr(rest, "  ", 0);
  if (q < 0) {
    request.options = GuiTrim(rest);
    request.base = "";
  } else {
    request.options = GuiTrim(GuiLeft(rest, q));
    // PKZIP options can end in a blank of their own, which makes three blanks before the base, so
    // all leading blanks are skipped. The min turns "no other character found" into an empty base
    // instead of a position past the end.
    const std::string_view base = std::string_view(rest.view()).substr(size_t(q));
    request.base = GuiString(std::string(base.substr(std::min(base.find_first_not_of(' '), base.size()))));
  }
  return true;
}

// The final backslash is dropped, except from a root such as "C:\", where "C:" would mean the
// drive's current directory.
GuiString AddRunDirectory(const GuiString& base) {
  if (EndsWithBackslash(base) && GuiLen(base) != 3) return GuiLeft(base, GuiLen(base) - 1);
  return base;
}

GuiString InfoZipRunOptions(const GuiString& optionText, bool zipDateLatest, bool encrypt) {
  GuiString letters;
  if (zipDateLatest) letters += "o";
  if (encrypt) letters += "e";
  const LONG blank = GuiInStr(optionText, " ", 0);
  // Letters put behind the "t" would be taken for its date. "qu9t 03151996" with both switches
  // therefore becomes "-qu9oet 03151996".
  if (blank > 0 && GuiMid(optionText, blank - 1, 1) == GuiString("t"))
    return "-" + GuiLeft(optionText, blank - 1) + letters + GuiMid(optionText, blank - 1, 999);
  return "-" + optionText + letters;
}

GuiString AddSpecBelowBase(const GuiString& spec, const GuiString& base) {
  std::string s(spec.view());
  std::string b(base.view());
  if (!b.empty() && b.back() != '\\') b += '\\';
  const auto upper = [](std::string t) {
    for (char& c : t)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return t;
  };
  // The base is removed only as a whole leading path, ignoring the case of ASCII letters:
  // "C:\DOCS\a.txt" below "c:\docs" leaves "a.txt". A spec that is already relative passes
  // through.
  if (b.size() > 1 && s.size() > b.size() && upper(s.substr(0, b.size())) == upper(b))
    s.erase(0, b.size());
  size_t lead = 0;
  while (lead < s.size() && s[lead] == '\\') ++lead;
  s.erase(0, lead);
  for (char& c : s)
    if (c == '\\') c = '/';
  return GuiString(s);
}

GuiString AddSpecOfName(const GuiString& name) {
  std::string out;
  const std::string_view text = name.view();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A blank at either end would be lost when ParseAddRequest trims the spec, so it is wrapped as
    // "[ ]" too. AddSpecLiteral undoes the wrapping.
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
    if (c == '*' || c == '?' || c == '[' || edgeBlank) {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return GuiString(out);
}

namespace {

// The next pattern element at i: a class "[c]" stands for c alone.
bool ClassAt(std::string_view p, size_t i) {
  return p[i] == '[' && i + 2 < p.size() && p[i + 2] == ']';
}

// Bytes are compared exactly, case included. Only the latest "*" is remembered: on a mismatch it
// takes in one more character and matching resumes behind it. For "*.txt" and "a.b.txt", the first
// "." matches, "b" fails against "t", and the star grows until it covers "a.b".
bool Matches(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starN = ni;
      continue;
    }
    if (pi < p.size()) {
      if (ClassAt(p, pi) && p[pi + 1] == n[ni]) {
        pi += 3;
        ++ni;
        continue;
      }
      if (!ClassAt(p, pi) && (p[pi] == '?' || p[pi] == n[ni])) {
        ++pi;
        ++ni;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    pi = starP;
    ni = ++starN;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace

bool AddSpecIsWildcard(const GuiString& spec) {
  const std::string_view s = spec.view();
  for (size_t i = 0; i < s.size(); ++i) {
    if (ClassAt(s, i)) {
      // Together with the loop's own step this passes the whole class, so "a[*].txt" counts as a
      // plain name.
      i += 2;
      continue;
    }
    if (s[i] == '*' || s[i] == '?') return true;
  }
  return false;
}

GuiString AddSpecLiteral(const GuiString& spec) {
  const std::string_view s = spec.view();
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only the classes AddSpecOfName writes are unwrapped; "[a]" stays as it is. "a[[]1].txt"
    // turns back into "a[1].txt".
    if (ClassAt(s, i) && std::string_view("*?[ ").find(s[i + 1]) != std::string_view::npos) {
      out += s[i + 1];
      i += 2;
    } else {
      out += s[i];
    }
  }
  return GuiString(out);
}

bool WildcardMatches(const GuiString& pattern, const GuiString& name) {
  return Matches(pattern.isNothing() ? "" : pattern.text(), name.isNothing() ? "" : name.text());
}
