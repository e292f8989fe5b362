// The profile calls: thin entry points over the views and the profile files.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "os2/errors.h"
#include "os2/host.h"
#include "os2/prf.h"
#include "prf/profile_registry.h"
#include "prf/profile_text.h"
#include "prf/profile_view.h"

using os2::prf::NameList;
using os2::prf::ProfileData;
using os2::prf::ProfileRegistry;
using os2::prf::ProfileView;

namespace {

// Copies a value as a string: its bytes, cut to the buffer, always ending in a NUL.
// Answers the bytes copied, the NUL included.
ULONG CopyString(std::string_view value, PVOID buffer, ULONG size) {
  if (!value.empty() && value.back() == '\0') value.remove_suffix(1);
  const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
  auto* out = static_cast<char*>(buffer);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<ULONG>(n + 1);
}

// Copies the whole names that fit, each with its NUL, and the NUL that ends the list.
ULONG CopyNames(const std::vector<std::string>& names, PVOID buffer, ULONG size) {
  if (names.empty()) return 0;
  auto* out = static_cast<char*>(buffer);
  std::size_t used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 2 > size) break;
    std::memcpy(out + used, name.c_str(), name.size() + 1);
    used += name.size() + 1;
  }
  out[used++] = '\0';
  return static_cast<ULONG>(used);
}

// What a query names: the application list (no application), the key list of an
// application (no key), or a value. Nothing when it does not exist.
std::optional<std::string> QueryBytes(const ProfileView& view, PCSZ app, PCSZ key) {
  if (!app) return NameList(view.Apps());
  if (!key) {
    auto keys = view.Keys(app);
    if (!keys) return std::nullopt;
    return NameList(*keys);
  }
  return view.Value(app, key);
}

bool IsName(PCSZ name) { return name && *name; }

// Writes through a handle: the value, or, with none, the deletion of the key, or, with
// no key, of the whole application.
BOOL WriteValue(HINI hini, PCSZ app, PCSZ key, const std::optional<std::string_view>& value) {
  if (!IsName(app) || (key && !*key)) return FALSE;
  if (value && value->size() > os2::prf::kMaxProfileFileSize / 2)
    return FALSE;  // would not fit the file
  auto file = ProfileView::WriteTarget(hini);
  if (!file) return FALSE;
  return file->Modify([&](ProfileData& data) {
    if (!key) return data.EraseApp(app);
    if (!value) return data.EraseKey(app, key);
    return data.Set(app, key, *value);
  });
}

// The decimal number at the start of a text (blanks before it skipped), held to the
// range of a LONG; 0 when the text does not start with one.
LONG LeadingNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min<long long>(magnitude * 10 + (text[i] - '0'), 1LL << 31);
  const long long value = negative ? -magnitude : magnitude;
  return static_cast<LONG>(std::clamp<long long>(value, std::numeric_limits<LONG>::min(),
                                                 std::numeric_limits<LONG>::max()));
}

}  // namespace

HINI PrfOpenProfile(HAB hab, PCSZ pszFileName) {
  if (!IsName(pszFileName)) return NULLHANDLE;
  std::string host;
  if (Os2HostPath(pszFileName, host, true) != NO_ERROR) return NULLHANDLE;
  return ProfileRegistry::Instance().Open(host);
}

bool Os2ProfileLinkRefused(PCSZ os2Name) {
  std::string host;
  return IsName(os2Name) && Os2HostPath(os2Name, host, true) == NO_ERROR &&
         os2::prf::ProfileFile::LinkRefused(host);
}

BOOL PrfCloseProfile(HINI hini) { return ProfileRegistry::Instance().Close(hini) ? TRUE : FALSE; }

ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax) {
  if (!pBuffer || cchBufferMax == 0) return 0;
  const ProfileView view = ProfileView::Of(hini);
  if (!view.Valid()) return 0;
  if (!pszApp) return CopyNames(view.Apps(), pBuffer, cchBufferMax);
  if (!pszKey) {
    auto keys = view.Keys(pszApp);
    return keys ? CopyNames(*keys, pBuffer, cchBufferMax) : 0;
  }
  auto value = view.Value(pszApp, pszKey);
  if (!value && !pszDefault) return 0;
  return CopyString(value ? std::string_view(*value) : std::string_view(pszDefault), pBuffer,
                    cchBufferMax);
}

BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  std::optional<std::string_view> value;
  if (pszData) value = std::string_view(pszData, std::strlen(pszData) + 1);
  return WriteValue(hini, pszApp, pszKey, value);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  if (!pszApp || !pszKey) return sDefault;
  auto value = ProfileView::Of(hini).Value(pszApp, pszKey);
  if (!value) return sDefault;
  return LeadingNumber(std::string_view(value->c_str()));
}

BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  if (!pulReqLen) return FALSE;
  const ProfileView view = ProfileView::Of(hini);
  if (!view.Valid()) return FALSE;
  auto bytes = QueryBytes(view, pszApp, pszKey);
  if (!bytes) return FALSE;
  *pulReqLen = static_cast<ULONG>(bytes->size());
  return TRUE;
}

BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer, PULONG pulBuffLen) {
  if (!pulBuffLen) return FALSE;
  const ProfileView view = ProfileView::Of(hini);
  auto bytes = view.Valid() ? QueryBytes(view, pszApp, pszKey) : std::nullopt;
  if (!bytes || (!pBuffer && !bytes->empty())) {
    *pulBuffLen = 0;
    return FALSE;
  }
  // A buffer too short for the value gets what fits; the answer says it is not all.
  const std::size_t n = std::min<std::size_t>(bytes->size(), *pulBuffLen);
  if (n) std::memcpy(pBuffer, bytes->data(), n);
  *pulBuffLen = static_cast<ULONG>(n);
  return n == bytes->size() ? TRUE : FALSE;
}

BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG cchDataLen) {
  std::optional<std::string_view> value;
  if (pData && cchDataLen) value = std::string_view(static_cast<const char*>(pData), cchDataLen);
  return WriteValue(hini, pszApp, pszKey, value);
}
