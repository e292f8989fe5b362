// Extended attributes over Linux user xattrs: the EA ".SUBJECT" is the xattr
// "user..SUBJECT", its value the OS/2 value bytes unchanged (type word, length, data).
// Names match without regard to case; a write to a name that is stored with another
// case keeps the stored spelling and replaces its value in place. A file system without
// user xattrs reads as a file without EAs and refuses writes with ERROR_EAS_NOT_SUPPORTED.
// Every list a caller gives is checked against its cbList and the buffer before use.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os2/dosfile.h"
#include "os2/errors.h"

namespace os2 {

// A file whose attributes are read or written: a host path (symbolic links followed)
// or an open host descriptor.
class EaFile {
 public:
  static EaFile Path(std::string hostPath) { return EaFile(std::move(hostPath), -1); }
  static EaFile Descriptor(int fd) { return EaFile({}, fd); }

  // Each answers 0 or the errno value.
  int ListNames(std::vector<std::string>& hostNames) const;
  int Get(const std::string& hostName, std::vector<unsigned char>& value) const;
  int Set(const std::string& hostName, std::span<const unsigned char> value) const;
  int Remove(const std::string& hostName) const;
  // Whether the file is one the host can give user attributes (a file or a directory).
  bool TakesAttributes() const;

 private:
  EaFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

struct Ea {
  std::string name;
  std::vector<unsigned char> value;
};

inline constexpr size_t kMaxEaName = 255;
inline constexpr size_t kMaxEaValue = 0xFFFF;

// 1 to 255 bytes of characters that may stand in a file name.
bool IsValidEaName(std::string_view name);

// Every EA of the file that OS/2 can carry, in the host's order, names as stored.
APIRET ReadEas(const EaFile& file, std::vector<Ea>& eas);
// One EA by name without regard to case; found is false (and value empty) when absent.
APIRET FindEa(const EaFile& file, std::string_view name, bool& found,
              std::vector<unsigned char>& value);
// Writes one EA; an empty value deletes it (deleting an absent EA is no error).
APIRET WriteEa(const EaFile& file, std::string_view name, std::span<const unsigned char> value);
// Writes the EAs in order.
APIRET WriteEas(const EaFile& file, const std::vector<Ea>& eas);

// Copies every user attribute of one file to another, as the host stores them. With
// mustSucceed a failure to write answers ERROR_EAS_NOT_SUPPORTED (or the read error);
// without, what cannot be written is left out.
APIRET CopyEas(const EaFile& from, const EaFile& to, bool mustSucceed);

// Checks and reads a caller's GEA2LIST / FEA2LIST that lies in a buffer of bufferSize
// bytes. ERROR_EA_LIST_INCONSISTENT for a length, count or offset that leaves the list,
// ERROR_INVALID_EA_NAME for a bad name; *oError (when given) is then the offset of the
// entry at fault.
APIRET ParseGea2List(const void* list, size_t bufferSize, std::vector<std::string>& names,
                     ULONG* oError);
APIRET ParseFea2List(const void* list, size_t bufferSize, std::vector<Ea>& eas, ULONG* oError);

// Size of the FEA2LIST that holds these EAs (4 for none); entries 4-byte aligned.
size_t Fea2ListSize(const std::vector<Ea>& eas);
// Writes the FEA2LIST into a buffer of bufferSize bytes; ERROR_BUFFER_OVERFLOW when it
// does not fit (nothing is written then).
APIRET BuildFea2List(const std::vector<Ea>& eas, void* buffer, size_t bufferSize);

// The EAs of an EAOP2's FEA2LIST (none when it is null), its cbList taken as the size of
// its buffer; op.oError is set for an entry at fault.
APIRET ParseEaop2(EAOP2& op, std::vector<Ea>& eas);
// ParseEaop2, then WriteEas: nothing is written unless the whole list is sound. For
// DosSetPathInfo, DosCreateDir and DosOpen.
APIRET WriteEaop2(const EaFile& file, EAOP2& op);

}  // namespace os2
