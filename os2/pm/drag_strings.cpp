// String handles of direct manipulation, and the rendering mechanism and format texts
// ("<mech,fmt>" pairs and "(m1,m2)x(f1,f2)" products) and type lists of drag items.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "os2/pmdrag.h"
#include "pm/kernel.h"

namespace os2pm {
namespace {

// Keeps a table from handle numbers to strings and answers questions about the type and rendering
// texts of drag items. A query copies the item's text out through Lookup under the table's mutex,
// then parses it anew without the lock. SplitTop cuts a text at its outer commas and ParseRmf
// turns the parts into pairs. Order matters throughout, since the first pair is taken as the
// native one and the first type as the true one.
struct Strings {
  std::mutex mutex;
  std::map<HSTR, std::string> names;
  // Counts up from 1, so 0 stays free for NULLHANDLE and a deleted number does not soon come back
  // for another string.
  HSTR next = 1;
};

// The table is allocated on first use and never deleted, so it outlives static destructors that
// may still use handles.
Strings& Table() {
  static auto* strings = new Strings;
  return *strings;
}

// Hands back a copy, so the caller can go on using the text after another thread deletes the
// handle. An unknown handle leaves out unchanged.
bool Lookup(HSTR hstr, std::string& out) {
  Strings& s = Table();
  std::lock_guard lock(s.mutex);
  auto it = s.names.find(hstr);
  if (it == s.names.end()) return false;
  out = it->second;
  return true;
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The comma-separated parts of text at bracket depth 0.
std::vector<std::string> SplitTop(std::string_view text) {
  std::vector<std::string> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // An imagined comma past the end closes the last part, so "<a,b>,<c,d>" gives "<a,b>" and
    // "<c,d>".
    const char c = i < text.size() ? text[i] : ',';
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth <= 0) {
      std::string part = Trim(text.substr(start, i - start));
      // Empty parts are dropped, which lets ParseRmf call front() and back() on a part without a
      // check.
      if (!part.empty()) parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

using Pair = std::pair<std::string, std::string>;

// The (mechanism, format) pairs of an RMF text, the native one first.
std::vector<Pair> ParseRmf(std::string_view rmf) {
  std::vector<Pair> pairs;
  for (const std::string& part : SplitTop(rmf)) {
    if (part.front() == '<' && part.back() == '>') {
      const std::string inner = part.substr(1, part.size() - 2);
      const size_t comma = inner.find(',');
      // A pair without a comma is skipped. Only the first comma separates, so a later one stays in
      // the format.
      if (comma != std::string::npos)
        pairs.emplace_back(Trim(inner.substr(0, comma)), Trim(inner.substr(comma + 1)));
      continue;
    }
    // (m1,m2)x(f1,f2)
    const size_t x = part.find(")x(");
    if (part.front() != '(' || part.back() != ')' || x == std::string::npos) continue;
    // For "(a,b)x(c,d)" x is 4 and the size 11: the mechanisms are 3 characters from 1, the
    // formats 11 - 4 - 4 = 3 characters from 7.
    const auto mechs = SplitTop(part.substr(1, x - 1));
    const auto fmts = SplitTop(part.substr(x + 3, part.size() - x - 4));
    // Mechanisms vary slowest: the example gives (a,c), (a,d), (b,c), (b,d), so the native pair
    // joins the first of each list.
    for (const auto& m : mechs)
      for (const auto& f : fmts) pairs.emplace_back(m, f);
  }
  return pairs;
}

std::vector<Pair> ItemRmf(PDRAGITEM pditem) {
  std::string rmf;
  if (!pditem || !Lookup(pditem->hstrRMF, rmf)) return {};
  return ParseRmf(rmf);
}

std::vector<std::string> ItemTypes(PDRAGITEM pditem) {
  std::string types;
  if (!pditem || !Lookup(pditem->hstrType, types)) return {};
  return SplitTop(types);
}

std::string NativeRmfText(PDRAGITEM pditem) {
  const auto pairs = ItemRmf(pditem);
  return pairs.empty() ? std::string() : "<" + pairs[0].first + "," + pairs[0].second + ">";
}

ULONG CopyOut(const std::string& text, ULONG cbBuffer, PCHAR pBuffer) {
  if (!pBuffer || cbBuffer == 0) return 0;
  // One byte is kept for the terminator: a buffer of 4 takes 3 characters of a longer text, and 3
  // is returned.
  const size_t n = std::min<size_t>(text.size(), cbBuffer - 1);
  std::memcpy(pBuffer, text.data(), n);
  pBuffer[n] = '\0';
  return ULONG(n);
}

}  // namespace
}  // namespace os2pm

using namespace os2pm;

HSTR DrgAddStrHandle(PCSZ psz) {
  if (!psz) {
    SetLastError(PMERR_INVALID_PARAMETER);
    return NULLHANDLE;
  }
  Strings& s = Table();
  std::lock_guard lock(s.mutex);
  // Equal texts get separate handles, so each handle needs its own delete.
  const HSTR hstr = s.next++;
  s.names[hstr] = psz;
  return hstr;
}

BOOL DrgDeleteStrHandle(HSTR hstr) {
  Strings& s = Table();
  std::lock_guard lock(s.mutex);
  if (!s.names.erase(hstr)) {
    SetLastError(PMERR_INVALID_HSTR);
    return FALSE;
  }
  return TRUE;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
  std::string name;
  if (!Lookup(hstr, name)) {
    if (pBuffer && cbBuffer) pBuffer[0] = '\0';
    return 0;
  }
  return CopyOut(name, cbBuffer, pBuffer);
}

ULONG DrgQueryStrNameLen(HSTR hstr) {
  std::string name;
  return Lookup(hstr, name) ? ULONG(name.size()) : 0;
}

BOOL DrgVerifyRMF(PDRAGITEM pditem, PCSZ pszMech, PCSZ pszFmt) {
  // A null mechanism or format matches anything; with both null, one parsed pair is enough.
  for (const auto& [mech, fmt] : ItemRmf(pditem))
    if ((!pszMech || mech == pszMech) && (!pszFmt || fmt == pszFmt)) return TRUE;
  return FALSE;
}

BOOL DrgVerifyNativeRMF(PDRAGITEM pditem, PCSZ pszRMF) {
  const auto native = ItemRmf(pditem);
  if (native.empty() || !pszRMF) return FALSE;
  const auto wanted = ParseRmf(pszRMF);
  return std::find(wanted.begin(), wanted.end(), native.front()) != wanted.end();
}

BOOL DrgVerifyTrueType(PDRAGITEM pditem, PCSZ pszType) {
  const auto types = ItemTypes(pditem);
  // The null test comes first because comparing a std::string with a null pointer is undefined.
  return pszType && !types.empty() && types.front() == pszType;
}

BOOL DrgVerifyType(PDRAGITEM pditem, PCSZ pszType) {
  const auto types = ItemTypes(pditem);
  return pszType && std::find(types.begin(), types.end(), pszType) != types.end();
}

ULONG DrgQueryNativeRMF(PDRAGITEM pditem, ULONG cbBuffer, PCHAR pBuffer) {
  return CopyOut(NativeRmfText(pditem), cbBuffer, pBuffer);
}

// The terminator is not counted, so a buffer for the whole text needs one byte more.
ULONG DrgQueryNativeRMFLen(PDRAGITEM pditem) { return ULONG(NativeRmfText(pditem).size()); }
