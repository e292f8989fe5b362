// The files a pattern names, found with DosFindFirst and DosFindNext.
#pragma once
#include <string>
#include <vector>

#include "os2/base.h"
#include "os2/dosfile.h"

namespace os2::shell {

struct FoundFile {
  std::string name;      // as found
  std::string fullName;  // the pattern's directory part followed by the name
  ULONG attributes = 0;
  LONGLONG size = 0;
  FDATE date{};
  FTIME time{};
};

// Every entry matching the pattern with the attribute rules of DosFindFirst ("." and
// ".." left out); NO_ERROR with an empty list when nothing matches.
APIRET FindFiles(const std::string& pattern, ULONG attributes, std::vector<FoundFile>& found);

// The pattern's directory part with its separator ("C:\a\" of "C:\a\*.txt", "C:" of
// "C:x"), "" when it has none.
std::string DirectoryPart(const std::string& name);

// Whether an OS/2 name is an existing directory (a symbolic link to one counts).
bool IsExistingDirectory(const std::string& name);

// Whether two OS/2 names are the same existing file.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace os2::shell
