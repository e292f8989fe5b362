/*
 * Stores OS/2 extended attributes as host attributes under the "user." prefix and converts them to
 * and from the packed FEA2 and GEA2 lists that callers pass. EaFile makes the host calls, by
 * descriptor when it has one and otherwise by path, and returns errno values; the functions above
 * it turn those into OS/2 codes. Names are matched without regard to case although the host tells
 * cases apart, so lookups go through the full list of names. Incoming lists are checked by
 * WalkList before their values are copied, and WriteEaop2 parses the whole list before it writes.
 */
#include "dos/ea.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "dos/host_errors.h"
#include "dos/path_names.h"
#include "os2/errors.h"

namespace os2 {
namespace {

constexpr std::string_view kUserPrefix = "user.";
constexpr size_t kMaxHostName = 255;  // the host's limit, prefix included

// Fixed parts of the list records: FEA2 is oNextEntryOffset, fEA, cbName, cbValue;
// GEA2 is oNextEntryOffset, cbName. Both are followed by the name and its NUL.
constexpr size_t kListHeader = 4;
constexpr size_t kFea2Fixed = 8;
constexpr size_t kGea2Fixed = 5;

std::string HostNameOf(std::string_view eaName) {
  std::string name(kUserPrefix);
  name += eaName;
  return name;
}

// The EA name of a host attribute name; empty when it is no user attribute.
std::string_view EaNameOf(std::string_view hostName) {
  // The bare prefix counts as no name, hence <= and not <.
  if (hostName.size() <= kUserPrefix.size() ||
      hostName.substr(0, kUserPrefix.size()) != kUserPrefix)
    return {};
  return hostName.substr(kUserPrefix.size());
}

bool NotSupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

APIRET WriteError(const EaFile& file, int err) {
  // Linux answers EPERM for user attributes on anything but regular files and directories, so
  // there it means "not supported". On those two kinds it is a real refusal and goes through
  // ApiretFromErrno.
  if (NotSupported(err) || (err == EPERM && !file.TakesAttributes()))
    return ERROR_EAS_NOT_SUPPORTED;
  if (err == ENOSPC || err == E2BIG || err == ERANGE) return ERROR_EAS_DIDNT_FIT;
  return ApiretFromErrno(err);
}

// Entries may start at any address, so the fields are copied bytewise; reading through a cast
// pointer could be misaligned. Values are in the host's byte order.
uint32_t Load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
uint16_t Load16(const unsigned char* p) {
  uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store32(unsigned char* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }
void Store16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

// Rounds up to a multiple of 4: 13 gives 16, and 16 stays 16.
size_t Align4(size_t n) { return (n + 3) & ~size_t(3); }

// The size without padding: the name "A" with a value of 3 bytes takes 8 + 1 + 1 + 3 = 13, the
// second 1 being the name's NUL.
size_t Fea2EntrySize(const Ea& ea) { return kFea2Fixed + ea.name.size() + 1 + ea.value.size(); }

// Calls a host list or get function that takes a buffer and its size, growing the
// buffer until the answer fits (the attribute may change between the calls).
template <typename Call>
int ReadGrowing(std::vector<unsigned char>& out, Call call) {
  for (;;) {
    ssize_t size = call(nullptr, 0);
    if (size < 0) return errno;
    out.resize(size_t(size));
    // An empty answer ends here, because a second call with size 0 would only ask for the size
    // again.
    if (size == 0) return 0;
    ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      out.resize(size_t(got));
      return 0;
    }
    // ERANGE means the data grew after its size was asked for, so both calls are made again.
    if (errno != ERANGE) return errno;
  }
}

// The walk shared by both caller lists: checks the list length against the buffer and
// each entry's fixed part, name and extra bytes against the list, and hands each entry
// (its offset, the name) to take, which answers the entry's size past the name's NUL.
template <typename Take>
APIRET WalkList(const void* list, size_t bufferSize, size_t fixed, size_t nameLengthAt,
                ULONG* oError, Take take) {
  if (oError) *oError = 0;
  if (!list || bufferSize < kListHeader) return ERROR_EA_LIST_INCONSISTENT;
  const auto* bytes = static_cast<const unsigned char*>(list);
  const size_t cbList = Load32(bytes);
  // The length field counts itself, so 4 is the smallest valid list, one without entries.
  if (cbList < kListHeader || cbList > bufferSize) return ERROR_EA_LIST_INCONSISTENT;
  size_t offset = kListHeader;
  while (offset < cbList) {  // each entry moves on by more than its fixed part, or ends the walk
    auto fault = [&](APIRET rc) {
      if (oError) *oError = ULONG(offset);
      return rc;
    };
    // An entry needs at least its fixed part and the name's NUL, 9 bytes for FEA2 and 6 for GEA2.
    // Testing this first keeps the reads of next and nameLength inside the list.
    if (cbList - offset < fixed + 1) return fault(ERROR_EA_LIST_INCONSISTENT);
    const unsigned char* entry = bytes + offset;
    const size_t next = Load32(entry);
    const size_t nameLength = entry[nameLengthAt];
    // What this entry may fill: the way to the next entry, or for the last one everything left in
    // the list.
    const size_t room = next ? next : cbList - offset;
    // The last entry must carry 0. With 26 bytes left, a next of 26 is refused although it points
    // exactly at the end.
    if (next && next >= cbList - offset) return fault(ERROR_EA_LIST_INCONSISTENT);  // next outside
    // This comes before the name is looked at, so that the check of its characters stays inside
    // the list.
    if (fixed + nameLength + 1 > room) return fault(ERROR_EA_LIST_INCONSISTENT);
    std::string_view name(reinterpret_cast<const char*>(entry + fixed), nameLength);
    if (!IsValidEaName(name)) return fault(ERROR_INVALID_EA_NAME);
    // take runs before the size it returns is checked, so it may note where the value lies but
    // must not read it.
    const size_t extra = take(entry, name);
    if (fixed + nameLength + 1 + extra > room) return fault(ERROR_EA_LIST_INCONSISTENT);
    if (!next) return NO_ERROR;
    // next is at least the fixed part, the name and its NUL, as checked above, so the offset grows
    // each time and the walk ends.
    offset += next;
  }
  // Reached by a list of length 4, which has no entries.
  return NO_ERROR;
}

}  // namespace

int EaFile::ListNames(std::vector<std::string>& hostNames) const {
  std::vector<unsigned char> raw;
  int err = ReadGrowing(raw, [this](unsigned char* buf, size_t size) {
    char* out = reinterpret_cast<char*>(buf);
    return fd_ >= 0 ? ::flistxattr(fd_, out, size) : ::listxattr(path_.c_str(), out, size);
  });
  if (err) return err;
  hostNames.clear();
  size_t start = 0;
  // The host returns the names one after another, each closed by a NUL: "user.A", NUL, "user.B",
  // NUL gives two names.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != 0) continue;
    if (i > start)
      hostNames.emplace_back(reinterpret_cast<const char*>(raw.data()) + start, i - start);
    start = i + 1;
  }
  return 0;
}

