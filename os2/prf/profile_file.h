// One profile file and the content read from it, shared by every handle on the file.
// Reads answer from memory after checking that the file has not changed on disk; each
// change is written at once, atomically (a new file renamed over the old one), under a
// lock on the file that every running copy of the layer takes, and applied to the
// content as it is on disk at that moment, so no copy loses another's writes.
#pragma once
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "prf/profile_data.h"
#include "base/unique_fd.h"

namespace os2::prf {

// What tells one state of a file from another. The file whose content is held stays
// open, so that its inode number cannot be taken by a new file meanwhile.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  static FileStamp Of(const struct stat& st);
  bool SameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileStamp& other) const;
};

class ProfileFile {
 public:
  // Whether the name is a symbolic link that a profile is never kept through: one that
  // leads nowhere (nothing is created through a link), or to anything but a file that
  // the running user owns (a privileged user never rewrites another user's file).
  static bool LinkRefused(const std::string& hostPath);

  // The real host path of a profile file (symbolic links resolved), creating an empty
  // file when there is none and, with makeDirectory, its directory too. False when the
  // file can neither be found nor made, or the name is a link that LinkRefused refuses.
  static bool Prepare(const std::string& hostPath, bool makeDirectory, std::string& realPath);

  explicit ProfileFile(std::string realPath) : path_(std::move(realPath)) {}
  const std::string& Path() const { return path_; }

  // Whether the file on disk is now a readable profile (read again when it changed).
  bool Check();

  // Runs the reader on the content, read again first when the file changed on disk.
  // A file that cannot be read now leaves the content last read.
  template <class Reader>
  auto Read(Reader&& reader) {
    std::lock_guard<std::mutex> lock(mutex_);
    Refresh();
    return reader(static_cast<const ProfileData&>(data_));
  }

  // Applies the change to the content as it is on disk and writes the result; the
  // change answers whether it changed anything (nothing is written when not). False
  // when the file cannot be read or written; the file and the content are then as
  // they were.
  bool Modify(const std::function<bool(ProfileData&)>& change);

 private:
  bool Refresh();
  bool Load(UniqueFd fd);
  void Forget();
  bool LockCurrentFile(UniqueFd& lockFd, struct stat& st) const;
  bool Replace(const std::string& text, const struct stat& old);
  void RemoveLeftovers() const;

  const std::string path_;
  std::mutex mutex_;
  UniqueFd fd_;      // the file whose content data_ holds; none when there was no file
  FileStamp stamp_;  // its state when it was read or written
  ProfileData data_;
  bool leftoversRemoved_ = false;
};

}  // namespace os2::prf
