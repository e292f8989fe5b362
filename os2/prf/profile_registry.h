// The profile handles of the process, and the user and system profiles.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "os2/base.h"
#include "prf/profile_file.h"

namespace os2::prf {

class ProfileRegistry {
 public:
  static ProfileRegistry& Instance();

  // A new handle on the profile kept in the host file (created when missing); handles
  // on one file share its content. NULLHANDLE when the file cannot be made or read, or
  // is not a profile.
  HINI Open(const std::string& hostPath);
  // Ends a handle from Open; false for any other.
  bool Close(HINI hini);
  // The profile of a handle from Open; null for any other.
  std::shared_ptr<ProfileFile> Find(HINI hini);

  // The user and the system profile, opened (and created with their directory) on first
  // use; null while they cannot be opened.
  std::shared_ptr<ProfileFile> User();
  std::shared_ptr<ProfileFile> System();

 private:
  std::shared_ptr<ProfileFile> Share(const std::string& hostPath, bool makeDirectory);
  std::shared_ptr<ProfileFile> Shared(std::shared_ptr<ProfileFile>& slot, const char* variable,
                                      const char* fileName);
  HINI NextHandle();

  std::mutex mutex_;
  std::map<HINI, std::shared_ptr<ProfileFile>> handles_;
  std::map<std::string, std::weak_ptr<ProfileFile>> files_;  // by real host path
  HINI lastHandle_ = 0x20000000;
  std::shared_ptr<ProfileFile> user_;
  std::shared_ptr<ProfileFile> system_;
};

}  // namespace os2::prf
