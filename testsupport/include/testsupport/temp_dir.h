// A temporary directory of the test's own, gone with the object together with the
// read-only folders a test leaves in it, and its files put and read by name.
#pragma once
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testsupport {

class TempDir {
 public:
  // prefix names the directory below base ("prefix-XXXXXX"), so that a leftover tells
  // which tests made it.
  explicit TempDir(const std::string& prefix = "quillarn-test", const std::string& base = "/tmp") {
    std::string pattern = base + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern;
  }
  // Only folders are made writable: their modes decide what can be removed, and a file
  // may be a hard link to one outside (a build's program), whose mode must stay.
  ~TempDir() {
    if (kept_) return;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (!it->is_symlink() && it->is_directory()) ::chmod(it->path().c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Leaves the directory in place when the object goes, for a look at what a test made.
  void Keep() { kept_ = true; }
  // The host path of a name below the directory.
  std::string Host(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes to a file below the directory, making the folders on its way.
  void Put(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path file = Host(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  // The bytes of a file below the directory ("" when it cannot be read).
  std::string Get(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  bool kept_ = false;
};

// A temporary directory for a test's screenshots, kept for a look at them when the
// environment variable KEEP_SCREENSHOTS is set (its path then goes to the error output).
class ScreenshotDir : public TempDir {
 public:
  explicit ScreenshotDir(const std::string& prefix) : TempDir(prefix) {
    if (::getenv("KEEP_SCREENSHOTS") == nullptr) return;
    Keep();
    std::fprintf(stderr, "screenshots kept in %s\n", path().c_str());
  }
};

}  // namespace testsupport
