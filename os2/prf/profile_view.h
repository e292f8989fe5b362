// What a profile handle reads: one profile, or the user and then the system profile
// (HINI_PROFILE); the user profile adds the locale's "PM_National" values where its file
// holds none, and the system profile the host's print queues as its spooler tables while
// its file names no printer.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os2/base.h"
#include "prf/profile_file.h"

namespace os2::prf {

class ProfileView {
 public:
  // The view of a handle; Valid() is false for a handle that names no profile.
  static ProfileView Of(HINI hini);
  // The profile that writes through a handle reach; null for a handle that names none.
  static std::shared_ptr<ProfileFile> WriteTarget(HINI hini);

  bool Valid() const { return !sources_.empty(); }
  std::optional<std::string> Value(std::string_view app, std::string_view key) const;
  // Applications, and keys of an application (nothing when it does not exist), each in
  // the order in which they were stored; a name found in two profiles is listed once.
  std::vector<std::string> Apps() const;
  std::optional<std::vector<std::string>> Keys(std::string_view app) const;

 private:
  struct Source {
    std::shared_ptr<ProfileFile> file;  // null for a user profile that cannot be opened
    bool national = false;
    bool spooler = false;
  };
  // The host's entries for a spooler application of a system source; empty otherwise.
  static std::vector<ProfileKey> HostEntries(const Source& source, std::string_view app);
  std::vector<Source> sources_;
};

// A list of names as the profile calls give it: each name with its NUL, then one more
// NUL ("A\0B\0\0"); no bytes at all for no names.
std::string NameList(const std::vector<std::string>& names);

}  // namespace os2::prf