int EaFile::Get(const std::string& hostName, std::vector<unsigned char>& value) const {
  return ReadGrowing(value, [&](unsigned char* buf, size_t size) {
    return fd_ >= 0 ? ::fgetxattr(fd_, hostName.c_str(), buf, size)
                    : ::getxattr(path_.c_str(), hostName.c_str(), buf, size);
  });
}

int EaFile::Set(const std::string& hostName, std::span<const unsigned char> value) const {
  // Flags of 0 let the call create the attribute or replace its value.
  int rc = fd_ >= 0 ? ::fsetxattr(fd_, hostName.c_str(), value.data(), value.size(), 0)
                    : ::setxattr(path_.c_str(), hostName.c_str(), value.data(), value.size(), 0);
  return rc == 0 ? 0 : errno;
}

int EaFile::Remove(const std::string& hostName) const {
  int rc = fd_ >= 0 ? ::fremovexattr(fd_, hostName.c_str())
                    : ::removexattr(path_.c_str(), hostName.c_str());
  // An attribute that is already gone counts as removed.
  return rc == 0 || errno == ENODATA ? 0 : errno;
}

bool EaFile::TakesAttributes() const {
  struct stat st;
  int rc = fd_ >= 0 ? ::fstat(fd_, &st) : ::stat(path_.c_str(), &st);
  return rc == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
}

bool IsValidEaName(std::string_view name) {
  if (name.empty() || name.size() > kMaxEaName) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsOs2NameChar(static_cast<unsigned char>(c)); });
}

