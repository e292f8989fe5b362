// The host's user nobody, for the tests that run the program as a user who is not root: a
// folder of that user's own holding a home, a runtime and a temporary folder, the setpriv
// prefix that runs a program as that user, and the variables that point it at its folders.
#pragma once
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct UnprivilegedUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::filesystem::path folder;

  std::filesystem::path home() const { return folder / "home"; }
  std::filesystem::path runtime() const { return folder / "run"; }
  std::filesystem::path temporary() const { return folder / "tmp"; }

  // setpriv and its arguments, put before a program to run it as this user.
  std::vector<std::string> RunAs() const {
    return {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid),
            "--regid=" + std::to_string(gid), "--clear-groups"};
  }
  // HOME, XDG_RUNTIME_DIR and TMPDIR on the user's folders.
  std::map<std::string, std::string> Environment() const {
    return {{"HOME", home().string()},
            {"XDG_RUNTIME_DIR", runtime().string()},
            {"TMPDIR", temporary().string()}};
  }
  // Makes the folder if need be and gives it to the user alone (0700).
  void MakeFolder(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path);
    EXPECT_EQ(chown(path.c_str(), uid, gid), 0) << path;
    EXPECT_EQ(chmod(path.c_str(), 0700), 0) << path;
  }
  // Gives the file or folder, and everything below a folder, to the user; links themselves,
  // not what they point to.
  void Give(const std::filesystem::path& path) const {
    EXPECT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      EXPECT_EQ(lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
  }
};

// The user nobody with its folder, home, runtime and temporary folder made, and the folder
// above them opened for entering (0755) so that the user reaches them. Nothing, with a test
// failure, where the host has no user nobody or group nogroup. Needs root.
inline std::optional<UnprivilegedUser> MakeUnprivilegedUser(const std::filesystem::path& folder) {
  const passwd* nobody = getpwnam("nobody");
  const group* nogroup = getgrnam("nogroup");
  if (nobody == nullptr || nogroup == nullptr) {
    ADD_FAILURE() << "no user nobody or group nogroup";
    return std::nullopt;
  }
  const UnprivilegedUser user{nobody->pw_uid, nogroup->gr_gid, folder};
  for (const auto& f : {user.folder, user.home(), user.runtime(), user.temporary()})
    user.MakeFolder(f);
  EXPECT_EQ(chmod(folder.parent_path().c_str(), 0755), 0) << folder.parent_path();
  return user;
}

}  // namespace testsupport
