// What the end-to-end tests of extraction and viewing share: the built program started on
// an archive made by the real Zip, its main list read through pmctl, and the host files
// and settings a test puts in place.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <thread>

#include "testsupport/host_run.h"
#include "os2.h"
#include "testsupport/quillarn_session.h"
#include "testsupport/settings_file.h"

namespace quillarn_test {

namespace fs = std::filesystem;

inline constexpr int kMain = 3000, kList = 3014;

// Every file and folder below root with its contents (folders as "<dir>").
inline std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory()) {
      out[rel] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// The file's bytes ("" when it cannot be read).
inline std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const fs::path& file, const std::string& data, int year = 2021) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << data;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 2;
  tm.tm_hour = 12;
  const std::time_t t = std::mktime(&tm);
  const timespec times[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
}

class ExtractSession : public QuillarnSession {
 protected:
  using QuillarnSession::RunAsUnprivilegedUser;
  // As RunAsUnprivilegedUser(), with a folder "out" of that user's below dir_/user holding
  // the user's copy of the archive: answers the copy and the user's id. Needs root.
  std::pair<fs::path, uid_t> RunAsUnprivilegedUser(const fs::path& archiveSource) {
    const std::optional<testsupport::UnprivilegedUser> user = RunAsUnprivilegedUser();
    if (!user) return {};
    user->MakeFolder(user->folder / "out");
    const fs::path archive = user->folder / "out" / archiveSource.filename();
    fs::copy_file(archiveSource, archive);
    user->Give(archive);
    return {archive, user->uid};
  }

  // The member names in the order the main list shows them (the name from column 28).
  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    const std::string items = Field(kMain, kList, "items");
    for (const std::string& raw :
         pmctl_test::JsonReader(items).Elements().value_or(std::vector<std::string>{})) {
      const std::string line = pmctl_test::JsonReader("{\"v\":" + raw + "}").Object()->at("v");
      names.push_back(line.size() > 28 ? line.substr(28) : "");
    }
    return names;
  }

  // Zips the files (name, contents) with the real Zip from a folder of their own.
  fs::path ZipOf(const std::string& stem,
                 const std::vector<std::pair<std::string, std::string>>& files,
                 const std::vector<std::string>& zipOptions = {}) {
    const fs::path src = dir_ / (stem + "-src");
    for (const auto& [name, data] : files) Put(src / name, data, 2021);
    const fs::path archive = dir_ / (stem + ".zip");
    std::vector<std::string> argv = {"/usr/bin/zip", "-q", "-r", "-X"};
    argv.insert(argv.end(), zipOptions.begin(), zipOptions.end());
    argv.insert(argv.end(), {archive.string(), "."});
    EXPECT_EQ(testsupport::RunHost(argv, src.string()), 0);
    return archive;
  }

  void StartOn(const fs::path& archive, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = extra;
    args.push_back(DrivePath(archive));
    Start(args);
    // The open's placeholder line names no member: the open has ended once a line does.
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<std::string> names = ListedNames();
      return !names.empty() && !names.front().empty();
    })) << Output();
  }

  // Opens the archive through the Open button's file dialog.
  void ReopenThroughTheDialog(const fs::path& archive) {
    constexpr int kOpen = 1, kFileDialog = 256, kFileName = 258;
    Do({"click", std::to_string(kOpen), "--frame", std::to_string(kMain)});
    const std::string dialog = std::to_string(kFileDialog);
    Do({"wait", "--frame", dialog, "--timeout", "10"});
    Do({"click", std::to_string(kFileName), "--frame", dialog});
    Do({"key", "End"});
    Do({"key", "Shift+Home"});
    Do({"type", DrivePath(archive)});
    Do({"click", "1", "--frame", dialog});
  }
  // Whether a window (a message box's text) shows the text.
  bool Shows(const std::string& text) {
    for (const Fields& w : Windows())
      if (w.count("text") && w.at("text").find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace quillarn_test