// A file system without attributes reads as a file with no EAs, not as an error.
APIRET ReadEas(const EaFile& file, std::vector<Ea>& eas) {
  eas.clear();
  std::vector<std::string> hostNames;
  if (int err = file.ListNames(hostNames))
    return NotSupported(err) ? NO_ERROR : ApiretFromErrno(err);
  for (const auto& hostName : hostNames) {
    std::string_view name = EaNameOf(hostName);
    // EaNameOf gives an empty name for attributes outside "user.", and IsValidEaName refuses that,
    // so both kinds are skipped here.
    if (!IsValidEaName(name)) continue;
    Ea ea{std::string(name), {}};
    int err = file.Get(hostName, ea.value);
    if (err == ENODATA) continue;  // removed meanwhile
    if (err) return ApiretFromErrno(err);
    if (ea.value.empty() || ea.value.size() > kMaxEaValue) continue;  // nothing OS/2 can carry
    eas.push_back(std::move(ea));
  }
  return NO_ERROR;
}

APIRET FindEa(const EaFile& file, std::string_view name, bool& found,
              std::vector<unsigned char>& value) {
  found = false;
  value.clear();
  if (!IsValidEaName(name)) return ERROR_INVALID_EA_NAME;
  std::vector<std::string> hostNames;
  if (int err = file.ListNames(hostNames))
    return NotSupported(err) ? NO_ERROR : ApiretFromErrno(err);
  // The exact spelling is preferred; only without it does the first name that differs in case
  // answer. This matters when the host holds both "user.Type" and "user.TYPE".
  const std::string exact = HostNameOf(name);
  auto match = std::find(hostNames.begin(), hostNames.end(), exact);
  if (match == hostNames.end())
    match = std::find_if(hostNames.begin(), hostNames.end(),
                         [&](const std::string& h) { return EqualsIgnoreCase(EaNameOf(h), name); });
  if (match == hostNames.end()) return NO_ERROR;
  int err = file.Get(*match, value);
  if (err == ENODATA) return NO_ERROR;
  if (err) return ApiretFromErrno(err);
  // Empty and oversized values are reported as not found, in line with ReadEas, which skips both.
  if (value.size() > kMaxEaValue) value.clear();
  found = !value.empty();
  return NO_ERROR;
}

APIRET WriteEa(const EaFile& file, std::string_view name, std::span<const unsigned char> value) {
  // Names the host cannot store (its limit counts the "user." prefix) are refused too.
  if (!IsValidEaName(name) || kUserPrefix.size() + name.size() > kMaxHostName)
    return ERROR_INVALID_EA_NAME;
  if (value.size() > kMaxEaValue) return ERROR_EA_VALUE_UNSUPPORTABLE;
  std::vector<std::string> hostNames;
  if (int err = file.ListNames(hostNames)) return WriteError(file, err);
  std::vector<std::string> matches;
  for (auto& h : hostNames)
    if (EqualsIgnoreCase(EaNameOf(h), name)) matches.push_back(std::move(h));

  // With an empty value keep stays at matches.size(), an index the loop below never reaches, so
  // every spelling is removed. That is how an EA is deleted, and deleting an absent one succeeds.
  size_t keep = matches.size();  // the stored spelling that takes the new value
  if (!value.empty()) {
    keep = 0;
    // A stored spelling is kept: writing "TYPE" over "user.Type" changes the value of "user.Type".
    // The value is set before other spellings are removed, so a failed write leaves all of them in
    // place.
    const std::string target = matches.empty() ? HostNameOf(name) : matches[0];
    if (int err = file.Set(target, value)) return WriteError(file, err);
  }
  for (size_t i = 0; i < matches.size(); ++i)
    if (i != keep)
      if (int err = file.Remove(matches[i])) return WriteError(file, err);
  return NO_ERROR;
}

// Stops at the first failure; EAs written before it stay, and undoing them is up to the caller, as
// CreateDir does by removing its new directory.
APIRET WriteEas(const EaFile& file, const std::vector<Ea>& eas) {
  for (const auto& ea : eas)
    if (APIRET rc = WriteEa(file, ea.name, ea.value); rc != NO_ERROR) return rc;
  return NO_ERROR;
}

// Copies user attributes under their exact host names, including those ReadEas leaves out, such as
// empty values. Without mustSucceed, failures are passed over and as much as possible is copied.
APIRET CopyEas(const EaFile& from, const EaFile& to, bool mustSucceed) {
  std::vector<std::string> hostNames;
  if (int err = from.ListNames(hostNames)) {
    if (NotSupported(err) || !mustSucceed) return NO_ERROR;
    return ApiretFromErrno(err);
  }
  for (const auto& hostName : hostNames) {
    if (EaNameOf(hostName).empty()) continue;
    std::vector<unsigned char> value;
    if (int err = from.Get(hostName, value)) {
      if (err == ENODATA || !mustSucceed) continue;
      return ApiretFromErrno(err);
    }
    if (int err = to.Set(hostName, value); err && mustSucceed) return ERROR_EAS_NOT_SUPPORTED;
  }
  return NO_ERROR;
}

APIRET ParseGea2List(const void* list, size_t bufferSize, std::vector<std::string>& names,
                     ULONG* oError) {
  names.clear();
  // The name's length is the byte at offset 4, and a GEA2 entry has no value, so take answers 0.
  return WalkList(list, bufferSize, kGea2Fixed, 4, oError,
                  [&](const unsigned char*, std::string_view name) {
                    names.emplace_back(name);
                    return size_t(0);
                  });
}

APIRET ParseFea2List(const void* list, size_t bufferSize, std::vector<Ea>& eas, ULONG* oError) {
  eas.clear();
  // Values are copied only after the walk has checked that each lies inside the list.
  struct Entry {
    const unsigned char* value;
    size_t size;
  };
  std::vector<Entry> values;
  APIRET rc = WalkList(list, bufferSize, kFea2Fixed, 5, oError,
                       [&](const unsigned char* entry, std::string_view name) {
                         // The value's length is at offset 6 and the value starts after the name's
                         // NUL: at offset 10 for a name of one character.
                         const size_t valueSize = Load16(entry + 6);
                         eas.push_back(Ea{std::string(name), {}});
                         values.push_back(Entry{entry + kFea2Fixed + name.size() + 1, valueSize});
                         return valueSize;
                       });
  if (rc != NO_ERROR) {
    // Entries are added while the walk goes on, so a fault further down the list would otherwise
    // leave a partial result.
    eas.clear();
    return rc;
  }
  for (size_t i = 0; i < eas.size(); ++i)
    eas[i].value.assign(values[i].value, values[i].value + values[i].size);
  return NO_ERROR;
}

// Each entry but the last is padded to a multiple of 4. Two entries of 13 bytes take 4 + 16 + 13 =
// 33. BuildFea2List lays its entries out by the same rule, so the two must change together.
size_t Fea2ListSize(const std::vector<Ea>& eas) {
  size_t size = kListHeader;
  for (size_t i = 0; i < eas.size(); ++i)
    size += i + 1 < eas.size() ? Align4(Fea2EntrySize(eas[i])) : Fea2EntrySize(eas[i]);
  return size;
}

APIRET BuildFea2List(const std::vector<Ea>& eas, void* buffer, size_t bufferSize) {
  const size_t total = Fea2ListSize(eas);
  if (!buffer || total > bufferSize) return ERROR_BUFFER_OVERFLOW;
  auto* out = static_cast<unsigned char*>(buffer);
  // The zeros supply each name's closing NUL and the padding, neither of which is written below.
  std::memset(out, 0, total);
  Store32(out, uint32_t(total));
  size_t offset = kListHeader;
  for (size_t i = 0; i < eas.size(); ++i) {
    const Ea& ea = eas[i];
    const bool last = i + 1 == eas.size();
    const size_t size = last ? Fea2EntrySize(ea) : Align4(Fea2EntrySize(ea));
    unsigned char* entry = out + offset;
    Store32(entry, last ? 0 : uint32_t(size));
    entry[4] = 0;
    // The name's length has one byte and the value's length two, so an entry can carry at most 255
    // and 65535 bytes.
    entry[5] = static_cast<unsigned char>(ea.name.size());
    Store16(entry + 6, static_cast<uint16_t>(ea.value.size()));
    std::memcpy(entry + kFea2Fixed, ea.name.data(), ea.name.size());
    if (!ea.value.empty())
      std::memcpy(entry + kFea2Fixed + ea.name.size() + 1, ea.value.data(), ea.value.size());
    offset += size;
  }
  return NO_ERROR;
}

APIRET ParseEaop2(EAOP2& op, std::vector<Ea>& eas) {
  eas.clear();
  op.oError = 0;
  // No list means no EAs, which is a success with eas empty.
  if (!op.fpFEA2List) return NO_ERROR;
  ULONG cbList;
  std::memcpy(&cbList, op.fpFEA2List, sizeof cbList);
  return ParseFea2List(op.fpFEA2List, cbList, eas, &op.oError);
}

// A malformed list is turned down before the first write, with op.oError set to the offset of the
// entry at fault, or 0 when the list's length is wrong.
APIRET WriteEaop2(const EaFile& file, EAOP2& op) {
  std::vector<Ea> eas;
  if (APIRET rc = ParseEaop2(op, eas); rc != NO_ERROR) return rc;
  return WriteEas(file, eas);
}

}  // namespace os2
